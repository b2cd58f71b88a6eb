// The margin beside the page in the built application, driven on the X
// display with real input: a passage highlighted with fast highlighting and
// given a note in the workbook shows a button in the margin beside its
// line once the workbook closes; a click on the button expands the margin
// with the note's card, a click on the card's text edits the note in place,
// Return keeps it, more typed right before the window closes is kept too,
// and after a restart the margin shows the whole note.

#include "../windows/StoredBookState.h"
#include "../windows/StoredSignIn.h"
#include "support/AppProcess.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

using apptest::AppHome;
using apptest::RunningApplication;

const QString kEmail = QStringLiteral("margin.reader@example.org");

QString paragraph(const QString &word)
{
    QStringList words;
    for (int i = 0; i < 40; ++i)
        words << word + QString::number(i);
    return QStringLiteral("<p>") + words.join(QLatin1Char(' ')) + QStringLiteral("</p>");
}

class MarginHome : public AppHome
{
public:
    MarginHome()
    {
        testsupport::EpubWriter writer;
        writer.setTitle(QStringLiteral("Salt Marsh"));
        testsupport::EpubSection one(QStringLiteral("one"), QStringLiteral("Chapter One"));
        one.body = paragraph("heron") + paragraph("egret") + paragraph("rail");
        writer.addSection(one);
        const QString book = m_dir.filePath(QStringLiteral("salt-marsh.epub"));
        m_ready = writer.write(book)
            && apptest::storeSignedInAccount(m_dir.path(), kEmail,
                                             { { book, QStringLiteral("9780000000368"), true } })
            // The page has the window's width beside the margin: no contents panel opens with it.
            && apptest::storeContentsClosed(m_dir.path(), { QStringLiteral("9780000000368") });
    }
    bool isReady() const { return isValid() && m_ready; }

private:
    bool m_ready = false;
};

