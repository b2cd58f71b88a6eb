/*
 * Emits becameFirst before the base class handles the focus event, so directly connected slots run
 * first.
 */
#include "app/controls/ClosePanelSearchField.h"

ClosePanelSearchField::ClosePanelSearchField(QWidget *parent) : BasicSearchField(parent) {}

void ClosePanelSearchField::focusInEvent(QFocusEvent *event)
{
    emit becameFirst();
    BasicSearchField::focusInEvent(event);
}
