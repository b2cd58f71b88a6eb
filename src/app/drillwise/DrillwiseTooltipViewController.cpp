/*
 * Shows a callout over an anchor widget and turns a press on its link into a request to the
 * coordinator. Each show() stores the coordinator and token, drops the previous callout's
 * subscription and builds a new callout. The press handler reads those members when it runs, after
 * closing the callout.
 */
#include "app/drillwise/DrillwiseTooltipViewController.h"

#include "app/controls/buttons/BasicButton.h"
#include "app/drillwise/DrillwiseCallout.h"
#include "app/drillwise/DrillwiseCoordinator.h"
#include "app/style/PaletteColors.h"
#include "app/style/SystemFonts.h"
#include "app/views/basic/BasicView.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QVBoxLayout>

namespace pagemoor {

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("DrillwiseTooltipViewController", text);
}

} // namespace

DrillwiseTooltipViewController::~DrillwiseTooltipViewController() = default;

QWidget *DrillwiseTooltipViewController::popup() const
{
    return m_currentPopup ? m_currentPopup->frame() : nullptr;
}

// Hides the callout but keeps the object. The link's press handler calls this, and destroying the
// callout there could delete the button while its signal is still being delivered.
void DrillwiseTooltipViewController::close()
{
    if (m_currentPopup)
        m_currentPopup->close();
}

void DrillwiseTooltipViewController::show(QWidget *anchor, DrillwiseCoordinator *coordinator,
                                          tessellor::QNDrillwiseEnrichmentToken token)
{
    m_coordinator = coordinator;
    m_token = token;
    // The old link is disconnected before its callout closes, so it cannot act on the token just
    // stored.
    m_subscriptions.clear();
    close();
    const bool rightToLeft = QGuiApplication::layoutDirection() == Qt::RightToLeft;
    m_currentPopup = std::make_unique<DrillwiseCallout>(
        anchor, DrillwiseCallout::Side::above,
        rightToLeft ? tr("Answer Drillwise questions while you read by clicking on the popup nudge "
                         "(below) or the icon in your margin (left)!")
                    : tr("Answer Drillwise questions while you read by clicking on the popup nudge "
                         "(below) or the icon in your margin (right)!"));
    BasicView *frame = m_currentPopup->frame();
    if (!frame)
        return;
    frame->setObjectName(QStringLiteral("drillwiseTooltip"));
    m_tryIt = new BasicButton(frame);
    m_tryIt->setObjectName(QStringLiteral("drillwiseTryItOut"));
    AttributedTitle link;
    link.text = tr("Try it Out!");
    link.color = PaletteColors::linkText();
    link.font = SystemFonts::systemFont(13);
    link.alignment = Qt::AlignLeft | Qt::AlignVCenter;
    m_tryIt->setAttributedTitle(link);
    m_tryIt->setBackgroundColor(Qt::transparent);
    m_tryIt->setToolTip(link.text);
    m_tryIt->setAccessibleName(link.text);
    m_tryIt->setFixedHeight(22);
    // The link takes no keyboard focus, so pressing it leaves focus where the reader had it.
    m_tryIt->setFocusPolicy(Qt::NoFocus);
    // Added before show(), so the callout already contains the link when it appears.
    m_currentPopup->column()->addWidget(m_tryIt);
    m_currentPopup->show();
    QPointer<DrillwiseTooltipViewController> self(this);
    m_tryIt->pressed.sink([self](base::Unit) {
        if (!self)
            return;
        self->close();
        // The set of the latest showing; nothing more once the coordinator is gone.
        if (self->m_token && self->m_coordinator)
            self->m_coordinator->showPanel(*self->m_token);
    }).store(m_subscriptions);
}

} // namespace pagemoor
