// The one-time tooltip that points at a reader's first practice-question
// nudge: how to answer questions while reading, and a "Try it Out!" link
// that opens the nudge's set.
#pragma once

#include "app/controls/buttons/BasicButton.h"

#include "base/CancellableSet.h"

#include "tessellor/annotations/QNDrillwiseEnrichmentToken.h"

#include "app/drillwise/DrillwiseCallout.h"

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>

namespace pagemoor {

class BasicButton;
class DrillwiseCoordinator;

// GUI thread only.
class DrillwiseTooltipViewController : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    ~DrillwiseTooltipViewController() override;

    // Shows the tooltip above `anchor` for a set (a shown one is closed first).
    void show(QWidget *anchor, DrillwiseCoordinator *coordinator, tessellor::QNDrillwiseEnrichmentToken token);
    void close();
    QWidget *popup() const;
    DrillwiseCallout *currentPopup() const { return m_currentPopup.get(); }
    BasicButton *tryItButton() const { return m_tryIt; }

private:
    std::unique_ptr<DrillwiseCallout> m_currentPopup;
    QPointer<BasicButton> m_tryIt;
    QPointer<DrillwiseCoordinator> m_coordinator;
    std::optional<tessellor::QNDrillwiseEnrichmentToken> m_token;
    base::CancellableSet m_subscriptions;
};

} // namespace pagemoor
