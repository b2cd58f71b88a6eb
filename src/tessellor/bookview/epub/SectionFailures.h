#pragma once

#include "tessellor/bookview/BookViewLocation.h"
#include "tessellor/bookview/BookViewSource.h"

#include <QObject>

namespace tessellor {

class BookSchemeHandler;
class FixedPagesView;
class SectionAhead;
class SectionLoad;
class SectionPage;

// What becomes of a section the book view could not show: its page's
// renderer ended, the engine could not load it, it is no well-formed
// document, its file is too large to show or the book lacks it. A section
// made ahead is let go quietly (the turn loads it, and says so if it fails);
// the section shown or loading gives way to an empty page and the label that
// says so (SectionCover), its place the section's start, while the rest of
// the book stays readable. Where the book's file fails it is told a turn of
// the event loop later, as the request is still being answered then; a page
// of fixed-layout pages whose file the book lacks is the FixedPagesView's.
class SectionFailures : public QObject
{
    Q_OBJECT
public:
    // What the book view tells it and does for it.
    class Host
    {
    public:
        virtual ~Host() = default;
        virtual SectionPage *shownPage() const = 0;
        virtual bool isLoading() const = 0;
        // The section shown or loading (-1: none).
        virtual int shownSection() const = 0;
        virtual bool isShowingFixedLayoutPages() const = 0;
        // A load begins in the shown page (in place of the section shown).
        virtual void beginLoading() = 0;
        // The reader's place is the failed section's start: returned.
        virtual BookViewLocation placeFailed() = 0;
        // The delegate and the view's listeners hear of the failure at `where`.
        virtual void tellFailed(const BookViewLocation &where, const QString &error) = 0;
    };

    // A failure, as it comes.
    struct Failure
    {
        enum class Kind { rendererEnded, loadFailed, notWellFormed, fileTooLarge, fileMissing };
        Kind kind = Kind::loadFailed;
        bool ofSpare = false;   // of the spare page (a section made ahead), not the shown one
        bool normalEnd = false; // the renderer ended as asked, not by a fault
        QString path;           // the book's file that failed
    };
    // What the view shows or loads as it comes.
    struct Shown
    {
        int section = -1; // none
        QString path;     // its file
        bool loading = false;
        bool fixed = false; // fixed-layout pages
        bool ready = false; // the page's script answered for the section
        bool failureShown = false;
    };
    enum class Outcome {
        none,
        letGoAhead,
        failLoad,   // the load under way ends in the failure
        failShown,  // the section shown goes: a load begins, and ends in the failure
        tellLater,  // decided again a turn of the event loop later (`later`)
        fixedPages, // a page of the fixed-layout pages shown
    };
    static Outcome decide(const Failure &failure, const Shown &shown, bool later = false);

    SectionFailures(Host &host, const QList<BookSpineItem> &spine, SectionLoad &load, SectionAhead &ahead,
                    FixedPagesView &fixedPages, QObject *parent);

    // The failures of `page`, shown or spare, and of the book's files.
    void watch(SectionPage *page);
    void watch(BookSchemeHandler *handler);
    // The shown page's section loaded is no well-formed document.
    void notWellFormed();

private:
    Shown shown() const;
    void take(const Failure &failure, const QString &error, bool inPlace = false);
    // The load under way ends in `error`; with `inPlace`, the page's place
    // tells it too.
    void fail(const QString &error, bool inPlace);

    Host &m_host;
    const QList<BookSpineItem> &m_spine;
    SectionLoad &m_load;
    SectionAhead &m_ahead;
    FixedPagesView &m_fixedPages;
};

} // namespace tessellor
