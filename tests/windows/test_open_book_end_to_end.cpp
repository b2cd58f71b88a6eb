// Every way into a book, in the built application driven with real input on
// the X display the tests run on: a file named on the command line of an
// application that is not running, a file handed over by a second launch, a
// library card, the Open Recent menu, a book link handed over, the Open
// panel's import and the last session reopened. Each ends on the book's first
// page on the screen. The same file handed over again brings its open tab
// forward (nothing is asked or closed); a file that is not there is reported
// as not found. Once a book has opened, and again once Reader Preferences has
// closed over it, the right arrow turns its page with no click first.
#include "StoredSignIn.h"
#include "support/AppProcess.h"
#include "support/EpubWriter.h"
#include "support/ScreenRegions.h"
#include "support/ScreenSettling.h"
#include "support/Waits.h"

#include "tessellor/platform/local/BookFileInfo.h"


#include <algorithm>
#include <iterator>

#include <QProcess>

#include <gtest/gtest.h>

namespace {

using apptest::RunningApplication;

// A book whose first page opens with a block of its own colour, found on the
// screen once that page is drawn; its cover is a plain picture of another.
struct MarkedBook
{
    QString title;
    QColor mark;
    QColor cover;
};

const MarkedBook kCommandLine { QStringLiteral("Command Heron"), QColor(0x1a, 0x9e, 0x3a), QColor(30, 60, 200) };
const MarkedBook kHandedOver { QStringLiteral("Handed Wren"), QColor(0xc8, 0x32, 0x1e), QColor(30, 60, 200) };
const MarkedBook kCard { QStringLiteral("Card Lark"), QColor(0x8a, 0x2b, 0xc8), QColor(230, 170, 20) };
const MarkedBook kLinked { QStringLiteral("Linked Tern"), QColor(0x1e, 0x8c, 0xc8), QColor(30, 60, 200) };
const MarkedBook kPanel { QStringLiteral("Panel Finch"), QColor(0xd2, 0x78, 0x0a), QColor(30, 60, 200) };
const MarkedBook kLate { QStringLiteral("Late Plover"), QColor(0x0a, 0x6e, 0x64), QColor(30, 60, 200) };

// The books of the first run's session, all open when it ended.
const MarkedBook *const kSession[] = { &kCommandLine, &kHandedOver, &kCard, &kLinked, &kPanel };

bool writeMarkedBook(const MarkedBook &book, const QString &path)
{
    testsupport::EpubSection first(QStringLiteral("start"), book.title);
    first.style = QStringLiteral(".mark { height: 220px; background: %1; }").arg(book.mark.name());
    first.body = QStringLiteral("<div class=\"mark\"></div>");
    for (int i = 0; i < 40; ++i)
        first.body += testsupport::EpubWriter::paragraph(
            QStringLiteral("The tide came in over the flats and the birds rose from the reeds, line %1.").arg(i + 1));
    return testsupport::EpubWriter()
        .setTitle(book.title)
        .setCoverFile(QStringLiteral("cover.png"), apptest::SignedInHome::coverPng(book.cover),
                      QStringLiteral("image/png"))
        .addSection(first)
        .addSections(3, 20)
        .write(path);
}

int markPixels(const QImage &screen, const QColor &mark)
{
    return testsupport::pixelsOfColour(screen, mark);
}

class OpenBookEndToEnd : public apptest::AppScreenTest
{
protected:
    // Waits until the book's first page is on the screen, drawn and settled.
    ::testing::AssertionResult firstPageShown(const RunningApplication &app, const MarkedBook &book,
                                              const QString &shot)
    {
        QImage screen;
        if (!testsupport::waitFor([&] { return markPixels(screen = m_x.grabScreen(), book.mark) > 2000; }, 90000)) {
            screenshotNow(shot + QStringLiteral("-missing"));
            return ::testing::AssertionFailure()
                << "the first page of " << book.title.toStdString() << " is not on the screen\n"
                << app.log().toStdString();
        }
        screen = testsupport::settledScreen([&] { return m_x.grabScreen(); });
        if (!screen.save(m_artifacts + "/" + shot + ".png"))
            return ::testing::AssertionFailure() << "the screenshot was not saved";
        if (markPixels(screen, book.mark) <= 2000)
            return ::testing::AssertionFailure() << "the first page of " << book.title.toStdString() << " went";
        return ::testing::AssertionSuccess();
    }

