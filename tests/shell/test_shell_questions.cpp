// The question sheets: width rules, one and two answers, Return, Escape and
// clicks on real windows, app-modal questions, a question over an existing
// sheet, the alert that stands in when the panel cannot be made, the
// stacked-answer and three-answer panels, and their pictures in light and dark.
#include "SheetTesting.h"

#include "app/controls/buttons/BasicButton.h"
#include "app/controls/images/BasicImageView.h"
#include "app/shell/questions/AskQuestionThreeViewController.h"
#include "app/shell/questions/AskQuestionVerticalViewController.h"
#include "app/shell/questions/AskQuestionViewController.h"
#include "app/shell/questions/QuestionSheet.h"
#include "app/shell/sheets/SheetEnding.h"
#include "app/shell/sheets/SheetTitlebarViewController.h"
#include "app/style/AppearanceService.h"
#include "app/style/SystemFonts.h"
#include "app/views/basic/BasicView.h"
#include "support/Waits.h"

#include <QAbstractButton>
#include <QFontMetricsF>
#include <QLabel>
#include <QLayout>
#include <QMessageBox>

#include <gtest/gtest.h>

using namespace pagemoor;

namespace {

// Waits for a sheet on the window and looks for the question among its children. Null means no
// sheet came up, or it holds another kind of panel.
AskQuestionViewController *questionOn(QWidget *window)
{
    QWidget *sheet = waitForSheet(window);
    return sheet ? sheet->findChild<AskQuestionViewController *>() : nullptr;
}

// The question's outcome, recorded.
struct Outcome
{
    // Counters rather than flags: a callback that runs twice leaves 2 here, and the checks for
    // exactly 1 fail.
    int ok = 0;
    int cancel = 0;
    // The returned function holds a pointer to this object, so the Outcome must stay alive and in
    // place until the question is answered or ended.
    std::function<void()> okMethod()
    {
        return [this] { ++ok; };
    }
    std::function<void()> cancelMethod()
    {
        return [this] { ++cancel; };
    }
};

// A title of about `width` pixels in the buttons' font.
QString titleOfWidth(qreal width)
{
    const QFontMetricsF metrics(SystemFonts::systemFont(13, QFont::Medium));
    QString text;
    // Adds whole letters until the width is reached, so the result is never narrower than asked
    // and may go a little over. A width of 0 gives the empty text.
    while (metrics.horizontalAdvance(text) < width)
        text += QLatin1Char('m');
    return text;
}

TEST(QuestionSheet, ButtonWidthsFollowTheirTitles)
{
    struct Case
    {
        int buttons;
        qreal title;
        int width;
    };
    // The expected width is the title plus 16, held between a minimum and 266. With two buttons
    // the minimum is 136: 119.9 gives 135.9 and is raised, 120 gives exactly 136, 200 gives 216,
    // and 300 would give 316 and is cut. With one button the minimum is 196, reached exactly at a
    // title of 180.
    for (const Case &c : { Case { 2, 60, 136 }, Case { 2, 119.9, 136 }, Case { 2, 120, 136 },
                           Case { 2, 200, 216 }, Case { 2, 300, 266 }, Case { 1, 100, 196 },
                           Case { 1, 180, 196 }, Case { 1, 200, 216 }, Case { 1, 400, 266 } }) {
        const int width = c.buttons == 2 ? AskQuestionViewController::twoButtonWidth(c.title)
                                         : AskQuestionViewController::oneButtonWidth(c.title);
        EXPECT_EQ(width, c.width) << c.buttons << " buttons, title " << c.title;
    }

    // On a real panel: the distances hold in the laid-out geometry.
    struct Panel
    {
        QString ok;
        QString cancel;
        int okWidth;
        int cancelWidth;
        int leading;
        int trailing;
    };
    // OK stands to the right of Cancel, so its leading distance is the Cancel width plus 24: 136
    // gives 160 and 266 gives 290. In the second row the short Yes is 266 wide too, because both
    // buttons take the width the longer title needs. With one answer the distances are 48 and 56.
    const QList<Panel> panels = {
        { "Yes", "No", 136, 136, 160, 16 },
        { "Yes", titleOfWidth(300), 266, 266, 290, 16 },
        { "OK", "", 196, 0, 48, 56 },
        { titleOfWidth(200), "", -1, 0, 48, 56 }, // -1: the title's own width plus 16
    };
    for (const Panel &p : panels) {
        AskQuestionViewController question;
        question.configure(false, "Title", "Question?", p.ok, "tip", p.cancel, "", QImage());
        // The checks below read the geometry of the widgets, so the panel is shown and its pending
        // events are handled first; before that the layout need not have placed the buttons.
        question.view()->show();
        QCoreApplication::processEvents();
        SCOPED_TRACE(p.ok.toStdString());
        const qreal measured
            = QFontMetricsF(SystemFonts::systemFont(13, QFont::Medium)).horizontalAdvance(p.ok);
        const int okWidth = p.okWidth > 0 ? p.okWidth : int(measured + 16);
        // Makes sure the made-up title is wider than 180, where the one-button width leaves its
        // minimum of 196. Otherwise the row would only test the minimum again.
        if (p.okWidth < 0) {
            EXPECT_GT(measured, 180);
        }
        EXPECT_EQ(question.okButtonWidth(), okWidth);
        EXPECT_EQ(question.okButton()->width(), okWidth);
        EXPECT_EQ(question.okButtonLeading(), p.leading);
        EXPECT_EQ(question.okButtonTrailing(), p.trailing);
        EXPECT_EQ(question.okButton()->geometry().left(), p.leading);
        // QRect::right() is the last pixel inside the button, one less than left plus width, hence
        // the extra 1. In the first row, left 160 and width 136 make right() 295, and in a panel
        // 312 wide 312 - 295 - 1 gives the expected 16.
        EXPECT_EQ(question.theView()->width() - question.okButton()->geometry().right() - 1,
                  p.trailing);
        EXPECT_EQ(question.okButton()->height(), 32);
        // isHidden() tells whether the button itself was hidden, whatever the state of its
        // parents. An empty Cancel title means a question with one answer.
        EXPECT_EQ(question.cancelButton()->isHidden(), p.cancel.isEmpty());
        if (!p.cancel.isEmpty()) {
            EXPECT_EQ(question.cancelButton()->width(), p.cancelWidth);
        }
        question.view()->hide();
    }
}

TEST(QuestionSheet, LookToolTipsPictureAndShadow)
{
    AskQuestionViewController plain;
    // The first argument tells an app-modal panel from a sheet, and with it whether there is a
    // shadow. The empty image at the end makes the panel show the application's icon.
    plain.configure(false, "Remove", "Remove the book from this device?", "Remove", "Remove it now",
                    "Keep", "", QImage());
    EXPECT_EQ(plain.okButton()->toolTip(), "Remove it now");
    EXPECT_EQ(plain.cancelButton()->toolTip(), "") << "no tool-tip, not the title";
    EXPECT_FALSE(plain.appImage()->image().isNull()) << "the application's icon";
    EXPECT_NE(plain.theView()->graphicsEffect(), nullptr) << "a sheet has a shadow";
    EXPECT_EQ(plain.headerLabel()->text(), "Remove");
    EXPECT_TRUE(plain.headerLabel()->font().bold());

    QImage picture(40, 40, QImage::Format_ARGB32);
    picture.fill(Qt::green);
    AskQuestionViewController modal;
    modal.configure(true, "T", "Q", "OK", "", "", "", picture);
    EXPECT_EQ(modal.appImage()->image(), picture);
    EXPECT_EQ(modal.theView()->graphicsEffect(), nullptr) << "an app-modal panel has none";
}

TEST(QuestionSheet, AnswersWithKeysAndClicks)
{
    auto window = documentWindow();
    LogLines log;
    struct Case
    {
        const char *name;
        std::function<void(AskQuestionViewController *)> answer;
        int ok;
        int cancel;
    };
    const QList<Case> cases = {
        { "Return on a fresh sheet",
          [](AskQuestionViewController *q) { QTest::keyClick(q->okButton(), Qt::Key_Return); }, 1,
          0 },
        { "Escape",
          [](AskQuestionViewController *q) { QTest::keyClick(q->okButton(), Qt::Key_Escape); }, 0,
          1 },
        { "click OK",
          [](AskQuestionViewController *q) { QTest::mouseClick(q->okButton(), Qt::LeftButton); }, 1,
          0 },
        { "click Cancel",
          [](AskQuestionViewController *q) {
              QTest::mouseClick(q->cancelButton(), Qt::LeftButton);
          },
          0, 1 },
        { "Tab then Space",
          [](AskQuestionViewController *q) {
              // Goes back from OK to Cancel and presses Space on whichever widget then has the
              // focus. If the focus had stayed on OK, the counts would show it.
              QTest::keyClick(q->okButton(), Qt::Key_Backtab);
              QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
          },
          0, 1 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Outcome outcome;
        askQuestion(window.get(), "Delete", "Delete the deck?", "Delete", "", "Cancel", "",
                    QImage(), outcome.okMethod(), outcome.cancelMethod());
        AskQuestionViewController *question = questionOn(window.get());
        ASSERT_NE(question, nullptr);
        QWidget *sheet = question->view()->window();
        // Qt reports a focus widget only for the active window, so the sheet has to become active
        // before the focus is checked.
        ASSERT_TRUE(testsupport::waitFor([&] { return sheet->isActiveWindow(); }, 2000));
        EXPECT_EQ(QApplication::focusWidget(), question->okButton());
        c.answer(question);
        // Waits for either callback, so that a wrong answer fails on the counts below instead of
        // running into the time limit.
        ASSERT_TRUE(testsupport::waitFor([&] { return outcome.ok + outcome.cancel > 0; }, 5000));
        testsupport::wait(50); // no second answer: a fixed time, as it proves something does not happen
        EXPECT_EQ(outcome.ok, c.ok);
        EXPECT_EQ(outcome.cancel, c.cancel);
        EXPECT_EQ(WindowSheets::attachedSheet(window.get()), nullptr);
    }
    EXPECT_EQ(log.count("askQuestion: Delete Delete the deck?"), cases.size());
}

TEST(QuestionSheet, AQuestionOverAnExistingSheetCancelsItFirst)
{
    auto window = documentWindow();
    QStringList order;
    askQuestion(
        window.get(), "First", "One?", "Yes", "", "No", "", QImage(), [&] { order << "first ok"; },
        [&] { order << "first cancel"; });
    ASSERT_NE(questionOn(window.get()), nullptr);
    askQuestion(
        window.get(), "Second", "Two?", "Yes", "", "No", "", QImage(),
        [&] { order << "second ok"; }, [&] { order << "second cancel"; });
    // No events are handled between the second askQuestion() and this check, so the cancel
    // callback of the first question must have run inside that call.
    EXPECT_EQ(order, QStringList { "first cancel" }) << "before the new one is shown";
    AskQuestionViewController *second = nullptr;
    // For a moment the window may have the first sheet or none, so the lookup is repeated until
    // the title is the second one's.
    ASSERT_TRUE(testsupport::waitFor(
        [&] {
            second = questionOn(window.get());
            return second && second->headerLabel()->text() == "Second";
        },
        3000));
    QTest::keyClick(second->okButton(), Qt::Key_Return);
    EXPECT_EQ(order, (QStringList { "first cancel", "second ok" }));
}

TEST(QuestionSheet, AppModalQuestions)
{
    LogLines log;
    struct Case
    {
        const char *name;
        std::function<void(QWidget *)> answer;
        int ok;
        int cancel;
    };
    const QList<Case> cases = {
        { "Return", [](QWidget *w) { QTest::keyClick(button(w, "okButton"), Qt::Key_Return); }, 1,
          0 },
        { "Escape", [](QWidget *w) { QTest::keyClick(button(w, "okButton"), Qt::Key_Escape); }, 0,
          1 },
        { "click No",
          [](QWidget *w) { QTest::mouseClick(button(w, "cancelButton"), Qt::LeftButton); }, 0, 1 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Outcome outcome;
        bool shadowless = false;
        // Must be set up before the question is asked: askAppModalQuestion() returns only after
        // the answer, so the buttons have to be pressed from inside the call. The lambda can use
        // the locals by reference for the same reason.
        whenModalRuns([&](QWidget *w) {
            auto *question = w->findChild<AskQuestionViewController *>();
            shadowless = question && question->theView()->graphicsEffect() == nullptr;
            c.answer(w);
        });
        askAppModalQuestion("Quit", "Are you sure?", "Yes", "", "No", "", QImage(),
                            outcome.okMethod(), outcome.cancelMethod());
        EXPECT_EQ(outcome.ok, c.ok) << "answered before the call returns";
        EXPECT_EQ(outcome.cancel, c.cancel);
        EXPECT_TRUE(shadowless);
    }
    EXPECT_EQ(log.count("askAppModalQuestion: Quit Are you sure?"), cases.size());
}

TEST(QuestionSheet, AnAlertStandsInWhenThePanelCannotBeMade)
{
    auto window = documentWindow();
    LogLines log;
    // While this object lives, the panel cannot be made and askQuestion() takes the alert instead.
    // It covers both passes of the loop.
    CommonGroupMissing missing;
    for (int pick : { 0, 1 }) {
        Outcome outcome;
        QString text, informative;
        // The alert keeps askQuestion() from returning until it is answered, so the click is
        // planned beforehand and happens while the alert handles events.
        QTimer::singleShot(50, [&] {
            auto *alert = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            ASSERT_NE(alert, nullptr);
            text = alert->text();
            informative = alert->informativeText();
            ASSERT_EQ(alert->buttons().size(), 2);
            // The order of the buttons in a message box depends on the platform, so the button is
            // chosen by its text. As there are exactly two, the second is taken when the first
            // does not match.
            QAbstractButton *chosen = alert->buttons().at(0)->text() == (pick == 0 ? "Yes" : "No")
                ? alert->buttons().at(0)
                : alert->buttons().at(1);
            QTest::mouseClick(chosen, Qt::LeftButton);
        });
        askQuestion(window.get(), "Offline", "Try again?", "Yes", "", "No", "", QImage(),
                    outcome.okMethod(), outcome.cancelMethod());
        EXPECT_EQ(text, "Offline");
        EXPECT_EQ(informative, "Try again?");
        EXPECT_EQ(outcome.ok, pick == 0 ? 1 : 0);
        EXPECT_EQ(outcome.cancel, pick == 1 ? 1 : 0);
    }
    EXPECT_TRUE(log.has("askQuestion: Offline Try again?"));
    EXPECT_TRUE(
        log.has("⚠️ Failed to create Common storyboard: no place holds the group 'Common'"));
    EXPECT_EQ(log.count("⚠️ Failed to create question view controller. Using fallback alert."),
              2);
}

TEST(QuestionSheet, VerticalQuestion)
{
    struct Case
    {
        qreal title;
        int width;
    };
    // The title plus 32, held between 212 and 332: 179.9 gives 211.9 and is raised to 212, 180
    // gives exactly 212, 250 gives 282, and 400 would give 432 and is cut.
    for (const Case &c : { Case { 100, 212 }, Case { 179.9, 212 }, Case { 180, 212 },
                           Case { 250, 282 }, Case { 400, 332 } })
        EXPECT_EQ(AskQuestionVerticalViewController::okButtonWidth(c.title), c.width) << c.title;

    auto window = documentWindow();
    Outcome outcome;
    // Return on a fresh sheet answers OK; the Cancel width is the panel's own.
    askVerticalQuestion(window.get(), "Sign out", "Do you want to sign out?", "Sign Out",
                        "Sign out now", "A much longer cancel title than usual", "Stay signed in",
                        outcome.okMethod(), outcome.cancelMethod());
    QWidget *sheet = waitForSheet(window.get());
    ASSERT_NE(sheet, nullptr);
    auto *vertical = sheet->findChild<AskQuestionVerticalViewController *>();
    ASSERT_NE(vertical, nullptr);
    EXPECT_EQ(vertical->okButton()->width(), 212);
    EXPECT_EQ(vertical->okButton()->toolTip(), "Sign out now");
    EXPECT_EQ(vertical->cancelButton()->width(),
              AskQuestionVerticalViewController::cancelButtonWidth);
    EXPECT_EQ(vertical->cancelButton()->toolTip(), "Stay signed in");
    ASSERT_TRUE(testsupport::waitFor([&] { return sheet->isActiveWindow(); }, 2000));
    screenshot(sheet, "vertical-question-light");
    QTest::keyClick(vertical->okButton(), Qt::Key_Return);
    EXPECT_EQ(outcome.ok, 1);

    // A newer sheet on the same window ends the one before from outside.
    askVerticalQuestion(window.get(), "First", "Q", "OK", "", "Cancel", "", outcome.okMethod(),
                        outcome.cancelMethod());
    ASSERT_NE(waitForSheet(window.get()), nullptr);
    askVerticalQuestion(window.get(), "Second", "Q", "OK", "", "Cancel", "", outcome.okMethod(),
                        outcome.cancelMethod());
    // The count was 0 until the second question was asked, and that one is still open, so this
    // cancel belongs to the question titled First.
    EXPECT_EQ(outcome.cancel, 1);
    ASSERT_TRUE(testsupport::waitFor(
        [&] {
            QWidget *sheet = WindowSheets::attachedSheet(window.get());
            auto *second
                = sheet ? sheet->findChild<AskQuestionVerticalViewController *>() : nullptr;
            return second && second->headerLabel()->text() == "Second";
        },
        3000));
    // The second question is still open and its callbacks point at outcome. It is ended here
    // because outcome, declared after the window, is destroyed before it at the end of the test.
    endAllSheets(ModalResponse::abort);
}

TEST(QuestionSheet, ThreeChoicePanelEndsWithItsThreeCodes)
{
    auto window = documentWindow();
    struct Case
    {
        const char *button;
        QString expected;
    };
    // The order of the cases differs from the order of the callbacks below, and each callback
    // writes its own name, so two swapped codes would be noticed.
    for (const Case &c : { Case { "cancelButton", "cancel" }, Case { "okButton", "confirm" },
                           Case { "thirdButton", "third" } }) {
        QStringList calls;
        auto *three = new AskQuestionThreeViewController;
        // The test never deletes the panel; this property marks it as owned by the presentation
        // and is set before the panel is handed over.
        three->setProperty(SheetTitlebarViewController::ownedByPresentation, true);
        three->headerLabel()->setText("Unsaved note");
        three->questionLabel()->setText("Save the note before closing?");
        three->cancelButton()->setText("Cancel");
        three->okButton()->setText("Save");
        three->thirdButton()->setText("Discard");
        EXPECT_EQ(three->okButton()->width(), three->thirdButton()->width());
        EXPECT_EQ(three->thirdButton()->graphicsEffect(), nullptr);
        EXPECT_NE(three->okButton()->graphicsEffect(), nullptr);
        SheetTitlebarViewController::showWithoutTitlebar(
            window.get(), three, "Unsaved note", "log", [&] { calls << "confirm"; },
            [&] { calls << "cancel"; }, [&] { calls << "third"; });
        QWidget *sheet = waitForSheet(window.get());
        ASSERT_NE(sheet, nullptr);
        ASSERT_TRUE(testsupport::waitFor([&] { return sheet->isActiveWindow(); }, 2000));
        EXPECT_EQ(QApplication::focusWidget(), three->okButton());
        if (QString(c.button) == "okButton")
            screenshot(sheet, "three-choice-light");
        QTest::mouseClick(button(sheet, c.button), Qt::LeftButton);
        ASSERT_TRUE(testsupport::waitFor([&] { return !calls.isEmpty(); }, 3000));
        EXPECT_EQ(calls, QStringList { c.expected });
    }
}

TEST(QuestionSheet, PicturesInLightAndDark)
{
    AppearanceService::instance().applyToApplication();
    auto window = documentWindow();
    for (Appearance appearance : { Appearance::light, Appearance::dark }) {
        AppearanceService::instance().setChosenAppearance(appearance);
        QCoreApplication::processEvents();
        const QString suffix = appearance == Appearance::dark ? "dark" : "light";
        askQuestion(
            window.get(), "Remove from device",
            "The book will be removed from this device. You can download it again at any time.",
            "Remove", "Remove the book", "Cancel", "Keep the book", QImage(), {}, {});
        QWidget *sheet = waitForSheet(window.get());
        ASSERT_NE(sheet, nullptr);
        // A window that is not yet exposed may not have been painted, so the pictures are taken
        // only after this.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(sheet));
        screenshot(sheet, "question-two-" + suffix);
        // screenShot() with a capital S is another function than screenshot(): here it is given
        // the document window, while the other gets the sheet.
        screenShot(window.get(), "question-two-on-window-" + suffix);
        endAllSheets(ModalResponse::abort);
        askQuestion(window.get(), "You're offline", "Connect to the internet to download books.",
                    "OK", "", "", "", QImage(), {}, {});
        sheet = waitForSheet(window.get());
        ASSERT_NE(sheet, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(sheet));
        screenshot(sheet, "question-one-" + suffix);
        // The panel follows a change of appearance while it is up.
        auto *question = sheet->findChild<AskQuestionViewController *>();
        const QColor before = question->theView()->backgroundColor();
        // Turns to the opposite of this pass's appearance. Only a difference from the colour read
        // just before is checked, so the test does not depend on exact colours.
        AppearanceService::instance().setChosenAppearance(
            appearance == Appearance::dark ? Appearance::light : Appearance::dark);
        EXPECT_TRUE(testsupport::waitFor(
            [&] { return question->theView()->backgroundColor() != before; }, 2000));
        AppearanceService::instance().setChosenAppearance(appearance);
        endAllSheets(ModalResponse::abort);
        QString modalShot;
        whenModalRuns([&](QWidget *w) {
            EXPECT_TRUE(QTest::qWaitForWindowExposed(w));
            modalShot = screenshot(w, "question-app-modal-" + suffix);
            // Without this the question would stay open and askAppModalQuestion() would not
            // return.
            ApplicationModal::stopModal(ModalResponse::cancel);
        });
        askAppModalQuestion("Quit Pagemoor", "Are you sure you want to quit?", "Yes", "Yes, quit",
                            "No", "No, don't quit right now.", QImage(), {}, {});
        EXPECT_FALSE(modalShot.isEmpty());
    }
    // The service is one shared instance, so the dark choice of the last pass would otherwise stay
    // for tests that run later in the same process.
    AppearanceService::instance().setChosenAppearance(Appearance::light);
}

} // namespace
