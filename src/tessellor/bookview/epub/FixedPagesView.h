#pragma once

#include "tessellor/bookview/epub/FixedLayoutPages.h"

#include <QObject>

class QUrl;

namespace tessellor {

class SectionPage;
class ViewerBookViewController;
struct PageState;

// The fixed-layout pages as the book view shows them: in the shown page's
// pages document (fixed.js), which holds a unit's pages as frames of the
// book's own documents. It opens a unit there (loading the document first
// when it does not answer yet), lays the pages out anew, takes their state
// reports (the scale they show at, the pages that could not be shown), tells
// the pages document of a page whose file the book lacks or whose script
// tried to leave, and makes the spreads anew for the view's shape. Which
// pages a unit shows and how they are fitted is its FixedLayoutPages'.
class FixedPagesView : public QObject
{
    Q_OBJECT
public:
    // What the book view tells it and does for it.
    class Host
    {
    public:
        virtual ~Host() = default;
        virtual SectionPage *shownPage() const = 0;
        // The unit of the spreads the view shows or loads now.
        virtual int shownUnit() const = 0;
        virtual bool isLoading() const = 0;
        // The look the pages open and are laid out in; the search they mark.
        virtual FixedLayoutPages::Look fixedLook() const = 0;
        virtual QString fixedSearch() const = 0;
        virtual QColor fixedSearchMark() const = 0;
        // The pages shown told their state (`opened`: the first time, their
        // load ends).
        virtual void fixedPagesTold(const PageState &state, bool opened) = 0;
    };

    FixedPagesView(const QList<BookSpineItem> &spine, bool rightToLeft, Host &host, ViewerBookViewController &view);

    const FixedLayoutPages &pages() const { return m_pages; }
    const BookSpreads &spreads() const { return m_pages.spreads(); }
    // `unit` is one of fixed-layout pages.
    bool isFixed(int unit) const;
    // The pages document answers: it takes commands.
    bool isAnswering() const { return m_pages.isDocumentReady(); }
    // A section loads in the shown page in place of the pages document.
    void leave() { m_pages.setDocumentReady(false); }

    // Opens the shown unit's pages in the shown page, whose load has begun.
    void open();
    // The shown page's load of `url` ended: true when it is the pages
    // document, which then opens the unit asked for.
    bool takeLoaded(const QUrl &url);
    // The pages' state report, while `unit` shows.
    void takeState(const PageState &state);
    // The book lacks the file at `path`; a page's frame of the shown pages
    // tried to leave the book.
    void fileMissing(const QString &path);
    void navigationRefused(bool mainFrame);
    // The pages laid out anew for the look, the fit or the zoom.
    void relayout();
    void setFit(FixedLayoutPages::Fit fit) { m_pages.setFit(fit); }
    void zoom(double scale) { m_pages.zoom(scale); }
    // Spreads anew for the reader's choice and the view's size; true when
    // the units changed.
    bool rebuild(bool facing, const QSize &viewSize);

private:
    void sendOpening();

    FixedLayoutPages m_pages;
    QList<BookSpineItem> m_spine;
    Host &m_host;
    ViewerBookViewController &m_view;
};

} // namespace tessellor
