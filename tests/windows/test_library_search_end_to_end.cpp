// The library's search in the built application, driven with real keys on
// the X display: Find leads to the Search page, typing offers the library's
// titles while the person types, Return shows the results with their tabs,
// a search without matches says so, and Escape and Find walk back to My
// Library. The text of the downloaded books is searched too, once it is
// indexed in the background: a click on a book of the content results opens
// it at its first hit with the word marked on the page. The catalogue's
// titles come in their own lane with their covers, a page at a time, and the
// keys alone walk the tabs and the cards of both lanes; on a person's first
// start, with a book named on the command line or without one, the
// catalogue is filled and its titles found then and at the next start. Both builds of the
// Search page and its results, the widget one and the QML one, go the roads
// of Find, type-ahead and content hits. A search is among the recent ones
// after a restart; Escape with a book's hits panel open, after a tab switch,
// closes the panel and leaves the results behind it.
#include "StoredSignIn.h"
#include "support/AppProcess.h"
#include "support/EpubWriter.h"
#include "support/Waits.h"

#include <gtest/gtest.h>

namespace {

using apptest::RunningApplication;
using testsupport::EpubSection;
using testsupport::EpubWriter;

// The colour of a word marked on the page.
bool isMark(const QColor &color)
{
    return qAbs(color.red() - 0xf4) < 14 && qAbs(color.green() - 0xed) < 14 && qAbs(color.blue() - 0x75) < 24;
}

// The covers of the two books whose titles hold "heron".
bool isHeronBlue(const QColor &color)
{
    return qAbs(color.red() - 40) < 30 && qAbs(color.green() - 90) < 30 && qAbs(color.blue() - 200) < 30;
}

bool isLakeOrange(const QColor &color)
{
    return qAbs(color.red() - 200) < 30 && qAbs(color.green() - 120) < 30 && color.blue() < 70;
}

// The magnifier of the view before a search (the no-results view has none).
bool isSkyBlue(const QColor &color)
{
    return color.red() < 160 && color.green() > 170 && color.blue() > 200;
}

// The page's light ground below the search box, with no dimming overlay over it.
bool showsLightPage(const QImage &screen, const QRect &window)
{
    const QRect band(window.left(), window.top() + window.height() / 2, window.width(), window.height() * 2 / 5);
    int light = 0;
    int all = 0;
    for (int y = band.top(); y < band.bottom(); y += 8) {
        for (int x = band.left(); x < band.right(); x += 8) {
            const QColor color = screen.pixelColor(x, y);
            light += color.red() > 225 && color.green() > 225 && color.blue() > 225 ? 1 : 0;
            ++all;
        }
    }
    return all > 0 && light * 10 > all * 9;
}

// The covers of the catalogue's titles the person does not have: a plain teal.
bool isTeal(const QColor &color)
{
    return qAbs(color.red() - 20) < 30 && qAbs(color.green() - 150) < 30 && qAbs(color.blue() - 140) < 30;
}

// The cover of the book searched for: a plain crimson.
bool isCrimson(const QColor &color)
{
    return qAbs(color.red() - 190) < 30 && color.green() < 50 && color.blue() < 50;
}

class LibrarySearchEndToEnd : public apptest::AppScreenTest
{
protected:
    // Sends `key` until the log names `focus` as what has the keyboard in the results, at most `tries` times.
    [[nodiscard]] bool keyUntilFocus(RunningApplication &app, const QString &key, const QString &focus, int tries,
                                     const QStringList &modifiers = {})
    {
        const QString line = QStringLiteral("search results focus: ") + focus;
        for (int i = 0; i < tries; ++i) {
            const int before = app.count(line);
            const int moves = app.count(QStringLiteral("search results focus: "));
            m_x.key(key, modifiers);
            // Each key moves the keyboard once: its line comes before the next key.
            if (!testsupport::waitFor([&] { return app.count(QStringLiteral("search results focus: ")) > moves
                                              || app.count(line) > before; },
                                 3000))
                continue;
            if (app.count(line) > before)
                return true;
        }
        return false;
    }

    // Sends `key` and waits for the log to name where the keys stand in the
    // search box's drop-down: that name, or "" when nothing was named.
    [[nodiscard]] QString keyInDropdown(RunningApplication &app, const QString &key)
    {
        const QString line = QStringLiteral("search drop-down keys: ");
        const int before = app.count(line);
        m_x.key(key);
        if (!testsupport::waitFor([&] { return app.count(line) > before; }, 10000))
            return QString();
        return lastLogged(app, line);
    }

    [[nodiscard]] std::optional<QRect> waitForTitle(const QString &title, int ms = 15000)
    {
        std::optional<QRect> frame;
        if (!testsupport::waitFor([&] { return (frame = m_x.windowFrame(title)).has_value(); }, ms))
            return std::nullopt;
        return frame;
    }

    // The same roads in either build of the Search page and its results.
    void findTypeAheadResultsAndTheWayBack(bool qml);
    void aContentHitOpensTheBookThereWithTheWordMarked(bool qml);
    void escapeWithABooksHitsPanelOpenClosesThePanel(bool qml);
};

} // namespace

