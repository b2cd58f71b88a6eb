/*
 * Keeps text as a list of runs, each with its own attributes, and measures or paints it by
 * building a temporary QTextDocument. Appending joins neighbouring runs with equal attributes. The
 * size, height and both draw methods go through fillDocument, so measuring and painting share the
 * same fonts, alignment and zero margin. Attributes a run leaves unset come from the defaults
 * given to each call, and nothing is cached between calls.
 */
#include "app/controls/text/AttributedString.h"

#include "app/style/TextMeasuring.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>

namespace pagemoor {

AttributedString::AttributedString(const QString &text, const TextAttributes &attributes)
{
    append(text, attributes);
}

void AttributedString::append(const QString &text, const TextAttributes &attributes)
{
    // Empty text is dropped, so no run is ever empty and the first run always holds the first
    // character. Merging equal neighbours also makes "ab" plus "c" compare equal to "abc" when the
    // attributes match.
    if (text.isEmpty())
        return;
    if (!m_runs.isEmpty() && m_runs.last().attributes == attributes)
        m_runs.last().text += text;
    else
        m_runs.append(Run{text, attributes});
}

void AttributedString::append(const AttributedString &other)
{
    for (const Run &run : other.m_runs)
        append(run.text, run.attributes);
}

QString AttributedString::string() const
{
    QString all;
    for (const Run &run : m_runs)
        all += run.text;
    return all;
}

int AttributedString::length() const
{
    // Counts UTF-16 units, not visible characters: an emoji outside the basic plane adds 2.
    int n = 0;
    for (const Run &run : m_runs)
        n += int(run.text.size());
    return n;
}

TextAttributes AttributedString::attributesAtStart() const
{
    return m_runs.isEmpty() ? TextAttributes{} : m_runs.first().attributes;
}

void AttributedString::fillDocument(QTextDocument &document, const QFont &defaultFont) const
{
    document.clear();
    document.setDocumentMargin(0);
    document.setDefaultFont(defaultFont);
    QTextCursor cursor(&document);
    // Only the first run's alignment is used; an alignment set on a later run has no effect.
    if (!m_runs.isEmpty() && m_runs.first().attributes.alignment) {
        QTextBlockFormat block;
        block.setAlignment(*m_runs.first().attributes.alignment);
        cursor.setBlockFormat(block);
    }
    for (const Run &run : m_runs) {
        QTextCharFormat format;
        format.setFont(run.attributes.font.value_or(defaultFont));
        // Without a colour the format has no foreground, which lets the palette's text colour set
        // by the draw methods show through.
        if (run.attributes.color)
            format.setForeground(*run.attributes.color);
        // insertText keeps every character as text: no markup is read.
        cursor.insertText(run.text, format);
    }
}

QSizeF AttributedString::size(const QFont &defaultFont) const
{
    QTextDocument document;
    fillDocument(document, defaultFont);
    // A text width of -1 turns wrapping off, so only line breaks in the text itself start new
    // lines.
    document.setTextWidth(-1);
    const QFontMetricsF first(attributesAtStart().font.value_or(defaultFont));
    if (isEmpty())
        return {0, first.height()};
    return {document.idealWidth(), std::max(first.height(), document.size().height())};
}

qreal AttributedString::height(qreal width, qreal maxRows, const QFont &defaultFont) const
{
    QTextDocument document;
    fillDocument(document, defaultFont);
    if (isEmpty()) {
        // An empty document measures with its default font.
        return QFontMetricsF(attributesAtStart().font.value_or(defaultFont)).height();
    }
    // The width is raised to at least 1 because a negative one would mean "do not wrap" to
    // QTextDocument.
    return TextMeasuring::heightForWidth(document, std::max<qreal>(1, width), maxRows);
}

void AttributedString::draw(QPainter &painter, const QRectF &rect, const QFont &defaultFont,
                            const QColor &defaultColor) const
{
    if (isEmpty() || rect.width() <= 0 || rect.height() <= 0)
        return;
    QTextDocument document;
    fillDocument(document, defaultFont);
    document.setTextWidth(rect.width());
    auto *layout = document.documentLayout();

    // Find the last line that fits whole.
    qreal visibleBottom = 0;
    bool truncated = false;
    QTextBlock lastBlock;
    int lastLine = -1;
    for (QTextBlock block = document.begin(); block.isValid() && !truncated; block = block.next()) {
        const QTextLayout *blockLayout = block.layout();
        const QPointF origin = layout->blockBoundingRect(block).topLeft();
        for (int i = 0; i < blockLayout->lineCount(); ++i) {
            const QTextLine line = blockLayout->lineAt(i);
            const qreal bottom = origin.y() + line.y() + line.height();
            // Half a unit of tolerance keeps rounding from dropping a line. With a height of 40
            // and lines of 20.2, the second ends at 40.4 and stays, while the third ends at 60.6
            // and sets truncated.
            if (bottom > rect.height() + 0.5) {
                truncated = true;
                break;
            }
            visibleBottom = bottom;
            lastBlock = block;
            lastLine = i;
        }
    }
    if (lastLine < 0)
        return; // not even one line fits

    painter.save();
    painter.translate(rect.topLeft());
    QAbstractTextDocumentLayout::PaintContext context;
    context.palette.setColor(QPalette::Text, defaultColor);
    // When text is left over, the document is clipped above the last fitting line, because that
    // line is painted again below with its ellipsis. In the example above, visibleBottom is 40.4
    // and the clip ends at 20.2.
    const qreal clipBottom = truncated ? visibleBottom - lastBlock.layout()->lineAt(lastLine).height() : visibleBottom;
    context.clip = QRectF(0, 0, rect.width(), clipBottom);
    painter.setClipRect(context.clip);
    layout->draw(&painter, context);
    painter.setClipping(false);
    if (truncated) {
        // The last visible line, cut at its end with an ellipsis.
        const QTextLine line = lastBlock.layout()->lineAt(lastLine);
        const QPointF origin = layout->blockBoundingRect(lastBlock).topLeft();
        const int start = lastBlock.position() + line.textStart();
        QTextCursor cursor(&document);
        // charFormat() describes the character before the cursor, so the cursor steps past the
        // line's first character to read that character's format.
        cursor.setPosition(start);
        cursor.movePosition(QTextCursor::NextCharacter);
        const QTextCharFormat format = cursor.charFormat();
        const QFont font = format.font();
        const QString rest = document.toPlainText().mid(start).replace(QChar::ParagraphSeparator, u' ');
        // The text from this line to the end is cut to the width. The added "…" keeps the mark
        // even when the remaining text would fit, for example when a short line is followed by a
        // line break.
        const QString shown = QFontMetricsF(font).elidedText(rest + QStringLiteral("…"), Qt::ElideRight, rect.width());
        painter.setFont(font);
        painter.setPen(format.hasProperty(QTextFormat::ForegroundBrush) ? format.foreground().color() : defaultColor);
        const qreal y = origin.y() + line.y();
        painter.drawText(QRectF(0, y, rect.width(), line.height()), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                         shown);
    }
    painter.restore();
}

void AttributedString::draw(QPainter &painter, QPointF point, const QFont &defaultFont,
                            const QColor &defaultColor) const
{
    if (isEmpty())
        return;
    QTextDocument document;
    fillDocument(document, defaultFont);
    document.setTextWidth(-1);
    painter.save();
    painter.translate(point);
    QAbstractTextDocumentLayout::PaintContext context;
    context.palette.setColor(QPalette::Text, defaultColor);
    document.documentLayout()->draw(&painter, context);
    painter.restore();
}

} // namespace pagemoor