class MarginEndToEnd : public apptest::AppScreenTest
{
protected:
    // The lines of text of the book's page within `window`: runs of rows
    // with dark pixels, each as wide as its ink (the margin's strip at the
    // right is left out).
    QList<QRect> textLines(const QRect &window)
    {
        const QImage screen = testsupport::settledScreen([&] { return m_x.grabScreen(); }, 20000, 1500);
        const QRect page(window.left() + 30, window.top() + 130, window.width() - 150, window.height() - 230);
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

    static bool isHighlighterGreen(const QColor &c)
    {
        return c.green() > 170 && c.green() - c.blue() > 50 && c.green() - c.red() > 20;
    }

    // The disc of a note button in the margin (from `left` to the window's
    // right edge): the box of its pixels in the green highlighter's dark colour.
    QRect marginDisc(const QRect &window, int left)
    {
        const QImage screen = m_x.grabScreen();
        const QColor dark(0x33, 0x8d, 0x0c);
        QRect disc;
        for (int y = window.top() + 40; y < window.bottom() - 10; ++y) {
            for (int x = left; x < window.right() - 4; ++x) {
                const QColor c = screen.pixelColor(x, y);
                if (std::abs(c.red() - dark.red()) < 30 && std::abs(c.green() - dark.green()) < 30
                    && std::abs(c.blue() - dark.blue()) < 30)
                    disc = disc.isNull() ? QRect(x, y, 1, 1) : disc.united(QRect(x, y, 1, 1));
            }
        }
        return disc;
    }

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

    // The top of the highlighted passage on the page (left of `right`).
    int highlightTop(const QRect &window, int right)
    {
        const QImage screen = m_x.grabScreen();
        for (int y = window.top() + 100; y < window.bottom() - 60; ++y) {
            int green = 0;
            for (int x = window.left() + 30; x < right; x += 3)
                green += isHighlighterGreen(screen.pixelColor(x, y)) ? 1 : 0;
            if (green >= 20)
                return y;
        }
        return -1;
    }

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

    ::testing::AssertionResult tabTo(const RunningApplication &app, const QString &name)
    {
        const QString line = QStringLiteral("workbook focus: ");
        for (int i = 0; i < 40; ++i) {
            const int seen = app.count(line);
            m_x.key(QStringLiteral("Tab"));
            if (QTest::qWaitFor([&] { return app.count(line) > seen; }, 10000) && lastLogged(app, line).startsWith(name))
                return ::testing::AssertionSuccess();
        }
        return ::testing::AssertionFailure() << "the keys never reached " << name.toStdString() << "\n"
                                             << app.log().toStdString();
    }

    // Where the log last placed note `id`'s button and, expanded, its text.
    static std::optional<std::pair<QRect, QRect>> notePlace(const RunningApplication &app)
    {
        static const QRegularExpression place(QStringLiteral(
            "margin: note \\d+ button at (-?\\d+) (-?\\d+) (\\d+) (\\d+)(?:, text at (-?\\d+) (-?\\d+) (\\d+) (\\d+))?"));
        std::optional<std::pair<QRect, QRect>> last;
        auto matches = place.globalMatch(app.log());
        while (matches.hasNext()) {
            const auto m = matches.next();
            const QRect button(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt(), m.captured(4).toInt());
            QRect text;
            if (m.lastCapturedIndex() >= 8)
                text = QRect(m.captured(5).toInt(), m.captured(6).toInt(), m.captured(7).toInt(), m.captured(8).toInt());
            last = std::make_pair(button, text);
        }
        return last;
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

TEST_F(MarginEndToEnd, NoteButtonBesideItsTextAndCardEditsTheNoteInPlace)
{
    MarginHome home;
    ASSERT_TRUE(home.isReady());
    QString fqid;
    qsizetype savedLength = 0;
    const QString note = QStringLiteral("Herons nest here");
    const QString added = QStringLiteral(" and wade");
    const QString late = QStringLiteral(" at dusk");
    {
        RunningApplication app(home);
        const auto window = openBook(app, &fqid);
        ASSERT_TRUE(window.has_value());
        pointInto(*window);
        ASSERT_TRUE(app.waitForLog("margin: 0 note buttons")) << app.log().toStdString();

        ASSERT_TRUE(chooseMenuItem(
            app, [&] { m_x.key(QStringLiteral("v"), { QStringLiteral("Alt_L") }); }, QStringLiteral("Fast Highlighting"),
            true));
        ASSERT_TRUE(app.waitForLog("reader command: Fast Highlighting")) << app.log().toStdString();
        const QList<QRect> lines = textLines(*window);
        ASSERT_GE(lines.size(), 6) << "the page shows no text";
        const QRect line = lines[5];
        ASSERT_TRUE(highlightAcross(line));

        // A note on it, in the workbook; the workbook closed again.
        m_x.key(QStringLiteral("w"), { QStringLiteral("Control_L"), QStringLiteral("Alt_L") });
        ASSERT_TRUE(app.waitForLog("opening workbook panel")) << app.log().toStdString();
        ASSERT_TRUE(app.waitForLog("workbook rows: 1 chapters, 1 highlights, 0 with notes")) << app.log().toStdString();
        ASSERT_TRUE(app.waitForLog("workbook focus: Close Workbook Panel")) << app.log().toStdString();
        ASSERT_TRUE(tabTo(app, QStringLiteral("Highlights & Notes (list)")));
        m_x.key(QStringLiteral("Down"));
        ASSERT_TRUE(chooseMenuItem(app, [&] { m_x.key(QStringLiteral("Menu")); }, QStringLiteral("Add Note")));
        // Typed once the note's editor has the keyboard: keys sent while the
        // menu still holds it would go to the menu.
        ASSERT_TRUE(app.waitForLog("workbook focus: Highlight note")) << app.log().toStdString();
        m_x.type(note);
        m_x.key(QStringLiteral("Return"));
        ASSERT_TRUE(app.waitForLog("workbook rows: 1 chapters, 1 highlights, 1 with notes")) << app.log().toStdString();
        m_x.key(QStringLiteral("w"), { QStringLiteral("Control_L"), QStringLiteral("Alt_L") });

        // The margin shows the note's button beside the highlighted line.
        ASSERT_TRUE(app.waitForLog("margin: 1 note buttons")) << app.log().toStdString();
        ASSERT_TRUE(app.waitForLog(QStringLiteral("margin: note button for a note of %1 characters").arg(note.size())))
            << app.log().toStdString();
        QRect disc;
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                disc = marginDisc(*window, window->right() - 90);
                return disc.width() >= 14 && disc.height() >= 14 && std::abs(disc.center().y() - (line.top() + 18)) <= 10;
            },
            20000))
            << "the disc " << QDebug::toString(disc).toStdString() << " beside the line "
            << QDebug::toString(line).toStdString();
        screenshot(QStringLiteral("01-note-button-beside-its-line"));

        // A click on it: the margin expands with the note's card.
        const int expansions = app.count(QStringLiteral("margin: expanded"));
        m_x.click(disc.center());
        ASSERT_TRUE(app.waitForLog("margin: expanded", expansions + 1)) << app.log().toStdString();
        auto place = notePlace(app);
        ASSERT_TRUE(place.has_value() && !place->second.isEmpty()) << app.log().toStdString();
        // The button still stands beside its line; its card beside it.
        EXPECT_LE(std::abs(place->first.center().y() - (line.top() + 18)), 10) << QDebug::toString(place->first).toStdString();
        EXPECT_GT(place->second.left(), place->first.right());
        screenshot(QStringLiteral("02-margin-expanded-with-card"));

        // The card edits the note in place: a click on its text, more typed, Return.
        m_x.click(QPoint(place->second.left() + 20, place->second.top() + 6));
        m_x.key(QStringLiteral("End"), { QStringLiteral("Control_L") });
        m_x.type(added);
        screenshot(QStringLiteral("03-note-edited-in-place"));
        m_x.key(QStringLiteral("Return"));
        ASSERT_TRUE(app.waitForLog(QStringLiteral("margin: note saved (%1 characters)").arg(note.size() + added.size())))
            << app.log().toStdString();
        screenshot(QStringLiteral("04-note-saved"));
        savedLength = note.size() + added.size();

        // More typed right before the window closes is kept as well.
        place = notePlace(app);
        m_x.click(QPoint(place->second.left() + 20, place->second.top() + 6));
        m_x.key(QStringLiteral("End"), { QStringLiteral("Control_L") });
        m_x.type(late);
        m_x.key(QStringLiteral("w"), { QStringLiteral("Control_L") });
        ASSERT_TRUE(app.waitForLog("WindowManager::close()")) << app.log().toStdString();
        EXPECT_TRUE(app.stop());
    }
    {
        // After a restart the margin, expanded as it was left, shows the whole note.
        RunningApplication app(home);
        const auto window = openBook(app, &fqid);
        ASSERT_TRUE(window.has_value());
        ASSERT_TRUE(app.waitForLog(QStringLiteral("margin: note button for a note of %1 characters")
                                       .arg(savedLength + late.size())))
            << app.log().toStdString();
        // Once the page has settled beside the expanded margin, the button
        // stands beside the passage again.
        QRect disc;
        int top = -1;
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                top = highlightTop(*window, window->center().x());
                disc = marginDisc(*window, window->center().x());
                return top > 0 && disc.height() >= 14 && std::abs(disc.center().y() - (top + 18)) <= 10;
            },
            20000))
            << "the disc " << QDebug::toString(disc).toStdString() << " beside the passage at " << top;
        screenshot(QStringLiteral("05-after-restart"));
        EXPECT_TRUE(app.stop());
    }
}

} // namespace
