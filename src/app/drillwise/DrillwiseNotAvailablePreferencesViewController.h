// The practice-question tab of Reader Preferences for a book whose publisher
// switched its practice questions off: what the feature is, its learn-more
// link, a switch that stays off and the notice.
#pragma once

#include "app/views/containers/ViewController.h"

#include "base/CancellableSet.h"

#include <QLabel>
#include <QPointer>
#include <QUrl>

#include <optional>

namespace pagemoor {

class BasicButton;
class DrillwiseSwitch;

// GUI thread only.
class DrillwiseNotAvailablePreferencesViewController : public ViewController
{
    Q_OBJECT
public:
    using ViewController::ViewController;

    std::optional<QUrl> drillwiseLearnMoreUrl;
    void bindUI();

    DrillwiseSwitch *showDrillwiseQuestionsButton() const { return m_show; }
    QLabel *notAvailableTextField() const { return m_notice; }
    BasicButton *learnMoreButton() const { return m_learnMore; }

protected:
    QWidget *loadView() override;

private:
    QPointer<BasicButton> m_learnMore;
    QPointer<DrillwiseSwitch> m_show;
    QPointer<QLabel> m_notice;
    base::CancellableSet m_subscriptions;
};

} // namespace pagemoor
