// The windows of the built application as the application is activated and
// as a book leaves a window in full screen, driven with real input on the X
// display the tests run on: with the library and one book open, coming back
// to the application saves the windows' state twice (without a book, once);
// a book's tab moved into a window of its own while the library window is in
// full screen takes the library window out of full screen, shows the new
// window, and puts both into full screen again, one after the other; once
// the last book's tab has closed (Ctrl+W or the tab's close button), the
// library has the keyboard at once: its shelf takes the arrow keys and Ctrl+F
// opens its search, with no click first; as the application starts, the
// keyboard goes to the shelf's cards, and the last session's book, reopened
// a moment after the library shows, leaves it in an Open panel the person
// opened meanwhile, or, reopened in a window of its own, opens behind the
// library window the person clicked in, and so does its figure window (its
// flashcard review does not come back: an imported book has no flashcards).
#include "StoredBookState.h"
#include "StoredSignIn.h"
#include "support/AppProcess.h"
#include "support/ScreenRegions.h"
#include "support/Waits.h"

#include <QRegularExpression>
#include <QTest>

#include <gtest/gtest.h>

#include <iostream>

namespace {

using apptest::RunningApplication;

class WindowActivityEndToEnd : public apptest::AppScreenTest
{
protected:
    // A signed-in home with one side-loaded book, its application started,
    // and the book opened in a tab of the library window.
    ::testing::AssertionResult openBookInTab(apptest::SignedInHome &home, RunningApplication &app, QRect &library)
    {
        if (!home.isReady())
            return ::testing::AssertionFailure() << "no home";
        if (!app.waitForLog("library screen shown"))
            return ::testing::AssertionFailure() << "no library\n" << app.log().toStdString();
        const auto frame = waitForLibrary();
        if (!frame)
            return ::testing::AssertionFailure() << "no library window";
        library = *frame;
        if (auto shown = showLibraryPage(library, QStringLiteral("My Library")); !shown)
            return shown;
        // The pointer rests outside the window: no card shows its tooltip
        // over the covers (it may be where an earlier run left it).
        m_x.moveTo(QPoint(1, 1));
        if (!waitForCovers(library, isHeronCover).size()) {
            screenshot(QStringLiteral("00-no-cover"));
            return ::testing::AssertionFailure() << "no cover\n" << app.log().toStdString();
        }
        if (auto opened = openCardByKeys(library, 0); !opened)
            return opened;
        // The reader shows its first page and keeps its place.
        if (!app.waitForLog("...created book window for") || !app.waitForLog("reading position of"))
            return ::testing::AssertionFailure() << "no reader\n" << app.log().toStdString();
        return ::testing::AssertionSuccess();
    }

    // A session that ends (SIGTERM, its state saved) with its book in front,
    // in a tab of the library window; the book's id goes to `id`.
    ::testing::AssertionResult endSessionWithBookInTab(apptest::SignedInHome &home, QString *id = nullptr)
    {
        RunningApplication app(home);
        QRect library;
        if (auto opened = openBookInTab(home, app, library); !opened)
            return opened;
        if (id) {
            static const QRegularExpression kept(QStringLiteral("reading position of (sideloaded-[^:\\s]+)"));
            *id = kept.match(app.log()).captured(1);
        }
        app.terminate();
        if (!app.m_process.waitForFinished(15000))
            return ::testing::AssertionFailure() << "still running 15 s after SIGTERM";
        return ::testing::AssertionSuccess();
    }

    // A session that ends (SIGTERM, its state saved) with its book in a
    // window of its own at `frame`.
    ::testing::AssertionResult endSessionWithBookInItsWindow(apptest::SignedInHome &home, const QRect &frame)
    {
        RunningApplication app(home);
        QRect library;
        if (auto opened = openBookInTab(home, app, library); !opened)
            return opened;
        // Window > Move Tab to New Window (Ctrl+Shift+N), then the window is
        // moved as a window manager moves it: the frame is kept.
        pointInto(library);
        m_x.key(QStringLiteral("n"), { QStringLiteral("Control_L"), QStringLiteral("Shift_L") });
        if (!waitForWindow(QStringLiteral("Gamma Heron")))
            return ::testing::AssertionFailure() << "no window of its own\n" << app.log().toStdString();
        m_x.moveResizeWindow(m_x.windowId(QStringLiteral("Gamma Heron")), frame);
        if (!app.waitForLog(QStringLiteral("saved the frame of sideloaded-")))
            return ::testing::AssertionFailure() << "the frame was not saved\n" << app.log().toStdString();
        app.terminate();
        if (!app.m_process.waitForFinished(15000))
            return ::testing::AssertionFailure() << "still running 15 s after SIGTERM";
        return ::testing::AssertionSuccess();
    }

