/*
 * Fills a tooltip window with a bold title above a description and makes the text column fit the
 * longer of the two. showTooltip() sets texts and fonts, measures them, and only then has the base
 * size and show the window, since a later change of width would miss that measurement.
 */
#include "app/views/popovers/NoArrowTwoTooltipViewController.h"

#include "app/views/accessibility/AccessibilityAnnouncer.h"
#include "app/views/basic/BasicView.h"

#include <QFontMetrics>
#include <QLabel>
#include <QVBoxLayout>

namespace pagemoor {

NoArrowTwoTooltipViewController::NoArrowTwoTooltipViewController(QObject *parent)
    : TooltipWindowController(parent)
{
}

QLabel *NoArrowTwoTooltipViewController::titleTextField()
{
    view();
    return m_title;
}

QLabel *NoArrowTwoTooltipViewController::descriptionTextField()
{
    view();
    return m_description;
}

int NoArrowTwoTooltipViewController::descriptionWidth()
{
    // setFixedWidth() sets the minimum width as well, so this is the width the last showTooltip()
    // worked out.
    return descriptionTextField()->minimumWidth();
}

QWidget *NoArrowTwoTooltipViewController::loadView()
{
    QWidget *root = TooltipWindowController::loadView();
    m_title = new QLabel(root);
    m_description = new QLabel(root);
    auto *layout = new QVBoxLayout(root);
    layout->setContentsMargins(12, 10, 12, 10);
    layout->addWidget(m_title);
    layout->addWidget(m_description);
    return root;
}

void NoArrowTwoTooltipViewController::showTooltip(const QString &title, const QString &description,
                                                  QWidget *relativeTo)
{
    view();
    setTooltipText(m_title, title);
    // Bold has to be set before the widths are taken, as bold text usually runs wider.
    QFont bold = m_title->font();
    bold.setBold(true);
    m_title->setFont(bold);
    setTooltipText(m_description, description);
    // Both are measured as a single line; the description's fixed width then holds the column open
    // for the title too.
    const int width = std::max(QFontMetrics(m_title->font()).horizontalAdvance(title),
                               QFontMetrics(m_description->font()).horizontalAdvance(description));
    m_description->setFixedWidth(width + 2);
    showTooltipWindow(tr("Show Tooltip"), relativeTo);
    AccessibilityAnnouncer::announce(title);
}

QPoint NoArrowTwoTooltipViewController::originFor(const QRect &anchor, const QSize &size) const
{
    // QRect::right() is x + width - 1, so the 1 gives the true edge: an anchor at x 100, 20 wide,
    // puts the window at x 120.
    return QPoint(anchor.right() + 1, anchor.top() - gapAboveAnchor - size.height());
}

} // namespace pagemoor
