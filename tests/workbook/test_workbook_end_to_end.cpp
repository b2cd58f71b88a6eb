// The workbook in the built application, driven on the X display with real
// input: passages highlighted with fast highlighting in two chapters of a
// book with printed pages, and two pages bookmarked; the workbook opened from
// the keyboard lists them by chapter with their pages; a note added, the
// filters tried, a highlight of the other chapter clicked and shown, a note
// typed right before the window closes and found again after a restart, a
// highlight and the bookmarks deleted, and the empty state, all with keys
// but the click.

#include "../windows/StoredBookState.h"
#include "../windows/StoredSignIn.h"
#include "support/AppProcess.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

using apptest::AppHome;
using apptest::RunningApplication;

const QString kEmail = QStringLiteral("workbook.reader@example.org");

QString paragraph(const QString &word)
{
    QStringList words;
    for (int i = 0; i < 40; ++i)
        words << word + QString::number(i);
    return QStringLiteral("<p>") + words.join(QLatin1Char(' ')) + QStringLiteral("</p>");
}

class WorkbookHome : public AppHome
{
public:
    WorkbookHome()
    {
        testsupport::EpubWriter writer;
        writer.setTitle(QStringLiteral("Tide Tables"));
        testsupport::EpubSection one(QStringLiteral("one"), QStringLiteral("Chapter One"));
        one.body = paragraph("alder") + paragraph("birch") + paragraph("cedar");
        testsupport::EpubSection two(QStringLiteral("two"), QStringLiteral("Chapter Two"));
        two.body = paragraph("dune") + paragraph("estuary");
        writer.addSection(one).addSection(two);
        writer.setPageCount(2); // page "1" is chapter one, page "2" chapter two
        const QString book = m_dir.filePath(QStringLiteral("tide-tables.epub"));
        m_ready = writer.write(book)
            && apptest::storeSignedInAccount(m_dir.path(), kEmail,
                                             { { book, QStringLiteral("9780000000351"), true } })
            // The page and the workbook share the window: no contents panel opens beside them.
            && apptest::storeContentsClosed(m_dir.path(), { QStringLiteral("9780000000351") });
    }
    bool isReady() const { return isValid() && m_ready; }

private:
    bool m_ready = false;
};

class WorkbookEndToEnd : public apptest::AppScreenTest
{
protected:
    // The lines of text of the book's page within `window`: runs of rows
    // with dark pixels, each as wide as its ink.
    QList<QRect> textLines(const QRect &window)
    {
        const QImage screen = testsupport::settledScreen([&] { return m_x.grabScreen(); }, 20000, 1500);
        const QRect page(window.left() + 30, window.top() + 130, window.width() - 60, window.height() - 230);
        QList<QRect> lines;
        QRect current;
        for (int y = page.top(); y <= page.bottom(); ++y) {
            int left = -1, right = -1;
            for (int x = page.left(); x <= page.right(); x += 2) {
                const QColor c = screen.pixelColor(x, y);
                if (c.red() < 90 && c.green() < 90 && c.blue() < 90) {
                    if (left < 0)
                        left = x;
                    right = x;
                }
            }
            if (left >= 0) {
                current = current.isNull() ? QRect(left, y, right - left + 1, 1)
                                           : current.united(QRect(left, y, right - left + 1, 1));
            } else if (!current.isNull()) {
                if (current.height() >= 6)
                    lines.append(current);
                current = QRect();
            }
        }
        return lines;
    }

    // The coloured lines down the left of the workbook's highlight rows, from
    // the top: tall, thin runs of the highlighter's green in the right-hand
    // part of `window` (the page's highlights are wide and one line high, the
    // filter's swatch is round and small).
    QList<QRect> highlightRowLines(const QRect &window)
    {
        const QImage screen = testsupport::settledScreen([&] { return m_x.grabScreen(); }, 20000, 1500);
        QList<QRect> runs;
        for (int x = window.left() + window.width() * 2 / 3; x < window.right(); ++x) {
            int top = -1;
            for (int y = window.top(); y <= window.bottom() + 1; ++y) {
                const bool on = y <= window.bottom() && isHighlighterGreen(screen.pixelColor(x, y));
                if (on && top < 0)
                    top = y;
                if (!on && top >= 0) {
                    if (y - top >= 40)
                        runs.append(QRect(x, top, 1, y - top));
                    top = -1;
                }
            }
        }
        // Runs of neighbouring columns that overlap are one line.
        QList<QRect> lines;
        for (const QRect &run : std::as_const(runs)) {
            auto same = std::find_if(lines.begin(), lines.end(), [&](const QRect &line) {
                return line.right() + 1 >= run.left() && line.intersects(run.adjusted(-1, 0, 0, 0));
            });
            if (same != lines.end())
                *same = same->united(run);
            else
                lines.append(run);
        }
        lines.removeIf([](const QRect &line) { return line.width() > 8; });
        std::sort(lines.begin(), lines.end(), [](const QRect &a, const QRect &b) { return a.top() < b.top(); });
        return lines;
    }

