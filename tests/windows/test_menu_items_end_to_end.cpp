// What the menus of the built application offer, walked with the keys on the
// X display as a person reads a menu: every item the keys light can act.
// Signed out, nothing of an account's books (Open Recent, Open Favorite) nor
// of a reader (Page Color) is offered; with the library alone, no tab can
// move to a window of its own nor windows merge; with a book's tab beside the
// library's, the tab can move; Send Feedback waits for a configured survey.
#include "KindsOfBooks.h"
#include "support/Waits.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace apptest;

class MenuItemsEndToEnd : public BookScreenTest
{
protected:
    // Opens a menu with `open` and walks it with Down until the keys come
    // back to the first item they lit: the items that can act, in order.
    // A menu opened from the keys lights its first item that can act by
    // itself, and each Down the next one; the log names each item as it
    // lights, so the walk reads them all from the log, in the order they
    // lit, whenever each line comes. A menu whose items all wait lights none.
    QStringList litItems(const RunningApplication &app, const std::function<void()> &open, const QString &shot)
    {
        const QString line = QStringLiteral("menu item: ");
        const int before = app.count(line);
        const int windows = m_x.viewableWindows();
        if (!menuOpens(open)) {
            ADD_FAILURE() << shot.toStdString() << ": no menu opened";
            return {};
        }
        QStringList named;
        for (int i = 0; i < 30; ++i) {
            if (i > 0)
                m_x.key(QStringLiteral("Down"));
            // Nothing to light proves itself by a pause without a lit item.
            if (!testsupport::waitFor([&] { return (named = namedSince(app, line, before)).size() > i; },
                                      i == 0 ? 5000 : 10000))
                break;
            if (i == 0)
                screenshot(shot);
            if (named.indexOf(named.first(), 1) > 0)
                break;
        }
        m_x.key(QStringLiteral("Escape"));
        EXPECT_TRUE(testsupport::waitFor([&] { return m_x.viewableWindows() <= windows; }, 10000))
            << shot.toStdString() << ": the menu stayed open";
        const qsizetype again = named.indexOf(named.value(0), 1);
        return again > 0 ? named.mid(0, again) : named;
    }

    // The items the log named after its first `from` lines of `prefix`, each
    // up to its keys or its line's end; a line still being written is left out.
    static QStringList namedSince(const RunningApplication &app, const QString &prefix, int from)
    {
        static const QRegularExpression end(QStringLiteral("[\\t\\n]|\\\\t"));
        const QString log = app.log();
        QStringList named;
        int seen = 0;
        for (qsizetype at = log.indexOf(prefix); at >= 0; at = log.indexOf(prefix, at + prefix.size())) {
            const qsizetype start = at + prefix.size();
            const qsizetype stop = log.indexOf(end, start);
            if (stop < 0 || log.indexOf(QLatin1Char('\n'), start) < 0)
                break;
            if (seen++ >= from)
                named << log.mid(start, stop - start);
        }
        return named;
    }

    std::function<void()> alt(const char *letter)
    {
        return [this, letter] { m_x.key(QString::fromLatin1(letter), { QStringLiteral("Alt_L") }); };
    }
};

TEST_F(MenuItemsEndToEnd, SignedOutNeitherTheAccountsBooksNorAReaderAreOffered)
{
    AppHome home;
    ASSERT_TRUE(home.isValid());
    RunningApplication app(home);
    ASSERT_TRUE(app.waitForLog("The sign-in page is shown", 1, 60000)) << app.log().toStdString();
    ASSERT_TRUE(waitForWindow(QStringLiteral("Sign In")));
    // The keys go to the window under the pointer: the signed-out window's
    // left part, beside the sign-in page that stands over its middle.
    const auto signedOut = waitForWindow(QStringLiteral("Pagemoor"));
    ASSERT_TRUE(signedOut);
    m_x.click(signedOut->topLeft() + QPoint(30, 150));
    screenshot(QStringLiteral("signed-out"));
    const QStringList file = litItems(app, alt("f"), QStringLiteral("signed-out-file"));
    for (const char *waiting : { "Open Recent", "Open Favorite", "Open…" })
        EXPECT_FALSE(file.contains(QString::fromUtf8(waiting))) << waiting << " in " << file.join(", ").toStdString();
    const QStringList view = litItems(app, alt("v"), QStringLiteral("signed-out-view"));
    EXPECT_FALSE(view.contains(QStringLiteral("Page Color"))) << view.join(", ").toStdString();
    EXPECT_TRUE(app.stop());
}

TEST_F(MenuItemsEndToEnd, TheWindowMenuOffersWhatTheTabsAndWindowsAllow)
{
    OneBookHome home(QStringLiteral("harbour"), writeChapters);
    ASSERT_TRUE(home.isReady());
    RunningApplication app(home);
    for (const char *line : { "library books: 1", "have bookOpenHistory" })
        ASSERT_TRUE(app.waitForLog(QString::fromLatin1(line), 1, 60000)) << app.log().toStdString();
    const auto library = waitForLibrary();
    ASSERT_TRUE(library);
    m_window = *library;
    pointInto(m_window);

    // The library alone: nothing to move, nothing to merge; no survey configured.
    QStringList window = litItems(app, alt("w"), QStringLiteral("library-window-menu"));
    EXPECT_TRUE(window.contains(QStringLiteral("Library"))) << window.join(", ").toStdString();
    EXPECT_FALSE(window.contains(QStringLiteral("Move Tab to New Window"))) << window.join(", ").toStdString();
    EXPECT_FALSE(window.contains(QStringLiteral("Merge All Windows"))) << window.join(", ").toStdString();
    const QStringList help = litItems(app, alt("h"), QStringLiteral("library-help-menu"));
    EXPECT_FALSE(help.contains(QStringLiteral("Send Feedback"))) << help.join(", ").toStdString();
    const QStringList file = litItems(app, alt("f"), QStringLiteral("library-file-menu"));
    EXPECT_TRUE(file.contains(QStringLiteral("Open Recent"))) << file.join(", ").toStdString();

    // A book's tab beside the library's: it can move out; still no other window to merge.
    ASSERT_TRUE(openCardByKeys(m_window, 0));
    ASSERT_TRUE(app.waitForLog(QStringLiteral("reading position of harbour"), 1, 90000)) << app.log().toStdString();
    pointInto(m_window);
    window = litItems(app, alt("w"), QStringLiteral("reader-window-menu"));
    EXPECT_TRUE(window.contains(QStringLiteral("Move Tab to New Window"))) << window.join(", ").toStdString();
    EXPECT_FALSE(window.contains(QStringLiteral("Merge All Windows"))) << window.join(", ").toStdString();
    const QStringList view = litItems(app, alt("v"), QStringLiteral("reader-view-menu"));
    EXPECT_TRUE(view.contains(QStringLiteral("Page Color"))) << view.join(", ").toStdString();
    EXPECT_TRUE(app.stop());
}

} // namespace
