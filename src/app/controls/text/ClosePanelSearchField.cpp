/*
 * Emits becameFirst before the base class handles the focus, so directly connected slots run
 * first.
 */
#include "app/controls/text/ClosePanelSearchField.h"

namespace pagemoor {

ClosePanelSearchField::ClosePanelSearchField(QWidget *parent) : BasicSearchField(parent) {}

void ClosePanelSearchField::focusInEvent(QFocusEvent *event)
{
    emit becameFirst();
    BasicSearchField::focusInEvent(event);
}

} // namespace pagemoor
