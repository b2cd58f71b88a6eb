#pragma once

#include "tessellor/annotations/QNDrillwiseManifest.h"
#include "tessellor/core/QNTaskDelegateForString.h"

#include <QCoroTask>

#include <functional>
#include <memory>

namespace tessellor {

// The answer of a practice-question request: a value, a failure with the
// platform's code (403: the publisher switched the questions off) and
// message, or cancelled.
template<class T> struct DrillwiseTaskStatus
{
    enum class Kind { success, failure, cancelled };
    Kind kind = Kind::cancelled;
    T value {};
    int code = 0;
    QString message;

    static DrillwiseTaskStatus success(T value) { return { Kind::success, std::move(value), 0, {} }; }
    static DrillwiseTaskStatus failure(int code, QString message) { return { Kind::failure, T {}, code, std::move(message) }; }
};

using DrillwiseManifestStatus = DrillwiseTaskStatus<std::shared_ptr<const QNDrillwiseManifest>>;
using DrillwiseEnrichmentStatus = DrillwiseTaskStatus<std::shared_ptr<const QNDrillwiseEnrichmentStatusCollection>>;

// Practice questions of the platform. Each request answers once, later, on
// the GUI thread; an address request answers its delegate only while it lives.
class DrillwiseService
{
public:
    virtual ~DrillwiseService() = default;
    // Whether practice questions are offered for the brand (its raw key). May throw TessellorError.
    virtual QCoro::Task<bool> isDrillwiseEnabled(int brandKey) = 0;

    // The sets placed in a book (none for a book without questions).
    virtual void getManifest(const QString &bookId, std::function<void(const DrillwiseManifestStatus &)> callback) = 0;
    // The signed-in person's progress on the given sets of a manifest.
    virtual void getEnrichmentStatus(std::shared_ptr<const QNDrillwiseManifest> manifest,
                                     QList<QNDrillwiseEnrichmentToken> tokens,
                                     std::function<void(const DrillwiseEnrichmentStatus &)> callback) = 0;
    // The address of the page that asks one set's questions, and of the page
    // that lists the book's sets with the person's progress.
    virtual void getContentURL(const QString &bookId, const QString &enrichmentId, QNTaskDelegateForString *delegate) = 0;
    virtual void getProgressListUrl(const QString &bookId, QNTaskDelegateForString *delegate) = 0;
};

} // namespace tessellor