    // The person clicks in the library window as it shows, before the last
    // session's book comes back; the window's frame goes to `library`.
    ::testing::AssertionResult clickInLibraryAsItShows(const RunningApplication &app, QRect *library)
    {
        // At once: the window opens on Home, before it has settled.
        const auto shown = waitForWindow(QStringLiteral("Home"));
        if (!shown)
            return ::testing::AssertionFailure() << "no library window\n" << app.log().toStdString();
        *library = *shown;
        m_x.click(belowTheCards(*shown));
        if (!app.waitForLog("last session's books reopened"))
            return ::testing::AssertionFailure() << "the books did not reopen\n" << app.log().toStdString();
        return ::testing::AssertionSuccess();
    }

    // The windows of the last session `reopened` (by their titles) stay
    // behind the library window at `library`, which keeps the keyboard: Find
    // opens the library's Search page. A screenshot `shot` of the screen.
    void keptBehindTheLibrary(const RunningApplication &app, const QStringList &reopened, const QRect &library,
                              const QString &shot)
    {
        testsupport::wait(1000); // proves that the reopened windows do not come forward a moment later
        screenshot(shot);
        const unsigned long libraryWindow = libraryWindowId();
        for (const QString &title : reopened)
            EXPECT_TRUE(m_x.isAbove(libraryWindow, m_x.windowId(title)))
                << title.toStdString() << " covers the library window";
        EXPECT_EQ(m_x.focusWindow(), libraryWindow) << "the library window lost the keyboard";
        m_x.moveTo(belowTheCards(library));
        m_x.key(QStringLiteral("f"), { QStringLiteral("Control_L") });
        EXPECT_TRUE(app.waitForLog("search field has the keyboard")) << app.log().toStdString();
        EXPECT_TRUE(waitForWindow(QStringLiteral("Search")).has_value()) << app.log().toStdString();
    }

    static bool writeHeron(const apptest::SignedInHome &home)
    {
        return apptest::SignedInHome::writeBook(QStringLiteral("Gamma Heron"), home.sideLoadedFolder() + "/heron.epub",
                                                QColor(40, 90, 200));
    }

    static bool isHeronCover(const QColor &color)
    {
        return qAbs(color.red() - 40) < 20 && qAbs(color.green() - 90) < 20 && qAbs(color.blue() - 200) < 20;
    }

    // A place in the library window where a click does nothing and the
    // pointer shows no tooltip (the sidebar's room between its page rows and
    // its service rows): keys go to the window under the pointer.
    static QPoint belowTheCards(const QRect &library) { return QPoint(library.left() + 110, library.center().y()); }

    // The red of a tab's close button.
    static bool isCloseButton(const QColor &color)
    {
        return color.red() > 170 && color.green() < 150 && color.blue() < 130 && color.red() - color.green() > 60;
    }
};

} // namespace

