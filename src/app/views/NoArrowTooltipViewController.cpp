/*
 * Shows one wrapped, plain-text description in a tooltip centred above its anchor. showTooltip
 * fills the label first, then has the base class show the window, and last announces the same text
 * for accessibility.
 */
#include "app/views/NoArrowTooltipViewController.h"

#include "app/views/AccessibilityAnnouncer.h"
#include "app/views/BasicView.h"

#include <QLabel>
#include <QVBoxLayout>

NoArrowTooltipViewController::NoArrowTooltipViewController(QObject *parent)
    : TooltipWindowController(parent)
    , m_description(new QLabel(theView()))
{
    m_description->setTextFormat(Qt::PlainText);
    m_description->setWordWrap(true);
    m_description->setFixedWidth(240);
    QFont font = m_description->font();
    font.setPointSizeF(13);
    m_description->setFont(font);
    m_description->setStyleSheet(QStringLiteral("color:#1C1C1C;"));
    auto *layout = new QVBoxLayout(theView());
    layout->setContentsMargins(12, 10, 12, 10);
    layout->addWidget(m_description);
}

void NoArrowTooltipViewController::showTooltip(const QString &text, QWidget *relativeTo)
{
    m_description->setText(text);
    m_description->setToolTip(QString());
    showTooltipWindow(tr("Show Tooltip"), relativeTo);
    AccessibilityAnnouncer::announce(text);
}

QPoint NoArrowTooltipViewController::originFor(const QRect &anchor, const QSize &size) const
{
    // An anchor at x 300 and 50 wide with a tooltip 264 wide (240 plus two margins of 12) gives
    // 300 + 25 - 132 = 193.
    return QPoint(anchor.x() + anchor.width() / 2 - size.width() / 2, anchor.top() - gapAboveAnchor - size.height());
}
