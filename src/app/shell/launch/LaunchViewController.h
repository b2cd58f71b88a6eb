#pragma once

#include "app/views/containers/ViewController.h"

#include <QLabel>
#include <QPointer>

class QLabel;

namespace pagemoor {

// The launch screen: the brand's loader image and name in a small centred
// window, up while the application decides between sign-in and library.
class LaunchViewController : public ViewController
{
    Q_OBJECT

public:
    // The window's size while the launch screen shows.
    static constexpr int windowWidth = 400;
    static constexpr int windowHeight = 300;

    explicit LaunchViewController(QObject *parent = nullptr);

    QLabel *imageView() const { return m_imageView; }
    QLabel *titleView() const { return m_titleView; }

    // Each time the screen appears, the application's first window leaves
    // full screen and takes the launch size, centred on its screen.
    virtual void viewDidAppear();

protected:
    QWidget *loadView() override;
    void viewDidLoad() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<QLabel> m_imageView;
    QPointer<QLabel> m_titleView;
};

} // namespace pagemoor
