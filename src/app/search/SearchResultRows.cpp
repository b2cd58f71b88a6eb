/*
 * Paints and sizes the rows of figures, highlights and bookmarks, and leaves rows without details
 * to the base delegate. Painting looks up the entry behind the index, draws the page label first
 * because its width limits the text beside it, then works down the row. Heights come from the same
 * line height and constants that painting uses, so a changed offset in one has to be matched in
 * the other.
 */
#include "app/search/SearchResultRows.h"

#include "app/search/HitTextFitting.h"
#include "app/search/SearchColors.h"
#include "app/style/SystemFonts.h"

#include <QFontDatabase>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace pagemoor {

namespace {

// Gives null for a foreign model, an index without an entry or an entry without details; callers
// then fall back to the base class. A non-null result means the model was found too, so callers
// use it unchecked. An index of a proxy model would fail the cast.
const SearchResultEntry *entryOf(const QModelIndex &index, const SearchResultsModel **model = nullptr)
{
    const auto *owner = qobject_cast<const SearchResultsModel *>(index.model());
    if (model)
        *model = owner;
    const SearchResultEntry *entry = owner ? owner->entry(index) : nullptr;
    return entry && entry->details ? entry : nullptr;
}

// Rounded up to whole pixels, so that a block of several lines is not shorter than the text it has
// to hold.
int lineHeight()
{
    return int(std::ceil(QFontMetricsF(SystemFonts::system13()).height()));
}

QColor brightText() { return paletteColor("PaletteBrightText", "#1C1C1C"); }
QColor termColor() { return paletteColor("PaletteBrandPrimary", "#007FAD"); }
QColor lightText() { return paletteColor("PaletteLightText", "#646464"); }
QFont boldFont() { return SystemFonts::systemFont(13, QFont::Bold); }

// Helvetica in italic (bold italic for the words found) where it exists,
// the system font otherwise.
QFont altTextFont(bool bold)
{
    if (QFontDatabase::hasFamily(QStringLiteral("Helvetica"))) {
        QFont font(QStringLiteral("Helvetica"));
        font.setPixelSize(13);
        font.setItalic(true);
        font.setBold(bold);
        return font;
    }
    return bold ? boldFont() : SystemFonts::system13();
}

void drawBottomLine(QPainter *painter, const QRect &row)
{
    // QRect::bottom() is the last pixel row inside the rectangle, so the line belongs to this row
    // and the next one does not paint over it.
    painter->fillRect(QRect(row.left(), row.bottom(), row.width(), 1), QColor(QStringLiteral("#DADADA")));
}

// Draws `text` right-aligned on one line ending at `right`; gives its width.
int drawRightAligned(QPainter *painter, const QString &text, const QFont &font, const QColor &color, int right, int top)
{
    // A width of 0 tells the caller that no label stands there, and it then reserves no gap
    // either.
    if (text.isEmpty())
        return 0;
    const QFontMetrics metrics(font);
    const int width = metrics.horizontalAdvance(text);
    painter->setFont(font);
    painter->setPen(color);
    painter->drawText(QRect(right - width, top, width, metrics.height()), Qt::AlignRight | Qt::AlignTop, text);
    return width;
}

} // namespace

