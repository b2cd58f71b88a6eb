// The reader's controls in the built application, driven on the X display
// with real key presses: a book opened from the library in a reader tab
// shows and closes its search panel by its key, its View menu opens from the menu
// bar, its text made bigger, the window put in full screen and back, and
// its pages turned with the page keys and sent to the end and home again.
#include "StoredBookState.h"
#include "support/AppProcess.h"
#include "support/Waits.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

using apptest::AppHome;
using apptest::RunningApplication;

const QString kEmail = QStringLiteral("panel.reader@example.org");
const QString kPassword = QStringLiteral("Fen-path 4 beacon");
// The catalogue's first book.
const QString kBookId = QStringLiteral("sample-many-parts");

class ReaderControlsEndToEnd : public apptest::AppScreenTest
{
};

TEST_F(ReaderControlsEndToEnd, PanelsMenusTextSizeFullScreenAndPageKeysActOnTheReaderInFront)
{
    AppHome home;
    ASSERT_TRUE(home.isValid());
    // The book was last read with its contents panel closed: the page has the
    // window's width, with only the search panel to come beside it.
    ASSERT_TRUE(apptest::storeContentsClosed(home.path(), { kBookId }));
    RunningApplication app(home);
    ASSERT_TRUE(registerAndSignIn(app, kEmail, kPassword));
    const auto library = waitForLibrary();
    ASSERT_TRUE(library.has_value());

    // The catalogue's first card is the book; its options menu downloads and opens it.
    ASSERT_TRUE(openCardByKeys(*library, 0));
    const QRegularExpression opening(QStringLiteral("opening (\\S+) at its start"));
    ASSERT_TRUE(testsupport::waitFor([&] { return opening.match(app.log()).hasMatch(); }, 90000)) << app.log().toStdString();
    const QString fqid = opening.match(app.log()).captured(1);
    ASSERT_EQ(fqid, kBookId);
    const QString start = waitForNewPlace(app, fqid, QString());
    ASSERT_FALSE(start.isEmpty()) << app.log().toStdString();
    // The reader's frame is laid out: both side panels closed.
    ASSERT_TRUE(apptest::openedWithContentsClosed(app)) << app.log().toStdString();
    ASSERT_TRUE(app.waitForLog("reader panels: 85 | 85")) << app.log().toStdString();
    screenshot(QStringLiteral("02-reader-open"));

    // The search panel's key shows it beside the page and leaves the keyboard
    // with the page; the same key closes it again.
    pointInto(*library);
    m_x.key(QStringLiteral("f"), { QStringLiteral("Control_L"), QStringLiteral("Alt_L") });
    ASSERT_TRUE(app.waitForLog("opening search panel")) << app.log().toStdString();
    screenshot(QStringLiteral("02b-search-panel"));
    const int closedBefore = app.count(QStringLiteral("Trailing vc set to none"));
    m_x.key(QStringLiteral("f"), { QStringLiteral("Control_L"), QStringLiteral("Alt_L") });
    ASSERT_TRUE(app.waitForLog(QStringLiteral("Trailing vc set to none"), closedBefore + 1)) << app.log().toStdString();

    // The View menu of the menu bar opens with Alt+V and shows the reader's items.
    const QRect menuBar(library->left(), library->top(), library->width(), 18);
    const QImage menuBarBefore = m_x.grabScreen().copy(menuBar);
    const int windowsBefore = m_x.viewableWindows();
    ASSERT_TRUE(menuOpens([&] { m_x.key(QStringLiteral("v"), { QStringLiteral("Alt_L") }); }));
    screenshot(QStringLiteral("03-view-menu"));
    // Escape closes the menu, a second one leaves the menu bar, each once
    // the one before has shown its effect, as a person sees it.
    m_x.key(QStringLiteral("Escape"));
    ASSERT_TRUE(testsupport::waitFor([&] { return m_x.viewableWindows() <= windowsBefore; }, 10000)) << "the menu stayed";
    m_x.key(QStringLiteral("Escape"));
    ASSERT_TRUE(testsupport::waitFor([&] { return m_x.grabScreen().copy(menuBar) == menuBarBefore; }, 10000))
        << "the menu bar kept the keyboard";

    // Ctrl+= makes the text bigger; the reader keeps its place in the book.
    m_x.key(QStringLiteral("equal"), { QStringLiteral("Control_L") });
    ASSERT_TRUE(app.waitForLog("reader command: Increase text size")) << app.log().toStdString();
    screenshot(QStringLiteral("04-bigger-text"));

    // F11: full screen and back.
    m_x.key(QStringLiteral("F11"));
    ASSERT_TRUE(app.waitForLog("reader command: Enter Full Screen")) << app.log().toStdString();
    screenshot(QStringLiteral("05-full-screen"));
    m_x.key(QStringLiteral("F11"));
    ASSERT_TRUE(app.waitForLog("reader command: Enter Full Screen", 2)) << app.log().toStdString();

    // Page Down turns a page; Home goes back to the start of the book.
    const QString before = storedPlaces(app, fqid).last();
    m_x.key(QStringLiteral("Next"));
    const QString turned = waitForNewPlace(app, fqid, before);
    ASSERT_FALSE(turned.isEmpty()) << "no page turned\n" << app.log().toStdString();
    screenshot(QStringLiteral("06-page-down"));
    // End goes to the book's last page, Home back to its start (through the location slider).
    m_x.key(QStringLiteral("End"));
    ASSERT_TRUE(app.waitForLog("reader command: End of Book")) << app.log().toStdString();
    const QString atEnd = waitForNewPlace(app, fqid, turned);
    ASSERT_FALSE(atEnd.isEmpty()) << "did not go to the end\n" << app.log().toStdString();
    screenshot(QStringLiteral("07-end"));
    // Home goes back to the start: the reader's command, or, once the
    // slider has taken the keyboard back after its move, the slider's own Home.
    m_x.key(QStringLiteral("Home"));
    const QString atStart = waitForNewPlace(app, fqid, atEnd);
    ASSERT_FALSE(atStart.isEmpty()) << "did not go home\n" << app.log().toStdString();
    screenshot(QStringLiteral("08-home"));

    app.terminate();
    EXPECT_TRUE(app.m_process.waitForFinished(20000));
}

} // namespace