TEST_F(WindowActivityEndToEnd, ComingBackWithTheLibraryAndOneBookOpenSavesTheWindowsTwice)
{
    apptest::SignedInHome home(QStringLiteral("active.reader@example.org"));
    ASSERT_TRUE(writeHeron(home));
    RunningApplication app(home);
    QRect library;
    ASSERT_TRUE(openBookInTab(home, app, library));
    screenshot(QStringLiteral("01-book-in-tab"));

    // Another program's window takes the keyboard, then the library window
    // gets it back: the application is left and activated again.
    const unsigned long libraryWindow = libraryWindowId(QStringLiteral("Gamma Heron"));
    ASSERT_NE(libraryWindow, 0ul);
    QWidget elsewhere;
    elsewhere.setWindowTitle(QStringLiteral("another program"));
    elsewhere.setGeometry(0, 0, 120, 120);
    elsewhere.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&elsewhere));
    // Every activation so far with the book open (while it opened) has had its second save.
    const int activeWithOne = app.count("application active with 1 book windows");
    ASSERT_TRUE(app.waitForLog("saving the window states again after the activation", activeWithOne))
        << app.log().toStdString();
    const int before = app.count("saving the window states again after the activation");
    // The person stays in the other program until the application has seen
    // that it was left.
    const auto leaveAndComeBack = [&]() -> ::testing::AssertionResult {
        const auto left = [&] {
            const QString log = app.log();
            return log.lastIndexOf(QStringLiteral("application inactive"))
                > log.lastIndexOf(QStringLiteral("application active with"));
        };
        m_x.focusWindow(m_x.windowId(QStringLiteral("another program")));
        if (!testsupport::waitFor(left, 40000))
            return ::testing::AssertionFailure() << "the application was not left\n" << app.log().toStdString();
        m_x.focusWindow(libraryWindow);
        return ::testing::AssertionSuccess();
    };
    ASSERT_TRUE(leaveAndComeBack());
    ASSERT_TRUE(app.waitForLog("application active with 1 book windows", activeWithOne + 1)) << app.log().toStdString();
    ASSERT_TRUE(app.waitForLog("saving the window states again after the activation", before + 1))
        << app.log().toStdString();

    // Without a book (Close, Ctrl+W, on its tab) an activation saves once.
    pointInto(library);
    m_x.key(QStringLiteral("w"), { QStringLiteral("Control_L") });
    ASSERT_TRUE(app.waitForLog("WindowManager::close()")) << app.log().toStdString();
    const int activeWithNone = app.count("application active with 0 book windows");
    ASSERT_TRUE(leaveAndComeBack());
    ASSERT_TRUE(app.waitForLog("application active with 0 book windows", activeWithNone + 1))
        << app.log().toStdString();
    testsupport::wait(1000); // proves that no second save follows
    EXPECT_EQ(app.count("saving the window states again after the activation"), before + 1);
    EXPECT_TRUE(app.stop());
}

TEST_F(WindowActivityEndToEnd, ABookMovedOutOfAFullScreenWindowEndsWithBothWindowsInFullScreen)
{
    apptest::SignedInHome home(QStringLiteral("fullscreen.reader@example.org"));
    ASSERT_TRUE(writeHeron(home));
    RunningApplication app(home);
    QRect library;
    ASSERT_TRUE(openBookInTab(home, app, library));

    // F11 puts the library window, with the book's tab in front, in full screen.
    pointInto(library);
    m_x.key(QStringLiteral("F11"));
    ASSERT_TRUE(app.waitForLog("reader command: Enter Full Screen")) << app.log().toStdString();

    // Window ▸ Move Tab to New Window (Ctrl+Shift+N): the library window
    // leaves full screen, the book's window shows, then both return to full screen.
    m_x.key(QStringLiteral("n"), { QStringLiteral("Control_L"), QStringLiteral("Shift_L") });
    ASSERT_TRUE(app.waitForLog("moved a tab to a new window")) << app.log().toStdString();
    const QString leaving = QStringLiteral("a new window over a full-screen window: leaving full screen");
    const QString libraryBack = QStringLiteral("full screen again: the window the new one came from");
    const QString bookBack = QStringLiteral("full screen again: the new window");
    ASSERT_TRUE(app.waitForLog(leaving)) << app.log().toStdString();
    ASSERT_TRUE(waitForWindow(QStringLiteral("Gamma Heron")).has_value()) << app.log().toStdString();
    ASSERT_TRUE(app.waitForLog(libraryBack)) << app.log().toStdString();
    ASSERT_TRUE(app.waitForLog(bookBack)) << app.log().toStdString();
    const QString log = app.log();
    EXPECT_LT(log.indexOf(leaving), log.indexOf(libraryBack));
    EXPECT_LT(log.indexOf(libraryBack), log.indexOf(bookBack));
    screenshot(QStringLiteral("02-both-windows"));
    EXPECT_TRUE(app.stop());
}

