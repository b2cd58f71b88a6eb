// Flashcards in the built application, driven on the X display with real
// input, on a book of the catalogue: a sentence selected on the page becomes
// the first card of a new deck (Create Flashcard in the selection menu, the
// deck named in the workbook); a clicked figure becomes a card of that deck
// (Add to Flashcard in its menu); a card's two sides are edited; the deck is
// studied in its review: turned, marked, then only the weak cards, shuffled,
// and the summary; closed from the keyboard, the review gives the keyboard
// back to the deck's Study button, ringed. After a restart (dark this time)
// the deck is listed and its review knows the weak card; the application
// killed during a review keeps every mark given; the window's Close command
// gives the keyboard back as the review's own Close does.

#include "../windows/ReaderScreenTest.h"
#include "support/Contrast.h"
#include "support/ScreenRegions.h"
#include "support/ScreenSettling.h"
#include "support/Waits.h"

#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

using apptest::RunningApplication;
using apptest::wordsParagraph;

const QString kEmail = QStringLiteral("flashcards.reader@example.org");

testsupport::EpubWriter harbourBook()
{
    testsupport::EpubWriter writer;
    writer.setTitle(QStringLiteral("Harbour Lights"));
    testsupport::EpubSection one(QStringLiteral("one"), QStringLiteral("Chapter One"));
    one.body = wordsParagraph("alder") + wordsParagraph("birch");
    testsupport::EpubSection two(QStringLiteral("two"), QStringLiteral("Chapter Two"));
    two.body = wordsParagraph("dune");
    writer.addSection(one).addSection(two);
    // A 40 × 30 sea-green picture under chapter one's text.
    writer.addFigure({ QStringLiteral("chart"), QStringLiteral("one"), QStringLiteral("Figure 1 The harbour"),
                       QStringLiteral("A chart of the harbour") });
    return writer;
}

bool isSeaGreen(const QColor &c)
{
    return std::abs(c.red() - 46) < 20 && std::abs(c.green() - 139) < 20 && std::abs(c.blue() - 87) < 20;
}

