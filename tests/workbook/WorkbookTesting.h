#pragma once

// A user's highlights in one book with a table of contents of a few
// chapters, made in code, for the workbook's tests.

#include "../highlights/HighlightsTesting.h"

#include "app/highlights/HighlightItem.h"
#include "app/highlights/HighlighterListViewModel.h"
#include "app/workbook/WorkbookAnnotationsViewModel_V2.h"

#include "tessellor/annotations/BookAnnotations.h"
#include "tessellor/annotations/QNHighlightCollection.h"
#include "tessellor/books/QNTableOfContentsCollection.h"
#include "support/Waits.h"

#include <QTest>

namespace workbooktest {

using namespace pagemoor;
using highlightstest::Color;

inline tessellor::QNBookLocation at(const QString &cfi)
{
    return tessellor::QNBookLocation::fromText(cfi).value_or(tessellor::QNBookLocation(tessellor::Cfi()));
}

// The place of paragraph `p`, character `c`, of chapter `chapter` (1-based).
inline QString cfi(int chapter, int p, int c)
{
    return QStringLiteral("epubcfi(/6/%1[ch%2]!/4/%3/1:%4)").arg(2 * chapter + 2).arg(chapter).arg(2 * p).arg(c);
}

// A book of `chapters` chapters ("Chapter 1" ...), each an entry of the contents.
inline std::shared_ptr<tessellor::QNTableOfContentsCollection> contents(int chapters)
{
    QList<tessellor::TableOfContentsItem> items;
    for (int c = 1; c <= chapters; ++c)
        items.append({ QStringLiteral("Chapter %1").arg(c), QString(), 1, tessellor::TableOfContentsItem::Kind::chapter,
                       at(QStringLiteral("epubcfi(/6/%1[ch%2]!/4)").arg(2 * c + 2).arg(c)), QString(), {} });
    return std::make_shared<tessellor::QNTableOfContentsCollection>(items);
}

class WorkbookWorld : public highlightstest::HighlighterWorld
{
public:
    explicit WorkbookWorld(int chapters = 3)
        : HighlighterWorld({ QStringLiteral("Yellow"), QStringLiteral("Green"), QStringLiteral("Blue") },
                           { Color::yellow, Color::green, Color::blue })
        , toc(contents(chapters))
    {
        book = user->book(QStringLiteral("book-1"));
    }

    tessellor::QNHighlightToken highlight(int chapter, int p, const QString &highlighter, const QString &text,
                                          const QString &note = QString())
    {
        const auto range = tessellor::QNBookTextRange::between(at(cfi(chapter, p, 0)), at(cfi(chapter, p, 5)), text);
        const auto token = book->createHighlight(*range, byLabel(highlighter));
        if (!note.isNull())
            book->highlights()->setNoteText(token, note);
        return token;
    }

    std::unique_ptr<WorkbookAnnotationsViewModel_V2> model()
    {
        auto shared = toc;
        return std::make_unique<WorkbookAnnotationsViewModel_V2>(
            nullptr, book, [shared]() -> QCoro::Task<std::shared_ptr<tessellor::QNTableOfContentsCollection>> {
                co_return shared;
            });
    }

    std::shared_ptr<tessellor::BookAnnotations> book;
    std::shared_ptr<tessellor::QNTableOfContentsCollection> toc;
};

// A highlight record at a place, for rows made by hand.
inline AnnotationEntry entry(qint32 id)
{
    const tessellor::BookAnnotations::Highlight stored {
        *tessellor::QNBookTextRange::between(at(cfi(1, 1, 0)), at(cfi(1, 1, 1))), {}, {}, {}, {}, {}
    };
    return std::make_shared<tessellor::QNHighlightRecord>(tessellor::QNHighlightRecord {
        tessellor::QNHighlightToken { id }, std::make_shared<const tessellor::BookAnnotations::Highlight>(stored), {}, {},
        {}, {}, false, {} });
}

// The rows as ids: "toc_1", "highlight_3", "empty" ...
inline QStringList rowIds(const QList<AnnotationRowType> &rows)
{
    QStringList ids;
    for (const auto &row : rows)
        ids.append(row.id());
    return ids;
}

// Waits until the model has published `count` runs in all.
[[nodiscard]] inline bool waitForPublished(const WorkbookAnnotationsViewModel_V2 &model, int count)
{
    return testsupport::waitFor([&] { return model.runsPublished() >= count; }, 20000);
}

} // namespace workbooktest
