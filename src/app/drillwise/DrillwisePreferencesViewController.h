// The practice-question tab of a book's Reader Preferences: what the
// feature is (with its learn-more link), the switch that shows or hides the
// questions in the reader, and the switch of the nudge for each question.
#pragma once

#include "app/controls/buttons/BasicButton.h"
#include "app/views/containers/ViewController.h"

#include "base/CancellableSet.h"

#include <QLabel>
#include <QVBoxLayout>
#include <QPointer>
#include <QUrl>

#include <optional>

namespace pagemoor {

class DrillwiseCoordinator;

// An on/off switch drawn as the application's toggle.
class DrillwiseSwitch : public BasicButton
{
    Q_OBJECT
public:
    explicit DrillwiseSwitch(QWidget *parent = nullptr);
    QSize sizeHint() const override { return QSize(36, 22); }
    bool isOn() const { return m_on; }
    void setOn(bool on);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_on = false;
};

// What both practice-question panes show first: the explanation of the
// feature and its learn-more link (shown only where there is a page to open).
struct DrillwiseAbout
{
    QLabel *description = nullptr;
    BasicButton *learnMore = nullptr;
};
DrillwiseAbout addDrillwiseAbout(QWidget *root, QVBoxLayout *column);
// A switch with its title beside it.
DrillwiseSwitch *addDrillwiseSwitchRow(QWidget *root, QVBoxLayout *column, const QString &title,
                                       QLabel **label = nullptr);
// The learn-more page: the platform's, else the support site's article
// (none without either).
std::optional<QUrl> drillwiseLearnMoreAddress(const std::optional<QUrl> &platformPage);

// GUI thread only.
class DrillwisePreferencesViewController : public ViewController
{
    Q_OBJECT
public:
    using ViewController::ViewController;

    QPointer<DrillwiseCoordinator> drillwiseCoordinator;
    std::optional<QUrl> drillwiseLearnMoreUrl;

    // The switches as the book's state has them.
    void updateSwitches();
    void bindUI();

    DrillwiseSwitch *showDrillwiseQuestionsButton() const { return m_show; }
    DrillwiseSwitch *displayNudgeForEachButton() const { return m_nudge; }
    QLabel *notificationsTitle() const { return m_notificationsTitle; }
    BasicButton *learnMoreButton() const { return m_learnMore; }

    std::optional<QUrl> learnMoreAddress() const { return drillwiseLearnMoreAddress(drillwiseLearnMoreUrl); }

protected:
    QWidget *loadView() override;

private:
    void showSwitched();
    void nudgeSwitched();

    QPointer<QLabel> m_description;
    QPointer<BasicButton> m_learnMore;
    QPointer<DrillwiseSwitch> m_show;
    QPointer<QLabel> m_notificationsTitle;
    QPointer<DrillwiseSwitch> m_nudge;
    QPointer<QLabel> m_nudgeLabel;
    QPointer<QLabel> m_showLabel;
    base::CancellableSet m_subscriptions;
};

} // namespace pagemoor
