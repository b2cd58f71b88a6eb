// How the published kinds of books look in the built application as a person
// reads them: prose, vertical writing, pictures in the reading order,
// fixed-layout spreads and right-to-left pages, each in a wide and a narrow
// window, in the light and the dark appearance and page colour, scrolled,
// as Double Page and with Continuous Scrolling. Each case turns the pages
// with the arrow keys both ways and with the navigation bar's buttons, jumps
// with the contents, and steps back over a chapter's end, where the
// section's Next button stands over the page; a screenshot of every screen
// goes to the test's artifact folder.
#include "KindsOfBooks.h"
#include "support/Waits.h"

#include <QRegularExpression>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace {

using namespace apptest;
using testsupport::EpubSection;
using testsupport::EpubWriter;

bool writeProse(const QString &path)
{
    EpubWriter writer;
    writer.setTitle(QStringLiteral("The Long Road"));
    for (int s = 1; s <= 3; ++s) {
        EpubSection section(QStringLiteral("s%1").arg(s), QStringLiteral("Chapter %1").arg(s));
        QString body;
        for (int p = 0; p < 12; ++p) {
            QString text = QStringLiteral("Paragraph %1.").arg(p);
            for (int w = 0; w < 10; ++w)
                text += QStringLiteral(" The road ran on past the farms and over the hill.");
            body += EpubWriter::paragraph(text, QStringLiteral("s%1p%2").arg(s).arg(p));
        }
        section.body = body;
        writer.addSection(section);
    }
    return writer.write(path);
}

enum class Shown { scrolled, doublePage, continuous };

struct Look
{
    const char *name;
    const char *book;
    std::function<bool(const QString &)> write;
    QSize window;
    bool darkAppearance;
    bool darkPage;
    Shown shown;
    // The book's pages go from right to left: the left arrow turns on.
    bool rightToLeft;
    // The book has chapters in its contents (fixed pages have none).
    bool chapters;
    // Its lines run down: it scrolls across, its scroll bar along the bottom.
    bool linesRunDown = false;
};

void PrintTo(const Look &look, std::ostream *out)
{
    *out << look.name;
}

// The size a person often reads at on a laptop.
const QSize wide(1296, 810);
// Narrow, yet wide enough for the contents beside the page.
const QSize narrow(800, 1000);

class ReaderLookEndToEnd : public BookScreenTest, public ::testing::WithParamInterface<Look>
{
protected:
    // The library window at `size`, as a person sizes it, before the book opens.
    ::testing::AssertionResult sizeWindow(const RunningApplication &app, const QSize &size)
    {
        for (const char *line : { "library books: 1", "have bookOpenHistory" }) {
            if (!app.waitForLog(QString::fromLatin1(line), 1, 60000))
                return ::testing::AssertionFailure() << "no \"" << line << "\"\n"
                                                     << app.log().toStdString();
        }
        if (!waitForLibrary())
            return ::testing::AssertionFailure() << "no library window";
        const unsigned long window = libraryWindowId();
        m_x.moveResizeWindow(window, QRect(QPoint(40, 40), size));
        if (!testsupport::waitFor(
                [&] {
                    const auto frame = m_x.frameOf(window);
                    return frame && frame->size() == size;
                },
                20000))
            return ::testing::AssertionFailure() << "the window did not take the size";
        return ::testing::AssertionSuccess();
    }

    // Chooses `item` of the View menu's Page Color menu.
    ::testing::AssertionResult pageColour(RunningApplication &app, const QString &item)
    {
        const QString line = QStringLiteral("reader command: ") + item;
        const int times = app.count(line);
        m_x.click(QPoint(m_window.left() + 40, m_window.center().y()));
        int lit = app.count(QStringLiteral("menu item: "));
        if (!menuOpens([&] { m_x.key(QStringLiteral("v"), { QStringLiteral("Alt_L") }); }))
            return ::testing::AssertionFailure() << "no View menu";
        if (auto found = lightMenuItem(app, QStringLiteral("Page Color"), true, lit); !found)
            return found;
        if (!menuOpens([&] { m_x.key(QStringLiteral("Right")); }))
            return ::testing::AssertionFailure() << "no Page Color menu";
        if (auto found = lightMenuItem(app, item, true, lit); !found)
            return found;
        m_x.key(QStringLiteral("Return"));
        if (!app.waitForLog(line, times + 1))
            return ::testing::AssertionFailure() << "no " << item.toStdString() << "\n"
                                                 << app.log().toStdString();
        return ::testing::AssertionSuccess();
    }

