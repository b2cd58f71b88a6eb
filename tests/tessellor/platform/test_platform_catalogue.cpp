// The embedded platform's catalogue answers searches as a catalogue service
// does: a page of hits at a time with the number of all of them, each title
// with the address of its cover, which the platform serves under its own
// scheme from the title's store file. On an installation's first start the
// catalogue is filled from the system's books: asked meanwhile, it awaits the
// fill's answer; with a book handed over the fill waits for the book's way
// until let go, asked for, or its longest hold.
#include "PlatformFixture.h"

#include "support/EpubWriter.h"
#include "support/Waits.h"
#include "tessellor/platform/local/CatalogueCoverPage.h"
#include "tessellor/platform/local/CatalogueFill.h"
#include "tessellor/platform/local/LocalExploreService.h"

#include <QImage>
#include <QTest>
#include <QUrlQuery>

using namespace tessellor;
using namespace tessellor::testing;

namespace {

class CatalogueTest : public PlatformFixture
{
protected:
    // A catalogue book titled `title`; with a valid `cover`, its cover is a plain picture of that colour.
    void addBook(const QString &id, const QString &title, const QColor &cover = QColor())
    {
        testsupport::EpubWriter writer;
        writer.setTitle(title).setAuthor(QStringLiteral("Ada Fenn")).addSections(1);
        if (cover.isValid())
            writer.setCoverFile(QStringLiteral("cover.png"),
                                testsupport::EpubWriter::pngImage(300, 450, cover.name().toLatin1().constData()),
                                QStringLiteral("image/png"));
        const QString path = scratch(id + QStringLiteral(".src.epub"));
        ASSERT_TRUE(writer.write(path));
        CatalogueSeeder seeder(backend());
        ASSERT_TRUE(await(seeder.addFile(path, id, false)));
    }

    QNExploreAssets search(const QString &query, int offset, int limit)
    {
        LocalExploreService service(backend());
        const auto found = await(service.search(query, offset, limit));
        EXPECT_TRUE(found.has_value());
        return found.value_or(QNExploreAssets());
    }

    static QStringList ids(const QNExploreAssets &assets)
    {
        QStringList list;
        for (const auto &record : assets.assetRecords)
            list << record.fqid;
        return list;
    }

    PlatformPageResponse page(const QUrl &url)
    {
        PlatformPageRequest request;
        request.url = url;
        return await(m_platform->handlePage(request));
    }
};

} // namespace

TEST_F(CatalogueTest, SearchesComeAPageAtATimeWithTheNumberOfAllHits)
{
    for (int i = 0; i < 7; ++i)
        addBook(QStringLiteral("tern-%1").arg(i), QStringLiteral("Tern Colony %1").arg(i));
    addBook(QStringLiteral("gull"), QStringLiteral("Gull Island"));
    const QStringList all = ids(search(QStringLiteral("tern"), 0, ExploreService::kMaxPageSize));
    ASSERT_EQ(all.size(), 7);

    const struct
    {
        int offset;
        int limit;
        int size;
    } pages[] = {{0, 3, 3}, {3, 3, 3}, {6, 3, 1}, {7, 3, 0}, {40, 3, 0}, {-5, 2, 2}, {0, 0, 1}, {0, 500, 7}};
    for (const auto &p : pages) {
        const QNExploreAssets found = search(QStringLiteral("tern"), p.offset, p.limit);
        EXPECT_EQ(found.totalCount, 7) << p.offset << "/" << p.limit;
        EXPECT_EQ(found.offset, qMax(0, p.offset)) << p.offset << "/" << p.limit;
        EXPECT_EQ(ids(found), all.mid(qMax(0, p.offset), p.size)) << p.offset << "/" << p.limit;
    }
    // The text stays words: nothing of it acts as query syntax or SQL.
    for (const char *text : {"\"); DELETE FROM catalogue; --", "tern OR gull", "title:gull", "*", ""}) {
        const QNExploreAssets found = search(QString::fromUtf8(text), 0, 10);
        EXPECT_EQ(found.totalCount, int(found.assetRecords.size())) << text;
        EXPECT_LE(found.totalCount, 1) << text;
    }
    EXPECT_EQ(backend().catalogue().entries().size(), 8u);
}