// The book's tab is closed with Ctrl+W, then with its close button (with no
// keys on the way): each time the library has the keys at once, where they
// were before the book came in front, and no click is needed first.
TEST_F(WindowActivityEndToEnd, OnceTheLastBookTabClosesTheLibraryTakesTheKeysAtOnce)
{
    apptest::SignedInHome home(QStringLiteral("closing.reader@example.org"));
    ASSERT_TRUE(writeHeron(home));
    RunningApplication app(home);
    QRect library;
    ASSERT_TRUE(openBookInTab(home, app, library));

    // Ctrl+W, then Ctrl+F: the library's search takes the keys.
    pointInto(library);
    const int closes = app.count("WindowManager::close()");
    m_x.key(QStringLiteral("w"), { QStringLiteral("Control_L") });
    ASSERT_TRUE(app.waitForLog("WindowManager::close()", closes + 1)) << app.log().toStdString();
    m_x.key(QStringLiteral("f"), { QStringLiteral("Control_L") });
    ASSERT_TRUE(app.waitForLog("search field has the keyboard")) << app.log().toStdString();
    screenshot(QStringLiteral("01-closed-by-keys-then-find"));

    // Find again walks back to the shelf; the book opens anew from its card.
    m_x.key(QStringLiteral("f"), { QStringLiteral("Control_L") });
    ASSERT_TRUE(app.waitForLog("Find leaves the Search page")) << app.log().toStdString();
    const int readers = app.count("...created book window for");
    ASSERT_TRUE(openCardByKeys(library, 0));
    ASSERT_TRUE(app.waitForLog("...created book window for", readers + 1)) << app.log().toStdString();

    // The close button at the right end of the book's tab (the bar shows
    // from two tabs on, above the book).
    const QRect bar(library.left(), library.top(), library.width(), 120);
    QList<QRect> buttons;
    ASSERT_TRUE(testsupport::waitFor(
        [&] {
            buttons = testsupport::regionsOf(m_x.grabScreen(), bar, isCloseButton, QSize(8, 8));
            return buttons.size() == 1;
        },
        30000))
        << buttons.size() << " close buttons on the tab bar";
    screenshot(QStringLiteral("02-book-in-tab-again"));
    m_x.click(buttons.first().center());
    ASSERT_TRUE(app.waitForLog("WindowManager::close()", closes + 2)) << app.log().toStdString();
    // The keys are on the book's card again: Return opens its options menu.
    const int windows = m_x.viewableWindows();
    ASSERT_TRUE(menuOpens([&] { m_x.key(QStringLiteral("Return")); })) << app.log().toStdString();
    screenshot(QStringLiteral("03-closed-by-button-then-card-menu"));
    m_x.key(QStringLiteral("Escape"));
    ASSERT_TRUE(testsupport::waitFor([&] { return m_x.viewableWindows() <= windows; }, 10000)) << "the menu stays";
    const int searches = app.count("search field has the keyboard");
    m_x.key(QStringLiteral("f"), { QStringLiteral("Control_L") });
    ASSERT_TRUE(app.waitForLog("search field has the keyboard", searches + 1)) << app.log().toStdString();
    EXPECT_TRUE(app.stop());
}

TEST_F(WindowActivityEndToEnd, APlainStartGivesTheKeyboardToHomesFirstBook)
{
    apptest::SignedInHome home(QStringLiteral("plain.start@example.org"));
    ASSERT_TRUE(writeHeron(home));
    RunningApplication app(home);
    ASSERT_TRUE(app.waitForLog("library screen shown")) << app.log().toStdString();
    const auto library = waitForLibrary();
    ASSERT_TRUE(library.has_value());
    m_x.moveTo(belowTheCards(*library));
    ASSERT_TRUE(app.waitForLog("recent activity cover shown: sideloaded-")) << app.log().toStdString();
    // Home's first visit shows its welcome card above the books; the pass
    // that reopens the last session's books (none here) ends the start.
    ASSERT_TRUE(app.waitForLog("last session's books reopened")) << app.log().toStdString();
    screenshot(QStringLiteral("03-plain-start"));
    // Return acts on the book that has the keyboard: it opens (on the
    // welcome card's button it would open the help page instead).
    ASSERT_TRUE(app.waitForLog("library focus: Continue Reading")) << app.log().toStdString();
    m_x.key(QStringLiteral("Return"));
    ASSERT_TRUE(app.waitForLog("...created book window for")) << app.log().toStdString();
    screenshot(QStringLiteral("04-book-opened"));
    EXPECT_TRUE(app.stop());
}