// The painter is saved after the fallback to the base class, so each path past that point has to
// reach restore(). The page label and the caption's title share the first line; the caption's text
// takes what height is left.
void FigureResultDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const SearchResultsModel *model = nullptr;
    const SearchResultEntry *entry = entryOf(index, &model);
    if (!entry) {
        SearchResultDelegate::paint(painter, option, index);
        return;
    }
    const SearchResultDetails &figure = *entry->details;
    const QRect row = option.rect;
    const QString &term = model->searchTerm;
    painter->save();
    paintBackground(painter, option, index);
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setRenderHint(QPainter::SmoothPixmapTransform);

    // The thumbnail, fitted into its box and centred; the box framed.
    const QRectF box = QRectF(thumbnailBox).translated(row.topLeft());
    // Without a usable image the box keeps its frame and stays empty; the size checks also keep
    // the divisions below from dividing by zero.
    const QImage image = index.data(SearchResultsModel::thumbnailRole).value<QImage>();
    if (!image.isNull() && image.width() > 0 && image.height() > 0) {
        // The smaller ratio keeps the whole image inside the box. An image of 140 x 260 in the 70
        // x 65 box gets min(0.5, 0.25) and is drawn at 35 x 65; a smaller image is enlarged in the
        // same way.
        const qreal scale = std::min(box.width() / image.width(), box.height() / image.height());
        const QSizeF size(image.width() * scale, image.height() * scale);
        painter->drawImage(QRectF(box.center() - QPointF(size.width() / 2, size.height() / 2), size), image);
    }
    QPainterPath frame;
    // Moved in by half a pixel, so that the pen, one pixel wide and centred on the path, stays
    // within the box.
    frame.addRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
    painter->strokePath(frame, QPen(QColor(QStringLiteral("#DADADA")), 1));

    const int left = row.left() + textLeft;
    const int right = row.right() - 8;
    const int width = right - left;
    const int line = lineHeight();
    const QFont font = SystemFonts::system13();
    int y = row.top() + 11;
    const int labelWidth = drawRightAligned(painter, index.data(SearchResultsModel::pageLabelRole).toString(), font,
                                            brightText(), right, y);
    // The alternative text stands in for the caption when only it holds the words.
    const bool useAltText = holdsSearchTerm(figure.altText, term) && !holdsSearchTerm(figure.captionBody, term);
    if (!useAltText && !figure.captionTitle.isEmpty()) {
        // A label 30 pixels wide takes 38 from the title, its gap of 8 included.
        const int titleWidth = width - (labelWidth > 0 ? labelWidth + 8 : 0);
        emphasisedText(term, figure.captionTitle, font, brightText(), boldFont(), termColor())
            .draw(*painter, QRectF(left, y, titleWidth, line), font, brightText());
        y += line + 8;
    }
    // As many whole lines as fit above the bottom margin. With a line height of 16 and a title, y
    // is 35 below the row's top and (103 - 6 - 35) / 16 gives 3 lines; without a title y stays at
    // 11 and 5 lines fit. A row too short for one line draws no caption.
    const int lines = std::min(captionLines, (row.bottom() - 6 - y) / line);
    if (lines > 0 && width > 0) {
        const AttributedString caption = useAltText
            ? emphasisedText(term, tr("Alt Text: [%1]").arg(figure.altText), altTextFont(false), brightText(),
                             altTextFont(true), termColor())
            : fitHitText(term, figure.captionBody, lines, font, width, brightText(), boldFont(), termColor());
        caption.draw(*painter, QRectF(left, y, width, lines * line), font, brightText());
    }
    drawBottomLine(painter, row);
    painter->restore();
}

QSize FigureResultDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // The height does not depend on the caption's length; painting cuts the text to fit instead.
    if (!entryOf(index))
        return SearchResultDelegate::sizeHint(option, index);
    return QSize(100, rowHeight);
}

// The 28 is where painting starts the text, and 12 is left below. With a line height of 16 a row
// is 28 + 48 + 12 = 88 high, and 128 with a note, which adds a gap of 8 and two lines.
int WorkbookResultDelegate::highlightRowHeight(bool withNote)
{
    const int line = lineHeight();
    return 28 + highlightLines * line + 12 + (withNote ? 8 + noteLines * line : 0);
}

// At least 40, growing with the font: a line height of 20 gives 44.
int WorkbookResultDelegate::bookmarkRowHeight()
{
    return std::max(40, lineHeight() + 24);
}

QRect WorkbookResultDelegate::badge(const QRect &row)
{
    return QRect(row.left() + 8, row.top() + 12, 30, 22);
}

// The line is centred under the badge, both having their middle 23 pixels from the left. In a row
// 88 high it is 60 long, or 33 below a badge; the minimum of 1 keeps the height positive in a very
// short row.
QRect WorkbookResultDelegate::colorLine(const QRect &row, bool shared)
{
    const int top = row.top() + (shared ? colorLineTopBelowBadge : colorLineTop);
    return QRect(row.left() + 21, top, 4, std::max(1, row.bottom() - 12 - top));
}

void WorkbookResultDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const SearchResultsModel *model = nullptr;
    const SearchResultEntry *entry = entryOf(index, &model);
    if (!entry) {
        SearchResultDelegate::paint(painter, option, index);
        return;
    }
    const SearchResultDetails &details = *entry->details;
    const QRect row = option.rect;
    const QString &term = model->searchTerm;
    const QFont font = SystemFonts::system13();
    const QFont small = SystemFonts::systemFont(11);
    const int left = row.left() + textLeft;
    const int right = row.right() - textRightMargin;
    const int width = right - left;
    const int line = lineHeight();
    painter->save();
    paintBackground(painter, option, index);
    painter->setRenderHint(QPainter::Antialiasing);
    const QString pageLabel = index.data(SearchResultsModel::pageLabelRole).toString();

    // A bookmark is finished within this branch, which therefore restores the painter itself
    // before it returns.
    if (details.kind == SearchResultDetails::Kind::bookmark) {
        // A ribbon in the brand's colour, the chapter's title, the page.
        const QRectF ribbon(row.left() + 16, row.center().y() - 7, 10, 14);
        QPainterPath mark;
        mark.moveTo(ribbon.topLeft());
        mark.lineTo(ribbon.topRight());
        mark.lineTo(ribbon.bottomRight());
        // This point lies 4 pixels above the lower corners and cuts the notch into the ribbon's
        // end.
        mark.lineTo(ribbon.center().x(), ribbon.bottom() - 4);
        mark.lineTo(ribbon.bottomLeft());
        mark.closeSubpath();
        painter->fillPath(mark, termColor());
        // The helper takes a top edge, so half the label's height is subtracted to centre it in
        // the row.
        const int labelWidth = drawRightAligned(painter, pageLabel, small, lightText(), right,
                                                row.center().y() - QFontMetrics(small).height() / 2);
        const int titleWidth = width - (labelWidth > 0 ? labelWidth + 8 : 0);
        painter->setFont(font);
        painter->setPen(paletteColor("PaletteBrighterText", "#000000"));
        painter->drawText(QRect(left, row.top(), titleWidth, row.height()), Qt::AlignLeft | Qt::AlignVCenter,
                          QFontMetrics(font).elidedText(entry->text, Qt::ElideRight, titleWidth));
        drawBottomLine(painter, row);
        painter->restore();
        return;
    }

    // A shared highlight's badge with the initials, the colour line under it.
    if (details.shared) {
        const QRect badgeRect = badge(row);
        QPainterPath shape;
        shape.addRoundedRect(badgeRect, 4, 4);
        painter->fillPath(shape, details.color);
        painter->setFont(font);
        painter->setPen(paletteColor("PaletteBrighterText", "#000000"));
        painter->drawText(badgeRect, Qt::AlignCenter, details.initials);
    }
    painter->fillRect(colorLine(row, details.shared), details.color);

    // The date it was last changed, and its page, above its text.
    const int metaTop = row.top() + 10;
    const int labelWidth = drawRightAligned(painter, pageLabel, small, lightText(), right, metaTop);
    painter->setFont(small);
    painter->setPen(lightText());
    const int dateWidth = width - (labelWidth > 0 ? labelWidth + 8 : 0);
    painter->drawText(QRect(left, metaTop, dateWidth, QFontMetrics(small).height()), Qt::AlignLeft | Qt::AlignTop,
                      QFontMetrics(small).elidedText(details.date, Qt::ElideRight, dateWidth));

    // Has to equal the 28 in highlightRowHeight, or the text and note no longer fit the height
    // reserved for them.
    int y = row.top() + 28;
    if (width > 0) {
        const AttributedString text
            = fitHitText(term, entry->text, highlightLines, font, width, brightText(), boldFont(), termColor());
        text.draw(*painter, QRectF(left, y, width, highlightLines * line), font, brightText());
        // The note right under the text; what the row has to spare stays below.
        const int used = std::min(highlightLines, int(std::lround(text.height(width, highlightLines, font) / line)));
        // The note follows the lines really used: with a line height of 16 it starts at 52 after
        // one line of text and at 84 after three. An empty text still counts as one line.
        y += std::max(1, used) * line + 8;
        if (!details.note.isEmpty()) {
            const QColor noteColor = paletteColor("PaletteUnselectedButton", "#757575");
            emphasisedText(term, details.note, font, noteColor, boldFont(), termColor())
                .draw(*painter, QRectF(left, y, width, noteLines * line), font, noteColor);
        }
    }
    drawBottomLine(painter, row);
    painter->restore();
}

// The test for an empty note is the same as in painting, so room for a note is reserved exactly
// for the highlights that draw one.
QSize WorkbookResultDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const SearchResultEntry *entry = entryOf(index);
    if (!entry)
        return SearchResultDelegate::sizeHint(option, index);
    if (entry->details->kind == SearchResultDetails::Kind::bookmark)
        return QSize(100, bookmarkRowHeight());
    return QSize(100, highlightRowHeight(!entry->details->note.isEmpty()));
}

} // namespace pagemoor
