// Home and the library window's sidebar in the built application, driven
// with real keys and clicks on the X display, in both builds: a new account
// lands on Home with its welcome card, which stays closed after a restart;
// two books read come back under recent activity with their progress, and
// continue reading opens each at its page; a book opened at its last
// chapter's start shows the share of its text before it, and 100% only once
// read to its end; the sidebar walks every page by
// pointer and by keys alone; a feature block leads to the catalogue page, a
// library search from Home opens a content hit at the hit, and Sign Out
// asks, then signs out. Screenshots in light and dark.
#include "StoredSignIn.h"
#include "support/AppProcess.h"
#include "support/EpubWriter.h"
#include "support/Waits.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

using apptest::RunningApplication;
using testsupport::EpubSection;
using testsupport::EpubWriter;

class HomeEndToEnd : public apptest::AppScreenTest, public ::testing::WithParamInterface<bool>
{
protected:
    bool qml() const { return GetParam(); }
    QString build() const { return qml() ? QStringLiteral("qml-") : QString(); }

    void prepare(apptest::SignedInHome &home)
    {
        if (qml())
            home.m_environment.insert(QStringLiteral("PAGEMOOR_HOME_QML"), QStringLiteral("1"));
    }

    // A book of `sections` chapters of several pages each, with a plain cover.
    static bool writeLongBook(const QString &title, const QString &path, const QColor &cover, int sections = 6,
                              const QString &word = QString())
    {
        EpubWriter writer;
        writer.setTitle(title);
        writer.setCoverFile(QStringLiteral("cover.png"), apptest::SignedInHome::coverPng(cover), QStringLiteral("image/png"));
        for (int i = 1; i <= sections; ++i) {
            EpubSection section(QStringLiteral("c%1").arg(i), QStringLiteral("Chapter %1").arg(i));
            section.body = EpubWriter::paragraphs(QStringLiteral("p%1-").arg(i), 30,
                                                  QStringLiteral("The long road over the moor went on and on, "
                                                                 "past the standing stones and the old wall."));
            if (i == 2 && !word.isEmpty())
                section.body += QStringLiteral("<p>A %1 called over the water.</p>").arg(word);
            writer.addSection(section);
        }
        return writer.write(path);
    }

    // Sends `key` until the log names `focus` as where the keyboard went in the library.
    [[nodiscard]] bool keyUntilFocus(RunningApplication &app, const QString &focus, int tries = 40,
                                     const QString &key = QStringLiteral("Tab"))
    {
        const QString line = QStringLiteral("library focus: ");
        for (int i = 0; i < tries; ++i) {
            const int before = app.count(line);
            m_x.key(key);
            if (!testsupport::waitFor([&] { return app.count(line) > before; }, 3000))
                continue;
            if (lastLogged(app, line) == focus)
                return true;
        }
        return false;
    }

    // Where the sidebar's row titled `row` stands on the screen, from the
    // sidebar's last word on its rows.
    std::optional<QPoint> sidebarRow(const RunningApplication &app, const QRect &window, const QString &row)
    {
        const QString rows = lastLogged(app, QStringLiteral("library sidebar rows: "));
        const QRegularExpression match(QRegularExpression::escape(row) + QStringLiteral(" @(\\d+),(\\d+)"));
        const auto found = match.match(rows);
        if (!found.hasMatch())
            return std::nullopt;
        return window.topLeft() + QPoint(found.captured(1).toInt(), found.captured(2).toInt());
    }

    // Window > Library: Home's first recent book takes the keyboard; with
    // `card` 1, the keys go on to the second one's primary button.
    [[nodiscard]] bool focusRecentBook(RunningApplication &app, const QRect &library, int card)
    {
        const QString line = QStringLiteral("library page takes the keyboard: ");
        const int before = app.count(line);
        pointInto(library);
        m_x.key(QStringLiteral("L"), {QStringLiteral("Control_L"), QStringLiteral("Shift_L")});
        if (!app.waitForLog(line, before + 1) || lastLogged(app, line) != QLatin1String("Continue Reading"))
            return false;
        return card == 0 || keyUntilFocus(app, QStringLiteral("Continue Reading"));
    }

