// A book's citation in the five styles the reader offers (MLA, APA, Harvard,
// Vancouver, ABNT), rendered from the official Citation Style Language styles
// by pandoc's CSL processor with the book's metadata as its input. Nothing
// is formatted by hand here: the metadata becomes one CSL-JSON item, and the
// processor's HTML comes back as it made it (text escaped by the processor).
//
// The processor runs as its own program, its arguments a list (never a
// command line a shell reads), in its sandbox, on files this class writes:
// no book content is ever taken as a command or an option.
//
//   auto citation = co_await BookCitation::render(BookCitation::sourceOf(*metadata), CitationFormat::apa);
#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QString>
#include <QStringList>

#include <stdexcept>

namespace tessellor {

class QNBookMetadata;

// The numbering the reader's commands use.
enum class CitationFormat { mla = 0, apa = 1, harvard = 2, vancouver = 3, abnt = 4 };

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
    // Asynchronous; throws CitationError when the processor is missing,
    // fails or takes longer than 30 s.
    static QCoro::Task<Citation> render(CitationSource source, CitationFormat format);
};

} // namespace tessellor