    // The place stored last.
    QString place(const RunningApplication &app) const
    {
        return storedPlaces(app, m_id).value(placesStored(app) - 1);
    }

    // Turns with `act` (a key or a click) and checks the place moved on
    // (`forward`) or back; a screenshot `shot` of the screen it shows.
    // Whether the page turned.
    bool turnWith(RunningApplication &app, const std::function<void()> &act, bool forward,
                  const QString &shot)
    {
        SCOPED_TRACE(shot.toStdString());
        const QString from = place(app);
        act();
        const QString to = waitForNewPlace(app, m_id, from);
        if (to.isEmpty()) {
            screenshot(shot + QStringLiteral("-moved-nothing"));
            ADD_FAILURE() << "the page did not turn\n" << app.log().toStdString();
            return false;
        }
        if (forward)
            EXPECT_GT(cfiOrder(to, from), 0)
                << to.toStdString() << " is not after " << from.toStdString();
        else
            EXPECT_LT(cfiOrder(to, from), 0)
                << to.toStdString() << " is not before " << from.toStdString();
        screenshot(shot);
        return true;
    }

    // The arrow key that turns on (`forward`) or back in the book.
    bool arrow(RunningApplication &app, bool forward, const QString &shot)
    {
        const bool left = forward == GetParam().rightToLeft;
        return turnWith(
            app,
            [&] {
                pointInto(m_window);
                m_x.key(left ? QStringLiteral("Left") : QStringLiteral("Right"));
            },
            forward, shot);
    }

    // The navigation bar's previous and next page buttons: the two tinted
    // chevrons at its trailing end.
    std::optional<std::pair<QPoint, QPoint>> barButtons()
    {
        const QImage screen = testsupport::settledScreen([&] { return m_x.grabScreen(); });
        const QRect bar(m_window.left(), m_window.bottom() - 40, m_window.width(), 40);
        const auto tinted
            = [](const QColor &c) { return c.blue() > 120 && c.blue() > c.red() + 60; };
        const QList<QRect> found = testsupport::regionsOf(screen, bar, tinted, QSize(4, 6), 1);
        if (found.size() < 2)
            return std::nullopt;
        QList<QRect> sorted = found;
        std::sort(sorted.begin(), sorted.end(),
                  [](const QRect &a, const QRect &b) { return a.left() < b.left(); });
        return std::make_pair(sorted[sorted.size() - 2].center(), sorted.last().center());
    }

    // The section's Previous (`top`) or Next button over the page: the row
    // of its upper edge, a long run of one colour across the page's middle.
    static std::optional<QRect> sectionButton(const QImage &screen, const QRect &area, bool top)
    {
        const int from = top ? area.top() : area.bottom() - 90;
        const int to = top ? area.top() + 90 : area.bottom() + 20;
        for (int y = from; y <= to; ++y) {
            const QColor ground = screen.pixelColor(area.left() + 4, y);
            int run = 0;
            QColor colour;
            for (int x = area.center().x() - 110; x <= area.center().x() + 110; ++x) {
                const QColor c = screen.pixelColor(x, y);
                if (run > 0 && c == colour) {
                    ++run;
                } else {
                    run = 1;
                    colour = c;
                }
                // Its border: dark on a light ground or light on a dark one
                // (its rounded corners are 8 pixels wide).
                if (run >= 120 && std::abs(colour.lightness() - ground.lightness()) > 90)
                    return QRect(x - run + 1 - 8, y, 157, 28);
            }
        }
        return std::nullopt;
    }