    // The last "recent activity:" line.
    static QString recentActivity(const RunningApplication &app)
    {
        return lastLogged(app, QStringLiteral("recent activity: "));
    }
};

} // namespace

TEST_P(HomeEndToEnd, ANewAccountLandsOnHomeAndTheClosedWelcomeCardStaysClosed)
{
    apptest::SignedInHome home(QStringLiteral("home.new@example.org"));
    ASSERT_TRUE(home.isReady());
    prepare(home);
    ASSERT_TRUE(apptest::SignedInHome::writeBook(QStringLiteral("Moorland Birds"), home.sideLoadedFolder() + "/birds.epub",
                                                 QColor(40, 90, 200)));
    {
        RunningApplication app(home);
        ASSERT_TRUE(app.waitForLog("library page shown: Home")) << app.log().toStdString();
        ASSERT_TRUE(waitForWindow(QStringLiteral("Home")).has_value());
        const auto library = waitForLibrary();
        ASSERT_TRUE(library.has_value());
        // The brand's own store: its banner; practice questions on: their side
        // block in place of the Read & Study row.
        ASSERT_TRUE(app.waitForLog("home blocks: welcome card, recent activity, Enhance Your Experience, store banner, "
                                   "practice questions"))
            << app.log().toStdString();
        ASSERT_TRUE(app.waitForLog("recent activity cover shown: sideloaded-")) << app.log().toStdString();
        screenshot(build() + QStringLiteral("01-home"));
        // The card's close button, reached with the keys from the book that has the keyboard.
        pointInto(*library);
        m_x.key(QStringLiteral("L"), {QStringLiteral("Control_L"), QStringLiteral("Shift_L")});
        ASSERT_TRUE(app.waitForLog("library page takes the keyboard: ")) << app.log().toStdString();
        ASSERT_TRUE(keyUntilFocus(app, QStringLiteral("Close")));
        m_x.key(QStringLiteral("space"));
        ASSERT_TRUE(app.waitForLog("home welcome card closed")) << app.log().toStdString();
        ASSERT_TRUE(app.waitForLog("home blocks: recent activity, Enhance Your Experience, store banner, practice questions"));
        screenshot(build() + QStringLiteral("02-card-closed"));
        EXPECT_TRUE(app.stop());
    }
    {
        RunningApplication app(home);
        ASSERT_TRUE(app.waitForLog("library page shown: Home")) << app.log().toStdString();
        ASSERT_TRUE(app.waitForLog("home blocks: recent activity")) << app.log().toStdString();
        EXPECT_FALSE(app.log().contains("home blocks: welcome card")) << app.log().toStdString();
        EXPECT_TRUE(app.stop());
    }
}

