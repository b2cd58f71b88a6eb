/*
 * Gives a label its text, font and colour by changing copies of its current font and palette, so
 * their other attributes stay as they were.
 */
#include "app/readaloud/ReadAloudLabels.h"

#include <QLabel>

namespace pagemoor {

void styleLabel(QLabel *label, const QString &text, qreal points, const QColor &color, bool bold,
                bool wrap)
{
    QFont font = label->font();
    font.setPointSizeF(points);
    font.setBold(bold);
    label->setFont(font);
    label->setText(text);
    if (wrap)
        label->setWordWrap(true);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
}

} // namespace pagemoor
