// What the library search's tests make in code: a window manager that
// notes the books opened at a place, text hits, and a book's content results.
#pragma once

#include "app/bookmodel/BookViewModel.h"
#include "app/library/LibraryViewModel_V2.h"
#include "app/library/LibraryWindowHost.h"
#include "tessellor/books/Book.h"
#include "tessellor/books/QNBookMetadata.h"
#include "tessellor/platform/LibraryTypes.h"

#include <QList>
#include <QString>

#include <memory>
#include <vector>

namespace pagemoor::testing {

// The window manager as the library search meets it: it notes the books
// opened at a place.
class RecordingWindowHost : public LibraryWindowHost
{
public:
    // One call of openBookAt. The place is kept as its CFI text, so that a test can compare it
    // with a plain string.
    struct Opened
    {
        QString bookId;
        QString location;
        QString query;
    };
    // In the order of the calls. Both openBook overloads leave the list alone, so a test that
    // waits for an entry here also proves that the book was opened at a place.
    std::vector<Opened> opened;

    QCoro::Task<> openBook(std::shared_ptr<BookViewModel>, std::shared_ptr<tessellor::QNLink>) override { co_return; }
    QCoro::Task<> openBookAt(std::shared_ptr<BookViewModel> book, tessellor::QNBookLocation location,
                             QString searchQuery) override
    {
        // A QCoro::Task starts running when it is called, so the entry is there even before the
        // caller awaits the task. `book` is read without a check and must not be null.
        opened.push_back({book->id(), location.getCFI(), searchQuery});
        co_return;
    }
    QCoro::Task<> openBook(QString) override { co_return; }
    void close(const std::shared_ptr<tessellor::Book> &) override {}
    QCoro::Task<> reopenBooks(std::vector<std::shared_ptr<BookViewModel>>) override { co_return; }
    void showLibraryWindow() override {}
    QCoro::Task<> openFiles(QList<QUrl>) override { co_return; }
    void onSignOut(bool) override {}
};

inline tessellor::BookTextHit textHit(const QString &snippet, const QString &word, const QString &cfi)
{
    tessellor::BookTextHit hit;
    hit.snippet = snippet;
    // The first place of `word`, case counting: "heron" in "a heron" gives start 2 and length 5. A
    // word that is not in the snippet would give -1.
    hit.matchStart = snippet.indexOf(word);
    hit.matchLength = word.size();
    // Dereferenced unchecked: `cfi` must be a text that fromText can read.
    hit.location = *tessellor::QNBookLocation::fromText(cfi);
    hit.end = hit.location;
    return hit;
}

inline BookContentSearchResultsViewModel contentMatch(const std::shared_ptr<BookViewModel> &book, const QString &terms,
                                               const QList<tessellor::BookTextHit> &hits)
{
    auto results = std::make_shared<tessellor::QNBookSearchResults>();
    results->bookIdentifier = book->id();
    results->hasTextHits = !hits.isEmpty();
    results->searchTerms = terms;
    results->textHits = std::make_shared<const QList<tessellor::BookTextHit>>(hits);
    // A book without metadata gives an empty title and author.
    const auto metadata = book->book()->metadata();
    return {metadata ? metadata->getTitle() : QString(), metadata ? metadata->getAuthor() : QString(), results, book};
}

} // namespace pagemoor::testing
