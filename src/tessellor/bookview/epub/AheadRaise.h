#pragma once

#include "tessellor/bookview/epub/ReadingLayout.h"
#include "tessellor/bookview/epub/SectionAhead.h"

namespace tessellor {

class FixedPagesView;
class SectionLoad;
class ViewerBookViewController;

// The section made ahead as the book view has it: it tells SectionAhead what
// the view shows (the section and its unit of the spreads, at rest or not,
// shown as the section after it or End's would be, the view on the screen at
// its size) and what the reader reads (the reader's layouts, the page's
// ground), and raises what SectionAhead made in place of the shown page on
// the turn or the jump that raises it: the page shown leaves its section, the
// two pages swap through the load (SectionLoad), and the book view takes the
// raised page with the state it made ahead.
class AheadRaise : public QObject, private SectionAhead::Host
{
    Q_OBJECT
public:
    // What the book view tells it and does for it.
    class Host
    {
    public:
        virtual ~Host() = default;
        virtual SectionPage *shownPage() const = 0;
        // The section shown or loading (-1: none), and its unit of the spreads.
        virtual int shownSection() const = 0;
        virtual int shownUnit() const = 0;
        virtual SectionPage *makeSparePage() = 0;
        virtual QVariantMap openCommand(int section, const QVariantMap &target) const = 0;
        // Puts the opening of `section` at `target` into `page`'s next load
        // and loads it; `endsPlace`: End's place.
        virtual void openAhead(SectionPage *page, int section, const QVariantMap &target, bool endsPlace) = 0;
        // The section shown is left, for a load or for the page raised.
        virtual void leaveSection() = 0;
        // `page`, raised, shows `section` now as the state it made ahead
        // tells; `framed`: its view holds the frame it drew under the page
        // that was shown; `jumpedTo`: the place the jump that raised it asked.
        virtual void showRaised(SectionPage *page, int section, bool framed,
                                const std::optional<BookViewLocation> &jumpedTo) = 0;
    };

    AheadRaise(Host &host, const QList<BookSpineItem> &spine, const ReadingLayout &reading,
               const FixedPagesView &fixedPages, SectionLoad &load, ViewerBookViewController &view);

    SectionAhead &ahead() { return *m_ahead; }
    const SectionAhead &ahead() const { return *m_ahead; }

    // The next section made ahead is laid out, for the turn to raise, or
    // End's place, for the jump to it; and its view holds its frame.
    bool isNextLaidOut() const { return m_ahead->isLaidOut() && !m_ahead->holdsEnd(); }
    bool isNextFramed() const { return isNextLaidOut() && m_ahead->isFramed(); }
    bool isEndLaidOut() const { return m_ahead->isLaidOut() && m_ahead->holdsEnd(); }
    bool isEndFramed() const { return isEndLaidOut() && m_ahead->isFramed(); }

    // Raises the page made ahead in place of the shown one, as the turn
    // does (SectionAhead::raisesOnTurn) or the jump to End's place
    // `jumpedTo` (SectionAhead::raisesOnJump).
    void raise(const std::optional<BookViewLocation> &jumpedTo);

private:
    // The reader's flow for `section` (none: no section).
    ReadingLayout::Flow flowOf(int section) const;
    bool showsFixed() const;

    // SectionAhead's host.
    AheadPolicy::Shown aheadShown() const override;
    AheadPolicy::Next aheadNext() const override;
    AheadPolicy::End aheadEnd(const BookViewLocation &target) const override;
    SectionPage *shownPage() const override { return m_host.shownPage(); }
    SectionPage *makeSparePage() override { return m_host.makeSparePage(); }
    bool canLayOutAhead() const override;
    bool isResizing() const override;
    QColor pageGround() const override { return m_reading.pageGround(); }
    std::optional<BookViewLocation> placeIn(int section, const QVariantMap &steps) const override;
    void openAhead(SectionPage *page, int section, const QVariantMap &target, bool endsPlace) override
    {
        m_host.openAhead(page, section, target, endsPlace);
    }
    QVariantMap openCommand(int section, const QVariantMap &target) const override
    {
        return m_host.openCommand(section, target);
    }
    QString sectionPath(int section) const override { return m_spine[section].path; }

    Host &m_host;
    const QList<BookSpineItem> &m_spine;
    const ReadingLayout &m_reading;
    const FixedPagesView &m_fixedPages;
    SectionLoad &m_load;
    ViewerBookViewController &m_view;
    SectionAhead *m_ahead = nullptr;
};

} // namespace tessellor
