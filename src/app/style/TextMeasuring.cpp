/*
 * Measures rich text by laying out a private copy and walking its blocks and lines. The height
 * functions meet in heightWithFallback, which turns a row limit into a pixel bound and adds up
 * whole lines below it; characterIndex walks the same kind of layout to find the character box
 * around a point. Nothing is cached, so each call on a text that isn't empty pays for a fresh
 * layout.
 */
#include "app/style/TextMeasuring.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QFontMetricsF>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <cmath>
#include <memory>

namespace pagemoor {

namespace TextMeasuring {

QFont fallbackFont()
{
    QFont font = QApplication::font();
    font.setPointSizeF(16);
    return font;
}

namespace {

// The font of the first fragment that has characters; a text without one gives `fallback`.
QFont firstFont(const QTextDocument &text, const QFont &fallback)
{
    for (QTextBlock block = text.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (fragment.isValid() && fragment.length() > 0)
                return fragment.charFormat().font();
        }
    }
    return fallback;
}

// Works on a clone, so the caller's document keeps its own width and margin. The margin goes to 0
// because it would narrow the lines and shift every position.
std::unique_ptr<QTextDocument> laidOut(const QTextDocument &text, qreal width)
{
    std::unique_ptr<QTextDocument> doc(text.clone());
    doc->setDocumentMargin(0);
    doc->setTextWidth(width);
    doc->documentLayout(); // forces layout of every block
    return doc;
}

// Height of the lines that fit whole within `bound` (all lines when bound is 0).
qreal measuredHeight(const QTextDocument &doc, qreal bound)
{
    qreal bottom = 0;
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        const QTextLayout *layout = block.layout();
        if (!layout)
            continue;
        // Line positions are relative to their block, so the block's origin is added to get
        // document coordinates.
        const QPointF origin = doc.documentLayout()->blockBoundingRect(block).topLeft();
        for (int i = 0; i < layout->lineCount(); ++i) {
            const QTextLine line = layout->lineAt(i);
            const qreal lineBottom = origin.y() + line.y() + line.height();
            if (bound > 0 && lineBottom > bound + 0.5)
                return bottom;
            bottom = lineBottom;
        }
    }
    return bottom;
}

qreal heightWithFallback(const QTextDocument &text, qreal width, qreal maxRows, const QFont &fallback)
{
    const qreal lineHeight = QFontMetricsF(firstFont(text, fallback)).height();
    if (text.isEmpty())
        return lineHeight;
    // One row counts as the rounded line height plus 1 px: 18.4 px and 2 rows give (18 + 1) * 2 =
    // 38. Rows are sized by the first font, so taller lines further down use up the bound sooner.
    const qreal bound = maxRows > 0 ? (std::round(lineHeight) + 1) * maxRows : 0;
    const auto doc = laidOut(text, width);
    // If not even the first line fits the bound, measuredHeight gives 0 and the single line height
    // is returned.
    return std::max(lineHeight, measuredHeight(*doc, bound));
}

} // namespace

qreal heightForWidth(const QTextDocument &text, qreal width, qreal maxRows)
{
    return heightWithFallback(text, width, maxRows, fallbackFont());
}

qreal heightForWidth(const QString &text, const QFont &font, qreal width, qreal maxRows)
{
    QTextDocument doc;
    doc.setDefaultFont(font);
    doc.setPlainText(text);
    // A plain text carries its font even when it is empty.
    return heightWithFallback(doc, width, maxRows, font);
}

std::optional<int> characterIndex(const QTextDocument &text, QPointF at, QSizeF containerSize)
{
    const auto doc = laidOut(text, containerSize.width());
    const QTextBlock block = doc->firstBlock();
    for (QTextBlock b = block; b.isValid(); b = b.next()) {
        const QTextLayout *layout = b.layout();
        if (!layout)
            continue;
        const QPointF origin = doc->documentLayout()->blockBoundingRect(b).topLeft();
        for (int i = 0; i < layout->lineCount(); ++i) {
            const QTextLine line = layout->lineAt(i);
            const QRectF lineRect = line.rect().translated(origin);
            // Lines starting below the box end the search; one that starts inside and runs past
            // the bottom edge can still be hit.
            if (lineRect.top() > containerSize.height())
                return std::nullopt;
            if (at.y() < lineRect.top() - 1 || at.y() > lineRect.bottom() + 1)
                continue;
            // Nearest character of this line, then the point must lie
            // within that character's box grown by 1 px.
            const int start = line.textStart();
            const int end = start + line.textLength();
            for (int pos = start; pos < end; ++pos) {
                const qreal x0 = origin.x() + line.cursorToX(pos);
                const qreal x1 = origin.x() + line.cursorToX(pos + 1);
                // In right-to-left text x falls as the position grows, hence min and max.
                const QRectF box(QPointF(std::min(x0, x1), lineRect.top()),
                                 QPointF(std::max(x0, x1), lineRect.bottom()));
                // Grown boxes overlap and the first in text order wins: with boxes 0 to 8 and 8 to
                // 16, x = 8.5 gives the first.
                if (box.adjusted(-1, -1, 1, 1).contains(at)) {
                    // Positions count through the whole document, with one for each paragraph
                    // break: in "ab", "cd" the "d" is 3 + 1 = 4.
                    const int index = b.position() + pos;
                    const int length = doc->characterCount() - 1; // without the final paragraph mark
                    if (index < length)
                        return index;
                    return std::nullopt;
                }
            }
        }
    }
    return std::nullopt;
}

} // namespace TextMeasuring

} // namespace pagemoor