void LibrarySearchEndToEnd::findTypeAheadResultsAndTheWayBack(bool qml)
{
    const QString build = qml ? QStringLiteral("qml-") : QString();
    apptest::SignedInHome home(QStringLiteral("search.reader@example.org"));
    ASSERT_TRUE(home.isReady());
    if (qml)
        home.m_environment.insert(QStringLiteral("PAGEMOOR_LIBRARY_SEARCH_QML"), QStringLiteral("1"));
    ASSERT_TRUE(apptest::SignedInHome::writeBook(QStringLiteral("Gamma Heron"), home.sideLoadedFolder() + "/heron.epub",
                                                 QColor(40, 90, 200)));
    ASSERT_TRUE(apptest::SignedInHome::writeBook(QStringLiteral("Heron Lake Notes"),
                                                 home.sideLoadedFolder() + "/lake.epub", QColor(200, 120, 40)));
    ASSERT_TRUE(apptest::SignedInHome::writeBook(QStringLiteral("Kappa Wren"), home.sideLoadedFolder() + "/wren.epub",
                                                 QColor(200, 60, 40)));
    RunningApplication app(home);
    ASSERT_TRUE(app.waitForLog("library screen shown")) << app.log().toStdString();
    const auto library = waitForLibrary();
    ASSERT_TRUE(library.has_value());
    ASSERT_TRUE(app.waitForLog("library books: ")) << app.log().toStdString();

    // Ctrl+F: the Search page, before any search.
    pointInto(*library);
    m_x.key(QStringLiteral("f"), {QStringLiteral("Control_L")});
    const auto search = waitForTitle(QStringLiteral("Search"));
    ASSERT_TRUE(search.has_value()) << app.log().toStdString();
    ASSERT_TRUE(app.waitForLog("before-search view shown")) << app.log().toStdString();
    ASSERT_TRUE(app.waitForLog("search field has the keyboard")) << app.log().toStdString();
    // The books of the last session reopen a moment after the library shows:
    // that must leave the keyboard in the field it was given.
    ASSERT_TRUE(app.waitForLog("last session's books reopened")) << app.log().toStdString();
    screenshot(build + QStringLiteral("01-search-page"));

    // Typing: the library's titles come while the person types.
    m_x.type(QStringLiteral("her"));
    ASSERT_TRUE(app.waitForLog("type-ahead books: 2")) << app.log().toStdString();
    // The drop-down under the field shows both books by their small covers.
    ASSERT_TRUE(testsupport::waitFor(
        [&] {
            const QImage screen = m_x.grabScreen();
            return !testsupport::regionsOf(screen, *library, isHeronBlue, QSize(10, 14), 2).isEmpty()
                && !testsupport::regionsOf(screen, *library, isLakeOrange, QSize(10, 14), 2).isEmpty();
        },
        20000))
        << "the type-ahead drop-down does not show the books' covers";
    screenshot(build + QStringLiteral("02-type-ahead"));

    // Return: the results with their two tabs; no book's text holds the word.
    m_x.type(QStringLiteral("on"));
    m_x.key(QStringLiteral("Return"));
    ASSERT_TRUE(app.waitForLog("library search shown: 2 titles, 0 books with content, 0 in the catalogue"))
        << app.log().toStdString();
    // The title results show both books by their covers.
    ASSERT_TRUE(testsupport::waitFor(
        [&] {
            const QImage screen = m_x.grabScreen();
            return !testsupport::regionsOf(screen, *library, isHeronBlue, QSize(40, 56)).isEmpty()
                && !testsupport::regionsOf(screen, *library, isLakeOrange, QSize(40, 56)).isEmpty();
        },
        20000))
        << "the title results do not show the books' covers";
    screenshot(build + QStringLiteral("03-results"));

    // Escape empties the box and shows the view before a search again; a
    // second Escape walks back to My Library (in the QML build the emptied
    // box offers its recent searches first, which Escape closes).
    const int shown = app.count("search drop-down shown");
    m_x.key(QStringLiteral("Escape"));
    ASSERT_TRUE(app.waitForLog("before-search view shown", 2)) << app.log().toStdString();
    if (qml) {
        ASSERT_TRUE(app.waitForLog("search drop-down shown", shown + 1)) << app.log().toStdString();
        screenshot(build + QStringLiteral("04-after-escape"));
        const int closed = app.count("search drop-down closed");
        m_x.key(QStringLiteral("Escape"));
        ASSERT_TRUE(app.waitForLog("search drop-down closed", closed + 1)) << app.log().toStdString();
    } else {
        screenshot(QStringLiteral("04-after-escape"));
    }
    m_x.key(QStringLiteral("Escape"));
    ASSERT_TRUE(app.waitForLog("search page left")) << app.log().toStdString();
    ASSERT_TRUE(waitForLibrary(15000).has_value());
    screenshot(build + QStringLiteral("05-back-to-my-library"));

    // Find again, a search without matches, then Find walks back from the field.
    const int focused = app.count("search field has the keyboard");
    m_x.key(QStringLiteral("f"), {QStringLiteral("Control_L")});
    ASSERT_TRUE(waitForTitle(QStringLiteral("Search")).has_value());
    ASSERT_TRUE(app.waitForLog("search field has the keyboard", focused + 1)) << app.log().toStdString();
    const int searchesOver = app.count("search box takes type-ahead again");
    m_x.type(QStringLiteral("zzq 100"));
    m_x.key(QStringLiteral("Return"));
    ASSERT_TRUE(app.waitForLog("library search shown: 0 titles, 0 books with content, 0 in the catalogue"))
        << app.log().toStdString();
    // The no-results view in place of the view before a search, the overlay gone.
    ASSERT_TRUE(testsupport::waitFor(
        [&] {
            const QImage screen = m_x.grabScreen();
            return showsLightPage(screen, *library)
                && testsupport::regionsOf(screen, *library, isSkyBlue, QSize(20, 20)).isEmpty();
        },
        20000))
        << "the no-results view does not show";
    screenshot(build + QStringLiteral("06-no-results"));
    m_x.key(QStringLiteral("f"), {QStringLiteral("Control_L")});
    ASSERT_TRUE(app.waitForLog("Find leaves the Search page")) << app.log().toStdString();
    ASSERT_TRUE(waitForLibrary(15000).has_value()) << app.log().toStdString();
    screenshot(build + QStringLiteral("07-find-back"));

    // The keys alone through the drop-down: Down walks from the field over
    // the two show-all rows to the book offered and stays there, Up walks
    // back to the field, Escape closes the list, Down opens it again, and
    // Return opens the book the keys stand on.
    // For a second after a search is handed on the box offers no type-ahead
    // (its answers would reopen the drop-down over the results): a quick
    // machine comes back here within it.
    if (!qml)
        ASSERT_TRUE(app.waitForLog("search box takes type-ahead again", searchesOver + 1)) << app.log().toStdString();
    const int focusedAgain = app.count("search field has the keyboard");
    const int offered = app.count("type-ahead books: 1");
    m_x.key(QStringLiteral("f"), {QStringLiteral("Control_L")});
    ASSERT_TRUE(waitForTitle(QStringLiteral("Search")).has_value());
    ASSERT_TRUE(app.waitForLog("search field has the keyboard", focusedAgain + 1)) << app.log().toStdString();
    // The field still holds the last search: typing replaces it.
    m_x.key(QStringLiteral("a"), {QStringLiteral("Control_L")});
    m_x.type(QStringLiteral("wr"));
    ASSERT_TRUE(app.waitForLog("type-ahead books: 1", offered + 1)) << app.log().toStdString();
    const QString titles = QStringLiteral("View all title search results for \u201cwr\u201d");
    const QString content = QStringLiteral("View all content search results for \u201cwr\u201d");
    const QString book = QStringLiteral("Open book \"Kappa Wren\"");
    EXPECT_EQ(keyInDropdown(app, QStringLiteral("Down")), titles) << app.log().toStdString();
    EXPECT_EQ(keyInDropdown(app, QStringLiteral("Down")), content) << app.log().toStdString();
    EXPECT_EQ(keyInDropdown(app, QStringLiteral("Down")), book) << app.log().toStdString();
    screenshot(build + QStringLiteral("08-keys-on-the-book"));
    const int named = app.count(QStringLiteral("search drop-down keys: "));
    m_x.key(QStringLiteral("Down"));
    EXPECT_EQ(keyInDropdown(app, QStringLiteral("Up")), content) << app.log().toStdString();
    EXPECT_EQ(app.count(QStringLiteral("search drop-down keys: ")), named + 1) << "Down on the last row moved";
    EXPECT_EQ(keyInDropdown(app, QStringLiteral("Up")), titles) << app.log().toStdString();
    EXPECT_EQ(keyInDropdown(app, QStringLiteral("Up")), QStringLiteral("the field")) << app.log().toStdString();
    screenshot(build + QStringLiteral("09-keys-back-in-the-field"));
    if (qml) {
        const int closed = app.count("search drop-down closed");
        m_x.key(QStringLiteral("Escape"));
        ASSERT_TRUE(app.waitForLog("search drop-down closed", closed + 1)) << app.log().toStdString();
    } else {
        m_x.key(QStringLiteral("Escape"));
    }
    EXPECT_EQ(keyInDropdown(app, QStringLiteral("Down")), titles) << app.log().toStdString();
    EXPECT_EQ(keyInDropdown(app, QStringLiteral("Down")), content) << app.log().toStdString();
    EXPECT_EQ(keyInDropdown(app, QStringLiteral("Down")), book) << app.log().toStdString();
    m_x.key(QStringLiteral("Return"));
    ASSERT_TRUE(app.waitForLog("creating book window for sideloaded-")) << app.log().toStdString();
    EXPECT_TRUE(app.log().contains(QStringLiteral("Title: Kappa Wren link:"))) << app.log().toStdString();
    ASSERT_TRUE(readerShown(app, 1));
    screenshot(build + QStringLiteral("10-book-opened-by-keys"));
    EXPECT_TRUE(app.stop());
}

