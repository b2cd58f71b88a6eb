// Error and alert sheets, and view models' alert descriptions: what is
// logged and shown, the one "OK" button and its tool-tip, and which action a
// description hands back for each way its sheet can end.
#include "SheetTesting.h"

#include "app/controls/buttons/BasicButton.h"
#include "app/shell/errors/PresentError.h"
#include "app/shell/questions/AskQuestionViewController.h"
#include "app/shell/questions/QuestionHandler.h"
#include "app/shell/questions/QuestionSheet.h"
#include "app/shell/sheets/SheetEnding.h"
#include "support/Waits.h"

#include <QAbstractButton>
#include <QLabel>
#include <QMessageBox>

#include <gtest/gtest.h>

using namespace pagemoor;

namespace {

// Puts up sheets on a test document window in two ways: presentError and presentAlert with plain
// texts, and QuestionHandler::alert with a description whose buttons may each carry an Act. Tables
// of cases drive the first two tests; questionOn fetches the controller behind the sheet, so that
// its labels can be read and its buttons pressed. The value given to the handler is then compared
// with the action expected for that ending. The cases of a table share one window, so each case
// ends its sheet before the next begins. The last test takes the same kind of description through
// a modal QMessageBox.
enum class Act { retry, signOut, keep, remove };

// Null stands both for a sheet that did not come in time and for a sheet without this controller
// inside, so callers assert on the result before using it.
AskQuestionViewController *questionOn(QWidget *window)
{
    QWidget *sheet = waitForSheet(window);
    return sheet ? sheet->findChild<AskQuestionViewController *>() : nullptr;
}

TEST(ErrorSheets, ErrorsAndAlertsAreLoggedAndShownWithOneButton)
{
    auto window = documentWindow();
    struct Case
    {
        const char *name;
        bool error;
        // No description and an empty one are different cases: an error without one falls back to
        // "An unexpected error occurred.", while an empty string is shown as it is.
        std::optional<QString> description;
        // Other lines may stand between these; only their presence and order are checked.
        QStringList logLines; // in this order
        std::optional<QString> shown; // the question text, none when nothing shows
        QString tooltip;
    };
    const QList<Case> cases = {
        { "error",
          true,
          QString("The book could not be opened."),
          { "presentError: Open failed The book could not be opened.",
            "askQuestion: Open failed The book could not be opened." },
          QString("The book could not be opened."),
          "Close error message" },
        { "error without a description",
          true,
          std::nullopt,
          { "⚠️ presentError: Open failed came without a description",
            "presentError: Open failed An unexpected error occurred." },
          QString("An unexpected error occurred."),
          "Close error message" },
        { "error with an empty description",
          true,
          QString(""),
          { "presentError: Open failed" },
          QString(""),
          "Close error message" },
        { "alert",
          false,
          QString("Your library is up to date."),
          { "presentAlert: Open failed Your library is up to date.",
            "askQuestion: Open failed Your library is up to date." },
          QString("Your library is up to date."),
          "Close Window" },
        { "alert without a text", false, std::nullopt, {}, std::nullopt, "" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new log for each case, made before the call. The alert without a text expects no lines
        // at all, although the cases before it have logged some.
        LogLines log;
        if (c.error)
            presentError(window.get(), "Open failed", c.description);
        else
            presentAlert(window.get(), "Open failed", c.description);
        if (!c.shown) {
            // Nothing comes up: a fixed time, as it proves something does not happen.
            testsupport::wait(200);
            EXPECT_EQ(WindowSheets::attachedSheet(window.get()), nullptr);
            EXPECT_TRUE(log.lines().isEmpty());
            continue;
        }
        AskQuestionViewController *question = questionOn(window.get());
        ASSERT_NE(question, nullptr);
        EXPECT_EQ(question->headerLabel()->text(), "Open failed");
        EXPECT_EQ(question->questionLabel()->text(), *c.shown);
        // The cancel button exists even on a one-button sheet, so the check is that it is hidden,
        // not that it is missing.
        EXPECT_TRUE(question->cancelButton()->isHidden());
        EXPECT_EQ(question->okButton()->text(), "OK");
        EXPECT_EQ(question->okButton()->toolTip(), c.tooltip);
        const QStringList lines = log.lines();
        // Starts before the first line, and each search begins after the last hit. Two lines found
        // at 0 and 1 move this from -1 to 0 to 1. A missing line gives -1, which is never greater
        // than the position, so the check fails for the first line too.
        int at = -1;
        for (const QString &line : c.logLines) {
            const int found = lines.indexOf(line, at + 1);
            EXPECT_GT(found, at) << line.toStdString();
            at = found;
        }
        if (QString(c.name) == "error")
            screenshot(question->view()->window(), "error-sheet-light");
        // The sheet has to be off the window by the time the key press returns: the next line
        // looks without waiting, and the next case reuses the window.
        QTest::keyClick(question->okButton(), Qt::Key_Return);
        EXPECT_EQ(WindowSheets::attachedSheet(window.get()), nullptr);
    }
}

// One button of a description in short form; without an action, choosing it hands back nothing.
struct Button
{
    QString label;
    AlertButtonRole role;
    std::optional<Act> action;
};

// Keeps the order of the buttons, which decides their place: the first goes on the OK button and
// the second on the cancel button, whatever their roles. The fixed title is also the one quoted in
// the log line about too many buttons.
AlertDescription<Act> description(const QList<Button> &buttons)
{
    AlertDescription<Act> alert { "Signed in elsewhere",
                                  QString("Sign out on this computer?"),
                                  {} };
    for (const Button &b : buttons)
        alert.buttons.append({ b.label, b.label, b.role, b.action });
    return alert;
}

// The first button is pressed by keyboard, the second by mouse; from outside means that neither is
// pressed and another sheet takes the window.
enum class Ending { first, second, fromOutside };

TEST(ErrorSheets, AlertDescriptionsHandBackTheChosenAction)
{
    auto window = documentWindow();
    const Button signOut { "Sign Out", AlertButtonRole::destructive, Act::signOut };
    const Button keep { "Keep", AlertButtonRole::cancel, Act::keep };
    const Button retry { "Retry", AlertButtonRole::none, Act::retry };
    const Button later { "Later", AlertButtonRole::none, std::nullopt };
    struct Case
    {
        const char *name;
        QList<Button> buttons;
        Ending ending;
        // An ending from outside goes by role, not by place. With Keep (cancel) and Sign Out it
        // gives keep in either order; with Retry and Sign Out, neither of them a cancel button, it
        // gives nothing. A single Retry is not taken as chosen either.
        std::optional<Act> expected;
    };
    const QList<Case> cases = {
        { "first of two", { signOut, keep }, Ending::first, Act::signOut },
        { "second of two", { signOut, keep }, Ending::second, Act::keep },
        { "a cancel role first is still the OK button",
          { keep, signOut },
          Ending::first,
          Act::keep },
        { "two ended from outside: the cancel role's action",
          { signOut, keep },
          Ending::fromOutside,
          Act::keep },
        { "two without a cancel role ended from outside: none",
          { retry, signOut },
          Ending::fromOutside,
          std::nullopt },
        { "destructive second, ended from outside: never run",
          { keep, signOut },
          Ending::fromOutside,
          Act::keep },
        { "one chosen", { retry }, Ending::first, Act::retry },
        { "one ended from outside", { retry }, Ending::fromOutside, std::nullopt },
        { "a button without an action", { later, retry }, Ending::first, std::nullopt },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        int calls = 0;
        // No button in this table carries remove, so a leftover start value cannot pass for an
        // answer, not even for the expected "none".
        std::optional<Act> received = Act::remove;
        // No window is passed in; the sheet is nevertheless expected on the document window.
        QuestionHandler::alert<Act>(description(c.buttons), [&](std::optional<Act> action) {
            ++calls;
            received = action;
        });
        AskQuestionViewController *question = questionOn(window.get());
        ASSERT_NE(question, nullptr);
        EXPECT_EQ(question->okButton()->text(), c.buttons.at(0).label);
        EXPECT_EQ(question->okButton()->toolTip(), "Select " + c.buttons.at(0).label);
        // One-button descriptions have no second entry to read.
        if (c.buttons.size() == 2) {
            EXPECT_EQ(question->cancelButton()->toolTip(), "Select " + c.buttons.at(1).label);
        }
        switch (c.ending) {
        case Ending::first:
            QTest::keyClick(question->okButton(), Qt::Key_Return);
            break;
        case Ending::second:
            QTest::mouseClick(question->cancelButton(), Qt::LeftButton);
            break;
        case Ending::fromOutside:
            // A newer sheet on the same window.
            askQuestion(window.get(), "Newer", "?", "OK", "", "", "", QImage(), {}, {});
            break;
        }
        // The answer may arrive after the press or the replacement has returned, so it is waited
        // for before counting.
        ASSERT_TRUE(testsupport::waitFor([&] { return calls > 0; }, 5000));
        testsupport::wait(50); // no second answer: a fixed time, as it proves something does not happen
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(received, c.expected);
        // The old question's ending must not take the newer sheet down with it.
        if (c.ending == Ending::fromOutside) {
            ASSERT_NE(waitForSheet(window.get()), nullptr);
        }
        // Ends the newer sheet where there is one. The window must be bare before the next case,
        // or questionOn could find this case's sheet instead of its own.
        endAllSheets(ModalResponse::abort);
        ASSERT_TRUE(
            testsupport::waitFor([&] { return !WindowSheets::attachedSheet(window.get()); }, 5000));
    }
}

TEST(ErrorSheets, AlertDescriptionsWithoutOrWithTooManyButtons)
{
    auto window = documentWindow();
    LogLines log;
    int calls = 0;
    std::optional<Act> received = Act::remove;
    // Shared by both calls below, so the count runs on: still 0 after the refused description, 1
    // after the one without buttons.
    auto handler = [&](std::optional<Act> action) {
        ++calls;
        received = action;
    };

    // Three buttons: refused, nothing shown, the handler never runs.
    QuestionHandler::alert<Act>(description({ { "A", AlertButtonRole::none, Act::retry },
                                              { "B", AlertButtonRole::none, Act::keep },
                                              { "C", AlertButtonRole::cancel, Act::remove } }),
                                handler);
    testsupport::wait(200); // nothing comes up: a fixed time, as it proves something does not happen
    EXPECT_EQ(WindowSheets::attachedSheet(window.get()), nullptr);
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(log.has(
        "QuestionHandler.alert: AlertDescription showing Signed in elsewhere - contains too many "
        "buttons, bailing ..."));

    // None: the text is shown with "OK", and the handler hears at once.
    QuestionHandler::alert<Act>(description({}), handler);
    AskQuestionViewController *question = questionOn(window.get());
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->okButton()->text(), "OK");
    EXPECT_EQ(question->okButton()->toolTip(), "Close Window");
    ASSERT_TRUE(testsupport::waitFor([&] { return calls == 1; }, 2000));
    EXPECT_EQ(received, std::nullopt);
    // The handler has already run while the sheet is still up, so its answer does not depend on
    // the person pressing OK.
    EXPECT_NE(WindowSheets::attachedSheet(window.get()), nullptr) << "before the alert is closed";
    endAllSheets(ModalResponse::abort);
}

TEST(ErrorSheets, AlertDescriptionsOnTheAlertRoad)
{
    auto window = documentWindow();
    CommonGroupMissing missing;
    for (int pick : { 0, 1 }) {
        std::optional<Act> received;
        // Set up before the alert call, because that call is expected to return only once the box
        // is answered; the timer fires while the box is open. The lambda runs later, so it takes
        // its own copy of pick.
        QTimer::singleShot(50, [pick] {
            auto *alert = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            ASSERT_NE(alert, nullptr);
            const QString label = pick == 0 ? "Sign Out" : "Keep";
            // The button is found by its label, so the order in which the box lays out its buttons
            // does not matter.
            for (QAbstractButton *b : alert->buttons())
                if (b->text() == label)
                    QTest::mouseClick(b, Qt::LeftButton);
        });
        QuestionHandler::alert<Act>(
            description({ { "Sign Out", AlertButtonRole::destructive, Act::signOut },
                          { "Keep", AlertButtonRole::cancel, Act::keep } }),
            [&](std::optional<Act> action) { received = action; });
        // Read without a wait: the handler must have run before the alert call returned.
        EXPECT_EQ(received, pick == 0 ? Act::signOut : Act::keep);
    }
}

} // namespace
