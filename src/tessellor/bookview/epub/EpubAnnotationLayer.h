#pragma once

#include "tessellor/annotations/QNBookTextRange.h"
#include "tessellor/annotations/QNHighlightToken.h"
#include "tessellor/bookview/EpubCfi.h"
#include "tessellor/bookview/QNContentPointOfInterestSet.h"
#include "tessellor/bookview/QNPopupMenuLocation.h"
#include "tessellor/core/DelegateLifetime.h"

#include <QHash>
#include <QObject>
#include <QVariantMap>

#include <memory>
#include <optional>

namespace tessellor {

class BookViewLocation;
class EpubBookViewController;
class SectionPage;
class QNTaskDelegateForString;

// The reader's own marks in a book's page, reflowable or fixed-layout (each
// page of a spread in a document of its own): the selection and what
// is made of it (its text, copies, highlights), the highlights drawn over the
// text in their highlighter's colour (the dark one in the night mode), taps
// on them, user bookmarks and the practice-question icons. The page script
// reports and draws; every location is turned into a CFI and compared here.
// It is handed the page shown and hears its reports; the book view tells it
// of a section's steps (leaving, opened, shown, moved).
class EpubAnnotationLayer : public QObject
{
    Q_OBJECT
public:
    explicit EpubAnnotationLayer(EpubBookViewController &view);
    ~EpubAnnotationLayer() override;

    // Calls of the reader protocol.
    void getSelectionTextAsync(QNTaskDelegateForString *delegate);
    void highlightSelectedText(const QString &context);
    void copySelectedText();
    QNContentPointOfInterestSet *pointsOfInterest() { return &m_points; }

    // A highlight's end, and a highlight, as the page draws them in one section.
    struct End;
    struct Entry;

    // The page shown, whose reports it hears and to which it sends.
    void setPage(SectionPage *page);

    // Told by the view.
    void annotationsReplaced();
    // The section's page answers, `openedItself` with what its load carried.
    void sectionOpened(bool openedItself = false);
    // The highlights a section's load carries, as one JSON text (empty for
    // none): the page draws those near the place it opens at (`target`)
    // before it first shows, and the others after.
    QString carriedHighlights(int section, const QVariantMap &target);
    // The highlights carried by the load of `section` made ahead, as
    // carriedHighlights() gives them, kept apart from the shown section's.
    QString aheadHighlights(int section);
    // The section made ahead takes the shown one's place: what its load
    // carried is what the section's load carried.
    void aheadSwappedIn();
    // The page reported itself shown for the first time since it opened.
    void sectionShown();
    void relaid();
    void sectionLeaving();
    void moved();
    void scrollBegan();
    void scrollEnded();

    // The highlights drawn in the page so far (tests and tools), and whether
    // the page has drawn all it was last sent.
    int drawnHighlightCount() const { return m_drawn; }
    bool drawingComplete() const { return m_drawingComplete; }
    // Asks the page where the notes' highlights stand, once the GUI thread
    // is back in its loop; only while a margin observes them.
    void measureNotesSoon();

signals:
    // The page drew the highlights and icons it was last sent, or (in a
    // chapter with many) the next part of them.
    void drawn();
    // The book's highlights changed: what was made ahead shows them as they were.
    void highlightsChanged();

private:
    struct Request
    {
        enum class Kind { text, copy, highlight } kind = Kind::text;
        WeakDelegate<QNTaskDelegateForString> delegate;
        QString context;
    };
    enum class MenuTarget { none, selection, highlight };

    bool pageUsable() const;
    void ask(Request request);
    void onSelection(const QVariantMap &event);
    void onAnswer(const QVariantMap &event);
    void onMenuRect(const QVariantMap &event);
    void createHighlight(const QVariantMap &answer, const QString &context);
    void redraw();
    void measureNotes();
    void onNotePoints(const QVariantMap &event);
    double zoom() const;
    void failPending();
    void dismissMenu();
    void showMenu(const QNPopupMenuLocation &location, MenuTarget target, qint32 highlight = 0);
    std::optional<QNBookTextRange> rangeOf(const QVariantMap &event) const;
    QNPopupMenuLocation menuLocation(const QVariant &pageRect) const;
    // A part of the section: from its start to the first place after it
    // (none: to the section's end).
    struct Span
    {
        EpubCfi start;
        std::optional<EpubCfi> end;
    };
    struct Counts
    {
        int written = 0;
        int inSection = 0;
    };
    // The highlights of `section` as the page reads them, one JSON text; with
    // `shown`, only those that reach into it. `counts` tells how many were
    // written and how many the section has.
    QString highlightsText(int section, const Span *shown = nullptr, Counts *counts = nullptr) const;
    // The highlights of `section`, made once and kept until the book's
    // highlights or the colours they are drawn in change.
    const QList<Entry> &entriesIn(int section) const;
    void forgetEntries();
    // Sends the highlights that reach into `shown` ahead of the others, in
    // a chapter with many; false when there is no need.
    bool drawAhead(const Span &shown);
    // Handles a report of the page about the reader's marks; false for others.
    bool handleReport(const QString &type, const QVariantMap &event);
    void send(const QVariantMap &command);
    template<typename F> void notify(F &&call);

    EpubBookViewController &m_view;
    SectionPage *m_page = nullptr;
    QNContentPointOfInterestSet m_points;
    QMetaObject::Connection m_annotationsConnection;
    QHash<int, Request> m_requests;
    // The highlights of each section as last made, and whether they were
    // made in the night mode's colours.
    struct SectionEntries;
    mutable QHash<int, std::shared_ptr<SectionEntries>> m_entries;
    int m_nextRequest = 1;
    int m_drawn = 0;
    bool m_drawingComplete = true;
    // The section opened and waits to show before its highlights are drawn;
    // those on the screen went ahead and the rest waits for their drawing.
    bool m_drawWhenShown = false;
    bool m_aheadSent = false;
    bool m_restAwaited = false;
    bool m_carried = false; // the section's load carries its highlights
    // The highlights the page was carried, while they are the section's.
    std::shared_ptr<SectionEntries> m_carriedEntries;
    std::shared_ptr<SectionEntries> m_aheadEntries; // those the section made ahead was carried
    int m_sectionSerial = 0;
    bool m_measureQueued = false;
    std::optional<QNPopupMenuLocation> m_menu;
    MenuTarget m_menuTarget = MenuTarget::none;
    qint32 m_menuHighlight = 0;
};

} // namespace tessellor