TEST_F(LibrarySearchEndToEnd, FindTypeAheadResultsAndTheWayBack)
{
    findTypeAheadResultsAndTheWayBack(false);
}

TEST_F(LibrarySearchEndToEnd, FindTypeAheadResultsAndTheWayBackInTheQmlBuild)
{
    findTypeAheadResultsAndTheWayBack(true);
}

void LibrarySearchEndToEnd::aContentHitOpensTheBookThereWithTheWordMarked(bool qml)
{
    const QString build = qml ? QStringLiteral("qml-") : QString();
    apptest::SignedInHome home(QStringLiteral("content.reader@example.org"));
    ASSERT_TRUE(home.isReady());
    if (qml)
        home.m_environment.insert(QStringLiteral("PAGEMOOR_LIBRARY_SEARCH_QML"), QStringLiteral("1"));
    const auto write = [&](const QString &title, const QString &file, const QColor &cover, const QString &text) {
        EpubWriter writer;
        writer.setTitle(title);
        writer.setCoverFile(QStringLiteral("cover.png"), apptest::SignedInHome::coverPng(cover), QStringLiteral("image/png"));
        EpubSection first(QStringLiteral("c1"), QStringLiteral("First Light"));
        first.body = EpubWriter::paragraphs(QStringLiteral("a"), 10, QStringLiteral("Morning over the marsh."));
        EpubSection second(QStringLiteral("c2"), QStringLiteral("The Reeds"));
        second.body = text;
        writer.addSection(first).addSection(second);
        return writer.write(home.sideLoadedFolder() + u'/' + file);
    };
    ASSERT_TRUE(write(QStringLiteral("Marsh Diary"), QStringLiteral("marsh.epub"), QColor(190, 20, 30),
                      QStringLiteral("<p>A kestrel hovered over the reeds.</p><p>Then the Kestrel dived.</p>")));
    ASSERT_TRUE(write(QStringLiteral("Field Notes"), QStringLiteral("field.epub"), QColor(40, 150, 70),
                      QStringLiteral("<p>One kestrel only.</p>")));
    ASSERT_TRUE(write(QStringLiteral("Harbour Tales"), QStringLiteral("harbour.epub"), QColor(40, 90, 200),
                      QStringLiteral("<p>No birds here.</p>")));
    RunningApplication app(home);
    ASSERT_TRUE(app.waitForLog("library screen shown")) << app.log().toStdString();
    const auto library = waitForLibrary();
    ASSERT_TRUE(library.has_value());
    // The books' text is made searchable in the background.
    ASSERT_TRUE(app.waitForLog("content index: 3 of 3 books", 1, 90000)) << app.log().toStdString();

    pointInto(*library);
    m_x.key(QStringLiteral("f"), {QStringLiteral("Control_L")});
    ASSERT_TRUE(app.waitForLog("search field has the keyboard")) << app.log().toStdString();
    ASSERT_TRUE(app.waitForLog("last session's books reopened")) << app.log().toStdString();
    m_x.type(QStringLiteral("kestrel"));
    m_x.key(QStringLiteral("Return"));
    ASSERT_TRUE(app.waitForLog("library search shown: 0 titles, 2 books with content, 0 in the catalogue"))
        << app.log().toStdString();
    // The content tab opens: the Marsh Diary's row shows its crimson cover.
    QList<QRect> covers;
    ASSERT_TRUE(testsupport::waitFor(
        [&] {
            covers = testsupport::regionsOf(m_x.grabScreen(), *library, isCrimson, QSize(40, 56));
            return !covers.isEmpty();
        },
        20000))
        << "no content result with the book's cover";
    screenshot(build + QStringLiteral("11-content-results"));

    // Its cover opens the book at the first hit; the reader searches the word and marks it.
    m_x.click(covers.first().center());
    ASSERT_TRUE(app.waitForLog("search results for 'kestrel': 2 hits", 1, 90000)) << app.log().toStdString();
    const QRect page(library->left(), library->top() + 60, library->width() / 2, library->height() - 120);
    QList<QRect> marked;
    ASSERT_TRUE(testsupport::waitFor(
        [&] {
            marked = testsupport::regionsOf(m_x.grabScreen(), page, isMark, QSize(6, 6), 2, 6);
            return !marked.isEmpty();
        },
        30000))
        << "the hit is not marked on its page";
    screenshot(build + QStringLiteral("12-book-at-the-hit"));
    EXPECT_TRUE(app.stop());
}