TEST_P(HomeEndToEnd, TwoBooksReadComeBackWithTheirProgressAndContinueReadingOpensEachAtItsPage)
{
    apptest::SignedInHome home(QStringLiteral("home.reader@example.org"));
    ASSERT_TRUE(home.isReady());
    prepare(home);
    ASSERT_TRUE(writeLongBook(QStringLiteral("Aster Road"), home.sideLoadedFolder() + "/aster.epub", QColor(40, 90, 200)));
    ASSERT_TRUE(writeLongBook(QStringLiteral("Bramble Lane"), home.sideLoadedFolder() + "/bramble.epub", QColor(200, 120, 40)));
    RunningApplication app(home);
    ASSERT_TRUE(app.waitForLog("library page shown: Home")) << app.log().toStdString();
    const auto library = waitForLibrary();
    ASSERT_TRUE(library.has_value());
    // Neither read yet, and side-loaded together: they stand by title.
    ASSERT_TRUE(app.waitForLog("recent activity: 2 of 2 books: Aster Road | Bramble Lane")) << app.log().toStdString();
    ASSERT_TRUE(app.waitForLog("last session's books reopened")) << app.log().toStdString();

    // Each book in turn: the second card's Continue Reading, a few pages, closed.
    QStringList places;
    for (int round = 0; round < 2; ++round) {
        // The cards' buttons come in their order: the first card's, then the second's.
        const int opened = int(app.log().count(QRegularExpression(QStringLiteral("opening sideloaded-\\S+ at"))));
        ASSERT_TRUE(focusRecentBook(app, *library, round)) << app.log().toStdString();
        m_x.key(QStringLiteral("Return"));
        QString bookId;
        ASSERT_TRUE(readerShown(app, opened + 1, &bookId));
        // Read on to its last chapter (End), a page back into it: well into the book.
        QString place = storedPlaces(app, bookId).last();
        pointInto(*library);
        m_x.key(QStringLiteral("End"));
        place = waitForNewPlace(app, bookId, place);
        ASSERT_FALSE(place.isEmpty()) << app.log().toStdString();
        m_x.key(QStringLiteral("Left"));
        place = waitForNewPlace(app, bookId, place);
        ASSERT_FALSE(place.isEmpty()) << app.log().toStdString();
        // The reader keeps the last place within a second; then the tab closes.
        ASSERT_TRUE(testsupport::waitFor([&] {
            const QString before = storedPlaces(app, bookId).last();
            testsupport::wait(1300); // proves no newer place follows within the reader's second
            return storedPlaces(app, bookId).last() == before;
        }, 15000));
        places << bookId + QStringLiteral(" at ") + storedPlaces(app, bookId).last();
        m_x.key(QStringLiteral("w"), {QStringLiteral("Control_L")});
        ASSERT_TRUE(app.waitForLog("WindowManager::close()", round + 1)) << app.log().toStdString();
        ASSERT_TRUE(waitForWindow(QStringLiteral("Home")).has_value());
    }
    // Both come back on Home, the one read last first, each with its progress.
    ASSERT_TRUE(testsupport::waitFor([&] {
        const QString recent = recentActivity(app);
        static const QRegularExpression progress(QStringLiteral("Bramble Lane \\(([1-9]\\d*)%\\) \\| Aster Road \\(([1-9]\\d*)%\\)"));
        return progress.match(recent).hasMatch();
    }, 20000)) << recentActivity(app).toStdString();
    screenshot(build() + QStringLiteral("03-recent-activity"));

    // Continue reading on the first card opens Bramble Lane at its page, the second card Aster Road at its.
    for (int card = 0; card < 2; ++card) {
        ASSERT_TRUE(focusRecentBook(app, *library, card)) << app.log().toStdString();
        m_x.key(QStringLiteral("Return"));
        ASSERT_TRUE(app.waitForLog(QStringLiteral("opening ") + places.at(1 - card))) << app.log().toStdString();
        m_x.key(QStringLiteral("w"), {QStringLiteral("Control_L")});
        ASSERT_TRUE(app.waitForLog("WindowManager::close()", 3 + card)) << app.log().toStdString();
    }
    EXPECT_TRUE(app.stop());
}

