// The margin beside the page in the built application, driven on the X
// display with real input: a passage highlighted with fast highlighting and
// given a note in the workbook shows a button in the margin beside its
// line once the workbook closes; a click on the button expands the margin
// with the note's card, a click on the card's text edits the note in place,
// Return keeps it, more typed right before the window closes is kept too,
// and after a restart the margin shows the whole note.

#include "../windows/ReaderScreenTest.h"

#include <gtest/gtest.h>

namespace {

using apptest::RunningApplication;
using apptest::wordsParagraph;

const QString kEmail = QStringLiteral("margin.reader@example.org");

testsupport::EpubWriter saltMarsh()
{
    testsupport::EpubWriter writer;
    writer.setTitle(QStringLiteral("Salt Marsh"));
    testsupport::EpubSection one(QStringLiteral("one"), QStringLiteral("Chapter One"));
    one.body = wordsParagraph("heron") + wordsParagraph("egret") + wordsParagraph("rail");
    writer.addSection(one);
    return writer;
}

class MarginEndToEnd : public apptest::ReaderScreenTest
{
protected:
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
};

TEST_F(MarginEndToEnd, NoteButtonBesideItsTextAndCardEditsTheNoteInPlace)
{
    apptest::CatalogueBookHome home(kEmail, QStringLiteral("9780000000368"), saltMarsh());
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

        ASSERT_TRUE(turnOnFastHighlighting(app));
        const QList<QRect> lines = textLines(*window, 120); // not the margin's strip at the right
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
        ASSERT_TRUE(addNoteByKeys(app));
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
        // The expanded margin places the card after it says it expanded.
        auto place = notePlace(app);
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return (place = notePlace(app)).has_value() && !place->second.isEmpty(); }, 20000))
            << app.log().toStdString();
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
