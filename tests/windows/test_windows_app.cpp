// The built application driven as a person drives it, on the X display the
// tests run on: books open from their cards in the library as tabs, a tab
// moves into a window of its own and the windows merge again; the books and
// the window frames come back after the application was ended with SIGTERM;
// book files come in by the Open panel, by drag and drop and from a second
// launch, and the library shows while a file is dragged over it that it
// will take it; the Recent and Favorites submenus open their books.
#include "StoredSignIn.h"
#include "support/AppProcess.h"
#include "support/EpubWriter.h"
#include "support/RuntimeFolder.h"
#include "support/ScreenSettling.h"
#include "support/TestArtifacts.h"
#include "support/Waits.h"

#include <QDir>
#include <QDirIterator>
#include <QDrag>
#include <QGuiApplication>
#include <QFile>
#include <QMimeData>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QApplication>
#include <QWidget>

#include <gtest/gtest.h>
#include <unistd.h>

namespace {

// The covers of the two books of the library: a person tells the cards
// apart by them, and so does the test.
const QColor alphaCover(200, 30, 40);
const QColor betaCover(30, 140, 60);

bool isAlphaCover(const QColor &color)
{
    return apptest::alike(color, alphaCover);
}

bool isBetaCover(const QColor &color)
{
    return apptest::alike(color, betaCover);
}

// A home of its own for the application: a signed-in account and two books
// in the side-loaded folder.
class ApplicationHome : public apptest::SignedInHome
{
public:
    explicit ApplicationHome(const QStringList &settings = {})
        : apptest::SignedInHome(QStringLiteral("reader@example.org"), settings)
    {
        m_booksWritten = writeBook("Alpha Quokka", sideLoadedFolder() + "/quokka-alpha.epub", alphaCover)
            && writeBook("Beta Quokka", sideLoadedFolder() + "/quokka-beta.epub", betaCover);
    }

    bool isReady() const { return apptest::SignedInHome::isReady() && m_booksWritten; }

private:
    bool m_booksWritten = false;
};

using apptest::RunningApplication;

class WindowsApp : public apptest::AppScreenTest
{
protected:
    // The application's windows are up and the library has listed its books.
    QRect startedLibrary(RunningApplication &app, int books = 2)
    {
        EXPECT_TRUE(app.waitForLog("startLibrary()")) << app.log().toStdString();
        const QRegularExpression listed(QStringLiteral("library books: (\\d+)"));
        EXPECT_TRUE(testsupport::waitFor(
            [&] {
                auto matches = listed.globalMatch(app.log());
                int most = 0;
                while (matches.hasNext())
                    most = std::max(most, matches.next().captured(1).toInt());
                return most >= books;
            },
            60000))
            << app.log().toStdString();
        // The window has its working size and place once its screen is shown;
        // it opens on Home, and the books' cards are in My Library.
        EXPECT_TRUE(app.waitForLog("library screen shown")) << app.log().toStdString();
        const auto frame = waitForLibrary();
        EXPECT_TRUE(frame.has_value());
        if (frame)
            EXPECT_TRUE(showLibraryPage(*frame, QStringLiteral("My Library")));
        return frame.value_or(QRect());
    }

    // The `count`th book view shows its book; only then do further keys go
    // to the window (the window's first book view takes the keyboard from it
    // while it sets up, under an X server without a window manager).
    void waitForReader(RunningApplication &app, int count)
    {
        ASSERT_TRUE(app.waitForLog("reading position of sideloaded-", count)) << app.log().toStdString();
    }

    // A file dragged from another program: its window at the screen's top
    // left (over the library's corner), the button pressed there, the drag
    // made. `offered` follows the library's answer to each position of the
    // drag over it; the drag runs once `drag->exec()` is called.
    struct FileDrag
    {
        QWidget source;
        QDrag *drag = nullptr;
        std::optional<Qt::DropAction> offered;
        const QPoint start { 60, 60 };
    };

