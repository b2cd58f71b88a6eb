// Practice questions in the built application, driven on the X display with
// real input: a catalogue book with question sets shows its set in the
// margin, the nudge comes for the set in view, its open button opens the
// panel, the set is answered with the keyboard in the panel's page and
// closed from it, and the margin shows the set answered; then, in the dark
// appearance, the set opened from the margin, and the book's progress from
// the View menu.
#include "StoredBookState.h"
#include "support/AppProcess.h"
#include "support/Waits.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

using apptest::AppHome;
using apptest::RunningApplication;

const QString kEmail = QStringLiteral("quiz.reader@example.org");
const QString kPassword = QStringLiteral("Heron-slate 8 lantern");
// The catalogue's book with practice questions, its library card's place.
const QString kBookId = QStringLiteral("sample-figures-and-formulas");
const int kCard = 1;

class DrillwiseEndToEnd : public apptest::AppScreenTest
{
protected:
    // The rectangle a log line ends with ("... at x y w h").
    static std::optional<QRect> rectAfter(const RunningApplication &app, const QString &prefix)
    {
        static const QRegularExpression numbers(QStringLiteral("^(-?\\d+) (-?\\d+) (\\d+) (\\d+)"));
        const auto match = numbers.match(lastLogged(app, prefix));
        if (!match.hasMatch())
            return std::nullopt;
        const QRect rect(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt(),
                         match.captured(4).toInt());
        return rect.isEmpty() ? std::nullopt : std::optional<QRect>(rect);
    }
};