TEST_F(LibrarySearchEndToEnd, AContentHitOpensTheBookThereWithTheWordMarked)
{
    aContentHitOpensTheBookThereWithTheWordMarked(false);
}

TEST_F(LibrarySearchEndToEnd, AContentHitOpensTheBookThereWithTheWordMarkedInTheQmlBuild)
{
    aContentHitOpensTheBookThereWithTheWordMarked(true);
}

TEST_F(LibrarySearchEndToEnd, CatalogueTitlesWithTheirCoversAndTheKeysThroughTabsAndLanes)
{
    // The catalogue: 27 field guides the person does not have, and an atlas every account gets.
    QTemporaryDir store;
    ASSERT_TRUE(store.isValid());
    QList<tessellor::CatalogueSeeder::Source> catalogue;
    for (int i = 1; i <= 27; ++i) {
        EpubWriter writer;
        writer.setTitle(QStringLiteral("Heron Field Guide %1").arg(i)).setAuthor(QStringLiteral("Ada Fenn")).addSections(1);
        writer.setCoverFile(QStringLiteral("cover.png"), apptest::SignedInHome::coverPng(QColor(20, 150, 140)),
                            QStringLiteral("image/png"));
        const QString path = store.filePath(QStringLiteral("guide-%1.epub").arg(i));
        ASSERT_TRUE(writer.write(path));
        catalogue.append({path, QStringLiteral("guide-%1").arg(i, 2, 10, QLatin1Char('0')), false});
    }
    const QString atlas = store.filePath(QStringLiteral("atlas.epub"));
    ASSERT_TRUE(apptest::SignedInHome::writeBook(QStringLiteral("Heron Atlas"), atlas, QColor(120, 40, 160)));
    catalogue.append({atlas, QStringLiteral("heron-atlas"), true});
    apptest::SignedInHome home(QStringLiteral("catalogue.reader@example.org"), {}, catalogue);
    ASSERT_TRUE(home.isReady());
    EpubWriter lake;
    lake.setTitle(QStringLiteral("Heron Lake Notes"));
    lake.setCoverFile(QStringLiteral("cover.png"), apptest::SignedInHome::coverPng(QColor(200, 120, 40)),
                      QStringLiteral("image/png"));
    EpubSection notes(QStringLiteral("c1"), QStringLiteral("Notes"));
    notes.body = QStringLiteral("<p>A grey heron stood in the shallows.</p>");
    lake.addSection(notes);
    ASSERT_TRUE(lake.write(home.sideLoadedFolder() + "/lake.epub"));
    ASSERT_TRUE(apptest::SignedInHome::writeBook(QStringLiteral("Gamma Heron"), home.sideLoadedFolder() + "/heron.epub",
                                                 QColor(40, 90, 200)));
    RunningApplication app(home);
    ASSERT_TRUE(app.waitForLog("library screen shown")) << app.log().toStdString();
    const auto library = waitForLibrary();
    ASSERT_TRUE(library.has_value());
    ASSERT_TRUE(app.waitForLog("content index: 2 of 2 books", 1, 90000)) << app.log().toStdString();

    pointInto(*library);
    m_x.key(QStringLiteral("f"), {QStringLiteral("Control_L")});
    ASSERT_TRUE(app.waitForLog("search field has the keyboard")) << app.log().toStdString();
    ASSERT_TRUE(app.waitForLog("last session's books reopened")) << app.log().toStdString();
    m_x.type(QStringLiteral("heron"));
    m_x.key(QStringLiteral("Return"));
    // Three titles of the library, one book whose text holds the word, 28
    // titles of the catalogue of which the first page came.
    ASSERT_TRUE(app.waitForLog("library search shown: 3 titles, 1 books with content, 28 in the catalogue"))
        << app.log().toStdString();
    ASSERT_TRUE(app.waitForLog("search results tab shown: Book Content")) << app.log().toStdString();
    screenshot(QStringLiteral("21-content-tab-first"));

    // The keys alone: to the Titles tab, Space shows it.
    ASSERT_TRUE(keyUntilFocus(app, QStringLiteral("Tab"), QStringLiteral("Titles"), 8)) << app.log().toStdString();
    m_x.key(QStringLiteral("space"));
    ASSERT_TRUE(app.waitForLog("search results tab shown: Titles")) << app.log().toStdString();
    // Tab, Tab: past the Book Content tab to the first title card.
    const QString titleLane = QStringLiteral("Title Results in My Library / ");
    const QString catalogueLane = QStringLiteral("Title Results in Explore / ");
    ASSERT_TRUE(keyUntilFocus(app, QStringLiteral("Tab"), QStringLiteral("Book Content"), 1)) << app.log().toStdString();
    ASSERT_TRUE(keyUntilFocus(app, QStringLiteral("Tab"), titleLane, 1)) << app.log().toStdString();
    // The catalogue's first page shows its titles with their covers.
    QList<QRect> covers;
    ASSERT_TRUE(testsupport::waitFor(
        [&] {
            covers = testsupport::regionsOf(m_x.grabScreen(), *library, isTeal, QSize(150, 200));
            return covers.size() >= 2;
        },
        30000))
        << "no catalogue covers on the screen";
    screenshot(QStringLiteral("22-title-and-catalogue-lanes"));

    // Right Arrow walks the three title cards and on into the catalogue's lane.
    ASSERT_TRUE(keyUntilFocus(app, QStringLiteral("Right"), catalogueLane, 3)) << app.log().toStdString();
    const auto inCatalogue = [&] { return app.count(QStringLiteral("search results focus: ") + catalogueLane); };
    // On past the first page to the last of the 28: the next page comes as the keys reach it.
    for (int card = 1; card < 28; ++card) {
        const int before = inCatalogue();
        m_x.key(QStringLiteral("Right"));
        ASSERT_TRUE(testsupport::waitFor([&] { return inCatalogue() > before; }, 10000)) << card << app.log().toStdString();
    }
    ASSERT_TRUE(app.waitForLog("catalogue page shown: 28 of 28 titles")) << app.log().toStdString();
    screenshot(QStringLiteral("23-catalogue-last-page"));

    // Shift-Tab walks back; before the first catalogue card the title lane takes the keyboard again.
    for (int card = 27; card > 0; --card) {
        const int before = inCatalogue();
        m_x.key(QStringLiteral("Tab"), {QStringLiteral("Shift_L")});
        ASSERT_TRUE(testsupport::waitFor([&] { return inCatalogue() > before; }, 10000)) << card << app.log().toStdString();
    }
    ASSERT_TRUE(keyUntilFocus(app, QStringLiteral("Tab"), titleLane, 1, {QStringLiteral("Shift_L")}))
        << app.log().toStdString();
    // Left before the first title card: the selected tab; Tab and Space there show the content.
    ASSERT_TRUE(keyUntilFocus(app, QStringLiteral("Left"), QStringLiteral("Titles"), 1)) << app.log().toStdString();
    ASSERT_TRUE(keyUntilFocus(app, QStringLiteral("Tab"), QStringLiteral("Book Content"), 1)) << app.log().toStdString();
    m_x.key(QStringLiteral("space"));
    ASSERT_TRUE(app.waitForLog("search results tab shown: Book Content", 2)) << app.log().toStdString();
    screenshot(QStringLiteral("24-content-by-keys"));

    // A search whose titles have no text hits: the Book Content tab says so.
    m_x.key(QStringLiteral("f"), {QStringLiteral("Control_L")});
    ASSERT_TRUE(app.waitForLog("search field has the keyboard", 2)) << app.log().toStdString();
    m_x.key(QStringLiteral("a"), {QStringLiteral("Control_L")});
    m_x.type(QStringLiteral("atlas"));
    m_x.key(QStringLiteral("Return"));
    ASSERT_TRUE(app.waitForLog("library search shown: 1 titles, 0 books with content, 1 in the catalogue"))
        << app.log().toStdString();
    ASSERT_TRUE(app.waitForLog("search results tab shown: Titles", 2)) << app.log().toStdString();
    ASSERT_TRUE(keyUntilFocus(app, QStringLiteral("Tab"), QStringLiteral("Book Content"), 8)) << app.log().toStdString();
    screenshot(QStringLiteral("25-before-space"));
    m_x.key(QStringLiteral("space"));
    ASSERT_TRUE(app.waitForLog("search results tab shown: Book Content (no matches)")) << app.log().toStdString();
    screenshot(QStringLiteral("26-no-content-matches"));
    EXPECT_TRUE(app.stop());
}

