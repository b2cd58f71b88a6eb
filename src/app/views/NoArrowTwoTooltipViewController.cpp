/*
 * Shows a bold title over a description, both as plain text, above the anchor and starting at its
 * right edge. showTooltip sizes the text column for each new pair of strings before the base class
 * shows the window.
 */
#include "app/views/NoArrowTwoTooltipViewController.h"

#include "app/views/AccessibilityAnnouncer.h"
#include "app/views/BasicView.h"

#include <QFontMetrics>
#include <QLabel>
#include <QVBoxLayout>

NoArrowTwoTooltipViewController::NoArrowTwoTooltipViewController(QObject *parent)
    : TooltipWindowController(parent)
    , m_title(new QLabel(theView()))
    , m_description(new QLabel(theView()))
{
    QFont font = m_title->font();
    font.setPointSizeF(13);
    for (QLabel *label : {m_title, m_description}) {
        label->setTextFormat(Qt::PlainText);
        label->setFont(font);
        label->setStyleSheet(QStringLiteral("color:#1C1C1C;"));
    }
    QFont bold = font;
    bold.setBold(true);
    m_title->setFont(bold);
    auto *layout = new QVBoxLayout(theView());
    layout->setContentsMargins(12, 10, 12, 10);
    layout->addWidget(m_title);
    layout->addWidget(m_description);
}

int NoArrowTwoTooltipViewController::descriptionWidth() const
{
    // setFixedWidth also sets the minimum width, so this returns the width the last showTooltip
    // chose.
    return m_description->minimumWidth();
}

void NoArrowTwoTooltipViewController::showTooltip(const QString &title, const QString &description, QWidget *relativeTo)
{
    m_title->setText(title);
    m_title->setToolTip(QString());
    m_description->setText(description);
    m_description->setToolTip(QString());
    // Each string is measured in its own label's font, because the bold title runs wider than the
    // same text in the regular weight.
    const int width = std::max(QFontMetrics(m_title->font()).horizontalAdvance(title),
                               QFontMetrics(m_description->font()).horizontalAdvance(description));
    m_description->setFixedWidth(width + 2);
    showTooltipWindow(tr("Show Tooltip"), relativeTo);
    // Only the title is announced, not the description.
    AccessibilityAnnouncer::announce(title);
}

QPoint NoArrowTwoTooltipViewController::originFor(const QRect &anchor, const QSize &size) const
{
    // QRect::right() is x + width - 1, so an anchor at x 100 and 50 wide gives 149 + 1 = 150.
    return QPoint(anchor.right() + 1, anchor.top() - gapAboveAnchor - size.height());
}