    // Drags across most of a line of text, as a person selects it.
    void selectAcross(const QRect &line)
    {
        const int y = line.center().y();
        m_x.moveTo(QPoint(line.left() + 3, y));
        m_x.press(1);
        for (int x = line.left() + 20; x < line.right() - 20; x += 40)
            m_x.moveTo(QPoint(x, y));
        m_x.moveTo(QPoint(line.right() - 20, y));
        m_x.release(1);
    }

    // What the log last named after `prefix` (to the end of its line, or
    // to a menu item's keys).
    static QString lastLogged(const RunningApplication &app, const QString &prefix)
    {
        const QString log = app.log();
        const qsizetype at = log.lastIndexOf(prefix);
        if (at < 0)
            return QString();
        const qsizetype from = at + prefix.size();
        const qsizetype end = log.indexOf(QRegularExpression(QStringLiteral("[\\t\\n]")), from);
        return log.mid(from, end < 0 ? -1 : end - from);
    }

    // Opens a menu with `open` and chooses `item` with Down and Return, as a
    // person who reads each item as it lights up: every key waits for the
    // log to name the item it lit before the next one is pressed. A menu
    // opened from the menu bar lights its first item by itself.
    ::testing::AssertionResult chooseMenuItem(const RunningApplication &app, const std::function<void()> &open,
                                              const QString &item, bool firstItemLit = false)
    {
        const QString line = QStringLiteral("menu item: ");
        int lit = app.count(line);
        if (!menuOpens(open))
            return ::testing::AssertionFailure() << "no menu opened";
        for (int i = 0; i < 40; ++i) {
            if (i > 0 || !firstItemLit)
                m_x.key(QStringLiteral("Down"));
            ++lit;
            if (!QTest::qWaitFor([&] { return app.count(line) >= lit; }, 10000))
                return ::testing::AssertionFailure() << "the menu did not light an item\n" << app.log().toStdString();
            if (lastLogged(app, line) == item) {
                m_x.key(QStringLiteral("Return"));
                return ::testing::AssertionSuccess();
            }
        }
        return ::testing::AssertionFailure() << "no menu item " << item.toStdString();
    }

    static bool isHighlighterGreen(const QColor &c)
    {
        return c.green() > 170 && c.green() - c.blue() > 50 && c.green() - c.red() > 20;
    }

    // Drags across a line with fast highlighting on, and waits until the
    // line shows the highlight.
    ::testing::AssertionResult highlightAcross(const QRect &line)
    {
        selectAcross(line);
        const bool shown = QTest::qWaitFor(
            [&] {
                const QImage screen = m_x.grabScreen();
                int green = 0;
                for (int x = line.left(); x <= line.right(); x += 4)
                    green += isHighlighterGreen(screen.pixelColor(x, line.center().y())) ? 1 : 0;
                return green > line.width() / 8;
            },
            20000);
        if (!shown)
            return ::testing::AssertionFailure() << "the line at " << line.top() << " shows no highlight";
        return ::testing::AssertionSuccess();
    }

    // Presses Tab (or Shift+Tab) until the log says the panel's keyboard is
    // on what `name` begins. Each key waits for the log to say where it
    // went; a key that takes the keyboard out of the panel is not logged.
    ::testing::AssertionResult tabTo(const RunningApplication &app, const QString &name, bool back = false)
    {
        const QString line = QStringLiteral("workbook focus: ");
        for (int i = 0; i < 40; ++i) {
            const int seen = app.count(line);
            if (back)
                m_x.key(QStringLiteral("Tab"), { QStringLiteral("Shift_L") });
            else
                m_x.key(QStringLiteral("Tab"));
            if (QTest::qWaitFor([&] { return app.count(line) > seen; }, 10000)
                && lastLogged(app, line).startsWith(name))
                return ::testing::AssertionSuccess();
        }
        return ::testing::AssertionFailure() << "the keys never reached " << name.toStdString() << "\n"
                                             << app.log().toStdString();
    }

    ::testing::AssertionResult rows(const RunningApplication &app, const QString &what, int count = 1)
    {
        if (!app.waitForLog(QStringLiteral("workbook rows: ") + what, count, 30000))
            return ::testing::AssertionFailure() << "no \"" << what.toStdString() << "\"\n" << app.log().toStdString();
        return ::testing::AssertionSuccess();
    }

