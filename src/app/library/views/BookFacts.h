#pragma once

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

#include "app/bookmodel/BookViewModel.h"

namespace pagemoor {

class BookViewModel;
struct DownloadState;

// What the library's cards and panels show of one book, read from its live
// record each time (a book's metadata may arrive after its card was made).
namespace bookfacts {

// The title without its edition statement; empty without metadata.
QString titleNoEdition(const std::shared_ptr<BookViewModel> &book);
// The full title of the metadata; empty without metadata.
QString fullTitle(const std::shared_ptr<BookViewModel> &book);
QString author(const std::shared_ptr<BookViewModel> &book);
QString publisher(const std::shared_ptr<BookViewModel> &book);
QString publicationDate(const std::shared_ptr<BookViewModel> &book);
// "2nd Edition"; none without metadata or edition number.
std::optional<QString> editionText(const std::shared_ptr<BookViewModel> &book);
// The ordinal of a positive number in English ("1st", "12th", "23rd").
QString ordinal(int number);
// "ePub", "PDF" or empty.
QString formatText(const std::shared_ptr<BookViewModel> &book);
// "eBook" and/or "Access Code", eBook first.
QStringList kindTexts(const std::shared_ptr<BookViewModel> &book);
bool isSideLoaded(const std::shared_ptr<BookViewModel> &book);
bool isOnDevice(const std::shared_ptr<BookViewModel> &book);
bool isOnDevice(const std::optional<DownloadState> &state);
// "Book card for %1" or "Book card for downloaded book: %1" (the book's
// current state, or `state` while it is being published).
QString cardLabel(const std::shared_ptr<BookViewModel> &book);
QString cardLabel(const std::shared_ptr<BookViewModel> &book, const std::optional<DownloadState> &state);
// A catalogue title's edition text: a whole number as "%1 Edition" with
// its ordinal ("3" is "3rd Edition"), any other text as it is; none when
// empty or a number below 1.
std::optional<QString> catalogueEditionText(const QString &edition);
// The kinds of a catalogue title's kind text, read as a book's kind is:
// "Access Code" for an online resource, both for a bundle, else "eBook".
QStringList catalogueKindTexts(const QString &kind);
// "Book card for %1" or "Book card for downloaded book: %1" for a title.
QString cardLabel(const QString &title, bool onDevice);
// The title of a shelf's book count ("1 Title", "3 Titles").
QString titleCount(int count);

} // namespace bookfacts

} // namespace pagemoor
