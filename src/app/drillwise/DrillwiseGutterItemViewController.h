// A practice-question set's card in the expanded margin: a line in the
// colour of its status, the status, and a button that says what opening
// the set does.
#pragma once

#include "app/controls/buttons/BasicButton.h"
#include "app/margin/GutterDrillwise.h"
#include "app/views/basic/BasicView.h"

#include "base/CancellableSet.h"

#include <QLabel>
#include <QPointer>

#include <optional>

namespace pagemoor {

class BasicButton;
class BasicView;
class DrillwiseCoordinator;

// GUI thread only.
class DrillwiseGutterItemViewController : public GutterDrillwiseItem
{
    Q_OBJECT
public:
    // The status label spans 12 to 32, so 39 puts the button 7 below it. Without a status the
    // button moves up to 20 and the card is 19 shorter.
    static constexpr double buttonTopWithStatus = 39.0;
    static constexpr double buttonTopWithoutStatus = 20.0;

    explicit DrillwiseGutterItemViewController(DrillwiseCoordinator *delegate, QObject *parent = nullptr);

    void configure(tessellor::QNDrillwiseEnrichmentToken token,
                   std::function<void(tessellor::QNDrillwiseEnrichmentToken)> action,
                   std::function<void()> focus) override;
    // Also makes `token` the set that a press opens, provided the view model is there.
    QString updateStatus(tessellor::QNDrillwiseEnrichmentToken token) override;
    double cardHeight(double width) override;
    QWidget *focusView() override;

    QWidget *colorLine() const { return m_colorLine; }
    QLabel *statusLabel() const { return m_statusLabel; }
    BasicButton *viewInPanelButton() const { return m_button; }
    double buttonTop() const { return m_buttonTop; }

protected:
    QWidget *loadView() override;

private:
    void bindUI();
    void layoutCard();

    // Weak, so the card may outlive the coordinator; updateStatus then returns early.
    QPointer<DrillwiseCoordinator> m_delegate;
    // Null until loadView has run. The widgets below are its Qt children and are deleted with it.
    QPointer<BasicView> m_theView;
    QPointer<QWidget> m_colorLine;
    QPointer<QLabel> m_statusLabel;
    QPointer<BasicButton> m_button;
    std::function<void(tessellor::QNDrillwiseEnrichmentToken)> m_action;
    std::function<void()> m_focus;
    // Empty until the first configure or updateStatus; presses do nothing while it is.
    std::optional<tessellor::QNDrillwiseEnrichmentToken> m_token;
    double m_buttonTop = buttonTopWithoutStatus;
    // Holds the button's subscriptions only; the card's signals are plain Qt connections.
    base::CancellableSet m_subscriptions;
};

} // namespace pagemoor
