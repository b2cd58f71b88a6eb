/*
 * Keeps the last known notes, page bands, icons, scroll position and height, and passes each
 * change on to the observers. The view's reports are stored before anyone is told, so an observer
 * that joins later can be given the stored state. A margin's requests run the other way: they
 * leave as signals and do not alter the stored position or content height. Observers are addressed
 * by id, because a callback may change the list while it is being walked.
 */
#include "tessellor/bookview/QNContentPointOfInterestSet.h"

#include "tessellor/annotations/QNDrillwiseEnrichmentCollection.h"
#include "tessellor/annotations/QNDrillwiseManifest.h"
#include "tessellor/annotations/QNObserverConnection.h"

#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace tessellor {

// From here on a connection that closes finds null, or an expired pointer once m_self is gone, and
// leaves the set alone.
QNContentPointOfInterestSet::~QNContentPointOfInterestSet()
{
    *m_self = nullptr;
}

void QNContentPointOfInterestSet::setDrillwiseEnrichmentCollection(
    std::shared_ptr<const QNDrillwiseEnrichmentCollection> collection)
{
    m_enrichments = std::move(collection);
    emit changed();
}

void QNContentPointOfInterestSet::setDrillwiseEnrichmentStatusCollection(
    std::shared_ptr<const QNDrillwiseEnrichmentStatusCollection> statuses)
{
    // No signal is sent: the new states show the next time drillwisePoints() is read.
    m_statuses = std::move(statuses);
}

QList<QNContentPoiDrillwise> QNContentPointOfInterestSet::drillwisePoints() const
{
    QList<QNContentPoiDrillwise> points;
    // Only the place and the token come from the stored point. Each is copied, and its kind, count
    // and status are filled in from the collections held at the time of the call; without statuses
    // the status is 0.
    for (QNContentPoiDrillwise point : m_drillwise) {
        // The sets may have changed since the page was measured.
        if (!m_enrichments || m_enrichments->getId(point.enrichment).isEmpty())
            continue;
        point.type = m_enrichments->getType(point.enrichment);
        point.contentsCount = m_enrichments->getContentsCount(point.enrichment);
        point.status = m_statuses ? m_statuses->getState(point.enrichment) : 0;
        points.append(point);
    }
    return points;
}

std::unique_ptr<QNObserverConnection>
QNContentPointOfInterestSet::observeChanges(QNCallbackForContentPointsOfInterest callback)
{
    // Ids are not reused after a removal, so closing an old connection cannot remove a newer
    // observer.
    const int id = m_nextObserver++;
    m_observers.append({ id, std::move(callback) });
    // The set is the timer's context, so the report is dropped if the set is destroyed first. If
    // setPoints() runs before the report, the observer hears the same points twice.
    QTimer::singleShot(0, this, [this, id] {
        // Told what is known now, unless it left before.
        const QNCallbackForContentPointsOfInterest *call = observer(id);
        if (call && call->heightChanged)
            call->heightChanged(m_height);
        call = observer(id);
        if (call && call->reloaded)
            call->reloaded(m_notes, m_collection, m_boundaries);
        call = observer(id);
        if (call && call->scrolled)
            call->scrolled(m_scroll);
    });
    // The size is 1 only when the list was empty before, so a second observer announces nothing.
    if (m_observers.size() == 1)
        emit observedChanged(true);
    std::weak_ptr<QNContentPointOfInterestSet *> self = m_self;
    return std::make_unique<QNObserverConnection>([self, id] {
        if (const auto set = self.lock(); set && *set)
            (*set)->removeObserver(id);
    });
}

// The pointer leads into m_observers and holds only until an observer is added or removed; look
// the id up again after running a callback.
const QNCallbackForContentPointsOfInterest *QNContentPointOfInterestSet::observer(int id) const
{
    for (const Observer &observer : m_observers) {
        if (observer.id == id)
            return &observer.callback;
    }
    return nullptr;
}