class FlashcardsEndToEnd : public apptest::ReaderScreenTest
{
protected:
    // Presses Tab (or Shift+Tab) until the log says the keyboard is on what
    // `name` begins, in the part of the application whose focus lines begin
    // with `prefix`.
    ::testing::AssertionResult tabIn(const RunningApplication &app, const QString &prefix, const QString &name,
                                     bool back = false, bool onward = false)
    {
        if (!onward && lastLogged(app, prefix).startsWith(name))
            return ::testing::AssertionSuccess();
        for (int i = 0; i < 40; ++i) {
            const int seen = app.count(prefix);
            if (back)
                m_x.key(QStringLiteral("Tab"), { QStringLiteral("Shift_L") });
            else
                m_x.key(QStringLiteral("Tab"));
            if (testsupport::waitFor([&] { return app.count(prefix) > seen; }, 10000)
                && lastLogged(app, prefix).startsWith(name))
                return ::testing::AssertionSuccess();
        }
        return ::testing::AssertionFailure() << "the keys never reached " << name.toStdString() << "\n"
                                             << app.log().toStdString();
    }
    ::testing::AssertionResult inWorkbook(const RunningApplication &app, const QString &name, bool back = false,
                                          bool onward = false)
    {
        return tabIn(app, QStringLiteral("workbook focus: "), name, back, onward);
    }
    // The review puts the keyboard on one of its controls a moment after a
    // view of it shows: the keys wait until it has.
    ::testing::AssertionResult inReview(const RunningApplication &app, const QString &name, bool back = false)
    {
        if (!testsupport::waitFor([&] {
                return app.count(QStringLiteral("flashcard review: the keyboard moves in a moment"))
                    == app.count(QStringLiteral("flashcard review: the keyboard moved"));
            }, 40000))
            return ::testing::AssertionFailure() << "the review's keyboard never settled\n" << app.log().toStdString();
        return tabIn(app, QStringLiteral("flashcard review focus: "), name, back);
    }
    ::testing::AssertionResult logged(const RunningApplication &app, const QString &line, int times = 1)
    {
        if (app.waitForLog(line, times, 40000))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "no \"" << line.toStdString() << "\" (" << times << ")\n"
                                             << app.log().toStdString();
    }
    // Presses Space on what the review's keyboard is on, `name`, and waits for `after`.
    ::testing::AssertionResult pressInReview(const RunningApplication &app, const QString &name, const QString &after)
    {
        const int before = app.count(after);
        if (auto reached = inReview(app, name); !reached)
            return reached;
        m_x.key(QStringLiteral("space"));
        return logged(app, after, before + 1);
    }
    // Studies the deck from the workbook's list of decks, in a
    // book that came back with its workbook open: the workbook closed and
    // opened again from the keyboard, to give it the keys. The book's page
    // shows first, as it takes the keyboard when it does.
    ::testing::AssertionResult studyDeck(const RunningApplication &app, const QString &fqid)
    {
        if (waitForNewPlace(app, fqid, QString()).isEmpty())
            return ::testing::AssertionFailure() << "the book's page never showed\n" << app.log().toStdString();
        if (auto shown = logged(app, QStringLiteral("opening workbook panel")); !shown)
            return shown;
        const int closed = app.count(QStringLiteral("Trailing vc set to none"));
        m_x.key(QStringLiteral("w"), { QStringLiteral("Control_L"), QStringLiteral("Alt_L") });
        if (auto done = logged(app, QStringLiteral("Trailing vc set to none"), closed + 1); !done)
            return done;
        const int focused = app.count(QStringLiteral("workbook focus: Close Workbook Panel"));
        m_x.key(QStringLiteral("w"), { QStringLiteral("Control_L"), QStringLiteral("Alt_L") });
        if (auto done = logged(app, QStringLiteral("workbook focus: Close Workbook Panel"), focused + 1); !done)
            return done;
        // Its flashcards tab, the deck opened from its row, and its Study button.
        if (auto reached = inWorkbook(app, QStringLiteral("Flashcards")); !reached)
            return reached;
        // The tab shows on the turn after its key: a Tab typed before would
        // land in the page that leaves, and its hiding moves the keyboard
        // without a key, a move the Tabs after would count as theirs (one Tab
        // too many, off the deck's row).
        const int tabs = app.count(QStringLiteral("workbook tab: Flashcards"));
        m_x.key(QStringLiteral("space"));
        if (auto shown = logged(app, QStringLiteral("workbook tab: Flashcards"), tabs + 1); !shown)
            return shown;
        if (auto reached = inWorkbook(app, QStringLiteral("2 cards")); !reached)
            return reached;
        // The tab reads its decks again as it shows: the keys go on once
        // every read has been answered and the rows it made have the keyboard.
        static const QRegularExpression answered(QStringLiteral("flashcard decks: (\\d|not read)"));
        if (!testsupport::waitFor([&] {
                const QString log = app.log();
                return log.count(QStringLiteral("flashcard decks: reading")) == log.count(answered)
                    && log.lastIndexOf(QStringLiteral("workbook focus: ")) > log.lastIndexOf(answered);
            }, 40000))
            return ::testing::AssertionFailure() << "the decks were never read\n" << app.log().toStdString();
        if (auto reached = inWorkbook(app, QStringLiteral("2 cards")); !reached)
            return reached;
        const int opens = app.count(QStringLiteral("flashcards: opened the deck \"Harbour\""));
        const int placed = app.count(QStringLiteral("flashcards: the keyboard placed on Add New Card"));
        const int shown = app.count(QStringLiteral("flashcards: the deck shows 2 cards"));
        m_x.key(QStringLiteral("space"));
        if (auto done = logged(app, QStringLiteral("flashcards: opened the deck \"Harbour\""), opens + 1); !done)
            return done;
        // The deck's add button has the keyboard, and its cards (and with
        // them its Study button) show, before the keys go on.
        if (auto done = logged(app, QStringLiteral("flashcards: the keyboard placed on Add New Card"), placed + 1); !done)
            return done;
        if (auto done = logged(app, QStringLiteral("flashcards: the deck shows 2 cards"), shown + 1); !done)
            return done;
        const int opened = app.count(QStringLiteral("flashcard review: "));
        if (auto reached = inWorkbook(app, QStringLiteral("Study"), true); !reached)
            return reached;
        m_x.key(QStringLiteral("space"));
        if (!testsupport::waitFor([&] { return app.count(QStringLiteral("flashcard review: ")) > opened; }, 40000))
            return ::testing::AssertionFailure() << "no review opened\n" << app.log().toStdString();
        return ::testing::AssertionSuccess();
    }
    // Saves the card being written with the editor's Save button, and waits
    // until the deck, read again after the save, shows its `cards`.
    ::testing::AssertionResult saveCard(const RunningApplication &app, int cards)
    {
        const QString read = QStringLiteral("flashcards: a deck read with %1 cards").arg(cards);
        const QString shown = QStringLiteral("flashcards: the deck shows %1 cards\n").arg(cards);
        const int saved = app.count(QStringLiteral("flashcards: a card saved in \"Harbour\""));
        const int reads = app.count(read);
        if (auto reached = inWorkbook(app, QStringLiteral("Save")); !reached)
            return reached;
        m_x.key(QStringLiteral("space"));
        if (auto done = logged(app, QStringLiteral("flashcards: a card saved in \"Harbour\""), saved + 1); !done)
            return done;
        if (auto done = logged(app, read, reads + 1); !done)
            return done;
        if (testsupport::waitFor([&] {
                const QString log = app.log();
                return log.lastIndexOf(shown) > log.lastIndexOf(read);
            }, 40000))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "the deck never showed " << cards << " cards\n" << app.log().toStdString();
    }
    // After a review closed: the keyboard on the deck's Study button, and
    // its ring shows there, 3:1 from the screen once Tab has taken the
    // keyboard on. The button is the largest patch of the brand's blue (the
    // lighter one it takes with the keyboard), in either appearance.
    ::testing::AssertionResult backOnStudyRinged(const RunningApplication &app, int before, const QString &shot)
    {
        if (auto back = logged(app, QStringLiteral("flashcard review: the keyboard back on Study"), before + 1); !back)
            return back;
        if (!lastLogged(app, QStringLiteral("workbook focus: ")).startsWith(QStringLiteral("Study")))
            return ::testing::AssertionFailure() << "the keyboard is not on Study\n" << app.log().toStdString();
        const QImage ringed = testsupport::settledScreen([&] { return m_x.grabScreen(); }, 20000, 600);
        ringed.save(m_artifacts + QLatin1Char('/') + shot + QStringLiteral(".png"));
        const auto near = [](const QColor &c, QRgb to) {
            return std::abs(c.red() - qRed(to)) < 12 && std::abs(c.green() - qGreen(to)) < 12
                && std::abs(c.blue() - qBlue(to)) < 12;
        };
        const QList<QRect> pills = testsupport::regionsOf(ringed, ringed.rect(), [&](const QColor &c) {
            return near(c, 0x007FAD) || near(c, 0x0093C4) || near(c, 0x4FC3EA) || near(c, 0x75CFEC);
        }, QSize(50, 20));
        if (pills.isEmpty())
            return ::testing::AssertionFailure() << "no Study button on the screen";
        const QRect study = *std::max_element(pills.cbegin(), pills.cend(), [](const QRect &a, const QRect &b) {
            return a.width() * a.height() < b.width() * b.height();
        });
        const int moved = app.count(QStringLiteral("workbook focus: "));
        m_x.key(QStringLiteral("Tab"));
        if (auto on = logged(app, QStringLiteral("workbook focus: "), moved + 1); !on)
            return on;
        const QImage unringed = testsupport::settledScreen([&] { return m_x.grabScreen(); }, 20000, 600);
        const testsupport::Contrast ring = testsupport::focusChange(unringed, ringed, study.adjusted(-2, -2, 2, 2), 6);
        if (ring.ratio < testsupport::controlMinimum)
            return ::testing::AssertionFailure() << "no ring on Study: " << ring;
        return ::testing::AssertionSuccess();
    }
    // The marks of the last summary: known, not known, unmarked.
    static QString summary(const RunningApplication &app)
    {
        static const QRegularExpression line(QStringLiteral("flashcard review: the summary shows ([^\\n]*)"));
        QString last;
        auto matches = line.globalMatch(app.log());
        while (matches.hasNext())
            last = matches.next().captured(1);
        return last;
    }
    // Sets the appearance the application starts in (1 light, 2 dark).
    bool startIn(const apptest::AppHome &home, int appearance)
    {
        QFile file(home.path(QStringLiteral("config/Pagemoor/Pagemoor.conf")));
        if (!file.open(QIODevice::ReadOnly))
            return false;
        QString text = QString::fromUtf8(file.readAll());
        file.close();
        text.remove(QRegularExpression(QStringLiteral("\\nAppearance=\\d")));
        text.replace(QStringLiteral("[General]\n"), QStringLiteral("[General]\nAppearance=%1\n").arg(appearance));
        return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(text.toUtf8()) > 0;
    }
};