// A signed-in person's first start fills the catalogue from the system's
// books. With a book named on the command line the book opens first: the
// fill is held while the book is on its way and goes on after its first
// page; without one it comes as the library starts. Either way the library's
// search then finds a catalogue title, and so it does at the next start
// (the answer that the catalogue has titles is kept for the account).
TEST_F(LibrarySearchEndToEnd, AFirstStartFillsTheCatalogueWithABookNamedAndWithout)
{
    for (const bool bookNamed : {true, false}) {
        SCOPED_TRACE(bookNamed ? "a book named" : "no book");
        const QString build = bookNamed ? QStringLiteral("with-book-") : QStringLiteral("without-book-");
        apptest::SignedInHome home(QStringLiteral("first.start@example.org"));
        ASSERT_TRUE(home.isReady());
        // The stage marks tell where the fill came on the book's way.
        home.m_environment.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("tessellor.stages.debug=true"));
        // The book's first page opens with a block of its own colour, found on the screen once it is drawn.
        const QColor mark(0x1a, 0x9e, 0x3a);
        const QString bookFile = home.path(QStringLiteral("marsh-wren.epub"));
        QStringList arguments;
        if (bookNamed) {
            EpubSection first(QStringLiteral("start"), QStringLiteral("Marsh Wren"));
            first.style = QStringLiteral(".mark { height: 220px; background: %1; }").arg(mark.name());
            first.body = QStringLiteral("<div class=\"mark\"></div><p>A wren sang in the reeds.</p>");
            ASSERT_TRUE(EpubWriter().setTitle(QStringLiteral("Marsh Wren")).addSection(first).addSections(2).write(bookFile));
            arguments << bookFile;
        }
        for (const bool first : {true, false}) {
            SCOPED_TRACE(first ? "the first start" : "the next start");
            RunningApplication app(home, first ? arguments : QStringList(), QProcess::MergedChannels);
            QString output;
            const auto staged = [&](const QString &mark) {
                return testsupport::waitFor([&] { return (output = app.output()).contains(mark); }, 90000);
            };
            if (first && bookNamed) {
                ASSERT_TRUE(testsupport::waitFor([&] { return testsupport::pixelsOfColour(m_x.grabScreen(), mark) > 2000; },
                                            90000))
                    << "the book's first page is not on the screen\n" << app.log().toStdString();
                ASSERT_TRUE(staged(QStringLiteral("the reader's first page shown"))) << output.toStdString();
                screenshot(build + QStringLiteral("01-book-opened"));
                ASSERT_TRUE(staged(QStringLiteral("the catalogue's first fill ended"))) << output.toStdString();
                const qsizetype held = output.indexOf(QStringLiteral("the catalogue's first fill held"));
                const qsizetype page = output.indexOf(QStringLiteral("the reader's first page shown"));
                const qsizetype begun = output.indexOf(QStringLiteral("the catalogue's first fill begins"));
                EXPECT_GE(held, 0) << output.toStdString();
                EXPECT_LT(held, page) << output.toStdString();
                EXPECT_LT(page, begun) << "the fill came before the book's first page\n" << output.toStdString();
                // Back to the library: the book's tab closed (the window is titled with the book in front).
                const auto window = waitForTitle(QStringLiteral("Marsh Wren"));
                ASSERT_TRUE(window.has_value()) << app.log().toStdString();
                pointInto(*window);
                m_x.key(QStringLiteral("w"), {QStringLiteral("Control_L")});
                ASSERT_TRUE(app.waitForLog("WindowManager::close()")) << app.log().toStdString();
                ASSERT_TRUE(testsupport::waitFor([&] { return testsupport::pixelsOfColour(m_x.grabScreen(), mark) == 0; },
                                            20000));
                screenshot(build + QStringLiteral("02-book-closed"));
            } else if (first) {
                ASSERT_TRUE(staged(QStringLiteral("the catalogue's first fill ended"))) << output.toStdString();
                EXPECT_FALSE(output.contains(QStringLiteral("the catalogue's first fill held"))) << output.toStdString();
            }
            if (first) {
                ASSERT_TRUE(app.waitForLog("Explore flag set to 1")) << app.log().toStdString();
            }
            ASSERT_TRUE(app.waitForLog("library screen shown")) << app.log().toStdString();
            const auto library = waitForLibrary();
            ASSERT_TRUE(library.has_value()) << app.log().toStdString();
            // (The keyboard stays where the search page puts it only once the last session's books are reopened.)
            ASSERT_TRUE(staged(QStringLiteral("last session's books reopen"))) << output.toStdString();

            // A title of the catalogue's own samples.
            pointInto(*library);
            m_x.key(QStringLiteral("f"), {QStringLiteral("Control_L")});
            ASSERT_TRUE(app.waitForLog("search field has the keyboard")) << app.log().toStdString();
            m_x.type(QStringLiteral("formulas"));
            m_x.key(QStringLiteral("Return"));
            ASSERT_TRUE(app.waitForLog("library search shown: 0 titles, 0 books with content, 1 in the catalogue"))
                << app.log().toStdString();
            screenshot(build + (first ? QStringLiteral("03-first-start-search") : QStringLiteral("04-next-start-search")));
            EXPECT_TRUE(app.stop());
        }
    }
}

