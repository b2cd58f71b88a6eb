#pragma once

#include "app/shell/storyboards/Storyboard.h"
#include "app/views/containers/ViewController.h"

#include <QPointer>

#include <optional>

namespace pagemoor {

class ProgressIndicatorViewController;

// The loading screen: the five-dot busy indicator in the middle of the
// library window while the library is prepared. It starts as soon as its
// view is loaded and runs until the next screen replaces it.
class LoadingViewController : public ViewController
{
    Q_OBJECT

public:
    explicit LoadingViewController(QObject *parent = nullptr);

    // The container the indicator fills.
    QWidget *progressView() const { return m_progressView; }
    // Made from the "Common" group on first use.
    ProgressIndicatorViewController *progressIndicatorVC();

protected:
    QWidget *loadView() override;
    void viewDidLoad() override;

private:
    const Storyboard &commonStoryboard();

    QPointer<QWidget> m_progressView;
    std::optional<Storyboard> m_commonStoryboard;
    ProgressIndicatorViewController *m_progressIndicatorVC = nullptr; // a child of this controller
};

} // namespace pagemoor