// The person opens a book at once, most often before the start's pass that
// reopens the last session's books (none) has run, and the application ends
// while the book is still opening: at logout (SIGTERM), cleanly, or in a
// crash (kill -9), where nothing of it runs at the end. Either way the book
// was kept as it opened, and the next start brings it back.
TEST_F(WindowActivityEndToEnd, ABookOpenedBeforeTheLastSessionsBooksReopenComesBackNextTime)
{
    const struct
    {
        const char *name;
        bool crash;
    } endings[] = { { "logout", false }, { "crash", true } };
    for (const auto &ending : endings) {
        SCOPED_TRACE(ending.name);
        apptest::SignedInHome home(QStringLiteral("quick.quit.%1@example.org").arg(QLatin1String(ending.name)));
        ASSERT_TRUE(writeHeron(home));
        {
            RunningApplication app(home);
            ASSERT_TRUE(app.waitForLog("library screen shown")) << app.log().toStdString();
            const auto library = waitForLibrary();
            ASSERT_TRUE(library.has_value());
            ASSERT_TRUE(showLibraryPage(*library, QStringLiteral("My Library")));
            m_x.moveTo(QPoint(1, 1));
            ASSERT_EQ(waitForCovers(*library, isHeronCover).size(), 1) << app.log().toStdString();
            ASSERT_TRUE(openCardByKeys(*library, 0));
            ASSERT_TRUE(app.waitForLog("...created book window for")) << app.log().toStdString();
            std::cout << ending.name << ": the book opened "
                      << (app.log().contains("last session's books reopened") ? "after" : "before")
                      << " the start's reopening pass ended.\n";
            if (ending.crash) {
                app.killHard();
            } else {
                app.terminate();
                ASSERT_TRUE(app.m_process.waitForFinished(15000)) << "still running 15 s after SIGTERM";
                EXPECT_EQ(app.m_process.exitCode(), 0) << app.log().toStdString();
            }
        }
        RunningApplication app(home);
        ASSERT_TRUE(app.waitForLog("last session's books reopened")) << app.log().toStdString();
        EXPECT_TRUE(app.log().contains("book 'Gamma Heron' in Library: true")) << app.log().toStdString();
        EXPECT_TRUE(app.waitForLog("...created book window for")) << app.log().toStdString();
        EXPECT_TRUE(app.stop());
    }
}

TEST_F(WindowActivityEndToEnd, AnOpenPanelOpenedAsTheLastSessionsBookReopensKeepsTheKeyboard)
{
    apptest::SignedInHome home(QStringLiteral("open.panel@example.org"));
    ASSERT_TRUE(writeHeron(home));
    ASSERT_TRUE(endSessionWithBookInTab(home));
    const QString other = home.path(QStringLiteral("Delta Heron.epub"));
    ASSERT_TRUE(apptest::SignedInHome::writeBook(QStringLiteral("Delta Heron"), other));

    RunningApplication app(home);
    ASSERT_TRUE(app.waitForLog("library screen shown")) << app.log().toStdString();
    const auto shown = waitForWindow(QStringLiteral("Home"));
    ASSERT_TRUE(shown.has_value()) << app.log().toStdString();
    // At once, before the book comes back: File > Open (Ctrl+O).
    m_x.moveTo(belowTheCards(*shown));
    m_x.key(QStringLiteral("o"), { QStringLiteral("Control_L") });
    const auto panel = waitForWindow(QStringLiteral("Open"));
    ASSERT_TRUE(panel.has_value()) << app.log().toStdString();
    pointInto(*panel);
    ASSERT_TRUE(waitForKeyboard(QStringLiteral("Open"))) << app.log().toStdString();
    const bool panelFirst = app.count("last session's books reopened") == 0;
    std::cout << "The Open panel had the keyboard " << (panelFirst ? "before" : "after")
              << " the last session's book reopened.\n";
    ASSERT_TRUE(app.waitForLog("last session's books reopened")) << app.log().toStdString();
    ASSERT_TRUE(app.waitForLog("...created book window for")) << app.log().toStdString();
    testsupport::wait(1000); // proves that the reopened book does not take the keyboard a moment later
    screenshot(QStringLiteral("05-open-panel-kept"));
    EXPECT_NE(m_x.windowId(QStringLiteral("Open")), 0ul) << "the panel is still there";
    EXPECT_EQ(m_x.focusWindow(), m_x.windowId(QStringLiteral("Open"))) << "the panel keeps the keyboard";
    // What the person types goes into the panel: the file named opens.
    m_x.type(other);
    m_x.key(QStringLiteral("Return"));
    EXPECT_TRUE(app.waitForLog("open request: 1 files from openPanel")) << app.log().toStdString();
    EXPECT_TRUE(app.waitForLog("imported Delta Heron.epub as sideloaded-")) << app.log().toStdString();
    EXPECT_TRUE(app.stop());
}