// With full keyboard access the Search page's field takes the keyboard half
// a second after the page is set up. Tab pressed at once after Find moves the
// keyboard on from the field, and the field leaves it there.
TEST_F(LibrarySearchEndToEnd, TheSearchFieldLeavesTheKeyboardWhereThePersonMovedItAsThePageComes)
{
    apptest::SignedInHome home(QStringLiteral("tab.reader@example.org"));
    ASSERT_TRUE(home.isReady());
    ASSERT_TRUE(apptest::SignedInHome::writeBook(QStringLiteral("Gamma Heron"), home.sideLoadedFolder() + "/heron.epub",
                                                 QColor(40, 90, 200)));
    RunningApplication app(home);
    ASSERT_TRUE(app.waitForLog("library screen shown")) << app.log().toStdString();
    const auto library = waitForLibrary();
    ASSERT_TRUE(library.has_value());
    // The start is over: the reopen pass puts the keyboard on the shelf.
    ASSERT_TRUE(app.waitForLog("last session's books reopened")) << app.log().toStdString();

    pointInto(*library);
    m_x.key(QStringLiteral("f"), {QStringLiteral("Control_L")});
    m_x.key(QStringLiteral("Tab"));
    ASSERT_TRUE(waitForTitle(QStringLiteral("Search")).has_value()) << app.log().toStdString();
    ASSERT_TRUE(app.waitForLog("search field has the keyboard")) << app.log().toStdString();
    testsupport::wait(1500); // proves that the field does not take the keyboard back
    screenshot(QStringLiteral("01-tab-after-find"));
    EXPECT_EQ(app.count("search field has the keyboard"), 1) << app.log().toStdString();
    EXPECT_TRUE(app.log().contains("the search field leaves the keyboard where the person moved it"))
        << app.log().toStdString();
    EXPECT_TRUE(app.stop());
}

