#pragma once

#include <QColor>
#include <QFont>
#include <QMetaType>
#include <QString>

class QLabel;

namespace pagemoor {

// A button title with the three attributes the kit uses: colour, alignment
// and font. Always plain text: outside text never turns into markup.
struct AttributedTitle
{
    QString text;
    QColor color;
    Qt::Alignment alignment = Qt::AlignCenter;
    QFont font;

    bool isEmpty() const { return text.isEmpty(); }
    friend bool operator==(const AttributedTitle &, const AttributedTitle &) = default;

    // Shows the title on a label (plain text, its colour, font and alignment).
    void applyTo(QLabel *label) const;
};

} // namespace pagemoor

Q_DECLARE_METATYPE(pagemoor::AttributedTitle)