// The last session's book had a window of its own. The person clicks in the
// library window as it shows, before the book comes back: the book's window
// opens behind the library window, and the keyboard stays in the library
// (Find then opens the library's search, not the book's).
TEST_F(WindowActivityEndToEnd, ABookWindowReopenedWhileThePersonWorksInTheLibraryOpensBehindIt)
{
    apptest::SignedInHome home(QStringLiteral("book.window@example.org"));
    ASSERT_TRUE(writeHeron(home));
    // Over the middle of the library window, where the windows overlap.
    const QRect frame(300, 250, 700, 520);
    ASSERT_TRUE(endSessionWithBookInItsWindow(home, frame));

    RunningApplication app(home);
    QRect library;
    ASSERT_TRUE(clickInLibraryAsItShows(app, &library));
    const auto book = waitForWindow(QStringLiteral("Gamma Heron"));
    ASSERT_TRUE(book.has_value()) << "the book's window did not come back\n" << app.log().toStdString();
    const bool clickFirst = app.log().contains(QStringLiteral("opens behind the person's work"));
    std::cout << "The click came " << (clickFirst ? "before" : "after") << " the last session's book reopened.\n";
    ASSERT_TRUE(app.waitForLog("reading position of sideloaded-")) << app.log().toStdString();
    keptBehindTheLibrary(app, { QStringLiteral("Gamma Heron") }, library, QStringLiteral("06-book-window-behind"));
    EXPECT_TRUE(app.stop());
}

// The last session's book had its figures and its flashcards open, each in a
// window of its own over the library window. The person clicks in the
// library window as it shows: the figure window opens behind it, and the
// keyboard stays in the library (Find opens the library's search). The book
// was imported, so it has no decks and its flashcard review stays closed.
TEST_F(WindowActivityEndToEnd, AFigureWindowReopenedWhileThePersonWorksInTheLibraryOpensBehindIt)
{
    apptest::SignedInHome home(QStringLiteral("figure.window@example.org"));
    ASSERT_TRUE(writeHeron(home));
    QString id;
    ASSERT_TRUE(endSessionWithBookInTab(home, &id));
    ASSERT_FALSE(id.isEmpty());
    // Over the middle of the library window, where the windows overlap.
    ASSERT_TRUE(apptest::storeFiguresAndFlashcardsOpen(home.path(), id, QRect(300, 250, 500, 400),
                                                       QStringLiteral("Birds"), QRect(420, 320, 500, 400)));

    RunningApplication app(home);
    QRect library;
    ASSERT_TRUE(clickInLibraryAsItShows(app, &library));
    const QStringList windows { QStringLiteral("Figures") };
    ASSERT_TRUE(waitForWindow(windows.first()).has_value()) << "the figures did not come back\n" << app.log().toStdString();
    ASSERT_TRUE(app.waitForLog(QStringLiteral("a flashcard review of the last session has no deck any more: ") + id))
        << app.log().toStdString();
    EXPECT_EQ(m_x.windowId(QStringLiteral("Flashcards - Gamma Heron")), 0ul);
    keptBehindTheLibrary(app, windows, library, QStringLiteral("07-figures-behind"));
    EXPECT_TRUE(app.stop());
}