TEST_F(LibrarySearchEndToEnd, ASearchIsAmongTheRecentOnesAfterARestart)
{
    apptest::SignedInHome home(QStringLiteral("recent.reader@example.org"));
    ASSERT_TRUE(home.isReady());
    ASSERT_TRUE(apptest::SignedInHome::writeBook(QStringLiteral("Gamma Heron"), home.sideLoadedFolder() + "/heron.epub",
                                                 QColor(40, 90, 200)));
    {
        RunningApplication app(home);
        const auto library = waitForLibrary();
        ASSERT_TRUE(library.has_value()) << app.log().toStdString();
        ASSERT_TRUE(app.waitForLog("last session's books reopened")) << app.log().toStdString();
        pointInto(*library);
        m_x.key(QStringLiteral("f"), {QStringLiteral("Control_L")});
        ASSERT_TRUE(app.waitForLog("search field has the keyboard")) << app.log().toStdString();
        ASSERT_TRUE(app.waitForLog("recent searches: ")) << app.log().toStdString();
        m_x.type(QStringLiteral("heron"));
        m_x.key(QStringLiteral("Return"));
        ASSERT_TRUE(app.waitForLog("library search shown: 1 titles")) << app.log().toStdString();
        EXPECT_TRUE(app.stop());
    }
    RunningApplication app(home);
    const auto library = waitForLibrary();
    ASSERT_TRUE(library.has_value()) << app.log().toStdString();
    ASSERT_TRUE(app.waitForLog("last session's books reopened")) << app.log().toStdString();
    pointInto(*library);
    m_x.key(QStringLiteral("f"), {QStringLiteral("Control_L")});
    ASSERT_TRUE(app.waitForLog("search field has the keyboard")) << app.log().toStdString();
    ASSERT_TRUE(app.waitForLog("recent searches: heron")) << app.log().toStdString();
    // The field's list offers it.
    m_x.key(QStringLiteral("Down"));
    ASSERT_TRUE(app.waitForLog("search drop-down keys: Search for heron")) << app.log().toStdString();
    screenshot(QStringLiteral("21-recent-after-restart"));
    EXPECT_TRUE(app.stop());
}