    // What of the page's lines the section's button hides: ink (far from
    // the page's ground) in the rows just above and below it and, beside
    // it, in the rows it stands in. An empty text when it stands clear.
    static QString hiddenLines(const QImage &screen, const QRect &area, const QRect &button)
    {
        const QColor ground = screen.pixelColor(area.left() + 4, button.center().y());
        const auto ink = [&](int x, int y) {
            return std::abs(screen.pixelColor(x, y).lightness() - ground.lightness()) > 90;
        };
        // Not the scroll bar along the bottom of a page that scrolls across.
        const int last = std::min(button.bottom() + 3, area.bottom() - 18);
        for (int y = button.top() - 3; y <= last; ++y) {
            const bool beside = y >= button.top() && y <= button.bottom();
            for (int x = area.left() + 2; x < area.right() - 18; ++x) {
                if (beside && x >= button.left() - 2 && x <= button.right() + 2)
                    continue;
                if (ink(x, y))
                    return QStringLiteral("ink at %1,%2 by the button at %3,%4 %5x%6")
                        .arg(x)
                        .arg(y)
                        .arg(button.x())
                        .arg(button.y())
                        .arg(button.width())
                        .arg(button.height());
            }
        }
        return QString();
    }

    // Whether the section's button covers the scroll bar along the bottom
    // of a page that scrolls across: beside the button, the first row down
    // from its top that is no longer the page's ground (the bar's track)
    // lies within the button or its shadow. An empty text when the bar,
    // or no bar, stands clear below it.
    static QString coveredScrollBar(const QImage &screen, const QRect &area, const QRect &button)
    {
        const int x = button.left() - 12;
        const QColor ground = screen.pixelColor(x, button.top());
        for (int y = button.top(); y <= area.bottom(); ++y) {
            if (std::abs(screen.pixelColor(x, y).lightness() - ground.lightness()) <= 6)
                continue;
            if (y > button.bottom() + 2)
                return QString();
            return QStringLiteral("the button at %1,%2 %3x%4 covers the scroll bar from row %5")
                .arg(button.x())
                .arg(button.y())
                .arg(button.width())
                .arg(button.height())
                .arg(y);
        }
        return QString();
    }

    // Waits for the section's button to stand over the page, clear of its
    // lines and of the page's scroll bar; its place on the screen.
    std::optional<QRect> buttonStandsClear(bool top, QString *why)
    {
        std::optional<QRect> button;
        const bool clear = testsupport::waitFor(
            [&] {
                const QImage screen = testsupport::settledScreen([&] { return m_x.grabScreen(); });
                const QRect area = pageArea(screen);
                button = sectionButton(screen, area, top);
                if (!button) {
                    *why = QStringLiteral("no button");
                    return false;
                }
                *why = hiddenLines(screen, area, *button);
                if (why->isEmpty())
                    *why = coveredScrollBar(screen, area, *button);
                return why->isEmpty();
            },
            20000);
        return clear ? button : std::nullopt;
    }

