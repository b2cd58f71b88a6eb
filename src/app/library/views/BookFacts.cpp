/*
 * Turns a book's live record, or the plain strings of a catalogue title, into the texts and flags
 * that a library card shows. The metadata readers share one lookup that tolerates a missing model,
 * book or metadata, and answer with an empty text or no value. Edition numbers from both sources
 * meet in ordinal(), so they read alike. Nothing is stored here, so a caller has to ask again
 * after the record changes.
 */
#include "app/library/views/BookFacts.h"

#include "app/bookmodel/BookViewModel.h"
#include "tessellor/books/Book.h"

#include <QCoreApplication>

namespace pagemoor::bookfacts {

namespace {

// Null when the model, its book or the metadata is missing, so callers need a single test. They
// keep the returned pointer in a local, which holds the metadata alive while they read it.
std::shared_ptr<const tessellor::QNBookMetadata> metadataOf(const std::shared_ptr<BookViewModel> &book)
{
    return book && book->book() ? book->book()->metadata() : nullptr;
}

QString tr(const char *text)
{
    return QCoreApplication::translate("Library", text);
}

} // namespace

QString titleNoEdition(const std::shared_ptr<BookViewModel> &book)
{
    const auto metadata = metadataOf(book);
    return metadata ? metadata->getTitleNoEdition() : QString();
}

QString fullTitle(const std::shared_ptr<BookViewModel> &book)
{
    const auto metadata = metadataOf(book);
    return metadata ? metadata->getTitle() : QString();
}

QString author(const std::shared_ptr<BookViewModel> &book)
{
    const auto metadata = metadataOf(book);
    return metadata ? metadata->getAuthor() : QString();
}

QString publisher(const std::shared_ptr<BookViewModel> &book)
{
    const auto metadata = metadataOf(book);
    return metadata ? metadata->getPublisher() : QString();
}

QString publicationDate(const std::shared_ptr<BookViewModel> &book)
{
    const auto metadata = metadataOf(book);
    return metadata ? metadata->getPublicationDate() : QString();
}

QString ordinal(int number)
{
    const int lastTwo = number % 100;
    const char *suffix = "th";
    // 11, 12 and 13 take "th" despite their last digit: 112 leaves 12 and becomes "112th", while
    // 23 goes on to the switch and becomes "23rd".
    if (lastTwo < 11 || lastTwo > 13) {
        switch (number % 10) {
        case 1: suffix = "st"; break;
        case 2: suffix = "nd"; break;
        case 3: suffix = "rd"; break;
        default: break;
        }
    }
    return QString::number(number) + QLatin1String(suffix);
}

std::optional<QString> editionText(const std::shared_ptr<BookViewModel> &book)
{
    const auto metadata = metadataOf(book);
    if (!metadata || metadata->getEditionNumber() <= 0)
        return std::nullopt;
    return tr("%1 Edition").arg(ordinal(metadata->getEditionNumber()));
}

QString formatText(const std::shared_ptr<BookViewModel> &book)
{
    if (!book || !book->book())
        return QString();
    switch (int(book->book()->contentKind())) {
    case 0:
        return QStringLiteral("PDF");
    case 1:
        return QStringLiteral("ePub");
    default:
        return QString();
    }
}

QStringList kindTexts(const std::shared_ptr<BookViewModel> &book)
{
    // A null model counts as an eBook, whereas a model without resource kinds gives an empty list.
    if (!book)
        return {QStringLiteral("eBook")};
    bool eBook = false;
    bool accessCode = false;
    // Two flags instead of direct appends drop duplicates and fix the order. Anything other than
    // eBook counts as an access code.
    for (ResourceKind kind : book->resourceKind()) {
        if (kind == ResourceKind::eBook)
            eBook = true;
        else
            accessCode = true;
    }
    QStringList texts;
    if (eBook)
        texts << QStringLiteral("eBook");
    if (accessCode)
        texts << tr("Access Code");
    return texts;
}

bool isSideLoaded(const std::shared_ptr<BookViewModel> &book)
{
    return book && book->book() && book->book()->isSideLoaded();
}

bool isOnDevice(const std::optional<DownloadState> &state)
{
    return state && state->kind == DownloadState::Kind::bookOnDevice;
}

bool isOnDevice(const std::shared_ptr<BookViewModel> &book)
{
    return book && isOnDevice(book->downloadState.value());
}

QString cardLabel(const std::shared_ptr<BookViewModel> &book, const std::optional<DownloadState> &state)
{
    return (isOnDevice(state) ? tr("Book card for downloaded book: %1") : tr("Book card for %1"))
        .arg(titleNoEdition(book));
}

QString cardLabel(const std::shared_ptr<BookViewModel> &book)
{
    return cardLabel(book, book ? book->downloadState.value() : std::nullopt);
}

std::optional<QString> catalogueEditionText(const QString &edition)
{
    const QString text = edition.trimmed();
    if (text.isEmpty())
        return std::nullopt;
    bool number = false;
    // The whole text must be a number: "3" gives "3rd Edition", but "3rd" or a number too large
    // for int fails to convert and comes back as it was passed, surrounding spaces included.
    const int value = text.toInt(&number, 10);
    if (!number)
        return edition;
    // No edition has the number 0 or less.
    if (value <= 0)
        return std::nullopt;
    return tr("%1 Edition").arg(ordinal(value));
}

QStringList catalogueKindTexts(const QString &kind)
{
    const QString text = kind.trimmed();
    // The match is exact and case-sensitive after trimming; unknown or empty text falls through to
    // eBook.
    if (text == QLatin1String("Online Resource") || text == QLatin1String("Access Code"))
        return {tr("Access Code")};
    if (text == QLatin1String("Online Resource Bundle"))
        return {QStringLiteral("eBook"), tr("Access Code")};
    return {QStringLiteral("eBook")};
}

QString cardLabel(const QString &title, bool onDevice)
{
    return (onDevice ? tr("Book card for downloaded book: %1") : tr("Book card for %1")).arg(title);
}

QString titleCount(int count)
{
    // One wording for both builds, singular for one book.
    return count == 1 ? tr("1 Title") : tr("%1 Titles").arg(count);
}

} // namespace pagemoor::bookfacts
