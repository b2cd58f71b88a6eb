#pragma once

#include "app/shell/storyboards/Storyboard.h"
#include "app/views/containers/ViewController.h"

#include <QLabel>
#include <QPointer>

#include <optional>

namespace pagemoor {

class ProgressIndicatorViewController;

// The wait screen shown while a link that arrived before any other screen
// is checked: "Signing In" and "Processing sign in URL" over the busy
// indicator, read out as "Please Wait...". It has no controls.
class SSOLoginViewController : public ViewController
{
    Q_OBJECT

public:
    explicit SSOLoginViewController(QObject *parent = nullptr);

    QLabel *headerLabel() const { return m_headerLabel; }
    QLabel *descriptionLabel() const { return m_descriptionLabel; }
    QWidget *progressView() const { return m_progressView; }
    ProgressIndicatorViewController *progressIndicatorVC() const { return m_progressIndicatorVC; }

protected:
    QWidget *loadView() override;
    void viewDidLoad() override;

private:
    QPointer<QLabel> m_headerLabel;
    QPointer<QLabel> m_descriptionLabel;
    QPointer<QWidget> m_progressView;
    std::optional<Storyboard> m_commonStoryboard;
    ProgressIndicatorViewController *m_progressIndicatorVC = nullptr; // a child of this controller
};

} // namespace pagemoor
