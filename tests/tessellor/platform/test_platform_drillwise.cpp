// Practice questions of the local platform: the sets a catalogue book has,
// the pages that ask them, the results they keep per account, and the
// tickets that tie a page to the account it was given to.
#include "PlatformFixture.h"

#include "tessellor/platform/local/DrillwiseQuestionSets.h"
#include "tessellor/platform/local/LocalDrillwiseService.h"

#include <QUrlQuery>

using namespace tessellor;
using namespace tessellor::testing;

namespace {

// Collects what the service reports to a delegate. An answer is appended even when its text is
// empty, so a non-empty list is the sign that the request has finished, whether it succeeded or
// failed.
struct AddressDelegate : QNTaskDelegateForString
{
    void onComplete(const QString &text, const QNTaskError &error) override
    {
        answers.append({ text, error });
    }
    QList<std::pair<QString, QNTaskError>> answers;
};

// Wraps the service's callback and delegate calls in helpers that run the event loop until the
// answer is in, so the tests read as straight sequences. Answers go into locals of the helper,
// which stay alive because it does not return before the callback has run.
class DrillwiseTest : public PlatformFixture
{
protected:
    LocalDrillwiseService &service() { return users().localDrillwise(); }

    std::shared_ptr<const QNDrillwiseManifest> manifest(const QString &bookId)
    {
        std::optional<DrillwiseManifestStatus> answer;
        service().getManifest(bookId, [&](const DrillwiseManifestStatus &status) { answer = status; });
        // Must stand before the loop: once events are processed, an early answer could no longer
        // be told from a later one.
        EXPECT_FALSE(answer) << "answered later, never at once";
        while (!answer)
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        // EXPECT rather than ASSERT, since gtest's ASSERT macros return void and cannot be used in
        // a function with a result. After a failure the value is still handed back, so callers may
        // have to check it for null.
        EXPECT_EQ(answer->kind, DrillwiseManifestStatus::Kind::success);
        return answer->value;
    }

    // Reads the results of the account signed in at the time of the call; the manifest and tokens
    // say only which sets are meant. A manifest fetched under one account can therefore be asked
    // about under another.
    std::shared_ptr<const QNDrillwiseEnrichmentStatusCollection> statuses(
        std::shared_ptr<const QNDrillwiseManifest> m, QList<QNDrillwiseEnrichmentToken> tokens)
    {
        std::optional<DrillwiseEnrichmentStatus> answer;
        service().getEnrichmentStatus(m, tokens, [&](const DrillwiseEnrichmentStatus &status) { answer = status; });
        while (!answer)
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        EXPECT_EQ(answer->kind, DrillwiseEnrichmentStatus::Kind::success) << answer->message.toStdString();
        return answer->value;
    }

    // Gives the address and the error as a pair. The delegate lives on this stack frame, so the
    // loop has to end before the return.
    std::pair<QString, QNTaskError> contentUrl(const QString &bookId, const QString &setId)
    {
        AddressDelegate delegate;
        service().getContentURL(bookId, setId, &delegate);
        while (delegate.answers.isEmpty())
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        return delegate.answers.first();
    }

