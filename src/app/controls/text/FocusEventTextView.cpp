/*
 * Adds focus and Escape signals to a text view with a placeholder. Escape takes two steps: event()
 * claims it from shortcuts, then keyPressEvent() reports it.
 */
#include "app/controls/text/FocusEventTextView.h"

#include <QKeyEvent>

namespace pagemoor {

FocusEventTextView::FocusEventTextView(QWidget *parent) : TextViewWithPlaceholder(parent) {}

bool FocusEventTextView::event(QEvent *event)
{
    // Escape belongs to the view, not to a dialog around it.
    if (event->type() == QEvent::ShortcutOverride && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
        event->accept();
        return true;
    }
    return TextViewWithPlaceholder::event(event);
}

void FocusEventTextView::keyPressEvent(QKeyEvent *event)
{
    // Escape stops here and is not passed to the base class; other keys go on to it.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        emit escapedPressed();
        return;
    }
    TextViewWithPlaceholder::keyPressEvent(event);
}

void FocusEventTextView::focusInEvent(QFocusEvent *event)
{
    // The base class runs first, so listeners see its focus handling already done.
    TextViewWithPlaceholder::focusInEvent(event);
    emit focusChange(true);
}

void FocusEventTextView::focusOutEvent(QFocusEvent *event)
{
    TextViewWithPlaceholder::focusOutEvent(event);
    emit focusChange(false);
}

} // namespace pagemoor
