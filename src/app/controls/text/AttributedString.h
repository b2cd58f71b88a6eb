#pragma once

#include <QColor>
#include <QFont>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <optional>

class QPainter;
class QTextDocument;

namespace pagemoor {

// The attributes of a run of text; an attribute that is not set falls back
// to the drawing's default (the system font at 16, the text colour).
struct TextAttributes
{
    std::optional<QFont> font;
    std::optional<QColor> color;
    std::optional<Qt::Alignment> alignment;

    friend bool operator==(const TextAttributes &, const TextAttributes &) = default;
};

// Text made of runs with their own attributes. Always plain text: no run is
// ever read as markup, so text from books and searches is shown as written.
class AttributedString
{
public:
    struct Run
    {
        QString text;
        TextAttributes attributes;
        friend bool operator==(const Run &, const Run &) = default;
    };

    AttributedString() = default;
    AttributedString(const QString &text, const TextAttributes &attributes = {});

    void append(const QString &text, const TextAttributes &attributes);
    void append(const AttributedString &other);

    const QList<Run> &runs() const { return m_runs; }
    QString string() const;
    int length() const;
    bool isEmpty() const { return length() == 0; }
    // The attributes of the first character (empty for empty text).
    TextAttributes attributesAtStart() const;

    // The text as a document without margins, for measuring.
    void fillDocument(QTextDocument &document, const QFont &defaultFont) const;
    // Width and height of the text on one line.
    QSizeF size(const QFont &defaultFont) const;
    // Height at `width` with at most `maxRows` rows (no limit at 0), never
    // less than one line of the first font.
    qreal height(qreal width, qreal maxRows, const QFont &defaultFont) const;

    // Draws the text wrapped into `rect`; lines that do not fit whole are
    // left out and the last line drawn ends with "…" when text was left.
    void draw(QPainter &painter, const QRectF &rect, const QFont &defaultFont, const QColor &defaultColor) const;
    // Draws the text on one line with its top-left corner at `point`.
    void draw(QPainter &painter, QPointF point, const QFont &defaultFont, const QColor &defaultColor) const;

    friend bool operator==(const AttributedString &, const AttributedString &) = default;

private:
    QList<Run> m_runs;
};

} // namespace pagemoor
