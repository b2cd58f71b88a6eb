#pragma once

#include "tessellor/bookview/BookViewLocation.h"
#include "tessellor/bookview/epub/AheadPolicy.h"

#include <QColor>
#include <QObject>
#include <QSet>
#include <QTimer>
#include <QVariantMap>

#include <optional>

class QWebEngineView;
class QWidget;

namespace tessellor {

class SectionPage;

// The section made ahead, in the spare page under the shown one: the next
// section while the reader is on a section's last page, so that the turn
// raises it, or End's place, so that the jump there does (AheadPolicy). It is
// made a moment after the shown page comes to rest, let go on any change that
// would show it otherwise, and handed to the book view to raise. The spare
// page stays, hidden and silent, once let go or swapped out: the next section
// made ahead loads in it, and it gives its renderer back once unused a while.
class SectionAhead : public QObject
{
    Q_OBJECT
public:
    // What the book view tells it and does for it.
    class Host
    {
    public:
        virtual ~Host() = default;
        virtual AheadPolicy::Shown aheadShown() const = 0;
        virtual AheadPolicy::Next aheadNext() const = 0;
        // What the policy reads of End's place's section.
        virtual AheadPolicy::End aheadEnd(const BookViewLocation &target) const = 0;
        virtual SectionPage *shownPage() const = 0;
        virtual SectionPage *makeSparePage() = 0;
        // The view is on the screen at its size: what is laid out now is
        // laid out as it will show.
        virtual bool canLayOutAhead() const = 0;
        // The view's size is changing in steps: nothing is raised meanwhile.
        virtual bool isResizing() const = 0;
        // The page's ground, of which the frame's mark is a shade.
        virtual QColor pageGround() const = 0;
        // A place the page reported in `section`, as a location.
        virtual std::optional<BookViewLocation> placeIn(int section, const QVariantMap &steps) const = 0;
        // Puts the opening of `section` at `target` into `page`'s next load
        // and loads it; `endsPlace`: End's place, which typesets the
        // formulas of its first screen only until it shows.
        virtual void openAhead(SectionPage *page, int section, const QVariantMap &target, bool endsPlace) = 0;
        virtual QVariantMap openCommand(int section, const QVariantMap &target) const = 0;
        // The section's file inside the book.
        virtual QString sectionPath(int section) const = 0;
    };

    SectionAhead(Host &host, QObject *parent);

    // On unless turned off (tests and benchmarks compare).
    void setWanted(bool wanted);
    // The place the reader's End goes to; none before it is known.
    void setEndTarget(const std::optional<BookViewLocation> &target);

    // The next section, when it is one to make ahead: from the shown page's
    // last page (`atTheEnd`) or from anywhere in its section.
    int next(bool atTheEnd = true) const;
    // End's section, when its place is one to make ahead from the shown page.
    int end() const;

    // The spare page, none before the first section made ahead, and what it
    // holds: a section (-1: none), at End's place or its start, laid out,
    // with its frame in its view.
    SectionPage *page() const { return m_page; }
    int held() const;
    bool holdsEnd() const;
    bool isLaidOut() const;
    bool isFramed() const;

    // Makes what is wanted ahead, a moment later (the shown page's frame and
    // the window's paint come first).
    void soon();
    // After the shown page told its state: what is held and no longer
    // wanted goes, and what is wanted is made.
    void review();
    void drop();
    // The page made ahead could not show its section: let go; End's place
    // is not made again before End goes elsewhere.
    void fail();
    // The spare page's report.
    void onReport(const QVariantMap &event);
    // Reports of `type` the page made ahead makes for those who listen to
    // the shown page (the highlights it drew, say) are held until it shows.
    void holdReportsOf(const QString &type) { m_heldReports.insert(type); }
    // The turn raises the next section made ahead, laid out as the shown
    // page is (one laid out at another size, in a view not on the screen
    // yet, would be laid out anew as it shows: it is let go); the jump to
    // `location` raises End's place made ahead, when it is the place it
    // opened at or the one it shows, laid out as the shown page is.
    bool raisesOnTurn();
    bool raisesOnJump(const BookViewLocation &location) const;
    // The page made ahead is raised in place of `shown`, which becomes the
    // spare page, silent: the raised page takes the keyboard where `shown`
    // had it, and `shown` goes under it or, while the raised page's frame
    // is still to come, stays over it (`covering`) until that shows.
    struct Raised
    {
        SectionPage *page = nullptr;
        QWebEngineView *covering = nullptr;
    };
    Raised raise(SectionPage *shown);
    // The spare page gives its renderer back once it has waited a while unused.
    void releaseSoon();

private:
    AheadPolicy::Want want() const;
    bool holds(const AheadPolicy::Want &want) const;
    AheadPolicy::End endPlace() const;
    // Laid out at the view's size and the shown page's.
    bool laidOutAsShown() const;
    void make();
    void release();

    Host &m_host;
    SectionPage *m_page = nullptr;
    bool m_wanted = true;
    std::optional<BookViewLocation> m_endTarget;
    bool m_endFailed = false; // its section could not be shown ahead
    bool m_queued = false;
    QSet<QString> m_heldReports;
    // A page swapped out or let go keeps its renderer this long: a section
    // of one page makes the next ahead in it at once, with that renderer.
    static constexpr int releaseDelayMs = 1000;
    static constexpr int delayMs = 50;
    QTimer m_release;
};

} // namespace tessellor