    // The library window, titled with the book of its tab in front or with
    // its page.
    QString mainWindowTitle(const QString &bookTitle)
    {
        return m_x.windowFrame(bookTitle) ? bookTitle : libraryTitle();
    }

    QRect windowOf(const QString &bookTitle)
    {
        std::optional<QRect> frame;
        const bool found = testsupport::waitFor(
            [&] { return (frame = m_x.windowFrame(mainWindowTitle(bookTitle))).has_value(); }, 60000);
        return found ? *frame : QRect();
    }

    // Presses `keys` (X names) one after the other.
    void press(const QStringList &keys)
    {
        for (const QString &key : keys)
            m_x.key(key);
    }

    // The book id the library gives a side-loaded file: from its content.
    static QString sideLoadedId(const QString &path)
    {
        const auto digest = tessellor::sha256OfFile(path);
        return digest ? QStringLiteral("sideloaded-") + digest->left(24) : QString();
    }
};

TEST_F(OpenBookEndToEnd, EveryWayInEndsOnTheFirstPage)
{
    apptest::SignedInHome home(QStringLiteral("roads@example.org"));
    ASSERT_TRUE(home.isReady());
    ASSERT_TRUE(writeMarkedBook(kCard, home.sideLoadedFolder() + "/card-lark.epub"));
    ASSERT_TRUE(writeMarkedBook(kLinked, home.sideLoadedFolder() + "/linked-tern.epub"));
    const QString commandLineFile = home.path(QStringLiteral("command-heron.epub"));
    const QString handedFile = home.path(QStringLiteral("handed-wren.epub"));
    const QString panelFile = home.path(QStringLiteral("panel-finch.epub"));
    ASSERT_TRUE(writeMarkedBook(kCommandLine, commandLineFile));
    ASSERT_TRUE(writeMarkedBook(kHandedOver, handedFile));
    ASSERT_TRUE(writeMarkedBook(kPanel, panelFile));
    const QString linkedId = sideLoadedId(home.sideLoadedFolder() + "/linked-tern.epub");
    ASSERT_FALSE(linkedId.isEmpty());

    {
        // The command line of an application that is not running yet.
        RunningApplication app(home, { commandLineFile });
        ASSERT_TRUE(firstPageShown(app, kCommandLine, QStringLiteral("01-command-line")));
        const QRect window = windowOf(kCommandLine.title);
        ASSERT_FALSE(window.isNull());

        // The same file again, from a second launch: its tab comes forward;
        // nothing is asked, closed or opened anew.
        const int created = app.count(QStringLiteral("creating book window"));
        ASSERT_TRUE(app.handOver(commandLineFile));
        ASSERT_TRUE(app.waitForLog(QStringLiteral("already created book window for sideloaded-")))
            << app.log().toStdString();
        EXPECT_TRUE(app.log().contains(QStringLiteral("command-heron.epub is in the library already")));
        EXPECT_EQ(app.count(QStringLiteral("creating book window")), created + 1) << app.log().toStdString();
        EXPECT_FALSE(app.log().contains(QStringLiteral("askQuestion: Import book"))) << app.log().toStdString();
        EXPECT_FALSE(app.log().contains(QStringLiteral("WindowManager::close()"))) << app.log().toStdString();
        ASSERT_TRUE(firstPageShown(app, kCommandLine, QStringLiteral("02-same-file-again")));

        // A file that is not there is reported as not found.
        const int windows = m_x.viewableWindows();
        ASSERT_TRUE(app.handOver(home.path(QStringLiteral("missing.epub"))));
        ASSERT_TRUE(app.waitForLog(QStringLiteral("askQuestion: Import Book"))) << app.log().toStdString();
        EXPECT_TRUE(app.log().contains(QStringLiteral("'missing.epub' - not found"))) << app.log().toStdString();
        EXPECT_FALSE(app.log().contains(QStringLiteral("not an EPUB book"))) << app.log().toStdString();
        screenshot(QStringLiteral("03-not-found"));
        pointInto(window);
        m_x.key(QStringLiteral("Return"));
        ASSERT_TRUE(testsupport::waitFor([&] { return m_x.viewableWindows() <= windows; }, 20000)) << "the summary stays";

        // A file handed over by a second launch.
        ASSERT_TRUE(app.handOver(handedFile));
        ASSERT_TRUE(firstPageShown(app, kHandedOver, QStringLiteral("04-handed-over")));

        // A library card.
        const auto card = showCard(window, [](const QColor &pixel) { return apptest::alike(pixel, kCard.cover); });
        ASSERT_TRUE(card.has_value());
        m_x.click(card->center());
        ASSERT_TRUE(firstPageShown(app, kCard, QStringLiteral("05-library-card")));

        // Open Recent: the card's book, closed, is the menu's first book.
        pointInto(window);
        m_x.key(QStringLiteral("w"), { QStringLiteral("Control_L") });
        ASSERT_TRUE(app.waitForLog(QStringLiteral("WindowManager::close()"))) << app.log().toStdString();
        ASSERT_TRUE(testsupport::waitFor([&] { return markPixels(m_x.grabScreen(), kCard.mark) == 0; }, 20000));
        ASSERT_TRUE(menuOpens([&] { m_x.key(QStringLiteral("f"), { QStringLiteral("Alt_L") }); }));
        ASSERT_TRUE(menuOpens([&] { press({ QStringLiteral("Down"), QStringLiteral("Right") }); }));
        screenshot(QStringLiteral("06-open-recent"));
        m_x.key(QStringLiteral("Return"));
        ASSERT_TRUE(app.waitForLog(QStringLiteral("from recentMenu"))) << app.log().toStdString();
        ASSERT_TRUE(firstPageShown(app, kCard, QStringLiteral("07-recent-menu")));

        // A book link handed over.
        ASSERT_TRUE(app.handOver(QStringLiteral("fqk://") + linkedId));
        ASSERT_TRUE(firstPageShown(app, kLinked, QStringLiteral("08-book-link")));

        // The Open panel (Ctrl+O): the file's name typed, Return.
        pointInto(window);
        m_x.key(QStringLiteral("o"), { QStringLiteral("Control_L") });
        ASSERT_TRUE(waitForWindow(QStringLiteral("Open")).has_value()) << app.log().toStdString();
        ASSERT_TRUE(waitForKeyboard(QStringLiteral("Open")));
        m_x.type(panelFile);
        m_x.key(QStringLiteral("Return"));
        ASSERT_TRUE(app.waitForLog(QStringLiteral("from openPanel"))) << app.log().toStdString();
        ASSERT_TRUE(firstPageShown(app, kPanel, QStringLiteral("09-open-panel")));
        EXPECT_TRUE(app.stop());
    }

    // The last session: its five books reopen, the one in front at its first
    // page; a book named on the command line of that start opens after them.
    const QString lateFile = home.path(QStringLiteral("late-plover.epub"));
    ASSERT_TRUE(writeMarkedBook(kLate, lateFile));
    RunningApplication again(home, { lateFile });
    ASSERT_TRUE(again.waitForLog(QStringLiteral("from reopenSession"), 5, 60000)) << again.log().toStdString();
    QImage screen;
    const auto anyFirstPage = [&] {
        screen = m_x.grabScreen();
        return std::any_of(std::begin(kSession), std::end(kSession),
                           [&](const MarkedBook *book) { return markPixels(screen, book->mark) > 2000; });
    };
    ASSERT_TRUE(firstPageShown(again, kLate, QStringLiteral("10-command-line-after-the-last-session")));
    const QString log = again.log();
    EXPECT_LT(log.lastIndexOf(QStringLiteral("from reopenSession")), log.indexOf(QStringLiteral("openPendingUrls")))
        << log.toStdString();
    // Its tab closed, a book of the last session is in front.
    pointInto(windowOf(kLate.title));
    m_x.key(QStringLiteral("w"), { QStringLiteral("Control_L") });
    ASSERT_TRUE(testsupport::waitFor(anyFirstPage, 90000)) << again.log().toStdString();
    screenshot(QStringLiteral("11-last-session"));
    EXPECT_TRUE(again.stop());
}

TEST_F(OpenBookEndToEnd, ABookLinkOnTheCommandLineOpensOnceTheStoredSessionIsBack)
{
    apptest::SignedInHome home(QStringLiteral("linked@example.org"));
    ASSERT_TRUE(home.isReady());
    ASSERT_TRUE(writeMarkedBook(kLinked, home.sideLoadedFolder() + "/linked-tern.epub"));
    const QString linkedId = sideLoadedId(home.sideLoadedFolder() + "/linked-tern.epub");
    ASSERT_FALSE(linkedId.isEmpty());
    RunningApplication app(home, { QStringLiteral("fqk://") + linkedId });
    ASSERT_TRUE(firstPageShown(app, kLinked, QStringLiteral("12-book-link-at-start")));
    EXPECT_FALSE(app.log().contains(QStringLiteral("Sign in first"))) << app.log().toStdString();
    EXPECT_TRUE(app.stop());
}

TEST_F(OpenBookEndToEnd, TheRightArrowTurnsThePageOnceOpenAndOnceReaderPreferencesClosed)
{
    apptest::SignedInHome home(QStringLiteral("keys.roads@example.org"));
    ASSERT_TRUE(home.isReady());
    const QString file = home.path(QStringLiteral("command-heron.epub"));
    ASSERT_TRUE(writeMarkedBook(kCommandLine, file));
    const QString id = sideLoadedId(file);
    RunningApplication app(home, { file });
    ASSERT_TRUE(firstPageShown(app, kCommandLine, QStringLiteral("01-opened")));
    const QRect window = windowOf(kCommandLine.title);
    ASSERT_FALSE(window.isNull());
    // The reader has settled on its first page: it stored that place.
    ASSERT_TRUE(testsupport::waitFor([&] { return !storedPlaces(app, id).isEmpty(); }, 30000)) << app.log().toStdString();

    // Right, with no click on the page first.
    pointInto(window);
    int stored = int(storedPlaces(app, id).size());
    m_x.key(QStringLiteral("Right"));
    ASSERT_TRUE(testsupport::waitFor([&] { return markPixels(m_x.grabScreen(), kCommandLine.mark) == 0; }, 20000))
        << "Right did not turn the page of the book just opened\n" << app.log().toStdString();
    ASSERT_TRUE(testsupport::waitFor([&] { return storedPlaces(app, id).size() > stored; }, 20000)) << app.log().toStdString();
    screenshot(QStringLiteral("02-turned"));

    // Reader Preferences (Ctrl+Shift+P) opens over the book and closes with Escape.
    const int sheets = app.count(QStringLiteral("reader command: Reader Preferences"));
    m_x.key(QStringLiteral("p"), { QStringLiteral("Control_L"), QStringLiteral("Shift_L") });
    ASSERT_TRUE(app.waitForLog(QStringLiteral("reader command: Reader Preferences"), sheets + 1))
        << app.log().toStdString();
    const auto sheet = waitForWindow(QStringLiteral("Reader Preferences"));
    ASSERT_TRUE(sheet.has_value());
    screenshot(QStringLiteral("03-preferences"));
    // A click on its empty foot gives it the keyboard (no window manager here
    // does that when it opens); Escape closes it.
    m_x.click(QPoint(sheet->center().x(), sheet->bottom() - 8));
    ASSERT_TRUE(waitForKeyboard(QStringLiteral("Reader Preferences")));
    m_x.key(QStringLiteral("Escape"));
    ASSERT_TRUE(waitWindowGone(QStringLiteral("Reader Preferences")));
    // The reader's window has the keyboard again, and the screen has settled.
    ASSERT_TRUE(waitForKeyboard(mainWindowTitle(kCommandLine.title)))
        << "the reader's window did not get the keyboard back (the keyboard is with " << m_x.focusWindow()
        << ", the window is " << m_x.windowId(mainWindowTitle(kCommandLine.title)) << ")\n"
        << app.log().right(6000).toStdString();
    pointInto(window);
    screenshot(QStringLiteral("04-preferences-closed"));

    // Right again, with no click: the page turns.
    stored = int(storedPlaces(app, id).size());
    const QString before = storedPlaces(app, id).last();
    m_x.key(QStringLiteral("Right"));
    ASSERT_TRUE(testsupport::waitFor([&] { return storedPlaces(app, id).size() > stored && storedPlaces(app, id).last() != before; }, 20000))
        << "Right did not turn the page once Reader Preferences closed\n" << app.log().toStdString();
    screenshot(QStringLiteral("05-turned-again"));
    EXPECT_TRUE(app.stop());
}

// Twenty books named at once on the command line of an application that is
// not running all come in (the page list of each points into all its
// sections, so that each one's parse reads them all, the twenty side by
// side), and each of them opens: handed over again by a second launch, it
// shows its first page and stores its place.
TEST_F(OpenBookEndToEnd, TwentyBooksNamedAtOnceAllComeInAndEachOpens)
{
    apptest::SignedInHome home(QStringLiteral("twenty.roads@example.org"));
    ASSERT_TRUE(home.isReady());
    QStringList files;
    for (int i = 1; i <= 20; ++i) {
        const QString file = home.path(QStringLiteral("moor-%1.epub").arg(i));
        ASSERT_TRUE(testsupport::EpubWriter()
                        .setTitle(QStringLiteral("Moor Book %1").arg(i))
                        .setIdentifier(QStringLiteral("urn:pagemoor:moor-book-%1").arg(i))
                        .addSections(4, 6)
                        .setPageCount(12)
                        .write(file));
        files << file;
    }
    RunningApplication app(home, files);
    ASSERT_TRUE(app.waitForLog(QStringLiteral(".epub as sideloaded-"), 20, 180000)) << app.log().toStdString();
    for (int i = 0; i < files.size(); ++i) {
        SCOPED_TRACE(files.at(i).toStdString());
        const QString id = sideLoadedId(files.at(i));
        if (storedPlaces(app, id).isEmpty()) {
            QProcess second;
            second.setProcessEnvironment(home.m_environment);
            second.start(QStringLiteral(PAGEMOOR_APP_PATH), { files.at(i) });
            ASSERT_TRUE(second.waitForFinished(30000));
            EXPECT_EQ(second.exitCode(), 0);
        }
        ASSERT_TRUE(testsupport::waitFor([&] { return !storedPlaces(app, id).isEmpty(); }, 90000))
            << "Moor Book " << i + 1 << " did not open\n" << app.log().toStdString();
    }
    screenshot(QStringLiteral("06-twenty-books-opened"));
    EXPECT_TRUE(app.stop());
}

} // namespace