TEST_F(FlashcardsEndToEnd, CardsFromThePageAreEditedStudiedAndKeptThroughARestartAndAKill)
{
    apptest::CatalogueBookHome home(kEmail, QStringLiteral("9780000000719"), harbourBook());
    ASSERT_TRUE(home.isReady());
    QString fqid;
    {
        RunningApplication app(home);
        const auto window = openBook(app, &fqid);
        ASSERT_TRUE(window.has_value());
        pointInto(*window);

        // A line of chapter one selected; Create Flashcard in its menu, and
        // the chooser's button for a new deck (there is none yet).
        const QList<QRect> lines = textLines(*window);
        ASSERT_GE(lines.size(), 4) << "the page shows no text";
        selectAcross(lines[2]);
        ASSERT_TRUE(logged(app, QStringLiteral("selection menu shown for a selection")));
        ASSERT_TRUE(tabIn(app, QStringLiteral("selection menu focus: "), QStringLiteral("Create Flashcard")));
        screenshot(QStringLiteral("01-create-flashcard"));
        m_x.key(QStringLiteral("space"));
        ASSERT_TRUE(logged(app, QStringLiteral("selection menu: the deck chooser shows 0 decks")));
        screenshot(QStringLiteral("02-no-deck-yet"));
        m_x.key(QStringLiteral("space"));
        ASSERT_TRUE(logged(app, QStringLiteral("selection menu: Create Flashcard in no deck")));

        // The workbook's flashcards tab asks for the new deck's name first.
        ASSERT_TRUE(logged(app, QStringLiteral("flashcards: a new deck's row")));
        ASSERT_TRUE(logged(app, QStringLiteral("workbook focus: Type a deck name")));
        m_x.type(QStringLiteral("Harbour"));
        m_x.key(QStringLiteral("Return"));
        ASSERT_TRUE(logged(app, QStringLiteral("flashcards: opened the deck \"Harbour\"")));
        // Its first card's front holds the selected words; the back is written.
        ASSERT_TRUE(logged(app, QStringLiteral("flashcards: the deck shows 0 cards and a new card")));
        ASSERT_TRUE(inWorkbook(app, QStringLiteral("Back of card")));
        m_x.type(QStringLiteral("trees by the water"));
        screenshot(QStringLiteral("03-first-card"));
        ASSERT_TRUE(saveCard(app, 1));

        // A click on the figure: Add to Flashcard, its deck, a card with the picture on its front.
        const QImage screen = testsupport::settledScreen([&] { return m_x.grabScreen(); }, 20000, 1500);
        const QList<QRect> figures = testsupport::regionsOf(screen, *window, isSeaGreen, QSize(20, 12));
        ASSERT_FALSE(figures.isEmpty()) << "no figure on the page";
        m_x.click(figures.first().center());
        ASSERT_TRUE(logged(app, QStringLiteral("flashcards: the figure menu shows 1 decks")));
        screenshot(QStringLiteral("04-figure-menu"));
        m_x.key(QStringLiteral("Return"));
        ASSERT_TRUE(logged(app, QStringLiteral("flashcards: a new card of an image for a chosen deck")));
        ASSERT_TRUE(logged(app, QStringLiteral("flashcards: the deck shows 1 cards and a new card")));
        ASSERT_TRUE(inWorkbook(app, QStringLiteral("Back of card")));
        m_x.type(QStringLiteral("the harbour"));
        ASSERT_TRUE(saveCard(app, 2));
        screenshot(QStringLiteral("05-two-cards"));

        // The first card edited on both sides: new words on its front (in
        // place of its picture, if it has one), its back written again.
        ASSERT_TRUE(inWorkbook(app, QStringLiteral("Edit card")));
        const int edits = app.count(QStringLiteral("flashcards: editing a card"));
        m_x.key(QStringLiteral("space"));
        ASSERT_TRUE(logged(app, QStringLiteral("flashcards: editing a card"), edits + 1));
        // The editor puts the keyboard on one of its sides.
        ASSERT_TRUE(testsupport::waitFor([&] {
            const QString on = lastLogged(app, QStringLiteral("workbook focus: "));
            return on.startsWith(QStringLiteral("Front ")) || on.startsWith(QStringLiteral("Back of card"));
        }, 40000)) << app.log().toStdString();
        if (lastLogged(app, QStringLiteral("workbook focus: ")).startsWith(QStringLiteral("Front card figure"))) {
            ASSERT_TRUE(inWorkbook(app, QStringLiteral("Delete figure")));
            const int moves = app.count(QStringLiteral("workbook focus: "));
            m_x.key(QStringLiteral("space"));
            ASSERT_TRUE(logged(app, QStringLiteral("workbook focus: "), moves + 1));
        }
        ASSERT_TRUE(inWorkbook(app, QStringLiteral("Front of card"), true));
        m_x.key(QStringLiteral("a"), { QStringLiteral("Control_L") });
        m_x.type(QStringLiteral("Harbour chart"));
        ASSERT_TRUE(inWorkbook(app, QStringLiteral("Back of card")));
        m_x.key(QStringLiteral("a"), { QStringLiteral("Control_L") });
        m_x.type(QStringLiteral("the way into the harbour"));
        screenshot(QStringLiteral("06-editing"));
        ASSERT_TRUE(saveCard(app, 2));

        // Study: the review, turned, the first card known, the second not.
        ASSERT_TRUE(inWorkbook(app, QStringLiteral("Study"), true));
        m_x.key(QStringLiteral("space"));
        ASSERT_TRUE(logged(app, QStringLiteral("flashcard review: card 1 of 2 shows its front")));
        screenshot(QStringLiteral("07-review-front"));
        ASSERT_TRUE(pressInReview(app, QStringLiteral("Show back of card"), QStringLiteral("flashcard review: card 1 of 2 shows its back")));
        ASSERT_TRUE(pressInReview(app, QStringLiteral("I Know it"), QStringLiteral("flashcard review: a mark of 100 stored")));
        screenshot(QStringLiteral("08-review-known"));
        ASSERT_TRUE(pressInReview(app, QStringLiteral("Show next card"),
                                  QStringLiteral("flashcard review: card 2 of 2 shows its front")));
        ASSERT_TRUE(pressInReview(app, QStringLiteral("I Don't Know it"), QStringLiteral("flashcard review: a mark of 0 stored")));
        ASSERT_TRUE(pressInReview(app, QStringLiteral("Show summary menu"), QStringLiteral("flashcard review: the restart menu shows")));
        // Only the weak cards, shuffled, to the summary.
        ASSERT_TRUE(pressInReview(app, QStringLiteral("Reset"), QStringLiteral("flashcard review: the study choice shows 2 cards, 1 weak")));
        screenshot(QStringLiteral("09-study-choice"));
        ASSERT_TRUE(pressInReview(app, QStringLiteral("Study weak cards (1)"),
                                  QStringLiteral("flashcard review: 1 cards to study (weak)")));
        ASSERT_TRUE(pressInReview(app, QStringLiteral("Shuffle deck and start over"),
                                  QStringLiteral("flashcard review: the cards shuffled")));
        ASSERT_TRUE(pressInReview(app, QStringLiteral("Show summary menu"), QStringLiteral("flashcard review: the restart menu shows")));
        ASSERT_TRUE(pressInReview(app, QStringLiteral("Done"), QStringLiteral("flashcard review: the summary shows")));
        EXPECT_EQ(summary(app), QStringLiteral("1 known, 1 not known, 0 unmarked"));
        screenshot(QStringLiteral("10-summary"));

        // Closed from the keyboard, the review gives it back to the deck's
        // Study button that opened it, with its ring.
        const int given = app.count(QStringLiteral("flashcard review: the keyboard back on Study"));
        ASSERT_TRUE(pressInReview(app, QStringLiteral("Close"), QStringLiteral("flashcard review: closed")));
        ASSERT_TRUE(backOnStudyRinged(app, given, QStringLiteral("11-review-closed-light")));
        EXPECT_TRUE(app.stop());
    }
    ASSERT_TRUE(startIn(home, 2));
    {
        // Started again, dark: the book comes back with its workbook, the
        // deck listed; studied from its row, it still knows which card is weak.
        RunningApplication app(home);
        ASSERT_TRUE(logged(app, QStringLiteral("flashcard decks: 1")));
        ASSERT_TRUE(studyDeck(app, fqid));
        ASSERT_TRUE(logged(app, QStringLiteral("flashcard review: the study choice shows 2 cards, 1 weak")));
        screenshot(QStringLiteral("12-study-choice-dark"));

        // All cards: both marked known, and the application killed at once.
        ASSERT_TRUE(pressInReview(app, QStringLiteral("Study all cards (2)"),
                                  QStringLiteral("flashcard review: 2 cards to study (all)")));
        ASSERT_TRUE(pressInReview(app, QStringLiteral("I Know it"), QStringLiteral("flashcard review: a mark of 100 stored")));
        ASSERT_TRUE(pressInReview(app, QStringLiteral("Show next card"),
                                  QStringLiteral("flashcard review: card 2 of 2 shows its front")));
        ASSERT_TRUE(pressInReview(app, QStringLiteral("I Know it"), QStringLiteral("flashcard review: a mark of 100 stored")));
        screenshot(QStringLiteral("13-review-marked-dark"));
        app.killHard();
    }
    {
        // Every mark is there: every card known, the review studies them all without asking.
        RunningApplication app(home);
        ASSERT_TRUE(logged(app, QStringLiteral("flashcard decks: 1")));
        ASSERT_TRUE(studyDeck(app, fqid));
        ASSERT_TRUE(logged(app, QStringLiteral("flashcard review: 2 cards to study (all)")));
        EXPECT_EQ(app.count(QStringLiteral("flashcard review: the study choice shows")), 0);
        ASSERT_TRUE(pressInReview(app, QStringLiteral("Show next card"),
                                  QStringLiteral("flashcard review: card 2 of 2 shows its front")));
        ASSERT_TRUE(pressInReview(app, QStringLiteral("Show summary menu"), QStringLiteral("flashcard review: the restart menu shows")));
        ASSERT_TRUE(pressInReview(app, QStringLiteral("Done"), QStringLiteral("flashcard review: the summary shows")));
        EXPECT_EQ(summary(app), QStringLiteral("2 known, 0 not known, 0 unmarked"));
        screenshot(QStringLiteral("14-after-kill-dark"));
        // Closed with the window's Close command, in the dark: the same.
        const int given = app.count(QStringLiteral("flashcard review: the keyboard back on Study"));
        m_x.key(QStringLiteral("w"), { QStringLiteral("Control_L") });
        ASSERT_TRUE(backOnStudyRinged(app, given, QStringLiteral("15-review-closed-dark")));
        EXPECT_TRUE(app.stop());
    }
}

} // namespace
