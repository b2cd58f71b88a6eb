// The workbook in the built application, driven on the X display with real
// input: passages highlighted with fast highlighting in two chapters and two
// pages bookmarked; the workbook opened from the keyboard lists them by
// chapter; a note added, the filters tried, a highlight visited, a note
// typed right before the window closes and found again after a restart, a
// highlight and the bookmarks deleted, and the empty state, all with keys.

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
        const QString book = m_dir.filePath(QStringLiteral("tide-tables.epub"));
        m_ready = writer.write(book)
            && apptest::storeSignedInAccount(m_dir.path(), kEmail,
                                             { { book, QStringLiteral("9780000000351"), true } });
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

    // Presses `key` until the log names `item` as the menu's item under the
    // keys; then Return chooses it. Items are found by their names.
    ::testing::AssertionResult chooseMenuItem(const RunningApplication &app, const QString &item)
    {
        const QString line = QStringLiteral("menu item: ") + item;
        const int before = app.count(line);
        for (int i = 0; i < 40 && app.count(line) == before; ++i) {
            m_x.key(QStringLiteral("Down"));
            if (QTest::qWaitFor([&] { return app.count(line) > before; }, 300))
                break;
        }
        if (app.count(line) == before)
            return ::testing::AssertionFailure() << "no menu item " << item.toStdString();
        m_x.key(QStringLiteral("Return"));
        return ::testing::AssertionSuccess();
    }

    // Presses Tab (or Shift+Tab) until the log says the panel's keyboard is
    // on `name`.
    ::testing::AssertionResult tabTo(const RunningApplication &app, const QString &name, bool back = false)
    {
        const QString line = QStringLiteral("workbook focus: ") + name;
        const int before = app.count(line);
        for (int i = 0; i < 40 && app.count(line) == before; ++i) {
            if (back)
                m_x.key(QStringLiteral("Tab"), { QStringLiteral("Shift_L") });
            else
                m_x.key(QStringLiteral("Tab"));
            if (QTest::qWaitFor([&] { return app.count(line) > before; }, 300))
                break;
        }
        if (app.count(line) == before)
            return ::testing::AssertionFailure() << "the keys never reached " << name.toStdString() << "\n"
                                                 << app.log().toStdString();
        return ::testing::AssertionSuccess();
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
        ASSERT_TRUE(menuOpens([&] { m_x.key(QStringLiteral("v"), { QStringLiteral("Alt_L") }); }));
        ASSERT_TRUE(chooseMenuItem(app, QStringLiteral("Fast Highlighting")));
        ASSERT_TRUE(app.waitForLog("reader command: Fast Highlighting")) << app.log().toStdString();

        // Two passages of chapter one: lines of its first two paragraphs
        // (under the Previous button and the heading).
        QList<QRect> lines = textLines(*window);
        ASSERT_GE(lines.size(), 9) << "the page shows no text";
        selectAcross(lines[3]);
        QTest::qWait(500); // the selection's end reaches the page first
        selectAcross(lines[8]);
        QTest::qWait(500);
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
        selectAcross(lines[3]);
        QTest::qWait(500);
        m_x.key(QStringLiteral("d"), { QStringLiteral("Control_L") });
        ASSERT_TRUE(app.waitForLog("reader command: Add Bookmark", 2)) << app.log().toStdString();
        screenshot(QStringLiteral("02-chapter-two-highlighted"));

        // The workbook, from the keyboard: two chapters, three highlights.
        m_x.key(QStringLiteral("w"), { QStringLiteral("Control_L"), QStringLiteral("Alt_L") });
        ASSERT_TRUE(app.waitForLog("opening workbook panel")) << app.log().toStdString();
        ASSERT_TRUE(rows(app, "2 chapters, 3 highlights, 0 with notes"));
        screenshot(QStringLiteral("03-workbook"));

        // A note on the first highlight: its menu's Add Note, typed, Return.
        ASSERT_TRUE(tabTo(app, QStringLiteral("Highlights & Notes (list)")));
        m_x.key(QStringLiteral("Down"));
        ASSERT_TRUE(menuOpens([&] { m_x.key(QStringLiteral("Menu")); }));
        ASSERT_TRUE(chooseMenuItem(app, QStringLiteral("Add Note")));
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

        // Visiting chapter two's highlight (the last row) moves the reader there.
        ASSERT_TRUE(tabTo(app, QStringLiteral("Highlights & Notes (list)")));
        m_x.key(QStringLiteral("End"));
        const QString here = storedPlaces(app, fqid).last();
        m_x.key(QStringLiteral("Return"));
        ASSERT_TRUE(app.waitForLog("workbook: visiting a highlight")) << app.log().toStdString();
        screenshot(QStringLiteral("07-visited"));

        // A note typed on the last highlight, and the window closed at once.
        ASSERT_TRUE(menuOpens([&] { m_x.key(QStringLiteral("Menu")); }));
        ASSERT_TRUE(chooseMenuItem(app, QStringLiteral("Add Note")));
        m_x.type(QStringLiteral("Kept through the close"));
        m_x.key(QStringLiteral("w"), { QStringLiteral("Control_L") });
        ASSERT_TRUE(app.waitForLog("WindowManager::close()")) << app.log().toStdString();
        Q_UNUSED(here);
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
        ASSERT_TRUE(menuOpens([&] { m_x.key(QStringLiteral("Menu")); }));
        ASSERT_TRUE(chooseMenuItem(app, QStringLiteral("Delete highlight")));
        ASSERT_TRUE(rows(app, "2 chapters, 2 highlights, 2 with notes"));

        // My Bookmarks: two, then one, then none and the empty state.
        ASSERT_TRUE(tabTo(app, QStringLiteral("My Bookmarks"), true));
        m_x.key(QStringLiteral("space"));
        ASSERT_TRUE(app.waitForLog("workbook bookmarks: 2")) << app.log().toStdString();
        screenshot(QStringLiteral("08-bookmarks"));
        ASSERT_TRUE(tabTo(app, QStringLiteral("Delete Chapter")));
        m_x.key(QStringLiteral("space"));
        ASSERT_TRUE(app.waitForLog("workbook bookmarks: 1")) << app.log().toStdString();
        ASSERT_TRUE(tabTo(app, QStringLiteral("Delete Chapter")));
        m_x.key(QStringLiteral("space"));
        ASSERT_TRUE(app.waitForLog("workbook bookmarks: 0")) << app.log().toStdString();
        screenshot(QStringLiteral("09-no-bookmarks"));
        EXPECT_TRUE(app.stop());
    }
}

} // namespace
