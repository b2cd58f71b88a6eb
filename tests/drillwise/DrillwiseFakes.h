// A practice-question platform that answers as a test tells it to, and a
// user service that hands it out, for tests of practice questions.
#pragma once

#include "tessellor/platform/DrillwiseService.h"
#include "tessellor/platform/UserService.h"

#include <QTimer>

namespace drillwisetest {

using namespace tessellor;

// A platform that answers as it is told to, later, as the real one does.
class ScriptedDrillwiseService : public DrillwiseService
{
public:
    QCoro::Task<bool> isDrillwiseEnabled(int) override { co_return true; }
    void getManifest(const QString &bookId, std::function<void(const DrillwiseManifestStatus &)> callback) override
    {
        // Recorded at the call, before the answer goes out, so a test can check the requests
        // without waiting.
        manifestRequests << bookId;
        // The answer is copied now and delivered from the event loop. A test must set it before
        // the request and let the loop run; a later change reaches only later requests.
        QTimer::singleShot(0, [callback, answer = manifestAnswer] { callback(answer); });
    }
    void getEnrichmentStatus(std::shared_ptr<const QNDrillwiseManifest>, QList<QNDrillwiseEnrichmentToken> tokens,
                             std::function<void(const DrillwiseEnrichmentStatus &)> callback) override
    {
        // Each call adds one list, so both the number of calls and the tokens asked for together
        // can be checked.
        statusRequests << tokens;
        QTimer::singleShot(0, [callback, answer = statusAnswer] { callback(answer); });
    }
    // This and the next method leave the delegate untouched, so nothing that waits for a URL here
    // will be told.
    void getContentURL(const QString &, const QString &, QNTaskDelegateForString *) override { }
    void getProgressListUrl(const QString &, QNTaskDelegateForString *) override { }

    DrillwiseManifestStatus manifestAnswer;
    DrillwiseEnrichmentStatus statusAnswer;
    QStringList manifestRequests;
    QList<QList<QNDrillwiseEnrichmentToken>> statusRequests;
};

class DrillwiseUserService : public UserService
{
public:
    // Constant, so the sign-in and sign-out tasks below do not change it.
    bool isSignedIn() const override { return true; }
    QString email() const override { return QStringLiteral("reader@example.org"); }
    QString firstName() const override { return QStringLiteral("Ada"); }
    QCoro::Task<void> signInWithJwt(QString, ProgressHandler) override { co_return; }
    QCoro::Task<void> signInWithLink(std::shared_ptr<QNLink>) override { co_return; }
    QCoro::Task<void> signOut() override { co_return; }
    QCoro::Task<void> validateSSO(std::shared_ptr<QNLink>) override { co_return; }
    bool isSSOLink(const QNLink &) const override { return false; }
    QCoro::Task<QString> ssoRedirect(QString to) override { co_return to; }
    base::Publisher<QList<std::shared_ptr<QNHighlighter>>> observeHighlighters() override
    {
        return base::CurrentValueSubject<QList<std::shared_ptr<QNHighlighter>>>(QList<std::shared_ptr<QNHighlighter>> {}).publisher();
    }
    std::shared_ptr<QNHighlighter> createHighlighter(const QString &, QNHighlighterColorEnum, bool) override
    {
        // No highlighter is made; the caller gets a null pointer.
        return nullptr;
    }
    std::shared_ptr<ExploreService> exploreService() const override { return nullptr; }
    std::shared_ptr<DrillwiseService> drillwiseService() const override { return service; }

    // Public, and the same object that drillwiseService hands out, so a test sets answers and
    // reads requests here while the code under test uses it.
    std::shared_ptr<ScriptedDrillwiseService> service = std::make_shared<ScriptedDrillwiseService>();
};


inline std::shared_ptr<const QNDrillwiseManifest> manifestOf(QList<QNDrillwiseEnrichmentCollection::Enrichment> sets)
{
    // The sets are moved into a const collection, so the manifest is not changed once built.
    return std::make_shared<const QNDrillwiseManifest>(
        std::make_shared<const QNDrillwiseEnrichmentCollection>(std::move(sets)), QStringLiteral("7"), std::nullopt);
}

inline QNDrillwiseEnrichmentCollection::Enrichment set(const char *subType, int count, const char *type = "assessments")
{
    // The identifier comes from the count, so 5 gives set-5 and two sets with equal counts share
    // one. The location text has to parse, as the result is dereferenced directly.
    return { QStringLiteral("set-%1").arg(count), QLatin1String(type), QLatin1String(subType), count,
             *QNBookLocation::fromText(QStringLiteral("epubcfi(/6/2!/4/2/1:0)")) };
}

} // namespace drillwisetest
