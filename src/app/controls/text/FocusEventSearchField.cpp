/*
 * Reports focus gained, by focus event or click, as focusChange(true).
 */
#include "app/controls/text/FocusEventSearchField.h"

namespace pagemoor {

FocusEventSearchField::FocusEventSearchField(QWidget *parent) : BasicSearchField(parent) {}

void FocusEventSearchField::focusInEvent(QFocusEvent *event)
{
    emit focusChange(true);
    BasicSearchField::focusInEvent(event);
}

void FocusEventSearchField::mousePressEvent(QMouseEvent *event)
{
    BasicSearchField::mousePressEvent(event);
    // A click that also brings focus reports twice, once from focusInEvent() and once here.
    emit focusChange(true);
}

} // namespace pagemoor