TEST_F(CatalogueTest, EachTitleCarriesTheAddressOfItsCoverServedUnderThePlatformsScheme)
{
    addBook(QStringLiteral("heron-1"), QStringLiteral("Heron Marsh"), QColor(20, 150, 140));
    addBook(QStringLiteral("heron-2"), QStringLiteral("Heron Without Cover"));
    const QNExploreAssets found = search(QStringLiteral("heron"), 0, 10);
    ASSERT_EQ(found.assetRecords.size(), 2u);
    QHash<QString, QUrl> covers;
    for (const auto &record : found.assetRecords) {
        const QUrl url(record.coverImageUrl);
        EXPECT_EQ(url.scheme(), QString::fromLatin1(kPlatformPageScheme)) << record.coverImageUrl.toStdString();
        EXPECT_TRUE(CatalogueCoverPage::handles(url));
        covers.insert(record.fqid, url);
    }

    const PlatformPageResponse cover = page(covers.value(QStringLiteral("heron-1")));
    ASSERT_EQ(cover.status, 200);
    EXPECT_EQ(cover.contentType, QByteArray("image/png"));
    const QImage picture = QImage::fromData(cover.body, "PNG");
    ASSERT_FALSE(picture.isNull());
    EXPECT_LE(picture.width(), CatalogueCoverPage::kMaxSize.width());
    EXPECT_LE(picture.height(), CatalogueCoverPage::kMaxSize.height());
    const QColor middle = picture.pixelColor(picture.width() / 2, picture.height() / 2);
    EXPECT_LT(qAbs(middle.red() - 20) + qAbs(middle.green() - 150) + qAbs(middle.blue() - 140), 30);
    // Asked again: the same picture.
    EXPECT_EQ(page(covers.value(QStringLiteral("heron-1"))).body, cover.body);

    // A title without a cover, and addresses of nothing, find none.
    EXPECT_EQ(page(covers.value(QStringLiteral("heron-2"))).status, 404);
    for (const char *path : {"/covers/nobody", "/covers/", "/covers/../platform.db", "/covers/heron-1/../heron-1",
                             "/other/heron-1", "/covers/%2E%2E%2Fplatform.db"}) {
        QUrl url(covers.value(QStringLiteral("heron-1")));
        url.setPath(QString::fromUtf8(path));
        EXPECT_EQ(page(url).status, 404) << path;
    }
}

// Asked while the first start fills the catalogue (the application asks as
// the restored session signs the person in, and keeps the answer for the
// account), the catalogue says it has titles: an empty catalogue's "no"
// would leave it out of the account's searches for good.
TEST_F(CatalogueTest, AskedWhileTheFirstStartFillsItTheCatalogueSaysItHasTitles)
{
    signIn(createAccount(QStringLiteral("ann@example.org")));
    ASSERT_TRUE(backend().catalogue().isEmpty());
    bool asked = false;
    bool emptyWhenAsked = false;
    std::optional<bool> hasTitles;
    const auto connection = QObject::connect(
        &TessellorSession::shared().userEvents(), &QNUserEventsMonitor::userDidSignIn, [&] {
            const auto platform = std::dynamic_pointer_cast<LocalPlatform>(TessellorSession::shared().platform());
            if (!platform || asked)
                return;
            asked = true;
            emptyWhenAsked = platform->backend().catalogue().isEmpty();
            [](std::shared_ptr<ExploreService> explore, std::optional<bool> &answer) -> QCoro::Task<> {
                answer = co_await explore->hasAssets();
            }(platform->userService()->exploreService(), hasTitles);
        });
    installPlatform(true);
    QObject::disconnect(connection);
    ASSERT_TRUE(asked) << "the session was restored";
    ASSERT_TRUE(emptyWhenAsked) << "asked before the catalogue was filled";
    ASSERT_TRUE(testsupport::waitFor([&] { return hasTitles.has_value(); }, 60000));
    EXPECT_TRUE(*hasTitles);
    EXPECT_FALSE(backend().catalogue().isEmpty());
}