void QNContentPointOfInterestSet::removeObserver(int id)
{
    // Without this check, a removal from an already empty list would announce the last observer's
    // leaving again.
    const bool had = !m_observers.isEmpty();
    m_observers.removeIf([id](const Observer &observer) { return observer.id == id; });
    if (had && m_observers.isEmpty())
        emit observedChanged(false);
}

template<typename Call>
void QNContentPointOfInterestSet::tellAll(Call call)
{
    // An observer may leave (or another come) while one is told: each is
    // looked up again before it is told.
    QList<int> ids;
    // An observer that joins during the round is not in this copy; its own queued report brings it
    // up to date.
    for (const Observer &observer : std::as_const(m_observers))
        ids.append(observer.id);
    // A callback may delete the set, so this is checked before the members are touched again.
    QPointer<QNContentPointOfInterestSet> alive(this);
    for (int id : std::as_const(ids)) {
        if (!alive)
            return;
        if (const QNCallbackForContentPointsOfInterest *callback = observer(id))
            call(*callback);
    }
}

void QNContentPointOfInterestSet::setScrollPos(double y)
{
    if (std::isfinite(y))
        emit scrollPosRequested(y);
}

void QNContentPointOfInterestSet::setScrollHeight(double height)
{
    // The remembered height starts at 0, so a first request for 0 emits nothing, and neither does
    // repeating the last height.
    if (!std::isfinite(height) || height < 0 || height == m_requestedScrollHeight)
        return;
    m_requestedScrollHeight = height;
    emit scrollHeightRequested(height);
}

void QNContentPointOfInterestSet::setPoints(QList<QNContentPoiNote> notes,
                                            std::shared_ptr<QNHighlightCollection> collection,
                                            QList<QNContentPoiPageBoundary> pageBoundaries,
                                            QList<QNContentPoiDrillwise> drillwise)
{
    // NaN has to go before the sort, since it would break the ordering the comparison must give.
    // Bottoms of 300, NaN and 120 become 120, 300; equal bottoms keep the order they came in.
    drillwise.removeIf([](const QNContentPoiDrillwise &point) { return !std::isfinite(point.yLocationBottom); });
    std::stable_sort(drillwise.begin(), drillwise.end(), [](const auto &a, const auto &b) {
        return a.yLocationBottom < b.yLocationBottom;
    });
    m_drillwise = std::move(drillwise);
    // A point the view could not measure is no point.
    notes.removeIf([](const QNContentPoiNote &note) { return !std::isfinite(note.yLocation); });
    pageBoundaries.removeIf([](const QNContentPoiPageBoundary &page) {
        return !std::isfinite(page.yLocation) || !std::isfinite(page.height) || page.height <= 0;
    });
    m_notes = std::move(notes);
    m_collection = std::move(collection);
    m_boundaries = std::move(pageBoundaries);
    // All four members are already replaced here, so a callback that reads drillwisePoints() gets
    // icons matching the notes it was handed.
    tellAll([this](const QNCallbackForContentPointsOfInterest &callback) {
        if (callback.reloaded)
            callback.reloaded(m_notes, m_collection, m_boundaries);
    });
}

void QNContentPointOfInterestSet::setScrollPosition(double y)
{
    // A stored NaN would compare unequal to every later value, itself included, and defeat the
    // check for repeats.
    if (!std::isfinite(y) || y == m_scroll)
        return;
    m_scroll = y;
    tellAll([y](const QNCallbackForContentPointsOfInterest &callback) {
        if (callback.scrolled)
            callback.scrolled(y);
    });
}

void QNContentPointOfInterestSet::setContentHeight(double height)
{
    if (!std::isfinite(height) || height <= 0 || height == m_height)
        return;
    m_height = height;
    tellAll([height](const QNCallbackForContentPointsOfInterest &callback) {
        if (callback.heightChanged)
            callback.heightChanged(height);
    });
}

} // namespace tessellor
