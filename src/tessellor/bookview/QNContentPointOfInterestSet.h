#pragma once

#include "tessellor/annotations/QNDrillwiseEnrichmentToken.h"
#include "tessellor/annotations/QNHighlightToken.h"
#include "tessellor/annotations/QNObserverConnection.h"

#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

namespace tessellor {

class QNDrillwiseEnrichmentCollection;
class QNDrillwiseEnrichmentStatusCollection;
class QNHighlightCollection;

// A highlight with a note, where its text starts in the content shown: its
// first line on the page (or in the scrolled section), in the content's
// coordinates (y downwards from the content's top).
struct QNContentPoiNote
{
    double yLocation = 0;
    QNHighlightToken highlight;
    QString lightColor;
    QString darkColor;
    bool isSubscribed = false;
    // The page of a spread it is on (0 for the first).
    qint32 startingPage = 0;
};

// A practice-question set's icon in the content shown: the bottom of its
// line, in the content's coordinates, with the set's kind, its number of
// questions and the person's progress on it (a status code of
// QNDrillwiseEnrichmentStatusCollection).
struct QNContentPoiDrillwise
{
    double yLocationBottom = 0;
    QNDrillwiseEnrichmentToken enrichment;
    int status = 0;
    QString type;
    qint32 contentsCount = 0;
};

// The band of the content one page takes. A bottom page reaches the bottom
// of what scrolls; two bottom pages side by side are a spread.
struct QNContentPoiPageBoundary
{
    qint32 pageIndex = 0;
    double yLocation = 0;
    double height = 0;
    bool bottomPage = false;
};

// What an observer of the points is told, always on the GUI thread: the
// points of the content shown (after it opened, was laid out anew, moved to
// another page or its highlights changed), the content's scroll position and
// its height. A callback left empty is not called.
struct QNCallbackForContentPointsOfInterest
{
    std::function<void(const QList<QNContentPoiNote> &notes, std::shared_ptr<QNHighlightCollection> noteCollection,
                       const QList<QNContentPoiPageBoundary> &pageBoundaries)>
        reloaded;
    std::function<void(double y)> scrolled;
    std::function<void(double height)> heightChanged;
};

// The points of interest of the content a book view shows: the notes of its
// highlights, its pages' bands, its scroll position and height, for a margin
// beside the page; and the practice-question sets of the book, each shown as
// an icon at its place (clicking one tells the reader delegate
// drillwiseIconClicked(); setting none removes the icons). A margin scrolls
// the content and asks for room below it through the set. GUI thread only.
class QNContentPointOfInterestSet : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    ~QNContentPointOfInterestSet() override;

    void setDrillwiseEnrichmentCollection(
        std::shared_ptr<const QNDrillwiseEnrichmentCollection> collection);
    std::shared_ptr<const QNDrillwiseEnrichmentCollection> drillwiseEnrichmentCollection() const
    {
        return m_enrichments;
    }
    // The person's progress on the sets, which the points carry.
    void setDrillwiseEnrichmentStatusCollection(
        std::shared_ptr<const QNDrillwiseEnrichmentStatusCollection> statuses);
    // The sets' icons in the content shown, top to bottom, as of the last
    // points told to the observers (read them in `reloaded`).
    QList<QNContentPoiDrillwise> drillwisePoints() const;

    // Observes the points while the connection lives. A new observer is told
    // the points known now, once the GUI thread is back in its loop.
    std::unique_ptr<QNObserverConnection> observeChanges(QNCallbackForContentPointsOfInterest callback);
    bool isObserved() const { return !m_observers.isEmpty(); }

    // Asked by a margin: scroll the content to y; make what scrolls at least
    // this high. Values that are not finite are ignored.
    void setScrollPos(double y);
    void setScrollHeight(double height);
    double requestedScrollHeight() const { return m_requestedScrollHeight; }

    // Told by the book view.
    void setPoints(QList<QNContentPoiNote> notes, std::shared_ptr<QNHighlightCollection> collection,
                   QList<QNContentPoiPageBoundary> pageBoundaries,
                   QList<QNContentPoiDrillwise> drillwise = {});
    void setScrollPosition(double y);
    void setContentHeight(double height);

    const QList<QNContentPoiNote> &notes() const { return m_notes; }
    const QList<QNContentPoiPageBoundary> &pageBoundaries() const { return m_boundaries; }
    double scrollPosition() const { return m_scroll; }
    double contentHeight() const { return m_height; }

signals:
    void changed();
    // The first observer came, or the last one left.
    void observedChanged(bool observed);
    void scrollPosRequested(double y);
    void scrollHeightRequested(double height);

private:
    struct Observer
    {
        int id = 0;
        QNCallbackForContentPointsOfInterest callback;
    };
    const QNCallbackForContentPointsOfInterest *observer(int id) const;
    void removeObserver(int id);
    template<typename Call>
    void tellAll(Call call);

    std::shared_ptr<const QNDrillwiseEnrichmentCollection> m_enrichments;
    std::shared_ptr<const QNDrillwiseEnrichmentStatusCollection> m_statuses;
    QList<QNContentPoiDrillwise> m_drillwise;
    QList<Observer> m_observers;
    int m_nextObserver = 1;
    QList<QNContentPoiNote> m_notes;
    std::shared_ptr<QNHighlightCollection> m_collection;
    QList<QNContentPoiPageBoundary> m_boundaries;
    double m_scroll = 0;
    double m_height = 0;
    double m_requestedScrollHeight = 0;
    // Lets a connection that outlives the set close without touching it.
    std::shared_ptr<QNContentPointOfInterestSet *> m_self = std::make_shared<QNContentPointOfInterestSet *>(this);
};

} // namespace tessellor
