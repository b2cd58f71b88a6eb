/*
 * Fills a tooltip window with one wrapped label and places it centred above the anchor.
 * showTooltip() sets the text before the base shows the window, because the base measures the
 * window at that moment; the text is then announced.
 */
#include "app/views/popovers/NoArrowTooltipViewController.h"

#include "app/views/accessibility/AccessibilityAnnouncer.h"
#include "app/views/basic/BasicView.h"

#include <QLabel>
#include <QVBoxLayout>

namespace pagemoor {

NoArrowTooltipViewController::NoArrowTooltipViewController(QObject *parent)
    : TooltipWindowController(parent)
{
}

QLabel *NoArrowTooltipViewController::descriptionTextField()
{
    view();
    return m_description;
}

QWidget *NoArrowTooltipViewController::loadView()
{
    QWidget *root = TooltipWindowController::loadView();
    m_description = new QLabel(root);
    m_description->setTextFormat(Qt::PlainText);
    m_description->setWordWrap(true);
    // With the 12 px margins on both sides the view is 264 wide, and longer text adds lines
    // instead of width.
    m_description->setFixedWidth(240);
    auto *layout = new QVBoxLayout(root);
    layout->setContentsMargins(12, 10, 12, 10);
    layout->addWidget(m_description);
    return root;
}

void NoArrowTooltipViewController::showTooltip(const QString &text, QWidget *relativeTo)
{
    setTooltipText(descriptionTextField(), text);
    showTooltipWindow(tr("Show Tooltip"), relativeTo);
    AccessibilityAnnouncer::announce(text);
}

QPoint NoArrowTooltipViewController::originFor(const QRect &anchor, const QSize &size) const
{
    // For an anchor at x 400, 20 wide, with its top at 300, a 264 by 60 window gets (278, 235).
    return QPoint(anchor.x() + anchor.width() / 2 - size.width() / 2,
                  anchor.top() - gapAboveAnchor - size.height());
}

} // namespace pagemoor
