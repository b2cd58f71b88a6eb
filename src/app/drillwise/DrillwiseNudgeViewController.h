// The bar at the bottom of a reader window that offers the practice
// questions of a place that came into view: the set's icon, title and
// status, a button that opens it and one that dismisses the bar.
#pragma once

#include "app/controls/buttons/BasicButton.h"
#include "app/controls/buttons/CloseButton.h"
#include "app/views/basic/BasicView.h"
#include "app/views/containers/ViewController.h"

#include "base/CancellableSet.h"

#include "tessellor/bookview/QNContentPointOfInterestSet.h"

#include <QLabel>
#include <QPointer>

#include <optional>

namespace pagemoor {

class BasicButton;
class BasicView;
class CloseButton;
class DrillwiseCoordinator;

// GUI thread only.
class DrillwiseNudgeViewController : public ViewController
{
    Q_OBJECT
public:
    explicit DrillwiseNudgeViewController(DrillwiseCoordinator *coordinator, QObject *parent = nullptr);

    // Shows a set's point; the title shown. `withMargin`: the icon is the
    // margin button's, with its count and status.
    QString configure(const tessellor::QNContentPoiDrillwise &poi, bool withMargin);
    QWidget *tooltipAnchorView() const;
    std::optional<tessellor::QNDrillwiseEnrichmentToken> token() const { return m_token; }

    QLabel *titleLabel() const { return m_title; }
    QLabel *statusLabel() const { return m_status; }
    BasicButton *openButton() const { return m_openButton; }
    CloseButton *closeButton() const { return m_closeButton; }
    BasicView *innerView() const { return m_inner; }

protected:
    QWidget *loadView() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void open();
    void dismiss();

    QPointer<DrillwiseCoordinator> m_coordinator;
    QPointer<BasicView> m_inner;
    QPointer<QLabel> m_icon;
    QPointer<QLabel> m_title;
    QPointer<QLabel> m_status;
    QPointer<BasicButton> m_openButton;
    QPointer<CloseButton> m_closeButton;
    std::optional<tessellor::QNDrillwiseEnrichmentToken> m_token;
    base::CancellableSet m_subscriptions;
};

} // namespace pagemoor
