// The rows of the figure and workbook result tabs. A figure's row shows its
// thumbnail in a framed box, its caption's title and text (or, when only the
// alternative text holds the words, that text) with the words marked, and
// its page. A highlight's row shows a line in the highlight's colour (under
// a badge with the initials of the person it is followed from, for a shared
// one), the date it was last changed and its page, its text cut around the
// words, and its note; a bookmark's row its chapter's title and page. Rows
// of one kind are all of one height, so that thousands lay out at once; the
// chapters' rows are drawn as in the content tab.
#pragma once

#include "app/search/SearchResultsOutline.h"

namespace pagemoor {

class FigureResultDelegate : public SearchResultDelegate
{
    Q_OBJECT
public:
    // A figure's row; its thumbnail box, and where its texts start.
    static constexpr int rowHeight = 104;
    static constexpr QRect thumbnailBox { 8, 15, 70, 65 };
    static constexpr int textLeft = 8 + 70 + 17;
    static constexpr int captionLines = 5;

    using SearchResultDelegate::SearchResultDelegate;
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};

class WorkbookResultDelegate : public SearchResultDelegate
{
    Q_OBJECT
public:
    // The lines a highlight's text and its note are cut to.
    static constexpr int highlightLines = 3;
    static constexpr int noteLines = 2;
    // The colour line's top: below the badge of a shared highlight.
    static constexpr int colorLineTop = 15;
    static constexpr int colorLineTopBelowBadge = 42;
    static constexpr int textLeft = 48;
    static constexpr int textRightMargin = 28;

    using SearchResultDelegate::SearchResultDelegate;
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    // The heights of a highlight's row, without and with a note, and of a bookmark's.
    static int highlightRowHeight(bool withNote);
    static int bookmarkRowHeight();
    // Where, in a highlight's row, its colour line and its badge stand.
    static QRect colorLine(const QRect &row, bool shared);
    static QRect badge(const QRect &row);
};

} // namespace pagemoor