    ::testing::AssertionResult startFileDrag(FileDrag &file, const QString &path)
    {
        file.source.setWindowTitle(QStringLiteral("drag source"));
        file.source.setGeometry(0, 0, 120, 120);
        file.source.show();
        if (!QTest::qWaitForWindowExposed(&file.source))
            return ::testing::AssertionFailure() << "the drag's source window does not show";
        m_x.moveTo(file.start);
        m_x.press(1);
        // The drag starts from the press, once this program has it.
        if (!testsupport::waitFor([] { return QGuiApplication::mouseButtons().testFlag(Qt::LeftButton); }))
            return ::testing::AssertionFailure() << "the press did not come";
        file.drag = new QDrag(&file.source);
        auto *data = new QMimeData;
        data->setUrls({ QUrl::fromLocalFile(path) });
        file.drag->setMimeData(data);
        QObject::connect(file.drag, &QDrag::actionChanged, &file.source,
                         [&file](Qt::DropAction action) { file.offered = action; });
        return ::testing::AssertionSuccess();
    }

    // A click on the menu bar's File menu (second from the left, under the
    // window's top edge); its items are then chosen with the keys.
    ::testing::AssertionResult openFileMenu(const QRect &library)
    {
        return menuOpens([&] { m_x.click(library.topLeft() + QPoint(92, 10)); });
    }
};

bool nearFrame(const QRect &a, const QRect &b)
{
    return std::abs(a.x() - b.x()) <= 2 && std::abs(a.y() - b.y()) <= 2 && std::abs(a.width() - b.width()) <= 2
        && std::abs(a.height() - b.height()) <= 2;
}

TEST_F(WindowsApp, TabsMoveIntoWindowsMergeAndComeBackAfterSigterm)
{
    ApplicationHome home;
    ASSERT_TRUE(home.isReady());
    QRect library;
    QRect moved(260, 180, 700, 520);
    {
        RunningApplication app(home);
        library = startedLibrary(app);
        // The library window is titled by its tab in front: its page, or a book.
        const unsigned long libraryWindow = libraryWindowId();
        ASSERT_NE(libraryWindow, 0ul);
        const auto ownWindow = [&](const QString &title) {
            const unsigned long window = m_x.windowId(title);
            return window && window != libraryWindow;
        };

        // The cards show the books' own covers.
        ASSERT_TRUE(showCard(library, isAlphaCover).has_value()) << app.log().toStdString();
        ASSERT_TRUE(showCard(library, isBetaCover).has_value()) << app.log().toStdString();
        screenshot(QStringLiteral("0-cards"));
        openFromCard(library, isAlphaCover);
        ASSERT_TRUE(app.waitForLog("open request: book sideloaded-")) << app.log().toStdString();
        ASSERT_TRUE(app.waitForLog("WindowManager::internalOpenBook - FQID: sideloaded-")) << app.log().toStdString();
        waitForReader(app, 1);
        openFromCard(library, isBetaCover);
        ASSERT_TRUE(app.waitForLog("WindowManager::internalOpenBook - FQID: sideloaded-", 2))
            << app.log().toStdString();
        waitForReader(app, 2);
        // Both are tabs of the library window: no window of their own.
        EXPECT_FALSE(ownWindow(QStringLiteral("Beta Quokka")));
        EXPECT_FALSE(ownWindow(QStringLiteral("Alpha Quokka")));
        screenshot(QStringLiteral("1-two-tabs"));

        // The tab in front (Beta Quokka) moves into a window of its own.
        pointInto(library);
        m_x.key(QStringLiteral("N"), { QStringLiteral("Control_L"), QStringLiteral("Shift_L") });
        ASSERT_TRUE(testsupport::waitFor([&] { return ownWindow(QStringLiteral("Beta Quokka")); }, 30000))
            << app.log().toStdString();
        const auto own = m_x.frameOf(m_x.windowId(QStringLiteral("Beta Quokka")));
        ASSERT_TRUE(own.has_value()) << app.log().toStdString();
        EXPECT_TRUE(app.waitForLog("moved a tab to a new window: sideloaded-"));
        screenshot(QStringLiteral("2-own-window"));
        // The window of its own has the menu bar, whose Book menu acts on its book.
        pointInto(*own);
        const auto bookMenu = chooseMenuItem(app, [&] { m_x.key(QStringLiteral("b"), { QStringLiteral("Alt_L") }); },
                                             QStringLiteral("Add to Favorites"), true);
        screenshot(QStringLiteral("2-own-window-book-menu"));
        ASSERT_TRUE(bookMenu) << app.log().toStdString();
        // Its book: the one moved into the window.
        const QString movedOut = lastLogged(app, QStringLiteral("moved a tab to a new window: "));
        ASSERT_TRUE(app.waitForLog(QStringLiteral("book menu of the reader in front: Add to Favorites for ") + movedOut))
            << app.log().toStdString();

        // Merge All Windows from that window: the book is a tab of the library window again.
        pointInto(*own);
        m_x.key(QStringLiteral("M"), { QStringLiteral("Control_L"), QStringLiteral("Shift_L") });
        ASSERT_TRUE(testsupport::waitFor([&] { return !ownWindow(QStringLiteral("Beta Quokka")); }, 20000))
            << app.log().toStdString();
        EXPECT_TRUE(app.waitForLog("merged all windows"));
        screenshot(QStringLiteral("3-merged"));

        // Moved out again and placed by the window manager: its frame is kept.
        pointInto(library);
        m_x.key(QStringLiteral("N"), { QStringLiteral("Control_L"), QStringLiteral("Shift_L") });
        ASSERT_TRUE(testsupport::waitFor([&] { return ownWindow(QStringLiteral("Beta Quokka")); }, 30000));
        m_x.moveResizeWindow(m_x.windowId(QStringLiteral("Beta Quokka")), moved);
        EXPECT_TRUE(app.waitForLog(QStringLiteral("saved the frame of sideloaded-")));
        library = m_x.frameOf(libraryWindow).value_or(QRect());

        // SIGTERM ends it at once, without the quit question, state saved.
        app.terminate();
        ASSERT_TRUE(app.m_process.waitForFinished(15000)) << "still running 15 s after SIGTERM";
        EXPECT_EQ(app.m_process.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(app.m_process.exitCode(), 0);
        const QString log = app.log();
        EXPECT_TRUE(log.contains("quitting at once"));
        EXPECT_TRUE(log.contains("applicationWillTerminate - cleanly"));
        EXPECT_FALSE(log.contains("Are you sure you want to quit?"));
        QSettings settings(home.m_environment.value("XDG_CONFIG_HOME") + "/Pagemoor/Pagemoor.conf",
                           QSettings::IniFormat);
        EXPECT_FALSE(settings.value("AppDirtyExit", true).toBool());
    }
    {
        // Started again: both books are back, Beta Quokka in its own window where it was left.
        RunningApplication app(home);
        startedLibrary(app);
        const unsigned long libraryWindow = libraryWindowId();
        ASSERT_NE(libraryWindow, 0ul);
        ASSERT_TRUE(app.waitForLog("open request: book sideloaded-", 2)) << app.log().toStdString();
        EXPECT_EQ(app.count("from reopenSession"), 2) << app.log().toStdString();
        ASSERT_TRUE(testsupport::waitFor([&] {
            const unsigned long window = m_x.windowId(QStringLiteral("Beta Quokka"));
            return window && window != libraryWindow;
        }, 30000)) << app.log().toStdString();
        const auto beta = m_x.frameOf(m_x.windowId(QStringLiteral("Beta Quokka")));
        ASSERT_TRUE(beta.has_value()) << app.log().toStdString();
        EXPECT_TRUE(nearFrame(*beta, moved)) << beta->x() << "," << beta->y() << " " << beta->width() << "x"
                                        << beta->height();
        const auto again = m_x.frameOf(libraryWindow);
        ASSERT_TRUE(again.has_value());
        EXPECT_TRUE(nearFrame(*again, library));
        const unsigned long alpha = m_x.windowId(QStringLiteral("Alpha Quokka"));
        EXPECT_TRUE(!alpha || alpha == libraryWindow) << "Alpha is a tab again";
        screenshot(QStringLiteral("4-restored"));
        app.terminate();
        EXPECT_TRUE(app.m_process.waitForFinished(15000));
    }
}

TEST_F(WindowsApp, BookFilesComeInByOpenPanelDropAndSecondLaunch)
{
    ApplicationHome home;
    ASSERT_TRUE(home.isReady());
    RunningApplication app(home);
    const QRect library = startedLibrary(app);

    // A second launch hands its file over; one book imported opens at once.
    const QString gamma = home.path("Gamma Quokka.epub");
    ASSERT_TRUE(ApplicationHome::writeBook("Gamma Quokka", gamma));
    QProcess second;
    second.setProcessEnvironment(home.m_environment);
    second.start(QStringLiteral(PAGEMOOR_APP_PATH), { gamma });
    ASSERT_TRUE(second.waitForFinished(20000));
    EXPECT_EQ(second.exitCode(), 0);
    ASSERT_TRUE(app.waitForLog("imported Gamma Quokka.epub as sideloaded-")) << app.log().toStdString();
    EXPECT_TRUE(app.waitForLog("from importedBook")) << app.log().toStdString();
    waitForReader(app, 1);
    EXPECT_TRUE(QFile::exists(home.sideLoadedFolder() + "/Gamma Quokka.epub"));
    EXPECT_TRUE(QFile::exists(gamma)) << "the handed-over file stays where it was";

    // The Open panel: Ctrl+O, the file's path, Return.
    const QString delta = home.path("Delta Quokka.epub");
    ASSERT_TRUE(ApplicationHome::writeBook("Delta Quokka", delta));
    pointInto(library);
    m_x.key(QStringLiteral("o"), { QStringLiteral("Control_L") });
    const auto panel = waitForWindow(QStringLiteral("Open"));
    ASSERT_TRUE(panel.has_value()) << app.log().toStdString();
    pointInto(*panel);
    // Typed once the panel has the keyboard: the reader that just opened can hold it a while.
    ASSERT_TRUE(waitForKeyboard(QStringLiteral("Open"))) << app.log().toStdString();
    screenshot(QStringLiteral("1-open-panel"));
    m_x.type(delta);
    m_x.key(QStringLiteral("Return"));
    EXPECT_TRUE(app.waitForLog("open request: 1 files from openPanel")) << app.log().toStdString();
    EXPECT_TRUE(app.waitForLog("imported Delta Quokka.epub as sideloaded-")) << app.log().toStdString();

    // The imported book has opened in its tab; the library comes to the front again.
    ASSERT_TRUE(app.waitForLog("from importedBook", 2)) << app.log().toStdString();
    waitForReader(app, 2);

    // Drag and drop: a file dragged from another program onto the library.
    const QString epsilon = home.path("Epsilon Quokka.epub");
    ASSERT_TRUE(ApplicationHome::writeBook("Epsilon Quokka", epsilon));
    ASSERT_TRUE(showLibraryPage(library, QStringLiteral("My Library")));
    // The shelf is in front again before anything is dragged onto it.
    ASSERT_EQ(waitForCovers(library, isAlphaCover).size(), 1) << app.log().toStdString();
    FileDrag file;
    ASSERT_TRUE(startFileDrag(file, epsilon));
    // The button is let go once the library has said it takes the file: let
    // go before, the drag is cancelled with nothing dropped.
    const QPoint target = library.center();
    bool taken = false;
    // Runs as soon as the drag runs: the pointer travels to the library window and lets go.
    QTimer::singleShot(0, &file.source, [&] {
        for (int step = 1; step <= 10; ++step) {
            m_x.moveTo(file.start + (target - file.start) * step / 10);
            QCoreApplication::processEvents();
        }
        m_x.moveTo(target + QPoint(3, 3));
        taken = testsupport::waitFor([&] { return file.offered == Qt::CopyAction; }, 30000);
        screenshot(QStringLiteral("2-dragging"));
        m_x.release(1);
    });
    file.drag->exec(Qt::CopyAction);
    ASSERT_TRUE(taken) << "the library did not take the dragged file\n" << app.log().toStdString();
    EXPECT_TRUE(app.waitForLog("open request: 1 files from dragAndDrop")) << app.log().toStdString();
    EXPECT_TRUE(app.waitForLog("imported Epsilon Quokka.epub as sideloaded-")) << app.log().toStdString();
    screenshot(QStringLiteral("3-imported"));

    app.terminate();
    EXPECT_TRUE(app.m_process.waitForFinished(15000));
}

// While a book file is dragged over the library, the library shows that it
// will take it: the whole window shows at 30 % over its light ground (the red
// cover turns pink) inside a grey outline. Dragged off again, or dropped, the
// library looks as before.
TEST_F(WindowsApp, ABookFileDraggedOverTheLibraryPalesItUntilItLeavesOrIsDropped)
{
    ApplicationHome home;
    ASSERT_TRUE(home.isReady());
    RunningApplication app(home);
    const QRect library = startedLibrary(app);
    const QList<QRect> alpha = waitForCovers(library, isAlphaCover);
    ASSERT_EQ(alpha.size(), 1) << app.log().toStdString();
    const QString epsilon = home.path("Epsilon Quokka.epub");
    ASSERT_TRUE(ApplicationHome::writeBook("Epsilon Quokka", epsilon));

    // Where the look shows: the cover's middle, and the window's left edge
    // halfway down (the outline lies along the edges, under the shelf's
    // light ground otherwise).
    const QPoint onCover = alpha.first().center();
    const QPoint onEdge(library.left() + 4, library.center().y());
    const QImage before = m_x.grabScreen();
    const QColor ground = before.pixelColor(onEdge);
    const auto mix = [](const QColor &shown, const QColor &behind) {
        return QColor::fromRgbF(shown.redF() * 0.3 + behind.redF() * 0.7, shown.greenF() * 0.3 + behind.greenF() * 0.7,
                                shown.blueF() * 0.3 + behind.blueF() * 0.7);
    };
    const QColor paleCover = mix(alphaCover, ground);
    const QColor outline = mix(QColor(0x75, 0x75, 0x75), ground);
    const auto close = [](const QColor &a, const QColor &b) {
        return std::abs(a.red() - b.red()) < 14 && std::abs(a.green() - b.green()) < 14
            && std::abs(a.blue() - b.blue()) < 14;
    };
    ASSERT_FALSE(close(ground, outline)) << ground.name().toStdString();
    const auto looksReceiving = [&](bool receiving) {
        const QImage screen = m_x.grabScreen();
        if (receiving)
            return close(screen.pixelColor(onCover), paleCover) && close(screen.pixelColor(onEdge), outline);
        return isAlphaCover(screen.pixelColor(onCover)) && close(screen.pixelColor(onEdge), ground);
    };

    FileDrag file;
    ASSERT_TRUE(startFileDrag(file, epsilon));
    const QPoint start = file.start;
    std::optional<Qt::DropAction> &offered = file.offered;
    const auto travel = [&](const QPoint &from, const QPoint &to) {
        for (int step = 1; step <= 10; ++step) {
            m_x.moveTo(from + (to - from) * step / 10);
            QCoreApplication::processEvents();
        }
    };
    bool taken = false, shown = false, gone = false, takenAgain = false, shownAgain = false;
    // Runs as soon as the drag runs: over the library, off it onto the
    // source's window, over it again, and let go there.
    QTimer::singleShot(0, &file.source, [&] {
        travel(start, onCover);
        m_x.moveTo(onCover + QPoint(3, 3));
        taken = testsupport::waitFor([&] { return offered == Qt::CopyAction; }, 30000);
        shown = testsupport::waitFor([&] { return looksReceiving(true); }, 20000);
        screenshotNow(QStringLiteral("1-dragged-over"));
        travel(onCover, start);
        gone = testsupport::waitFor([&] { return looksReceiving(false); }, 20000);
        screenshotNow(QStringLiteral("2-dragged-off"));
        offered.reset();
        travel(start, onCover);
        m_x.moveTo(onCover + QPoint(3, 3));
        takenAgain = testsupport::waitFor([&] { return offered == Qt::CopyAction; }, 30000);
        shownAgain = testsupport::waitFor([&] { return looksReceiving(true); }, 20000);
        m_x.release(1);
    });
    file.drag->exec(Qt::CopyAction);
    EXPECT_TRUE(taken) << "the library did not take the dragged file\n" << app.log().toStdString();
    EXPECT_TRUE(shown) << "no look while the file is over the library";
    EXPECT_TRUE(gone) << "the look stays once the file left the library";
    EXPECT_TRUE(takenAgain) << "the library did not take the file dragged back";
    EXPECT_TRUE(shownAgain) << "no look while the file is over the library again";
    ASSERT_TRUE(app.waitForLog("imported Epsilon Quokka.epub as sideloaded-")) << app.log().toStdString();
    // The book dropped opens in front; back on the library, it looks as before.
    ASSERT_TRUE(app.waitForLog("from importedBook")) << app.log().toStdString();
    waitForReader(app, 1);
    pointInto(library);
    m_x.key(QStringLiteral("L"), { QStringLiteral("Control_L"), QStringLiteral("Shift_L") });
    // (The new book's card comes first: Alpha's card moved one place on.)
    EXPECT_EQ(waitForCovers(library, isAlphaCover).size(), 1) << "the look stays after the drop";
    EXPECT_TRUE(close(m_x.grabScreen().pixelColor(onEdge), ground)) << "the outline stays after the drop";
    screenshot(QStringLiteral("3-dropped"));
    app.terminate();
    EXPECT_TRUE(app.m_process.waitForFinished(15000));
}

TEST_F(WindowsApp, RecentAndFavoritesSubmenusOpenTheirBooks)
{
    ApplicationHome home;
    ASSERT_TRUE(home.isReady());
    RunningApplication app(home);
    const QRect library = startedLibrary(app);

    // Alpha Quokka opens from its card with the keys: its options menu, then Open.
    const auto alpha = showCard(library, isAlphaCover);
    ASSERT_TRUE(alpha.has_value()) << app.log().toStdString();
    pointInto(library);
    ASSERT_TRUE(menuOpens([&] { m_x.click(cardMenuButton(*alpha)); })) << "the card's options menu";
    screenshot(QStringLiteral("1-card-menu"));
    m_x.key(QStringLiteral("Return"));
    ASSERT_TRUE(app.waitForLog("WindowManager::internalOpenBook - FQID: sideloaded-")) << app.log().toStdString();
    waitForReader(app, 1);
    // File > Open Recent > the first book, once the book's tab is closed.
    pointInto(library);
    // Close the book's tab with Close (Ctrl+W); the Recent submenu keeps it.
    m_x.key(QStringLiteral("w"), { QStringLiteral("Control_L") });
    ASSERT_TRUE(app.waitForLog("WindowManager::close()")) << app.log().toStdString();
    ASSERT_TRUE(openFileMenu(library));
    m_x.key(QStringLiteral("Down"));
    m_x.key(QStringLiteral("Down"));
    ASSERT_TRUE(menuOpens([&] { m_x.key(QStringLiteral("Right")); })) << "the Open Recent submenu";
    screenshot(QStringLiteral("2-recent"));
    m_x.key(QStringLiteral("Return"));
    EXPECT_TRUE(app.waitForLog("from recentMenu")) << app.log().toStdString();
    EXPECT_TRUE(app.waitForLog("WindowManager::internalOpenBook - FQID: sideloaded-", 2)) << app.log().toStdString();
    waitForReader(app, 2);

    // Beta Quokka into Favorites from its card's options menu (a click on
    // the three dots): Open, Book Details, Add to Favorites.
    const auto beta = showCard(library, isBetaCover);
    ASSERT_TRUE(beta.has_value()) << app.log().toStdString();
    ASSERT_TRUE(menuOpens([&] { m_x.click(cardMenuButton(*beta)); })) << "the card's options menu";
    m_x.key(QStringLiteral("Tab"));
    m_x.key(QStringLiteral("Tab"));
    m_x.key(QStringLiteral("Return"));
    ASSERT_TRUE(app.waitForLog("favourites: 1")) << app.log().toStdString();
    // File > Open Favorite > the book.
    ASSERT_TRUE(openFileMenu(library));
    m_x.key(QStringLiteral("Down"));
    m_x.key(QStringLiteral("Down"));
    m_x.key(QStringLiteral("Down"));
    ASSERT_TRUE(menuOpens([&] { m_x.key(QStringLiteral("Right")); })) << "the Open Favorite submenu";
    screenshot(QStringLiteral("3-favorites"));
    m_x.key(QStringLiteral("Return"));
    EXPECT_TRUE(app.waitForLog("from favoritesMenu")) << app.log().toStdString();
    EXPECT_TRUE(app.waitForLog("WindowManager::internalOpenBook - FQID: sideloaded-", 3)) << app.log().toStdString();

    app.terminate();
    EXPECT_TRUE(app.m_process.waitForFinished(15000));
}

TEST_F(WindowsApp, BothBuildsShowTheCardsInLightAndDarkAndOpenABook)
{
    struct Case
    {
        const char *name;
        bool qml;
        bool dark;
    };
    // The widget build in light is seen by the other tests.
    const Case cases[] = {
        {"widgets-dark", false, true},
        {"qml-light", true, false},
        {"qml-dark", true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ApplicationHome home(c.dark ? QStringList{QStringLiteral("Appearance=2")} : QStringList());
        ASSERT_TRUE(home.isReady());
        if (c.qml)
            home.m_environment.insert(QStringLiteral("PAGEMOOR_LIBRARY_QML"), QStringLiteral("1"));
        RunningApplication app(home);
        const QRect library = startedLibrary(app);
        pointInto(library);
        const QList<QRect> alpha = waitForCovers(library, isAlphaCover);
        screenshot(QString::fromLatin1(c.name));
        ASSERT_EQ(alpha.size(), 1) << app.log().toStdString();
        ASSERT_EQ(waitForCovers(library, isBetaCover).size(), 1) << app.log().toStdString();
        // The shelf's background follows the appearance.
        const QImage screen = m_x.grabScreen();
        const QColor beside = screen.pixelColor(alpha.first().topLeft() - QPoint(12, 12));
        EXPECT_EQ(beside.lightnessF() < 0.5, c.dark) << beside.name().toStdString();
        if (!c.qml) {
            EXPECT_TRUE(app.stop());
            continue;
        }
        // A click on the cover opens the book.
        m_x.click(alpha.first().center());
        ASSERT_TRUE(app.waitForLog("WindowManager::internalOpenBook - FQID: sideloaded-")) << app.log().toStdString();
        waitForReader(app, 1);
        screenshot(QString::fromLatin1(c.name) + QStringLiteral("-opened"));
        EXPECT_TRUE(app.stop());
    }
}

} // namespace