    std::optional<QRect> openBook(RunningApplication &app, QString *fqid)
    {
        const auto library = waitForLibrary();
        if (!library)
            return std::nullopt;
        EXPECT_TRUE(openCardByKeys(*library, 0));
        const QRegularExpression opening(QStringLiteral("opening (\\S+) at"));
        EXPECT_TRUE(QTest::qWaitFor([&] { return opening.match(app.log()).hasMatch(); }, 90000)) << app.log().toStdString();
        *fqid = opening.match(app.log()).captured(1);
        EXPECT_FALSE(waitForNewPlace(app, *fqid, QString()).isEmpty()) << app.log().toStdString();
        EXPECT_TRUE(app.waitForLog("reader panels: ")) << app.log().toStdString();
        EXPECT_TRUE(apptest::openedWithContentsClosed(app)) << app.log().toStdString();
        return library;
    }
};

TEST_F(WorkbookEndToEnd, HighlightsNotesAndBookmarksListedFilteredVisitedAndKept)
{
    WorkbookHome home;
    ASSERT_TRUE(home.isReady());
    QString fqid;
    {
        RunningApplication app(home);
        const auto window = openBook(app, &fqid);
        ASSERT_TRUE(window.has_value());
        pointInto(*window);

        // Fast highlighting, chosen in the View menu by its name.
        ASSERT_TRUE(chooseMenuItem(
            app, [&] { m_x.key(QStringLiteral("v"), { QStringLiteral("Alt_L") }); }, QStringLiteral("Fast Highlighting"),
            true));
        ASSERT_TRUE(app.waitForLog("reader command: Fast Highlighting")) << app.log().toStdString();

        // Two passages of chapter one: lines of its first two paragraphs
        // (under the Previous button and the heading).
        QList<QRect> lines = textLines(*window);
        ASSERT_GE(lines.size(), 9) << "the page shows no text";
        ASSERT_TRUE(highlightAcross(lines[3]));
        ASSERT_TRUE(highlightAcross(lines[8]));
        screenshot(QStringLiteral("01-chapter-one-highlighted"));
        // A bookmark here, then the next chapter: one passage and a bookmark.
        pointInto(*window);
        m_x.key(QStringLiteral("d"), { QStringLiteral("Control_L") });
        ASSERT_TRUE(app.waitForLog("reader command: Add Bookmark")) << app.log().toStdString();
        const QString before = storedPlaces(app, fqid).last();
        m_x.key(QStringLiteral("Next"));
        ASSERT_FALSE(waitForNewPlace(app, fqid, before).isEmpty()) << app.log().toStdString();
        lines = textLines(*window);
        ASSERT_GE(lines.size(), 4);
        ASSERT_TRUE(highlightAcross(lines[3]));
        m_x.key(QStringLiteral("d"), { QStringLiteral("Control_L") });
        ASSERT_TRUE(app.waitForLog("reader command: Add Bookmark", 2)) << app.log().toStdString();
        screenshot(QStringLiteral("02-chapter-two-highlighted"));

        // The workbook, from the keyboard: two chapters, three highlights.
        m_x.key(QStringLiteral("w"), { QStringLiteral("Control_L"), QStringLiteral("Alt_L") });
        ASSERT_TRUE(app.waitForLog("opening workbook panel")) << app.log().toStdString();
        ASSERT_TRUE(rows(app, "2 chapters, 3 highlights, 0 with notes"));
        ASSERT_TRUE(app.waitForLog("workbook focus: Close Workbook Panel")) << app.log().toStdString();
        screenshot(QStringLiteral("03-workbook"));

        // A note on the first highlight: its menu's Add Note, typed, Return.
        ASSERT_TRUE(tabTo(app, QStringLiteral("Highlights & Notes (list)")));
        m_x.key(QStringLiteral("Down"));
        ASSERT_TRUE(chooseMenuItem(app, [&] { m_x.key(QStringLiteral("Menu")); }, QStringLiteral("Add Note")));
        m_x.type(QStringLiteral("Tide turns at noon"));
        screenshot(QStringLiteral("04-note-typed"));
        m_x.key(QStringLiteral("Return"));
        ASSERT_TRUE(rows(app, "2 chapters, 3 highlights, 1 with notes"));

        // Notes only, then everything again; the highlighter's colour, and back.
        ASSERT_TRUE(tabTo(app, QStringLiteral("Show only highlights with notes"), true));
        m_x.key(QStringLiteral("space"));
        ASSERT_TRUE(rows(app, "1 chapters, 1 highlights, 1 with notes"));
        screenshot(QStringLiteral("05-notes-only"));
        m_x.key(QStringLiteral("space"));
        ASSERT_TRUE(rows(app, "2 chapters, 3 highlights, 1 with notes", 2));
        ASSERT_TRUE(tabTo(app, QStringLiteral("Filter by: "), true));
        m_x.key(QStringLiteral("space"));
        ASSERT_TRUE(app.waitForLog("workbook filter: a highlighter")) << app.log().toStdString();
        ASSERT_TRUE(rows(app, "2 chapters, 3 highlights, 1 with notes", 3));
        screenshot(QStringLiteral("06-by-colour"));
        m_x.key(QStringLiteral("space"));
        ASSERT_TRUE(rows(app, "2 chapters, 3 highlights, 1 with notes", 4));

        // A click on chapter one's first highlight takes the reader, which
        // shows chapter two, back to that passage.
        const QString here = storedPlaces(app, fqid).last();
        const QList<QRect> marks = highlightRowLines(*window);
        ASSERT_EQ(marks.size(), 3) << "the coloured lines of the three highlight rows: "
                                   << QDebug::toString(marks).toStdString();
        const QString list = QStringLiteral("workbook focus: Highlights & Notes (list)");
        const int focused = app.count(list);
        m_x.click(QPoint(marks[0].right() + 120, marks[0].center().y()));
        ASSERT_TRUE(app.waitForLog("workbook: visiting a highlight")) << app.log().toStdString();
        const QString there = waitForNewPlace(app, fqid, here);
        EXPECT_TRUE(there.contains(QStringLiteral("[one-body]"))) << there.toStdString();
        ASSERT_TRUE(app.waitForLog(list, focused + 1)) << app.log().toStdString();
        screenshot(QStringLiteral("07-visited"));

        // A note typed on the last highlight, and the window closed at once.
        m_x.key(QStringLiteral("End"));
        ASSERT_TRUE(chooseMenuItem(app, [&] { m_x.key(QStringLiteral("Menu")); }, QStringLiteral("Add Note")));
        m_x.type(QStringLiteral("Kept through the close"));
        m_x.key(QStringLiteral("w"), { QStringLiteral("Control_L") });
        ASSERT_TRUE(app.waitForLog("WindowManager::close()")) << app.log().toStdString();
        EXPECT_TRUE(app.stop());
    }
    {
        // After a restart the book opens with its workbook, as it was left:
        // both notes are there.
        RunningApplication app(home);
        const auto window = openBook(app, &fqid);
        ASSERT_TRUE(window.has_value());
        pointInto(*window);
        ASSERT_TRUE(rows(app, "2 chapters, 3 highlights, 2 with notes"));
        ASSERT_TRUE(app.waitForLog("workbook focus: Close Workbook Panel")) << app.log().toStdString();

        // Deleting the middle highlight (no note) through its menu.
        ASSERT_TRUE(tabTo(app, QStringLiteral("Highlights & Notes (list)")));
        m_x.key(QStringLiteral("Home"));
        m_x.key(QStringLiteral("Down"));
        m_x.key(QStringLiteral("Down"));
        ASSERT_TRUE(chooseMenuItem(app, [&] { m_x.key(QStringLiteral("Menu")); }, QStringLiteral("Delete highlight")));
        ASSERT_TRUE(rows(app, "2 chapters, 2 highlights, 2 with notes"));

        // My Bookmarks: two, then one, then none and the empty state.
        ASSERT_TRUE(tabTo(app, QStringLiteral("My Bookmarks"), true));
        m_x.key(QStringLiteral("space"));
        ASSERT_TRUE(app.waitForLog("workbook bookmarks: 2")) << app.log().toStdString();
        screenshot(QStringLiteral("08-bookmarks"));
        ASSERT_TRUE(tabTo(app, QStringLiteral("Delete Chapter")));
        // On the way the keys passed the first bookmark, with its page.
        EXPECT_EQ(app.count(QStringLiteral("workbook focus: Go to Page 1, Chapter One")), 1) << app.log().toStdString();
        const int visits = app.count(QStringLiteral("workbook focus: Go to Page"));
        m_x.key(QStringLiteral("space"));
        ASSERT_TRUE(app.waitForLog("workbook bookmarks: 1")) << app.log().toStdString();
        // The keyboard goes to the bookmark after the deleted one.
        ASSERT_TRUE(app.waitForLog("workbook focus: Go to Page", visits + 1)) << app.log().toStdString();
        ASSERT_TRUE(tabTo(app, QStringLiteral("Delete Chapter")));
        m_x.key(QStringLiteral("space"));
        ASSERT_TRUE(app.waitForLog("workbook bookmarks: 0")) << app.log().toStdString();
        screenshot(QStringLiteral("09-no-bookmarks"));
        EXPECT_TRUE(app.stop());
    }
}

} // namespace
