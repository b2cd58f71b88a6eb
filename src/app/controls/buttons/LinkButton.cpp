/*
 * The title constructor delegates to the other one, so both set the cursor.
 */
#include "app/controls/buttons/LinkButton.h"

namespace pagemoor {

LinkButton::LinkButton(QWidget *parent) : BasicButton(parent)
{
    setCursor(Qt::PointingHandCursor);
}

LinkButton::LinkButton(const QString &title, QWidget *parent) : LinkButton(parent)
{
    setText(title);
}

} // namespace pagemoor