void LibrarySearchEndToEnd::escapeWithABooksHitsPanelOpenClosesThePanel(bool qml)
{
    const QString build = qml ? QStringLiteral("qml-") : QString();
    apptest::SignedInHome home(QStringLiteral("panel.reader@example.org"));
    ASSERT_TRUE(home.isReady());
    if (qml)
        home.m_environment.insert(QStringLiteral("PAGEMOOR_LIBRARY_SEARCH_QML"), QStringLiteral("1"));
    EpubWriter writer;
    writer.setTitle(QStringLiteral("Marsh Diary"));
    writer.setCoverFile(QStringLiteral("cover.png"), apptest::SignedInHome::coverPng(QColor(190, 20, 30)),
                        QStringLiteral("image/png"));
    EpubSection first(QStringLiteral("c1"), QStringLiteral("First Light"));
    first.body = QStringLiteral("<p>A kestrel hovered over the reeds.</p><p>Then the Kestrel dived.</p>");
    writer.addSection(first);
    const QString book = home.sideLoadedFolder() + QStringLiteral("/marsh.epub");
    ASSERT_TRUE(writer.write(book));
    RunningApplication app(home);
    const auto library = waitForLibrary();
    ASSERT_TRUE(library.has_value()) << app.log().toStdString();
    ASSERT_TRUE(app.waitForLog("content index: 1 of 1 books", 1, 90000)) << app.log().toStdString();
    ASSERT_TRUE(app.waitForLog("last session's books reopened")) << app.log().toStdString();

    // The book is open in a tab, the library's results in front.
    pointInto(*library);
    m_x.key(QStringLiteral("f"), {QStringLiteral("Control_L")});
    ASSERT_TRUE(app.waitForLog("search field has the keyboard")) << app.log().toStdString();
    m_x.type(QStringLiteral("kestrel"));
    m_x.key(QStringLiteral("Return"));
    ASSERT_TRUE(app.waitForLog("library search shown: 0 titles, 1 books with content")) << app.log().toStdString();
    ASSERT_TRUE(app.handOver(book));
    ASSERT_TRUE(app.waitForLog("reading position of ")) << app.log().toStdString();
    pointInto(*library);
    m_x.key(QStringLiteral("L"), {QStringLiteral("Control_L"), QStringLiteral("Shift_L")});
    ASSERT_TRUE(waitForTitle(QStringLiteral("Search")).has_value()) << app.log().toStdString();

    // The book's hits in the panel over the library: the results' row, its
    // cover right of the sidebar, once the screen shows the library again.
    QList<QRect> covers;
    const QRect results(library->left() + 260, library->top(), library->width() - 260, library->height());
    const bool coverShown = testsupport::waitFor(
        [&] {
            const QImage screen = testsupport::settledScreen([&] { return m_x.grabScreen(); });
            covers = testsupport::regionsOf(screen, results, isCrimson, QSize(40, 56));
            return !covers.isEmpty();
        },
        20000);
    if (!coverShown)
        screenshotNow(build + QStringLiteral("21-no-cover"));
    ASSERT_TRUE(coverShown) << "no content result with the book's cover";
    // The row's hits button shows all the book's hits: under the title
    // beside the cover, or (in the QML build) at the row's end.
    screenshot(build + QStringLiteral("21-results-before-the-panel"));
    m_x.click(qml ? QPoint(library->right() - 120, covers.first().top() + 12)
                  : QPoint(covers.first().right() + 80, covers.first().bottom() - 12));
    ASSERT_TRUE(app.waitForLog("library panel shown")) << app.log().toStdString();
    const int dropDowns = app.count(QStringLiteral("search drop-down shown"));
    screenshot(build + QStringLiteral("22-hits-panel"));

    // To the book's tab and back: the panel is still over the library.
    ASSERT_TRUE(app.handOver(book));
    ASSERT_TRUE(app.waitForLog("already created book window for sideloaded-")) << app.log().toStdString();
    ASSERT_TRUE(waitForTitle(QStringLiteral("Marsh Diary")).has_value()) << app.log().toStdString();
    pointInto(*library);
    m_x.key(QStringLiteral("L"), {QStringLiteral("Control_L"), QStringLiteral("Shift_L")});
    ASSERT_TRUE(waitForTitle(QStringLiteral("Search")).has_value()) << app.log().toStdString();
    screenshot(build + QStringLiteral("23-back-with-the-panel"));
    // Nothing of the search box lies over the panel.
    EXPECT_EQ(app.count(QStringLiteral("search drop-down shown")), dropDowns) << app.log().toStdString();

    // Escape closes the panel; the results stay, on the Search page.
    const int beforeSearch = app.count(QStringLiteral("before-search view shown"));
    m_x.key(QStringLiteral("Escape"));
    ASSERT_TRUE(app.waitForLog("library panel closed")) << app.log().toStdString();
    // The results show again where they were, the book's row among them.
    EXPECT_TRUE(testsupport::waitFor(
        [&] {
            const QImage screen = testsupport::settledScreen([&] { return m_x.grabScreen(); });
            return testsupport::regionsOf(screen, results, isCrimson, QSize(40, 56)) == covers;
        },
        20000))
        << "the results behind the panel did not come back as they were";
    EXPECT_EQ(app.count(QStringLiteral("before-search view shown")), beforeSearch) << app.log().toStdString();
    EXPECT_FALSE(app.log().contains(QStringLiteral("search page left"))) << app.log().toStdString();
    EXPECT_TRUE(m_x.windowFrame(QStringLiteral("Search")).has_value());
    screenshot(build + QStringLiteral("24-panel-closed"));
    EXPECT_TRUE(app.stop());
}

TEST_F(LibrarySearchEndToEnd, EscapeWithABooksHitsPanelOpenAfterATabSwitchClosesThePanel)
{
    escapeWithABooksHitsPanelOpenClosesThePanel(false);
}

TEST_F(LibrarySearchEndToEnd, EscapeWithABooksHitsPanelOpenAfterATabSwitchClosesThePanelInTheQmlBuild)
{
    escapeWithABooksHitsPanelOpenClosesThePanel(true);
}
