#pragma once

#include "app/shell/Storyboard.h"
#include "app/views/ViewController.h"

#include <QPointer>

#include <optional>

class ProgressIndicatorViewController;
class QLabel;

// The wait screen shown while a sign-in or book link that arrived before any
// other screen is checked: "Processing sign in URL" over the busy
// indicator, read out as "Please Wait...".
class SSOLoginViewController : public ViewController
{
    Q_OBJECT

public:
    explicit SSOLoginViewController(QObject *parent = nullptr);

    QLabel *titleLabel() const { return m_title; }
    ProgressIndicatorViewController *progressIndicatorVC() const { return m_progressIndicatorVC; }

protected:
    QWidget *loadView() override;
    void viewDidLoad() override;

private:
    QPointer<QLabel> m_title;
    QPointer<QWidget> m_progressView;
    std::optional<Storyboard> m_commonStoryboard;
    ProgressIndicatorViewController *m_progressIndicatorVC = nullptr; // a child of this controller
};
