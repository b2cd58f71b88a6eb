// The account's highlighters through the platform's user service: each
// account has its own, kept across sign-outs; nothing is made while signed out.
#include "../platform/PlatformFixture.h"

#include "tessellor/annotations/QNHighlighter.h"

using namespace tessellor;
using namespace tessellor::testing;

namespace {

class HighlighterServiceTest : public PlatformFixture
{
protected:
    // The storage folder and the session configuration are in place before the base SetUp runs, so
    // what it sets up already meets this test's own folder. The folder is checked first because a
    // failed ASSERT leaves this method at once.
    void SetUp() override
    {
        ASSERT_TRUE(m_store.isValid());
        TessellorSession::setStorageDirectory(m_store.path());
        TessellorSession::configure(nullptr, true);
        PlatformFixture::SetUp();
    }
    // The base fixture goes down first, while the session still has the configuration it was set
    // up with. m_store outlives TearDown, so the folder inside it can still serve for the change
    // of configuration.
    void TearDown() override
    {
        PlatformFixture::TearDown();
        TessellorSession::setStorageDirectory(m_store.filePath("afterwards"));
        TessellorSession::configure(nullptr, false);
        TessellorSession::setStorageDirectory(QString());
    }

    // No event loop runs between subscribing and returning, so the current list has to arrive
    // during the call to sink. Clearing first keeps the last list delivered instead of a sum of
    // several.
    QStringList observedLabels()
    {
        QStringList labels;
        base::Cancellable once = users().observeHighlighters().sink([&](const auto &list) {
            labels.clear();
            for (const auto &h : list)
                labels << h->getLabel();
        });
        return labels;
    }

    QTemporaryDir m_store;
};

} // namespace

TEST_F(HighlighterServiceTest, EachAccountHasItsOwnHighlighters)
{
    EXPECT_TRUE(observedLabels().isEmpty());
    try {
        users().createHighlighter("Nobody's", QNHighlighterColorEnum::blue, false);
        ADD_FAILURE() << "made a highlighter while signed out";
    } catch (const TessellorError &error) {
        EXPECT_EQ(error.kind(), TessellorError::Kind::auth);
        EXPECT_EQ(error.code(), code(PlatformErrorCode::notSignedIn));
    }

    const auto ann = createAccount("ann@example.org");
    const auto bob = createAccount("bob@example.org");
    signIn(ann);
    // Records the size of each list delivered: 0 on subscribing, then 1 after the creation. The
    // exact comparison also fails on a repeated notification, such as 0, 1, 1.
    QList<int> sizes;
    base::Cancellable watching
        = users().observeHighlighters().sink([&](const auto &list) { sizes << int(list.size()); });
    users().createHighlighter("Ann's", QNHighlighterColorEnum::blue, false);
    EXPECT_EQ(sizes, QList<int>({ 0, 1 }));
    watching.cancel();
    await(users().signOut());

    signIn(bob);
    EXPECT_TRUE(observedLabels().isEmpty());
    await(users().signOut());
    signIn(ann);
    EXPECT_EQ(observedLabels(), QStringList({ "Ann's" }));
}
