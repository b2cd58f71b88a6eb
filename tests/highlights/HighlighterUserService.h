// The account's side of the framework for tests and benchmarks of
// highlights: a user service that holds the user's highlighters only.
#pragma once

#include "tessellor/annotations/QNHighlighter.h"
#include "tessellor/annotations/UserAnnotations.h"
#include "tessellor/platform/UserDataStore.h"
#include "tessellor/platform/UserService.h"

#include <memory>

namespace highlightstest {

// Gives code that asks for a UserService the highlighters of one UserAnnotations object and fixed
// answers for everything else. Observing and creating highlighters go straight to that object, so
// a test that changes it directly and code that goes through the service work on the same data.
// The account counts as signed in from the start, and signing in or out changes nothing. The
// annotations pointer is used without a check, so it has to be set before either highlighter
// method is called.
class HighlighterUserService : public tessellor::UserService
{
public:
    explicit HighlighterUserService(std::shared_ptr<tessellor::UserAnnotations> user) : user(std::move(user)) { }

    bool isSignedIn() const override { return true; }
    QString email() const override { return QStringLiteral("reader@example.org"); }
    QString firstName() const override { return QStringLiteral("Ada"); }
    // The coroutine finishes without reporting any progress, so the handler passed in is never
    // called.
    QCoro::Task<void> signInWithJwt(QString, tessellor::ProgressHandler) override { co_return; }
    QCoro::Task<void> signInWithLink(std::shared_ptr<tessellor::QNLink>) override { co_return; }
    QCoro::Task<void> signOut() override { co_return; }
    QCoro::Task<void> validateSSO(std::shared_ptr<tessellor::QNLink>) override { co_return; }
    bool isSSOLink(const tessellor::QNLink &) const override { return false; }
    // Hands back the address it was given, so a redirect leads where the caller already meant to
    // go.
    QCoro::Task<QString> ssoRedirect(QString to) override { co_return to; }
    base::Publisher<QList<std::shared_ptr<tessellor::QNHighlighter>>> observeHighlighters() override
    {
        return user->observeHighlighters();
    }
    std::shared_ptr<tessellor::QNHighlighter> createHighlighter(const QString &label,
                                                                tessellor::QNHighlighterColorEnum color,
                                                                bool shared) override
    {
        // Counted before the call is passed on, so the number is of requests made through this
        // service; highlighters created directly on the annotations do not add to it.
        ++created;
        return user->createHighlighter(label, color, shared);
    }
    std::shared_ptr<tessellor::ExploreService> exploreService() const override { return nullptr; }
    std::shared_ptr<tessellor::DrillwiseService> drillwiseService() const override { return nullptr; }
    std::shared_ptr<tessellor::UserDataStore> dataStore() const override { return store; }

    std::shared_ptr<tessellor::UserAnnotations> user;
    // The account's own store; none unless a test gives one.
    std::shared_ptr<tessellor::UserDataStore> store;
    int created = 0;
};

} // namespace highlightstest
