#pragma once

#include "app/views/ViewController.h"

#include <QLabel>
#include <QPointer>

class QLabel;

// The launch screen: the brand's loader image and name in a small centred
// window, up while the application decides between sign-in and library.
class LaunchViewController : public ViewController
{
    Q_OBJECT

public:
    explicit LaunchViewController(QObject *parent = nullptr);

    QLabel *imageView() const { return m_imageView; }
    QLabel *titleView() const { return m_titleView; }

    // Leaves full screen and makes `window` 400 by 300, centred on its screen.
    static void setWindowSizeCentered(QWidget *window, int width, int height);

protected:
    QWidget *loadView() override;

private:
    QPointer<QLabel> m_imageView;
    QPointer<QLabel> m_titleView;
};