TEST_P(HomeEndToEnd, ABookAtItsLastChaptersStartIsNotReadWholeUntilItsEnd)
{
    apptest::SignedInHome home(QStringLiteral("home.share@example.org"));
    ASSERT_TRUE(home.isReady());
    prepare(home);
    // Chapters of unlike lengths, no page labels: the reader's slider counts
    // contents entries, the share read the text.
    EpubWriter writer;
    writer.setTitle(QStringLiteral("Heather Hill"));
    writer.setCoverFile(QStringLiteral("cover.png"), apptest::SignedInHome::coverPng(QColor(120, 40, 160)),
                        QStringLiteral("image/png"));
    const int lengths[] = {2, 24, 6, 30};
    for (int i = 0; i < 4; ++i) {
        EpubSection section(QStringLiteral("c%1").arg(i + 1), QStringLiteral("Chapter %1").arg(i + 1));
        section.body = EpubWriter::paragraphs(QStringLiteral("p%1-").arg(i + 1), lengths[i],
                                              QStringLiteral("The heather on the hill turned from green to purple "
                                                             "as the summer went, and the bees came up from the valley."));
        writer.addSection(section);
    }
    ASSERT_TRUE(writer.write(home.sideLoadedFolder() + "/heather.epub"));
    RunningApplication app(home);
    ASSERT_TRUE(app.waitForLog("library page shown: Home")) << app.log().toStdString();
    const auto library = waitForLibrary();
    ASSERT_TRUE(library.has_value());
    ASSERT_TRUE(app.waitForLog("recent activity: 1 of 1 books: Heather Hill")) << app.log().toStdString();
    ASSERT_TRUE(app.waitForLog("last session's books reopened")) << app.log().toStdString();
    static const QRegularExpression shown(QStringLiteral("Heather Hill \\((\\d+)%\\)"));
    const auto percentShown = [&]() -> int {
        const auto match = shown.match(recentActivity(app));
        return match.hasMatch() ? match.captured(1).toInt() : -1;
    };

    // Opened from Home, End: the last chapter's first page.
    ASSERT_TRUE(focusRecentBook(app, *library, 0)) << app.log().toStdString();
    m_x.key(QStringLiteral("Return"));
    QString bookId;
    ASSERT_TRUE(readerShown(app, 1, &bookId));
    const QString shareLine = QStringLiteral("read share of ") + bookId + QStringLiteral(": ");
    QString place = storedPlaces(app, bookId).last();
    pointInto(*library);
    m_x.key(QStringLiteral("End"));
    place = waitForNewPlace(app, bookId, place);
    ASSERT_TRUE(place.startsWith(QStringLiteral("epubcfi(/6/8"))) << "not the fourth chapter: " << place.toStdString();
    // The reader keeps the last place within a second; then the tab closes.
    ASSERT_TRUE(testsupport::waitFor([&] {
        const QString before = storedPlaces(app, bookId).last();
        testsupport::wait(1300); // proves no newer place follows within the reader's second
        return storedPlaces(app, bookId).last() == before;
    }, 15000));
    const QString atLastChapter = storedPlaces(app, bookId).last();
    m_x.key(QStringLiteral("w"), {QStringLiteral("Control_L")});
    ASSERT_TRUE(app.waitForLog("WindowManager::close()", 1)) << app.log().toStdString();
    ASSERT_TRUE(waitForWindow(QStringLiteral("Home")).has_value());
    // Home: more than the first chapters, far from all of it.
    ASSERT_TRUE(testsupport::waitFor([&] { return percentShown() > 0; }, 20000)) << recentActivity(app).toStdString();
    EXPECT_GE(percentShown(), 30) << recentActivity(app).toStdString();
    EXPECT_LE(percentShown(), 75) << recentActivity(app).toStdString();
    screenshot(build() + QStringLiteral("08-last-chapter-begun"));

    // Continue Reading opens it at that page; read on to its end.
    ASSERT_TRUE(focusRecentBook(app, *library, 0)) << app.log().toStdString();
    m_x.key(QStringLiteral("Return"));
    ASSERT_TRUE(app.waitForLog(QStringLiteral("opening ") + bookId + QStringLiteral(" at ") + atLastChapter))
        << app.log().toStdString();
    ASSERT_TRUE(readerShown(app, 2));
    // Each turn stores a new place, until the last screen's, whose share is the whole book.
    const QString whole = shareLine + QStringLiteral("100.0%");
    pointInto(*library);
    for (int turn = 0; turn < 40 && !app.log().contains(whole); ++turn) {
        place = storedPlaces(app, bookId).last();
        m_x.key(QStringLiteral("Right"));
        ASSERT_TRUE(testsupport::waitFor(
            [&] { return storedPlaces(app, bookId).last() != place || app.log().contains(whole); }, 20000))
            << "turn " << turn << "\n" << app.log().toStdString();
    }
    ASSERT_TRUE(app.log().contains(whole)) << app.log().toStdString();
    // The last screen's place is kept within the reader's second, or as its
    // tab closes: the place to come back to is the one stored by then.
    const int ended = app.count(QStringLiteral("Deinit of TessellorCoordinator"));
    m_x.key(QStringLiteral("w"), {QStringLiteral("Control_L")});
    ASSERT_TRUE(app.waitForLog("WindowManager::close()", 2)) << app.log().toStdString();
    ASSERT_TRUE(app.waitForLog("Deinit of TessellorCoordinator", ended + 1)) << app.log().toStdString();
    const QString atTheEnd = storedPlaces(app, bookId).last();
    ASSERT_TRUE(waitForWindow(QStringLiteral("Home")).has_value());
    ASSERT_TRUE(testsupport::waitFor([&] { return percentShown() == 100; }, 20000)) << recentActivity(app).toStdString();
    screenshot(build() + QStringLiteral("09-read-to-the-end"));

    // And back at the end it was left at.
    ASSERT_TRUE(focusRecentBook(app, *library, 0)) << app.log().toStdString();
    m_x.key(QStringLiteral("Return"));
    ASSERT_TRUE(app.waitForLog(QStringLiteral("opening ") + bookId + QStringLiteral(" at ") + atTheEnd))
        << app.log().toStdString();
    m_x.key(QStringLiteral("w"), {QStringLiteral("Control_L")});
    ASSERT_TRUE(app.waitForLog("WindowManager::close()", 3)) << app.log().toStdString();
    EXPECT_TRUE(app.stop());
}