    PlatformPageResponse open(const QUrl &url)
    {
        PlatformPageRequest request;
        request.url = url;
        return await(m_platform->handlePage(request));
    }
};

TEST_F(DrillwiseTest, ASeededBookListsItsSetsAndOthersListNone)
{
    m_account = createAccount(QStringLiteral("quiz@example.org"));
    signIn(m_account);
    const auto sets = manifest(QStringLiteral("sample-figures-and-formulas"));
    ASSERT_TRUE(sets && sets->getEnrichments());
    const auto enrichments = sets->getEnrichments();
    ASSERT_EQ(enrichments->count(), 2);
    const auto tokens = enrichments->tokens();
    EXPECT_EQ(enrichments->getId(tokens[0]), QStringLiteral("figures-reading"));
    EXPECT_EQ(enrichments->getType(tokens[0]), QStringLiteral("assessments"));
    EXPECT_EQ(enrichments->getSubType(tokens[0]), QStringLiteral("formative"));
    EXPECT_EQ(enrichments->getContentsCount(tokens[0]), 2);
    EXPECT_EQ(enrichments->getSubType(tokens[1]), QStringLiteral("summative"));
    // Every set stands at a real place of its book.
    for (const auto token : tokens)
        EXPECT_TRUE(enrichments->getBookLocation(token)) << enrichments->getId(token).toStdString();
    // A book without sets still answers with success and an empty collection, not a null one; the
    // count is read here without a null check.
    EXPECT_EQ(manifest(QStringLiteral("sample-many-parts"))->getEnrichments()->count(), 0);
    EXPECT_EQ(manifest(QStringLiteral("a-side-loaded-book"))->getEnrichments()->count(), 0);
}

TEST_F(DrillwiseTest, AnsweringASetKeepsItsResultForThatAccountOnly)
{
    m_account = createAccount(QStringLiteral("quiz@example.org"));
    signIn(m_account);
    const auto sets = manifest(QStringLiteral("sample-figures-and-formulas"));
    const auto tokens = sets->getEnrichments()->tokens();
    // State 0 is the starting point: nothing has been answered yet.
    EXPECT_EQ(statuses(sets, tokens)->getState(tokens[0]), 0);

    const auto [address, error] = contentUrl(QStringLiteral("sample-figures-and-formulas"), QStringLiteral("figures-reading"));
    ASSERT_TRUE(error.noError());
    const QUrl url(address);
    EXPECT_EQ(url.scheme(), QStringLiteral("pagemoor-platform"));
    // The address names no account and no book: only a ticket.
    EXPECT_FALSE(address.contains(m_account.id));
    EXPECT_FALSE(address.contains(QStringLiteral("sample-figures")));
    const auto form = open(url);
    ASSERT_EQ(form.status, 200);
    EXPECT_TRUE(form.body.contains("Content-Security-Policy"));
    EXPECT_TRUE(form.body.contains("What does the sample call reading?"));

    // One answer right, one wrong; then both right.
    struct Case
    {
        const char *q0;
        const char *q1;
        int state;
    };
    // The first answer to q0 is right in both rounds. With "2" for q1 one of two is right and the
    // state is 2; with "1" both are and it becomes 3. The order shows that a later, better result
    // replaces the stored one, and that the same ticket serves more than one submission.
    for (const Case &c : { Case { "0", "2", 2 }, Case { "0", "1", 3 } }) {
        QUrl answer = url;
        answer.setPath(QStringLiteral("/answer"));
        // Starts from the query of the given address so that the ticket goes along with the
        // answers; only the path and the added items differ.
        QUrlQuery query(url);
        query.addQueryItem(QStringLiteral("q0"), QLatin1String(c.q0));
        query.addQueryItem(QStringLiteral("q1"), QLatin1String(c.q1));
        answer.setQuery(query);
        const auto result = open(answer);
        ASSERT_EQ(result.status, 200);
        EXPECT_TRUE(result.body.contains(QStringLiteral("data-state=\"%1\"").arg(c.state).toUtf8()));
        // The page's state and the stored one are checked separately: the first is what the reader
        // sees, the second what the account keeps.
        EXPECT_EQ(statuses(sets, tokens)->getState(tokens[0]), c.state);
    }
    // Results are kept per set: answering the first leaves the second at 0.
    EXPECT_EQ(statuses(sets, tokens)->getState(tokens[1]), 0);

    // Another account sees none of it, and the first one's ticket opens
    // nothing for it.
    await(users().signOut());
    const auto other = createAccount(QStringLiteral("other@example.org"));
    signIn(other);
    EXPECT_EQ(statuses(sets, tokens)->getState(tokens[0]), 0);
    // The same address gave 200 before, so the 404 comes from the change of account and not from a
    // malformed ticket.
    EXPECT_EQ(open(url).status, 404);
}

TEST_F(DrillwiseTest, AddressesAreRefusedForUnknownSetsAndNobodySignedIn)
{
    // Has to come before the sign-in below, as the refusal under test depends on nobody being
    // signed in. The set itself exists.
    const auto [none, noOne] = contentUrl(QStringLiteral("sample-figures-and-formulas"), QStringLiteral("figures-reading"));
    EXPECT_FALSE(noOne.noError());
    EXPECT_TRUE(none.isEmpty());
    m_account = createAccount(QStringLiteral("quiz@example.org"));
    signIn(m_account);
    const auto [unknown, notFound] = contentUrl(QStringLiteral("sample-figures-and-formulas"), QStringLiteral("no-such-set"));
    EXPECT_FALSE(notFound.noError());
    // Guards the dereference in the next check.
    ASSERT_TRUE(notFound.error());
    EXPECT_EQ(notFound.error()->code(), 404);
    // A made-up ticket, or none, opens nothing.
    EXPECT_EQ(open(QUrl(QStringLiteral("pagemoor-platform://drillwise/set?ticket=0123456789abcdef"))).status, 404);
    EXPECT_EQ(open(QUrl(QStringLiteral("pagemoor-platform://drillwise/progress"))).status, 404);

    AddressDelegate delegate;
    // No set has been answered in this test, yet the progress page opens and names the book's
    // sets.
    service().getProgressListUrl(QStringLiteral("sample-figures-and-formulas"), &delegate);
    while (delegate.answers.isEmpty())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    ASSERT_TRUE(delegate.answers.first().second.noError());
    const auto progress = open(QUrl(delegate.answers.first().first));
    ASSERT_EQ(progress.status, 200);
    EXPECT_TRUE(progress.body.contains("Question Progress"));
    EXPECT_TRUE(progress.body.contains("Chapter 2 check"));
    // A delegate gone before the answer is not called.
    {
        // The delegate is destroyed at the end of this block with its request still pending.
        AddressDelegate gone;
        service().getProgressListUrl(QStringLiteral("sample-figures-and-formulas"), &gone);
    }
    // Gives the pending answer its chance to arrive. Without this pass the test could end before
    // the service had any occasion to call the destroyed delegate.
    QCoreApplication::processEvents();
}

} // namespace
