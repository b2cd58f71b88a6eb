#pragma once

#include "tessellor/annotations/QNHighlighter.h"

#include "base/Publisher.h"

#include <QList>
#include <QString>

#include <QCoroTask>

#include <functional>
#include <memory>

namespace tessellor {

class DrillwiseService;
class ExploreService;
class Flashcards;
class QNLink;
class UserDataStore;

// A step of a long-running platform task; `fraction` in [0, 1] when known.
struct ProgressEvent
{
    std::optional<double> fraction;
};
using ProgressHandler = std::function<void(const ProgressEvent &)>;

// The account of the platform: signing in and out and the account's services.
// A successful sign-in or sign-out is followed by exactly one
// QNUserEventsMonitor::userDidSignIn() or userDidSignOut(). Failures throw
// TessellorError (auth for refused sign-ins). Called on the GUI thread.
class UserService
{
public:
    virtual ~UserService() = default;

    virtual bool isSignedIn() const = 0;
    // The signed-in account's address; empty when signed out.
    virtual QString email() const = 0;
    virtual QString firstName() const = 0;
    // The account's last name; empty where the platform keeps none.
    virtual QString lastName() const { return QString(); }

    // Signs in with a token of the platform's sign-in page. Fails while
    // another account is signed in.
    virtual QCoro::Task<void> signInWithJwt(QString jwt, ProgressHandler progress = {}) = 0;
    // Signs in with a sign-in link.
    virtual QCoro::Task<void> signInWithLink(std::shared_ptr<QNLink> link) = 0;
    virtual QCoro::Task<void> signOut() = 0;
    // Checks a sign-in link's token with the platform; throws TessellorError::auth when refused.
    virtual QCoro::Task<void> validateSSO(std::shared_ptr<QNLink> link) = 0;
    // The address of the account a sign-in link would sign in, checked as
    // validateSSO() checks it; empty when the platform cannot tell.
    virtual QCoro::Task<QString> accountOfLink(std::shared_ptr<QNLink> link)
    {
        co_await validateSSO(std::move(link));
        co_return QString();
    }
    // Whether the link belongs to the account signed in now (a book link, or a
    // sign-in link of the same account).
    virtual bool isSSOLink(const QNLink &link) const = 0;
    // The address to open for a page with the account's single sign-on.
    virtual QCoro::Task<QString> ssoRedirect(QString to) = 0;

    // The account's highlighters, own and followed: the whole list at once
    // to each subscriber, again after every change, on the GUI thread. While
    // signed out the list is empty.
    virtual base::Publisher<QList<std::shared_ptr<QNHighlighter>>> observeHighlighters() = 0;
    // A new highlighter of the account's own; it also arrives through
    // observeHighlighters(). Throws TessellorError (invalidArgument for a bad
    // colour or name, auth while signed out, storageUnavailable).
    virtual std::shared_ptr<QNHighlighter>
    createHighlighter(const QString &label, QNHighlighterColorEnum color, bool shared) = 0;

    // None when the account may not use these services.
    virtual std::shared_ptr<ExploreService> exploreService() const = 0;
    virtual std::shared_ptr<DrillwiseService> drillwiseService() const = 0;
    // The account's flashcard decks; none while signed out or when the
    // account offers no flashcards.
    virtual std::shared_ptr<Flashcards> flashcards() const { return nullptr; }
    // What the reader keeps for the signed-in account (its recent contents
    // searches); none while signed out, or where the platform keeps nothing.
    virtual std::shared_ptr<UserDataStore> dataStore() const { return nullptr; }
};

} // namespace tessellor