// Right on the last page of a section shows the next one, made ahead under
// it while the reader was on that page, and the book opens there again in the
// next start of the application.
TEST_F(OpenBookEndToEnd, RightOnASectionsLastPageShowsTheNextSectionAndTheBookReopensThere)
{
    apptest::SignedInHome home(QStringLiteral("next.section@example.org"));
    ASSERT_TRUE(home.isReady());
    // The stage marks tell which road the turn took.
    home.m_environment.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("tessellor.stages.debug=true"));
    const MarkedBook book { QStringLiteral("Short Stint"), QColor(0x1a, 0x9e, 0x3a), QColor(30, 60, 200) };
    const QColor nextMark(0x7a, 0x1e, 0xb4);
    // A first section of a few screens, the next opening with a block of another colour.
    testsupport::EpubSection first(QStringLiteral("start"), book.title);
    first.style = QStringLiteral(".mark { height: 220px; background: %1; }").arg(book.mark.name());
    first.body = QStringLiteral("<div class=\"mark\"></div>");
    for (int i = 0; i < 12; ++i)
        first.body += testsupport::EpubWriter::paragraph(
            QStringLiteral("The stint ran along the shore ahead of the tide, line %1.").arg(i + 1));
    testsupport::EpubSection next(QStringLiteral("next"), QStringLiteral("The Shore"));
    next.style = QStringLiteral(".next { height: 220px; background: %1; }").arg(nextMark.name());
    next.body = QStringLiteral("<div class=\"next\"></div>");
    for (int i = 0; i < 30; ++i)
        next.body += testsupport::EpubWriter::paragraph(
            QStringLiteral("The water drew back from the sand and the birds followed it, line %1.").arg(i + 1));
    const QString file = home.path(QStringLiteral("short-stint.epub"));
    ASSERT_TRUE(testsupport::EpubWriter()
                    .setTitle(book.title)
                    .setCoverFile(QStringLiteral("cover.png"), apptest::SignedInHome::coverPng(book.cover),
                                  QStringLiteral("image/png"))
                    .addSection(first)
                    .addSection(next)
                    .addSections(1, 20)
                    .write(file));
    const QString id = sideLoadedId(file);
    const auto nextShown = [&] {
        const QImage screen = m_x.grabScreen();
        return markPixels(screen, nextMark) > 2000 && markPixels(screen, book.mark) == 0;
    };

    QString place;
    {
        // The stage marks come on the application's error output.
        RunningApplication app(home, { file }, QProcess::MergedChannels);
        const auto marks = [&](const QString &mark) { return int(app.output().count(mark)); };
        const auto marked = [&](const QString &mark) {
            return testsupport::waitFor([&] { return marks(mark) > 0; }, 30000);
        };
        ASSERT_TRUE(firstPageShown(app, book, QStringLiteral("ahead-01-opened")));
        const QRect window = windowOf(book.title);
        ASSERT_FALSE(window.isNull());
        ASSERT_TRUE(testsupport::waitFor([&] { return !storedPlaces(app, id).isEmpty(); }, 30000)) << app.log().toStdString();
        // Right to the first section's last screen, where the next is made ahead.
        pointInto(window);
        const QString atTheEnd = QStringLiteral("(the next section to be made ahead)");
        ASSERT_TRUE(marked(QStringLiteral("place reported: "))) << app.output().toStdString();
        for (int turns = 0; marks(atTheEnd) == 0; ++turns) {
            ASSERT_LT(turns, 10) << app.output().toStdString();
            const int reported = marks(QStringLiteral("place reported: "));
            m_x.key(QStringLiteral("Right"));
            ASSERT_TRUE(testsupport::waitFor([&] { return marks(QStringLiteral("place reported: ")) > reported; }, 20000))
                << app.output().toStdString();
        }
        ASSERT_TRUE(marked(QStringLiteral("made ahead laid out"))) << app.output().toStdString();
        const QString before = storedPlaces(app, id).last();
        m_x.key(QStringLiteral("Right"));
        ASSERT_TRUE(testsupport::waitFor(nextShown, 20000)) << app.log().toStdString();
        screenshot(QStringLiteral("ahead-02-next-section"));
        EXPECT_TRUE(marked(QStringLiteral("made ahead: swapped in"))) << app.output().toStdString();
        ASSERT_TRUE(testsupport::waitFor(
            [&] { return !storedPlaces(app, id).isEmpty() && storedPlaces(app, id).last() != before; }, 20000))
            << app.log().toStdString();
        place = storedPlaces(app, id).last();
        EXPECT_TRUE(app.stop());
    }

    // Started again, the application opens the book where it was left.
    RunningApplication again(home, { file });
    ASSERT_TRUE(testsupport::waitFor(nextShown, 90000)) << again.log().toStdString();
    screenshot(QStringLiteral("ahead-03-reopened"));
    const QStringList stored = storedPlaces(again, id);
    if (!stored.isEmpty()) {
        EXPECT_EQ(stored.last(), place);
    }
    EXPECT_TRUE(again.stop());
}
