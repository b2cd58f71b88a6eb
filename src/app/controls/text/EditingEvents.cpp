/*
 * Watches a line edit's textEdited signal and focus-out events to emit one signal for begin,
 * change and end; setText() triggers none.
 */
#include "app/controls/text/EditingEvents.h"

#include <QEvent>
#include <QLineEdit>

namespace pagemoor {

EditingEvents::EditingEvents(QLineEdit *field) : QObject(field), m_field(field)
{
    connect(field, &QLineEdit::textEdited, this, [this] {
        // Typing "a", "b" and Return gives four signals: begin, two changes and end.
        if (!m_editing) {
            m_editing = true;
            emit changed();
        }
        emit changed();
    });
    field->installEventFilter(this);
}

void EditingEvents::endEditing()
{
    // Leaving the field after Return sends no second end.
    if (!m_editing)
        return;
    m_editing = false;
    emit changed();
}

bool EditingEvents::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_field && event->type() == QEvent::FocusOut)
        endEditing();
    return QObject::eventFilter(watched, event);
}

} // namespace pagemoor
