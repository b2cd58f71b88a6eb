// Contrast.h's measures over everything a screen of widgets shows to read:
// each shown label, each button's title, and each button that shows only a
// picture (an icon, a glyph), measured on a grab of it, so that a test of a
// panel checks all of them, those added later too, in each appearance.
//
//   for (const auto &shown : testsupport::textsOf(panel))
//       EXPECT_GE(shown.contrast.ratio, shown.needed) << shown;
#pragma once

#include "support/Contrast.h"

#include <QAbstractButton>
#include <QLabel>
#include <QList>
#include <QWidget>

#include <ostream>

namespace testsupport {

struct ShownText
{
    // The widget's class, object name and text.
    QString what;
    // Where it is drawn, in the coordinates of the widget grabbed.
    QRect rect;
    Contrast contrast;
    // What it needs: textMinimum for a text, controlMinimum for a picture,
    // inactiveMinimum for either while its widget cannot act.
    double needed = textMinimum;
};

inline std::ostream &operator<<(std::ostream &out, const ShownText &text)
{
    return out << text.what.toStdString() << ": " << text.contrast;
}

// Every label and button shown within `root` (itself included), measured
// on `shot`, a grab of `root` (by default taken now). A button whose title
// it draws itself names it in its accessible name; one with an icon and no
// title is a picture to tell from its ground or its surroundings. What is partly scrolled out
// of sight is measured where it shows; a label that shows a picture is left
// out, and so is what is too small to hold a line.
inline QList<ShownText> textsOf(QWidget *root, QImage shot = QImage())
{
    if (shot.isNull())
        shot = root->grab().toImage();
    QList<QWidget *> widgets = root->findChildren<QWidget *>();
    widgets.prepend(root);
    QList<ShownText> found;
    for (QWidget *widget : std::as_const(widgets)) {
        if (!widget->isVisibleTo(root) || (widget != root && !widget->isVisible()))
            continue;
        QString text;
        double needed = textMinimum;
        QRect inner = widget->rect();
        if (auto *label = qobject_cast<QLabel *>(widget)) {
            if (!label->pixmap().isNull() || label->text().trimmed().isEmpty())
                continue;
            text = label->text();
            inner = label->contentsRect();
        } else if (auto *button = qobject_cast<QAbstractButton *>(widget)) {
            text = button->text().trimmed().isEmpty() ? button->accessibleName() : button->text();
            if (text.trimmed().isEmpty())
                continue;
            if (button->text().trimmed().isEmpty() && !button->icon().isNull())
                needed = controlMinimum;
            // Inside a frame the style may draw.
            inner = button->rect().adjusted(3, 3, -3, -3);
        } else {
            continue;
        }
        if (!widget->isEnabled())
            needed = inactiveMinimum;
        const QRect visible = widget->visibleRegion().boundingRect().intersected(inner);
        if (visible.height() < 8 || visible.width() < 8)
            continue;
        const QRect rect(widget->mapTo(root, visible.topLeft()), visible.size());
        const QString what = QStringLiteral("%1 %2 \"%3\"%4")
                                 .arg(QString::fromLatin1(widget->metaObject()->className()), widget->objectName(),
                                      text.left(40), widget->isEnabled() ? QString() : QStringLiteral(" (disabled)"));
        // A picture shows by its glyph on its own fill, or by its shape
        // (a filled disc) against what surrounds it: the clearer of the two.
        Contrast contrast = textContrast(shot, rect);
        if (needed != textMinimum) {
            const QRect whole(widget->mapTo(root, QPoint(0, 0)), widget->size());
            const Contrast shape = controlContrast(shot, whole);
            if (shape.ratio > contrast.ratio)
                contrast = shape;
        }
        found.append({ what, rect, contrast, needed });
    }
    return found;
}

// What of `root` stands out less from its ground than it needs.
inline QList<ShownText> faintTextsOf(QWidget *root, QImage shot = QImage())
{
    QList<ShownText> faint = textsOf(root, std::move(shot));
    faint.removeIf([](const ShownText &text) { return text.contrast.ratio >= text.needed; });
    return faint;
}

} // namespace testsupport