TEST_P(HomeEndToEnd, TheSidebarWalksEveryPageAFeatureBlockLeadsToTheCatalogueAndSignOutAsksFirst)
{
    // A catalogue, so that the account has its catalogue page.
    QTemporaryDir store;
    ASSERT_TRUE(store.isValid());
    EpubWriter guide;
    guide.setTitle(QStringLiteral("Wader Field Guide")).setAuthor(QStringLiteral("Ada Fenn")).addSections(1);
    ASSERT_TRUE(guide.write(store.filePath(QStringLiteral("guide.epub"))));
    apptest::SignedInHome home(QStringLiteral("home.walker@example.org"), {},
                               {{store.filePath(QStringLiteral("guide.epub")), QStringLiteral("guide-1"), false}});
    ASSERT_TRUE(home.isReady());
    prepare(home);
    ASSERT_TRUE(writeLongBook(QStringLiteral("Curlew Marsh"), home.sideLoadedFolder() + "/curlew.epub", QColor(190, 20, 30),
                              2, QStringLiteral("whimbrel")));
    RunningApplication app(home);
    ASSERT_TRUE(app.waitForLog("library page shown: Home")) << app.log().toStdString();
    const auto library = waitForLibrary();
    ASSERT_TRUE(library.has_value());
    ASSERT_TRUE(app.waitForLog("last session's books reopened")) << app.log().toStdString();
    // The catalogue comes: its row shows in the sidebar.
    ASSERT_TRUE(testsupport::waitFor([&] { return sidebarRow(app, *library, QStringLiteral("Explore")).has_value(); }, 60000))
        << app.log().toStdString();

    // By pointer: every page's row.
    for (const char *page : {"My Library", "Favorites", "Search", "Explore", "Home"}) {
        const QString title = QString::fromLatin1(page);
        const auto row = sidebarRow(app, *library, title);
        ASSERT_TRUE(row.has_value()) << page;
        const int before = app.count(QStringLiteral("library page shown: ") + title);
        m_x.click(*row);
        ASSERT_TRUE(app.waitForLog(QStringLiteral("library page shown: ") + title, before + 1)) << app.log().toStdString();
        if (title != QLatin1String("Explore")) {
            ASSERT_TRUE(waitForWindow(title).has_value()) << page;
        }
    }
    // By keys alone: from the Home row down the page rows, each chosen with Return.
    pointInto(*library);
    ASSERT_TRUE(keyUntilFocus(app, QStringLiteral("sidebar Home")));
    for (const char *page : {"Search", "Explore", "My Library", "Favorites"}) {
        const QString title = QString::fromLatin1(page);
        ASSERT_TRUE(keyUntilFocus(app, QStringLiteral("sidebar ") + title, 1)) << page;
        screenshot(build() + QStringLiteral("04-focus-") + title.toLower().replace(u' ', u'-'));
        const int before = app.count(QStringLiteral("library page shown: ") + title);
        m_x.key(QStringLiteral("Return"));
        ASSERT_TRUE(app.waitForLog(QStringLiteral("library page shown: ") + title, before + 1)) << app.log().toStdString();
        // The keyboard stays on the row: the next Tab goes on down the rows.
        if (title == QLatin1String("Search") || title == QLatin1String("Explore")) {
            ASSERT_TRUE(keyUntilFocus(app, QStringLiteral("sidebar Home")));
            ASSERT_TRUE(keyUntilFocus(app, QStringLiteral("sidebar ") + title));
        }
    }

    // A feature block leads to the catalogue page.
    ASSERT_TRUE(keyUntilFocus(app, QStringLiteral("sidebar Home")));
    m_x.key(QStringLiteral("Return"));
    ASSERT_TRUE(app.waitForLog("library page shown: Home", 3)) << app.log().toStdString();
    ASSERT_TRUE(keyUntilFocus(app, QStringLiteral("Explore")));
    const int explored = app.count(QStringLiteral("library page shown: Explore"));
    m_x.key(QStringLiteral("Return"));
    ASSERT_TRUE(app.waitForLog("feature block chosen: Explore")) << app.log().toStdString();
    ASSERT_TRUE(app.waitForLog(QStringLiteral("library page shown: Explore"), explored + 1)) << app.log().toStdString();

    // A library search from Home: its tabs, a content hit opens the book at the hit.
    ASSERT_TRUE(app.waitForLog("content index: 1 of 1 books", 1, 90000)) << app.log().toStdString();
    const auto homeRow = sidebarRow(app, *library, QStringLiteral("Home"));
    ASSERT_TRUE(homeRow.has_value());
    m_x.click(*homeRow);
    ASSERT_TRUE(waitForWindow(QStringLiteral("Home")).has_value());
    pointInto(*library);
    m_x.key(QStringLiteral("f"), {QStringLiteral("Control_L")});
    ASSERT_TRUE(app.waitForLog("search field has the keyboard")) << app.log().toStdString();
    m_x.type(QStringLiteral("whimbrel"));
    m_x.key(QStringLiteral("Return"));
    ASSERT_TRUE(app.waitForLog("library search shown: 0 titles, 1 books with content")) << app.log().toStdString();
    screenshot(build() + QStringLiteral("05-search-from-home"));
    // The content tab opens: the book's row shows its crimson cover.
    QList<QRect> covers;
    ASSERT_TRUE(testsupport::waitFor(
        [&] {
            covers = testsupport::regionsOf(m_x.grabScreen(), *library, [](const QColor &c) {
                return qAbs(c.red() - 190) < 30 && c.green() < 50 && c.blue() < 50;
            }, QSize(40, 56));
            return !covers.isEmpty();
        },
        20000))
        << "no content result with the book's cover";
    m_x.click(covers.first().center());
    ASSERT_TRUE(app.waitForLog("search results for 'whimbrel': 1 hits", 1, 90000)) << app.log().toStdString();
    m_x.key(QStringLiteral("w"), {QStringLiteral("Control_L")});
    ASSERT_TRUE(app.waitForLog("WindowManager::close()")) << app.log().toStdString();

    // Sign Out from the sidebar asks first, then signs out.
    ASSERT_TRUE(waitForLibraryTitle() || waitForLibrary().has_value());
    const auto signOut = sidebarRow(app, *library, QStringLiteral("Sign Out"));
    ASSERT_TRUE(signOut.has_value());
    m_x.click(*signOut);
    ASSERT_TRUE(app.waitForLog("askQuestion: Sign Out")) << app.log().toStdString();
    screenshot(build() + QStringLiteral("06-sign-out-question"));
    m_x.key(QStringLiteral("Return"));
    ASSERT_TRUE(app.waitForLog("The sign-in page is shown", 1, 60000)) << app.log().toStdString();
    EXPECT_TRUE(app.stop());
}

TEST_P(HomeEndToEnd, HomeInTheDarkAppearance)
{
    apptest::SignedInHome home(QStringLiteral("home.dark@example.org"), {QStringLiteral("Appearance=2")});
    ASSERT_TRUE(home.isReady());
    prepare(home);
    ASSERT_TRUE(apptest::SignedInHome::writeBook(QStringLiteral("Night Heron"), home.sideLoadedFolder() + "/night.epub",
                                                 QColor(200, 120, 40)));
    RunningApplication app(home);
    ASSERT_TRUE(app.waitForLog("library page shown: Home")) << app.log().toStdString();
    ASSERT_TRUE(waitForLibrary().has_value());
    ASSERT_TRUE(app.waitForLog("recent activity cover shown: sideloaded-")) << app.log().toStdString();
    screenshot(build() + QStringLiteral("07-home-dark"));
    EXPECT_TRUE(app.stop());
}

INSTANTIATE_TEST_SUITE_P(Builds, HomeEndToEnd, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool> &info) { return info.param ? "Qml" : "Widgets"; });
