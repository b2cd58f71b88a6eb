/*
 * Lets a focused scroll bar be worked from the keyboard. event() can catch Tab before Qt moves the
 * focus with it, keyPressEvent() picks out the keys of interest, and handleScrollKey() carries out
 * the move or emits a Tab signal. Its answer is kept in m_haveKeyDown, which tells
 * keyReleaseEvent() whether to swallow the release; keys it declines go on to QScrollBar.
 */
#include "app/views/scrolling/BasicScroller.h"

#include "app/style/FocusRingOverlay.h"

#include <QAbstractScrollArea>
#include <QKeyEvent>

namespace pagemoor {

BasicScroller::BasicScroller(Qt::Orientation orientation, QWidget *parent)
    : QScrollBar(orientation, parent)
{
    setFocusPolicy(Qt::StrongFocus);
}

QAbstractScrollArea *BasicScroller::scrollArea() const
{
    // The search goes up through all parents because QAbstractScrollArea keeps its scroll bars in
    // a container widget, not directly beneath itself.
    for (QWidget *w = parentWidget(); w; w = w->parentWidget()) {
        if (auto *area = qobject_cast<QAbstractScrollArea *>(w))
            return area;
    }
    return nullptr;
}

void BasicScroller::focusInEvent(QFocusEvent *event)
{
    setKeyboardFocusRing(this, true, 8);
    QScrollBar::focusInEvent(event);
}

void BasicScroller::focusOutEvent(QFocusEvent *event)
{
    setKeyboardFocusRing(this, false, 8);
    QScrollBar::focusOutEvent(event);
}

bool BasicScroller::event(QEvent *event)
{
    // QWidget::event() would use Tab to change the focus before keyPressEvent() saw it, so with
    // the override on the key is passed there directly.
    if (event->type() == QEvent::KeyPress && m_overrideTabHandling) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
            keyPressEvent(key);
            return true;
        }
    }
    return QScrollBar::event(event);
}

void BasicScroller::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    const bool tab = key == Qt::Key_Tab || key == Qt::Key_Backtab;
    const bool scrollKey = key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_Left || key == Qt::Key_Right
                           || key == Qt::Key_Space;
    if ((tab && m_overrideTabHandling) || scrollKey) {
        m_haveKeyDown = handleScrollKey(event);
        if (m_haveKeyDown) {
            event->accept();
            return;
        }
    } else {
        m_haveKeyDown = false;
    }
    QScrollBar::keyPressEvent(event);
}

void BasicScroller::keyReleaseEvent(QKeyEvent *event)
{
    if (m_haveKeyDown) {
        event->accept();
        return;
    }
    QScrollBar::keyReleaseEvent(event);
}

bool BasicScroller::handleScrollKey(QKeyEvent *event)
{
    const int key = event->key();
    if (key == Qt::Key_Tab || key == Qt::Key_Backtab) {
        // Shift-Tab can arrive as Key_Backtab or as Key_Tab with Shift held, so both count as
        // backwards.
        const bool back = key == Qt::Key_Backtab || (event->modifiers() & Qt::ShiftModifier);
        if (m_overrideTabHandling) {
            if (back)
                emit backTabPressed();
            else
                emit tabPressed();
        } else {
            focusNextPrevChild(!back);
        }
        return true;
    }
    if (!scrollArea())
        return false;
    // Other modifiers, such as the keypad flag that arrow keys may carry, are masked out so that
    // they can't affect the tests below.
    const Qt::KeyboardModifiers mods = event->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier);
    const bool vertical = orientation() == Qt::Vertical;
    const int lines = (mods & Qt::AltModifier) ? 4 : 1;

    if (key == Qt::Key_Space) {
        if (!vertical || (mods & ~Qt::ShiftModifier))
            return false;
        // Space reads on: a page towards the end; Shift-Space goes back.
        const int page = std::max(1, pageStep() - m_pageOverlap);
        // With a page step of 300 and an overlap of 10 the move is 290; a page step no larger than
        // the overlap still moves by 1. setValue() clamps at the ends.
        emit flashScrollers();
        setValue(value() + ((mods & Qt::ShiftModifier) ? -page : page));
        if (QScrollBar *other = scrollArea()->horizontalScrollBar())
            other->setValue(other->minimum());
        return true;
    }
    const bool horizontalKey = key == Qt::Key_Left || key == Qt::Key_Right;
    // True for an arrow that runs across the bar's axis, such as Left on a vertical bar or Up on a
    // horizontal one; the key is then declined.
    if (horizontalKey == vertical)
        return false;
    if ((mods & Qt::ControlModifier) && (mods & (Qt::ShiftModifier | Qt::AltModifier)))
        return false;
    if (mods & Qt::ShiftModifier)
        return false;
    const bool towardsEnd = key == Qt::Key_Right || key == Qt::Key_Down;
    if (mods & Qt::ControlModifier) {
        if (towardsEnd) {
            emit flashScrollers();
            setValue(maximum());
        } else {
            setValue(minimum());
        }
        return true;
    }
    emit flashScrollers();
    // With a single step of 20, Alt-Down moves by 4 * 20 = 80 and Down alone by 20.
    setValue(value() + (towardsEnd ? 1 : -1) * lines * singleStep());
    return true;
}

} // namespace pagemoor