    // Opens the contents (Ctrl+Alt+T), chooses the second chapter with the
    // keys and closes them again.
    void jumpToSecondChapter(RunningApplication &app)
    {
        static const QRegularExpression panels(QStringLiteral("reader panels: (\\d+) \\|"));
        const auto contentsWidth = [&] {
            QString width;
            auto matches = panels.globalMatch(app.log());
            while (matches.hasNext())
                width = matches.next().captured(1);
            return width.toInt();
        };
        const auto reports = [&] { return app.count(QStringLiteral("reader panels: ")); };
        pointInto(m_window);
        const QString focus = QStringLiteral("contents focus: ");
        int before = reports();
        m_x.key(QStringLiteral("t"), { QStringLiteral("Control_L"), QStringLiteral("Alt_L") });
        ASSERT_TRUE(
            testsupport::waitFor([&] { return reports() > before && contentsWidth() > 85; }, 20000))
            << "the contents did not open\n"
            << app.log().toStdString();
        ASSERT_TRUE(testsupport::waitFor([&] { return !lastLogged(app, focus).isEmpty(); }, 20000))
            << "no entry has the keyboard\n"
            << app.log().toStdString();
        screenshot(QStringLiteral("06-contents"));
        // Down until the second chapter's title has the keyboard: each
        // press moves it on from the entry before.
        for (int i = 0; i < 6 && !lastLogged(app, focus).startsWith(QStringLiteral("2 title"));
             ++i) {
            const QString was = lastLogged(app, focus);
            m_x.key(QStringLiteral("Down"));
            ASSERT_TRUE(testsupport::waitFor([&] { return lastLogged(app, focus) != was; }, 10000))
                << "Down moved the keyboard nowhere\n"
                << app.log().toStdString();
        }
        ASSERT_TRUE(lastLogged(app, focus).startsWith(QStringLiteral("2 title")))
            << lastLogged(app, focus).toStdString();
        const QString from = place(app);
        m_x.key(QStringLiteral("Return"));
        ASSERT_TRUE(app.waitForLog(QStringLiteral("contents: chose 2"))) << app.log().toStdString();
        ASSERT_FALSE(waitForNewPlace(app, m_id, from).isEmpty()) << app.log().toStdString();
        screenshot(QStringLiteral("07-second-chapter"));
        before = reports();
        m_x.key(QStringLiteral("t"), { QStringLiteral("Control_L"), QStringLiteral("Alt_L") });
        ASSERT_TRUE(
            testsupport::waitFor([&] { return reports() > before && contentsWidth() <= 85; }, 20000))
            << "the contents did not close\n"
            << app.log().toStdString();
        screenshot(QStringLiteral("08-contents-closed"));
    }

    // In the dark, no light ground is left around the page: its corners and
    // its scroll bar's track are dark.
    ::testing::AssertionResult groundStaysDark()
    {
        QString light;
        const bool dark = testsupport::waitFor(
            [&] {
                const QImage screen = testsupport::settledScreen([&] { return m_x.grabScreen(); });
                const QRect area = pageArea(screen);
                QList<QPoint> points { { area.left() + 6, area.top() + 6 },
                                       { area.right() - 20, area.top() + 6 },
                                       { area.left() + 6, area.bottom() - 20 },
                                       { area.right() - 20, area.bottom() - 20 } };
                if (GetParam().linesRunDown) {
                    for (int x = area.left() + 20; x < area.right() - 20; x += 10)
                        points.append({ x, area.bottom() - 8 });
                } else {
                    for (int y = area.top() + 20; y < area.bottom() - 20; y += 10)
                        points.append({ area.right() - 8, y });
                }
                for (const QPoint &point : std::as_const(points)) {
                    if (screen.pixelColor(point).lightness() > 200) {
                        light = QStringLiteral("light at %1,%2 in a page at %3,%4 %5x%6")
                                    .arg(point.x())
                                    .arg(point.y())
                                    .arg(area.x())
                                    .arg(area.y())
                                    .arg(area.width())
                                    .arg(area.height());
                        return false;
                    }
                }
                return true;
            },
            20000);
        if (dark)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << light.toStdString();
    }
};

