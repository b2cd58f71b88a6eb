// Where the keyboard is in a reader window of the built application, driven
// with real keys on the X display: every stop of Tab shows it, 3:1 from what
// was there, in both appearances; and the page keys turn the page after a
// sheet opened with the mouse closes, though its button has the keyboard.
#include "KindsOfBooks.h"
#include "support/Contrast.h"
#include "support/Waits.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace apptest;

// What a Tab changed on the screen: the pixels that changed by 3:1 or more,
// away from `before` (where the keyboard was: what leaves there is the old
// indicator going), and their bounds.
struct Moved
{
    int pixels = 0;
    QRect where;
};

Moved visiblyMoved(const QImage &from, const QImage &to, const QRect &window, const QRect &before)
{
    Moved moved;
    const QRect away = before.adjusted(-4, -4, 4, 4);
    for (int y = window.top(); y <= window.bottom(); ++y) {
        for (int x = window.left(); x <= window.right(); ++x) {
            if (away.contains(x, y))
                continue;
            if (testsupport::contrastRatio(from.pixelColor(x, y), to.pixelColor(x, y)) < testsupport::controlMinimum)
                continue;
            ++moved.pixels;
            moved.where |= QRect(x, y, 1, 1);
        }
    }
    return moved;
}

class ReaderFocusEndToEnd : public BookScreenTest
{
protected:
    // Presses Tab `stops` times from the page; each press must show where the
    // keyboard went, 3:1 from what was there, over at least as many pixels
    // as a one-pixel outline of a small control. The places found, in order.
    std::vector<QRect> walkTheStops(const QString &look, int stops)
    {
        std::vector<QRect> places;
        QImage screen = testsupport::settledScreen([&] { return m_x.grabScreen(); });
        QRect last;
        for (int stop = 1; stop <= stops; ++stop) {
            m_x.key(QStringLiteral("Tab"));
            const QImage next = testsupport::settledScreen([&] { return m_x.grabScreen(); }, 5000, 450);
            const Moved moved = visiblyMoved(screen, next, m_window, last);
            const QString name = QStringLiteral("%1-stop-%2").arg(look).arg(stop, 2, 10, QLatin1Char('0'));
            next.save(m_artifacts + QLatin1Char('/') + name + QStringLiteral(".png"));
            EXPECT_GE(moved.pixels, 80) << name.toStdString() << ": the keyboard's place shows no change of 3:1";
            places.push_back(moved.where);
            if (moved.pixels >= 80)
                last = moved.where;
            screen = next;
        }
        return places;
    }
};

TEST_F(ReaderFocusEndToEnd, EveryStopOfTheKeyboardInAReaderShowsWhereItIsInBothAppearances)
{
    for (const char *look : { "light", "dark" }) {
        SCOPED_TRACE(look);
        OneBookHome home(QStringLiteral("harbour"), writeChapters,
                         QByteArray(look) == "dark" ? QStringList { QStringLiteral("Appearance=2") } : QStringList());
        ASSERT_TRUE(home.isReady());
        RunningApplication app(home);
        ASSERT_TRUE(openBook(app, QStringLiteral("harbour")));
        ASSERT_TRUE(app.waitForLog("reader panels: ")) << app.log().toStdString();
        pointInto(m_window);
        walkTheStops(QString::fromLatin1(look), 20);
        EXPECT_TRUE(app.stop());
    }
}

TEST_F(ReaderFocusEndToEnd, PageDownTurnsThePageAfterThePreferencesOpenedWithTheMouseCloseWithEscape)
{
    OneBookHome home(QStringLiteral("harbour"), writeChapters);
    ASSERT_TRUE(home.isReady());
    RunningApplication app(home);
    ASSERT_TRUE(openBook(app, QStringLiteral("harbour")));
    ASSERT_TRUE(app.waitForLog("reader panels: ")) << app.log().toStdString();
    ASSERT_TRUE(turn(app));
    // The toolbar's Reader Preferences button, second of the four at its
    // right end (36 wide, 6 apart, 12 from the edge), under the menu bar and tabs.
    const QPoint button(m_window.right() - 12 - 36 * 3 - 6 * 2 + 18, m_window.top() + 77);
    const int sheets = app.count(QStringLiteral("Presenting sheet"));
    m_x.click(button);
    ASSERT_TRUE(app.waitForLog(QStringLiteral("Presenting sheet"), sheets + 1)) << app.log().toStdString();
    const auto sheet = waitForWindow(QStringLiteral("Reader Preferences"));
    ASSERT_TRUE(sheet) << app.log().toStdString();
    screenshot(QStringLiteral("01-preferences-from-the-button"));
    pointInto(*sheet);
    m_x.key(QStringLiteral("Escape"));
    ASSERT_TRUE(waitWindowGone(QStringLiteral("Reader Preferences")));
    screenshot(QStringLiteral("02-preferences-closed"));
    // No click on the page: the keyboard is where the sheet left it.
    EXPECT_TRUE(turn(app));
    EXPECT_TRUE(app.stop());
}

} // namespace
