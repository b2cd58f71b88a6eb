/*
 * Provides the widget for one list row, with a flat background, a click signal, hover signals and
 * a focus chain through its inner controls. Mouse events go to a ClickTiming object, whose clicked
 * signal comes back through takeAction as pressed. The focus chain is an ordered list of guarded
 * pointers plus a current index; the focus methods move that index and then let focusItem hand
 * over the actual focus. Setting a different list clears the index, so the next move starts
 * afresh.
 */
#include "app/views/lists/BasicTableCellView.h"

#include "app/style/ClickTiming.h"
#include "app/style/PaletteColors.h"

#include <QMouseEvent>
#include <QPainter>

namespace pagemoor {

BasicTableCellView::BasicTableCellView(QWidget *parent)
    : QWidget(parent), m_borderColor(PaletteColors::defaultBackground()),
      m_backgroundColor(PaletteColors::allOnes()), m_click(new ClickTiming(this))
{
    connect(m_click, &ClickTiming::clicked, this, &BasicTableCellView::takeAction);
}

BasicTableCellView::~BasicTableCellView() = default;

// Emits the signal on each call, even when the value is unchanged.
void BasicTableCellView::setSelected(bool selected)
{
    m_isSelected = selected;
    emit isSelectedChanged(selected);
}

void BasicTableCellView::setBackgroundColor(const QColor &color)
{
    m_backgroundColor = color;
    setWantsLayer(true);
}

void BasicTableCellView::setBorderColor(const QColor &color)
{
    m_borderColor = color;
}

// Copies the current colours into the ones used for painting. A colour stored later shows only
// after another call with true, which setBackgroundColor makes itself.
void BasicTableCellView::setWantsLayer(bool wants)
{
    m_wantsLayer = wants;
    if (wants) {
        m_paintedBackground = m_backgroundColor;
        m_paintedBorder = m_borderColor;
    }
    update();
}

void BasicTableCellView::paintEvent(QPaintEvent *)
{
    if (!m_wantsLayer)
        return;
    QPainter painter(this);
    painter.fillRect(rect(), m_paintedBackground);
}

// --- focus chain ---------------------------------------------------------------

QList<QWidget *> BasicTableCellView::itemsResponders() const
{
    QList<QWidget *> result;
    if (m_itemsResponders) {
        // A control that was destroyed appears as null instead of being left out, so positions
        // here match the indexes in m_itemsResponders. Callers have to check for null.
        for (const auto &widget : *m_itemsResponders)
            result.append(widget.data());
    }
    return result;
}

void BasicTableCellView::setItemsResponders(const QList<QWidget *> &responders)
{
    // Setting the same controls again keeps the current position, so configuring a row anew does
    // not send its focus back to the start.
    if (m_itemsResponders && itemsResponders() == responders)
        return;
    QList<QPointer<QWidget>> stored;
    for (QWidget *widget : responders)
        stored.append(widget);
    m_itemsResponders = stored;
    m_currentResponder.reset();
}

void BasicTableCellView::focusItem(int index)
{
    // The list must be set and the index within it; the callers check both.
    QWidget *item = (*m_itemsResponders)[index];
    // A control outside any shown window cannot take the focus; the index
    // still moves so the chain resumes there once it is shown.
    if (item && item->window() && item->window()->isVisible())
        item->setFocus(Qt::TabFocusReason);
}

void BasicTableCellView::focusFirstItemResponder()
{
    if (!m_itemsResponders || m_itemsResponders->isEmpty())
        return;
    m_currentResponder = 0;
    focusItem(0);
}

void BasicTableCellView::focus(QWidget *itemResponder)
{
    if (!m_itemsResponders)
        return;
    // A widget that is not in the chain changes neither the index nor the focus.
    const int index = itemsResponders().indexOf(itemResponder);
    if (index < 0)
        return;
    m_currentResponder = index;
    focusItem(index);
    if (itemResponder && itemResponder->window() && itemResponder->window()->isVisible())
        itemResponder->window()->activateWindow();
}

// Returns to the control the chain last stood on, or starts at the first one. False means that
// there is nothing to focus.
bool BasicTableCellView::restoreItemFocus()
{
    if (!m_itemsResponders || m_itemsResponders->isEmpty()) {
        m_currentResponder.reset();
        return false;
    }
    if (!m_currentResponder) {
        m_currentResponder = 0;
        focusItem(0);
        return true;
    }
    if (*m_currentResponder < 0 || *m_currentResponder >= m_itemsResponders->size())
        return false;
    focusItem(*m_currentResponder);
    return true;
}

// Moves one control forward, and returns false at the end without wrapping, so the caller can go
// on elsewhere. With three controls, no position yet and skippingFirst set, successive calls go to
// 1, then 2, then return false.
bool BasicTableCellView::focusNextItemResponder(bool skippingFirst)
{
    if (!m_itemsResponders || m_itemsResponders->isEmpty()) {
        m_currentResponder.reset();
        return false;
    }
    const int count = int(m_itemsResponders->size());
    if (!m_currentResponder) {
        // With a single control there is nothing to skip to, so it is chosen all the same.
        const int target = skippingFirst && count >= 2 ? 1 : 0;
        m_currentResponder = target;
        focusItem(target);
        return true;
    }
    if (*m_currentResponder >= count - 1)
        return false;
    m_currentResponder = *m_currentResponder + 1;
    focusItem(*m_currentResponder);
    return true;
}

bool BasicTableCellView::focusPreviousItemResponder()
{
    if (!m_itemsResponders || m_itemsResponders->isEmpty()) {
        m_currentResponder.reset();
        return false;
    }
    if (!m_currentResponder) {
        m_currentResponder = 0;
        focusItem(0);
        return true;
    }
    if (*m_currentResponder <= 0)
        return false;
    // The index is limited to the list's size before stepping back: 2 of 3 controls goes to 1, and
    // an index of 5 would go to 2, the last one.
    m_currentResponder = std::min<int>(*m_currentResponder, int(m_itemsResponders->size())) - 1;
    focusItem(*m_currentResponder);
    return true;
}

// --- click and hover --------------------------------------------------------------

void BasicTableCellView::mousePressEvent(QMouseEvent *event)
{
    // The base handler is not called, so the press stays accepted and does not travel on to the
    // list behind the cell.
    m_click->press(event);
}

void BasicTableCellView::mouseDoubleClickEvent(QMouseEvent *event)
{
    m_click->doubleClick(event);
}

void BasicTableCellView::mouseReleaseEvent(QMouseEvent *event)
{
    m_click->release(event);
}

void BasicTableCellView::takeAction()
{
    emit pressed();
}

// The list calls this when the cell is pooled with all others or bound to another item, so that a
// click still waiting cannot act on the wrong row.
void BasicTableCellView::cancelPendingClick()
{
    m_click->cancelPending();
}

bool BasicTableCellView::hasPendingClick() const
{
    return m_click->isPending();
}

void BasicTableCellView::setupTrackingArea()
{
    m_trackingArea = true;
    setAttribute(Qt::WA_Hover);
}

void BasicTableCellView::removeTrackingAreas()
{
    // Only the flag is cleared; it is what enterEvent and leaveEvent test before they emit.
    m_trackingArea = false;
}

void BasicTableCellView::enterEvent(QEnterEvent *event)
{
    // Entering is reported only in the active window, while leaving is reported regardless, so a
    // listener can get a leave without an enter before it.
    if (m_trackingArea && window()->isActiveWindow()) {
        emit enteredTrackingArea();
        return;
    }
    QWidget::enterEvent(event);
}

void BasicTableCellView::leaveEvent(QEvent *event)
{
    if (m_trackingArea) {
        emit leftTrackingArea(false);
        return;
    }
    QWidget::leaveEvent(event);
}

} // namespace pagemoor
