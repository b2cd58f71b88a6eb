/*
 * Copies a title's text and look onto a QLabel, doing nothing for a null label.
 */
#include "app/controls/text/AttributedTitle.h"

#include <QLabel>

namespace pagemoor {

void AttributedTitle::applyTo(QLabel *label) const
{
    if (!label)
        return;
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    label->setFont(font);
    label->setAlignment(alignment | Qt::AlignVCenter);
    QPalette palette = label->palette();
    // An invalid colour leaves the label's current text colour in place.
    if (color.isValid())
        palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
}

} // namespace pagemoor
