// A book's citation in the five styles the reader offers (MLA, APA, Harvard,
// Vancouver, ABNT), rendered from the official Citation Style Language styles
// by pandoc's CSL processor with the book's metadata as its input. Nothing
// is formatted by hand here: the metadata becomes one CSL-JSON item, and the
// processor's HTML comes back as it made it (text escaped by the processor),
// but for a semicolon a style leaves hanging where the year it puts after it
// is missing. A body (a consortium, a project) is cited by its name as
// written; a person by family and given names.
//
// The processor runs as its own program, its arguments a list (never a
// command line a shell reads), in its sandbox, on files this class writes:
// no book content is ever taken as a command or an option.
//
//   auto citation = co_await BookCitation::render(BookCitation::sourceOf(*metadata), CitationFormat::apa);
#pragma once

#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QCoroTask>
#include <QString>
#include <QStringList>

#include <stdexcept>

namespace tessellor {

class QNBookMetadata;

// The numbering the reader's commands use.
enum class CitationFormat { mla = 0, apa = 1, harvard = 2, vancouver = 3, abnt = 4 };

// The fields of a citation, by the numbers the reader's sheet gives them.
enum class CitationField {
    title = 0, edition = 1, author = 2, year = 3, place = 4, publisher = 5, page = 6, website = 7, url = 8,
    number = 9, accessDate = 10
};

inline size_t qHash(CitationField field, size_t seed = 0) noexcept { return ::qHash(int(field), seed); }

// What is cited.
struct CitationSource
{
    QString title;
    QString subtitle;
    QStringList authors;   // as the book gives them ("Herman Melville", "Melville, Herman")
    QString publisher;
    QString date;          // "1851", "1851-10-18"
    int edition = 0;       // 0: not given
    QString isbn;
    QString url;
    QString page;          // a page label when a place in the book is cited
};

struct Citation
{
    CitationFormat format = CitationFormat::mla;
    QString html;   // one entry, as the processor wrote it
    QString text;   // the same without markup
};

class CitationError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

class BookCitation
{
public:
    static QList<CitationFormat> formats(bool withABNT);
    // The style's name as people know it: "MLA", "APA", "Harvard", "Vancouver", "ABNT".
    static QString name(CitationFormat format);
    // The style file; the folder is Debian's for the official styles unless
    // PAGEMOOR_CSL_STYLES names another.
    static QString styleFile(CitationFormat format);
    static CitationSource sourceOf(const QNBookMetadata &metadata);
    // `source` with each field it leaves empty taken from `fallback` (what
    // the book's own file says where the library's record of it is silent).
    static CitationSource completed(CitationSource source, const CitationSource &fallback);
    // The CSL-JSON of the one item (a list with the item "book").
    static QByteArray cslJson(const CitationSource &source);
    static QJsonObject cslItem(const CitationSource &source);
    // The item of a book whose every field holds its description ("Title
    // of Book", "Year of publication"): rendered, the style's pattern.
    static QJsonObject descriptionItem(const QHash<CitationField, QString> &descriptions);
    // Asynchronous; throws CitationError when the processor is missing,
    // fails or takes longer than 30 s.
    static QCoro::Task<Citation> render(CitationSource source, CitationFormat format);
    // The style's pattern with `descriptions` in its fields; as render().
    static QCoro::Task<Citation> renderDescription(QHash<CitationField, QString> descriptions, CitationFormat format);
    static QCoro::Task<Citation> renderItem(QJsonObject item, CitationFormat format);
};

} // namespace tessellor
