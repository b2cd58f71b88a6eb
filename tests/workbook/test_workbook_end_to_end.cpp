// The workbook in the built application, driven on the X display with real
// input: passages highlighted with fast highlighting in two chapters of a
// book with printed pages, and two pages bookmarked; the workbook opened from
// the keyboard lists them by chapter with their pages; a note added (through
// the action menu of a row's More Options button, saved with the editor's
// Save button), the filters tried, a highlight of the other chapter clicked
// and shown, a note typed right before the window closes and found again
// after a restart, a highlight deleted with a click in its action menu, and
// the bookmarks deleted with the empty state, all with keys but the clicks.

#include "../windows/ReaderScreenTest.h"
#include "support/Waits.h"

#include <gtest/gtest.h>

namespace {

using apptest::RunningApplication;
using apptest::wordsParagraph;

const QString kEmail = QStringLiteral("workbook.reader@example.org");

testsupport::EpubWriter tideTables()
{
    testsupport::EpubWriter writer;
    writer.setTitle(QStringLiteral("Tide Tables"));
    testsupport::EpubSection one(QStringLiteral("one"), QStringLiteral("Chapter One"));
    one.body = wordsParagraph("alder") + wordsParagraph("birch") + wordsParagraph("cedar");
    testsupport::EpubSection two(QStringLiteral("two"), QStringLiteral("Chapter Two"));
    two.body = wordsParagraph("dune") + wordsParagraph("estuary");
    writer.addSection(one).addSection(two);
    writer.setPageCount(2); // page "1" is chapter one, page "2" chapter two
    return writer;
}

class WorkbookEndToEnd : public apptest::ReaderScreenTest
{
protected:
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

    ::testing::AssertionResult rows(const RunningApplication &app, const QString &what, int count = 1)
    {
        if (!app.waitForLog(QStringLiteral("workbook rows: ") + what, count, 30000))
            return ::testing::AssertionFailure() << "no \"" << what.toStdString() << "\"\n" << app.log().toStdString();
        return ::testing::AssertionSuccess();
    }
};

TEST_F(WorkbookEndToEnd, HighlightsNotesAndBookmarksListedFilteredVisitedAndKept)
{
    apptest::CatalogueBookHome home(kEmail, QStringLiteral("9780000000351"), tideTables());
    ASSERT_TRUE(home.isReady());
    QString fqid;
    {
        RunningApplication app(home);
        const auto window = openBook(app, &fqid);
        ASSERT_TRUE(window.has_value());
        pointInto(*window);

        ASSERT_TRUE(turnOnFastHighlighting(app));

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

        // A note on the first highlight: Add Note in the menu of its More
        // Options button, typed, and its Save button.
        ASSERT_TRUE(tabTo(app, QStringLiteral("Highlights & Notes (list)")));
        m_x.key(QStringLiteral("Down"));
        ASSERT_TRUE(tabTo(app, QStringLiteral("More Options")));
        ASSERT_TRUE(addNoteByKeys(app, [&] { m_x.key(QStringLiteral("space")); }));
        m_x.type(QStringLiteral("Tide turns at noon"));
        screenshot(QStringLiteral("04-note-typed"));
        ASSERT_TRUE(tabTo(app, QStringLiteral("Save")));
        m_x.key(QStringLiteral("space"));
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
        ASSERT_TRUE(addNoteByKeys(app));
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

        // Deleting the middle highlight (no note) through its action menu:
        // opened with the menu key below the row's More Options button, the
        // keyboard on its first row; its Delete highlight row clicked.
        ASSERT_TRUE(tabTo(app, QStringLiteral("Highlights & Notes (list)")));
        m_x.key(QStringLiteral("Home"));
        m_x.key(QStringLiteral("Down"));
        m_x.key(QStringLiteral("Down"));
        const int lit = app.count(QStringLiteral("menu item: View in Book"));
        ASSERT_TRUE(menuOpens([&] { m_x.key(QStringLiteral("Menu")); }));
        ASSERT_TRUE(app.waitForLog("annotation menu opened with 3 rows")) << app.log().toStdString();
        ASSERT_TRUE(app.waitForLog("menu item: View in Book", lit + 1)) << app.log().toStdString();
        std::optional<QRect> menu;
        ASSERT_TRUE(testsupport::waitFor([&] { return (menu = m_x.frameOf(m_x.focusWindow())) && menu->width() == 260; },
                                    10000));
        EXPECT_EQ(menu->height(), 100);
        EXPECT_TRUE(window->contains(menu->topLeft()))
            << QDebug::toString(*menu).toStdString() << " outside " << QDebug::toString(*window).toStdString();
        screenshot(QStringLiteral("08-annotation-menu"));
        m_x.click(QPoint(menu->left() + 60, menu->top() + 25 + 12));
        ASSERT_TRUE(rows(app, "2 chapters, 2 highlights, 2 with notes"));

        // My Bookmarks: two, then one, then none and the empty state.
        ASSERT_TRUE(tabTo(app, QStringLiteral("My Bookmarks"), true));
        m_x.key(QStringLiteral("space"));
        ASSERT_TRUE(app.waitForLog("workbook bookmarks: 2")) << app.log().toStdString();
        screenshot(QStringLiteral("09-bookmarks"));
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
        screenshot(QStringLiteral("10-no-bookmarks"));
        EXPECT_TRUE(app.stop());
    }
}

} // namespace
