/*
 * Makes a label-only text field; the constructor with a text builds on the other one.
 */
#include "app/controls/text/HeaderTextField.h"

namespace pagemoor {

HeaderTextField::HeaderTextField(QWidget *parent) : BasicTextField(parent)
{
    setEditing(Editing::labelOnly);
}

HeaderTextField::HeaderTextField(const QString &text, QWidget *parent) : HeaderTextField(parent)
{
    setText(text);
}

} // namespace pagemoor