TEST_F(DrillwiseEndToEnd, ASetInViewIsNudgedOpenedAnsweredAndShownAnsweredInTheMargin)
{
    AppHome home;
    ASSERT_TRUE(home.isValid());
    ASSERT_TRUE(apptest::storeContentsClosed(home.path(), { kBookId }));
    RunningApplication app(home);
    ASSERT_TRUE(registerAndSignIn(app, kEmail, kPassword));
    const auto library = waitForLibrary();
    ASSERT_TRUE(library.has_value());
    ASSERT_TRUE(openCardByKeys(*library, kCard));
    const QRegularExpression opening(QStringLiteral("opening (\\S+) at its start"));
    ASSERT_TRUE(testsupport::waitFor([&] { return opening.match(app.log()).hasMatch(); }, 90000)) << app.log().toStdString();
    ASSERT_EQ(opening.match(app.log()).captured(1), kBookId);

    // The platform's manifest lists the book's two sets; the first stands
    // on the page shown and gets its button in the margin.
    ASSERT_TRUE(app.waitForLog("hasDrillwise true")) << app.log().toStdString();
    ASSERT_TRUE(app.waitForLog("margin: practice-question set 1 button at")) << app.log().toStdString();
    // A second after, the announcement under the toolbar's button, once for
    // the book; its close button closes it.
    ASSERT_TRUE(app.waitForLog("drillwise announcement shown for " + kBookId)) << app.log().toStdString();
    const auto announcementClose = rectAfter(app, QStringLiteral("drillwise drillwiseAnnouncement close button at "));
    ASSERT_TRUE(announcementClose.has_value()) << app.log().toStdString();
    screenshot(QStringLiteral("01-announcement"));
    m_x.click(announcementClose->center());
    ASSERT_TRUE(app.waitForLog("drillwise drillwiseAnnouncement closed")) << app.log().toStdString();
    EXPECT_EQ(app.count(QStringLiteral("margin: practice-question set 2 button at")), 0) << "set 2 is in a later chapter";
    // Two seconds on the set in view bring its nudge.
    ASSERT_TRUE(app.waitForLog("drillwise nudge shown for 1: Practice Questions")) << app.log().toStdString();
    ASSERT_TRUE(app.waitForLog("drillwise nudge open button at")) << app.log().toStdString();
    screenshot(QStringLiteral("01-margin-and-nudge"));

    // The nudge's open button opens the panel on the set's questions.
    const auto open = rectAfter(app, QStringLiteral("drillwise nudge open button at "));
    ASSERT_TRUE(open.has_value()) << app.log().toStdString();
    m_x.click(open->center());
    ASSERT_TRUE(app.waitForLog("opening drillwise panel")) << app.log().toStdString();
    const bool loaded = app.waitForLog("drillwise panel: page /set shown");
    if (!loaded)
        screenshotNow(QStringLiteral("02-panel-not-loaded"));
    ASSERT_TRUE(loaded) << app.log().toStdString();
    // Where the page stands, told once it shows.
    ASSERT_TRUE(app.waitForLog("drillwise panel page at ")) << app.log().toStdString();
    const auto page = rectAfter(app, QStringLiteral("drillwise panel page at "));
    ASSERT_TRUE(page.has_value()) << app.log().toStdString();
    screenshot(QStringLiteral("02-panel-questions"));

    // The questions answered with the keyboard: the first choice of the
    // first question, the second of the second, then Check Answers.
    m_x.click(page->topLeft() + QPoint(page->width() / 2, 12));
    m_x.key(QStringLiteral("Tab"));
    m_x.key(QStringLiteral("space"));
    m_x.key(QStringLiteral("Tab"));
    m_x.key(QStringLiteral("Down"));
    m_x.key(QStringLiteral("Tab"));
    m_x.key(QStringLiteral("Return"));
    ASSERT_TRUE(app.waitForLog("drillwise panel: page /answer shown")) << app.log().toStdString();
    screenshot(QStringLiteral("03-panel-answered"));

    // Done closes the panel; the margin shows the set answered right.
    m_x.key(QStringLiteral("Tab"));
    m_x.key(QStringLiteral("Tab"));
    m_x.key(QStringLiteral("Return"));
    ASSERT_TRUE(app.waitForLog("Trailing vc set to none")) << app.log().toStdString();
    ASSERT_TRUE(app.waitForLog("margin: practice-question set 1 status 3")) << app.log().toStdString();
    screenshot(QStringLiteral("04-margin-answered"));

    // Dark: the set opened again from its margin button, now to review.
    ASSERT_TRUE(chooseAppearance(app, *library, QStringLiteral("Dark")));
    const auto button = rectAfter(app, QStringLiteral("margin: practice-question set 1 button at "));
    ASSERT_TRUE(button.has_value()) << app.log().toStdString();
    const int shown = app.count(QStringLiteral("drillwise panel: page /set shown"));
    m_x.click(button->center());
    ASSERT_TRUE(app.waitForLog("drillwise panel: page /set shown", shown + 1)) << app.log().toStdString();
    screenshot(QStringLiteral("05-dark-panel"));

    // The View menu closes the panel and opens it again on the book's progress.
    // Opened from the keyboard, it lights its first item by itself.
    auto viewMenu = [&] { m_x.key(QStringLiteral("v"), { QStringLiteral("Alt_L") }); };
    const int closed = app.count(QStringLiteral("Trailing vc set to none"));
    ASSERT_TRUE(chooseMenuItem(app, viewMenu, QStringLiteral("Close Drillwise panel"), true));
    ASSERT_TRUE(app.waitForLog("Trailing vc set to none", closed + 1)) << app.log().toStdString();
    ASSERT_TRUE(chooseMenuItem(app, viewMenu, QStringLiteral("Show Drillwise panel"), true));
    ASSERT_TRUE(app.waitForLog("drillwise panel: page /progress shown")) << app.log().toStdString();
    screenshot(QStringLiteral("06-dark-progress"));

    // The margin's help card: its star in the collapsed margin expands the
    // margin onto the card, whose close button empties the card area.
    const int closedAgain = app.count(QStringLiteral("Trailing vc set to none"));
    ASSERT_TRUE(chooseMenuItem(app, viewMenu, QStringLiteral("Close Drillwise panel"), true));
    ASSERT_TRUE(app.waitForLog("Trailing vc set to none", closedAgain + 1)) << app.log().toStdString();
    const auto star = rectAfter(app, QStringLiteral("margin: card button at "));
    ASSERT_TRUE(star.has_value()) << app.log().toStdString();
    const int cardPlaces = app.count(QStringLiteral("margin: card close at "));
    m_x.click(star->center());
    ASSERT_TRUE(app.waitForLog("margin: card close at ", cardPlaces + 1)) << app.log().toStdString();
    screenshot(QStringLiteral("07-dark-help-card"));
    const auto cardClose = rectAfter(app, QStringLiteral("margin: card close at "));
    ASSERT_TRUE(cardClose.has_value()) << app.log().toStdString();
    m_x.click(cardClose->center());
    ASSERT_TRUE(app.waitForLog("margin: the card area emptied")) << app.log().toStdString();

    app.terminate();
    EXPECT_TRUE(app.m_process.waitForFinished(20000));
}

} // namespace