TEST_P(ReaderLookEndToEnd, EveryScreenIsReadable)
{
    const Look &look = GetParam();
    const QString id = QString::fromLatin1(look.book);
    OneBookHome home(id, look.write,
                     look.darkAppearance ? QStringList { QStringLiteral("Appearance=2") }
                                         : QStringList {});
    ASSERT_TRUE(home.isReady());
    RunningApplication app(home);
    ASSERT_TRUE(sizeWindow(app, look.window));
    ASSERT_TRUE(openBook(app, id));
    ASSERT_TRUE(openedWithContentsClosed(app)) << app.log().toStdString();
    ASSERT_EQ(m_window.size(), look.window);
    screenshot(QStringLiteral("01-opened"));
    if (look.darkPage) {
        ASSERT_TRUE(pageColour(app, QStringLiteral("Dark")));
        screenshot(QStringLiteral("02-dark-page"));
    }
    if (look.shown == Shown::doublePage) {
        ASSERT_TRUE(doublePage(app));
    } else if (look.shown == Shown::continuous) {
        ASSERT_TRUE(continuousScrolling(app));
    }
    screenshot(QStringLiteral("03-shown"));
    const bool dark = look.darkAppearance || look.darkPage;
    if (dark) {
        EXPECT_TRUE(groundStaysDark()) << "first screen";
    }

    arrow(app, true, QStringLiteral("04-arrow-on-1"));
    arrow(app, true, QStringLiteral("04-arrow-on-2"));
    arrow(app, false, QStringLiteral("05-arrow-back"));
    if (dark) {
        EXPECT_TRUE(groundStaysDark()) << "turned";
    }

    if (look.chapters) {
        jumpToSecondChapter(app);
        if (HasFatalFailure())
            return;
        // Back over the first chapter's end: scrolled, its Next button
        // stands over the page, clear of the last lines, and leads on again.
        const bool back = arrow(app, false, QStringLiteral("09-end-of-chapter-1"));
        if (back && look.shown == Shown::scrolled) {
            QString why;
            const auto next = buttonStandsClear(false, &why);
            screenshot(QStringLiteral("10-next-button"));
            ASSERT_TRUE(next.has_value()) << why.toStdString();
            turnWith(
                app, [&] { m_x.click(next->center()); }, true,
                QStringLiteral("11-after-next-button"));
        }
    }

    // The navigation bar's buttons come last: each takes the keyboard back
    // once the run of turns it started ends, which on a busy machine came
    // after the contents had opened and took the keyboard from their entries.
    const auto buttons = barButtons();
    ASSERT_TRUE(buttons.has_value()) << "no page buttons in the navigation bar";
    turnWith(
        app, [&] { m_x.click(buttons->second); }, true, QStringLiteral("12-bar-next"));
    turnWith(
        app, [&] { m_x.click(buttons->first); }, false, QStringLiteral("13-bar-previous"));
    app.terminate();
    EXPECT_TRUE(app.m_process.waitForFinished(20000));
}

INSTANTIATE_TEST_SUITE_P(
    Looks, ReaderLookEndToEnd,
    ::testing::Values(Look { "ProseWideLight", "long-road", writeProse, wide, false, false,
                             Shown::scrolled, false, true },
                      Look { "ProseNarrowDarkPage", "long-road", writeProse, narrow, false, true,
                             Shown::scrolled, false, true },
                      Look { "ProseWideDarkDouble", "long-road", writeProse, wide, true, true,
                             Shown::doublePage, false, true },
                      Look { "VerticalWideLight", "vertical-story", writeVertical, wide, false,
                             false, Shown::scrolled, true, true, true },
                      Look { "VerticalNarrowDarkDouble", "vertical-story", writeVertical, narrow,
                             true, true, Shown::doublePage, true, true, true },
                      Look { "VerticalWideDarkPageContinuous", "vertical-story", writeVertical,
                             wide, false, true, Shown::continuous, true, true, true },
                      Look { "PicturesWideDarkPage", "book-of-plates", writePictures, wide, false,
                             true, Shown::scrolled, false, true },
                      Look { "PicturesNarrowLightDouble", "book-of-plates", writePictures, narrow,
                             false, false, Shown::doublePage, false, true },
                      Look { "SpreadsWideLight", "picture-spreads", writeSpreads, wide, false,
                             false, Shown::scrolled, false, false },
                      Look { "SpreadsNarrowDark", "picture-spreads", writeSpreads, narrow, true,
                             false, Shown::scrolled, false, false },
                      Look { "RightToLeftWideDarkPageDouble", "book-of-roads", writeRightToLeft,
                             wide, false, true, Shown::doublePage, true, true },
                      Look { "RightToLeftNarrowLight", "book-of-roads", writeRightToLeft, narrow,
                             false, false, Shown::scrolled, true, true },
                      Look { "RightToLeftWideDarkContinuous", "book-of-roads", writeRightToLeft,
                             wide, true, true, Shown::continuous, true, true }),
    [](const ::testing::TestParamInfo<Look> &info) { return std::string(info.param.name); });

} // namespace