namespace {

// First starts of a signed-in person's installation, the catalogue empty.
class FirstFillTest : public CatalogueTest
{
protected:
    void SetUp() override
    {
        CatalogueTest::SetUp();
        signIn(createAccount(QStringLiteral("ann@example.org")));
    }

    // A start with the catalogue emptied, as the installation's first one;
    // `bookHandedOver` holds the fill, for `atMost` at the most.
    void firstStart(bool bookHandedOver, std::chrono::milliseconds atMost = std::chrono::hours(1))
    {
        for (const auto &entry : backend().catalogue().entries())
            backend().catalogue().remove(entry.id);
        installPlatform(true, [&](LocalPlatform::Options &options) {
            options.holdFirstFill = bookHandedOver;
            options.firstFillHeldAtMost = atMost;
        });
    }

    CatalogueFill &fill() { return backend().catalogueFill(); }

    [[nodiscard]] bool filled()
    {
        return testsupport::waitFor(
            [&] { return fill().state() == CatalogueFill::State::none && !backend().catalogue().isEmpty(); }, 60000);
    }

    bool hasTitles() { return await(users().exploreService()->hasAssets()); }
};

} // namespace

// Held, the fill reads nothing while the platform is ready and the person
// signed in; asked whether it has titles, the catalogue says yes and keeps
// the fill held. Let go (the library's hold for the book's way ends) or
// asked for (its titles searched), it fills the catalogue; neither, it goes
// on after its longest hold.
TEST_F(FirstFillTest, AHeldFirstFillWaitsUntilLetGoOrAskedFor)
{
    struct Way
    {
        const char *name;
        std::function<void()> goOn;
    };
    const Way ways[] = {
        {"the library's hold let go",
         [&] {
             library().holdContentIndexing(true);
             EXPECT_EQ(fill().state(), CatalogueFill::State::held) << "held by the start alone";
             library().holdContentIndexing(false);
         }},
        {"the catalogue searched",
         [&] {
             EXPECT_EQ(search(QStringLiteral("formulas"), 0, 10).totalCount, 1)
                 << "the search waits for the fill it lets go";
         }},
    };
    for (const Way &way : ways) {
        SCOPED_TRACE(way.name);
        firstStart(true);
        EXPECT_TRUE(users().isSignedIn());
        EXPECT_EQ(fill().state(), CatalogueFill::State::held) << "the platform is ready without it";
        EXPECT_TRUE(hasTitles()) << "a held fill's books are to come";
        testsupport::wait(300); // proves that a held fill reads nothing
        EXPECT_EQ(fill().state(), CatalogueFill::State::held) << "asking whether it has titles does not let it go";
        EXPECT_TRUE(backend().catalogue().isEmpty());
        way.goOn();
        ASSERT_TRUE(filled());
        EXPECT_EQ(search(QStringLiteral("formulas"), 0, 10).totalCount, 1);
    }

    SCOPED_TRACE("neither");
    firstStart(true, std::chrono::milliseconds(200));
    ASSERT_TRUE(filled());
}

// Without a book handed over, or with one but nobody signed in (the book
// waits for a sign-in), the first start fills the catalogue as the platform
// gets ready.
TEST_F(FirstFillTest, WithoutABookOrASignedInPersonTheFirstFillIsNotHeld)
{
    struct Case
    {
        const char *name;
        bool signedIn;
        bool bookHandedOver;
    };
    for (const Case &start : {Case{"no book", true, false}, Case{"nobody signed in", false, true}}) {
        SCOPED_TRACE(start.name);
        if (!start.signedIn)
            await(users().signOut());
        firstStart(start.bookHandedOver);
        EXPECT_EQ(users().isSignedIn(), start.signedIn);
        EXPECT_EQ(fill().state(), CatalogueFill::State::none);
        EXPECT_FALSE(backend().catalogue().isEmpty());
    }
}
