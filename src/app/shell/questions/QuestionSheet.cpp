/*
 * Puts a question to the user and reports how it ended. The public functions meet in ask(), which
 * makes the panel through createQuestionVC() and shows it as a sheet or in an application-modal
 * window. If no panel can be made, a message box asks instead and its result is translated to the
 * same answers. Callers that do not tell a cancel from an end from outside go through
 * okOrCancel(), which folds the two together.
 */
#include "app/shell/questions/QuestionSheet.h"

#include "app/config/clients/MainThread.h"
#include "app/config/logging/LogFunction.h"
#include "app/shell/errors/ExceptionWrapper.h"
#include "app/shell/questions/AskQuestionViewController.h"
#include "app/shell/sheets/SheetTitlebarViewController.h"
#include "app/shell/storyboards/Storyboard.h"
#include "app/shell/storyboards/StoryboardScenes.h"

#include <QMessageBox>
#include <QPushButton>

#include <memory>
#include <optional>

namespace pagemoor {

namespace {

// The question in a plain modal alert: 0 for the first button, 1 for the
// second, none when it closed without either.
std::optional<int> runFallbackAlert(const QString &title, const QString &question,
                                    const QString &trueChoice, const QString &falseChoice)
{
    PM_LOG(
        QStringLiteral("⚠️ Failed to create question view controller. Using fallback alert."));
    // The title serves as window title and as main text, since some platforms do not show a
    // message box's window title.
    QMessageBox alert(QMessageBox::Information, title, title);
    alert.setObjectName(QStringLiteral("questionFallbackAlert"));
    alert.setInformativeText(question);
    alert.setTextFormat(Qt::PlainText);
    QPushButton *first = alert.addButton(trueChoice, QMessageBox::AcceptRole);
    // Without a second choice the pointer stays null, and the check after exec() must allow for
    // that.
    QPushButton *second
        = falseChoice.isEmpty() ? nullptr : alert.addButton(falseChoice, QMessageBox::RejectRole);
    alert.setDefaultButton(first);
    alert.exec();
    if (alert.clickedButton() == first)
        return 0;
    if (second && alert.clickedButton() == second)
        return 1;
    // Neither button was the clicked one, as when something other than the user ends the box;
    // fallbackAnswer() turns this into endedFromOutside.
    return std::nullopt;
}

QuestionAnswer fallbackAnswer(const std::optional<int> &button)
{
    if (!button)
        return QuestionAnswer::endedFromOutside;
    return *button == 0 ? QuestionAnswer::ok : QuestionAnswer::cancel;
}

// Both kinds of question run through here. `parentWindow` plays no part when `appModal` is true,
// and on the alert road the tool-tips and the image are left out.
void ask(bool appModal, QWidget *parentWindow, const QString &logHead, const QString &title,
         const QString &question, const QString &trueChoice, const QString &trueTooltip,
         const QString &falseChoice, const QString &falseToolTip, const QImage &overrideImage,
         std::function<void(QuestionAnswer)> answered)
{
    assertMainThread("askQuestion");
    PM_LOG(logHead + title + QLatin1Char(' ') + question);
    // Wrapping the callback here lets every road below deliver an answer without checking for an
    // empty function.
    auto deliver = [answered](QuestionAnswer answer) {
        if (answered)
            answered(answer);
    };
    AskQuestionViewController *controller = createQuestionVC();
    if (!controller) {
        // The alert waits in its own event loop, so on this road the answer is delivered before
        // ask() returns.
        deliver(fallbackAnswer(runFallbackAlert(title, question, trueChoice, falseChoice)));
        return;
    }
    controller->configure(appModal, title, question, trueChoice, trueTooltip, falseChoice,
                          falseToolTip, overrideImage);
    // The code of the button pressed, to tell Cancel from an end from outside.
    auto pressed = std::make_shared<std::optional<int>>();
    // The value is shared because this connection writes it and the cancel closure reads it,
    // possibly long after ask() has returned. The signal has to arrive before the sheet's ending
    // runs that closure.
    QObject::connect(controller, &AskQuestionViewController::answered,
                     [pressed](int code) { *pressed = code; });
    auto confirm = [deliver] { deliver(QuestionAnswer::ok); };
    // The presenter calls this for a pressed Cancel and for an aborted sheet alike. With Cancel,
    // `pressed` holds a code and the answer is cancel; when a newer sheet pushes this one out,
    // `pressed` is still empty and the answer is endedFromOutside.
    auto cancel = [deliver, pressed] {
        deliver(pressed->has_value() ? QuestionAnswer::cancel : QuestionAnswer::endedFromOutside);
    };
    // The application-modal road returns after the answer has been delivered. The sheet road
    // returns at once, so its closures own copies of what they need.
    if (appModal)
        SheetTitlebarViewController::showAsAppModal(controller, title, question, confirm, cancel);
    else
        SheetTitlebarViewController::showWithoutTitlebar(parentWindow, controller, title, question,
                                                         confirm, cancel);
}

std::function<void(QuestionAnswer)> okOrCancel(std::function<void()> okMethod,
                                               std::function<void()> cancelMethod)
{
    return [okMethod = std::move(okMethod),
            cancelMethod = std::move(cancelMethod)](QuestionAnswer answer) {
        // Anything but ok picks the cancel method, so endedFromOutside runs it too. For instance,
        // quitting while the question is open counts as a cancel here.
        const auto &method = answer == QuestionAnswer::ok ? okMethod : cancelMethod;
        if (method)
            method();
    };
}

} // namespace

// A nullptr from here is what sends ask() to the message box. Both ways of failing write a log
// line first.
AskQuestionViewController *createQuestionVC()
{
    // The group cannot be loaded when no place holds it; a group without the
    // panel's scene is the fatal-error path of the group itself.
    const bool loadable
        = StoryboardScenes::contains(StoryboardBundle::framework, AppStoryboard::Common)
        || StoryboardScenes::contains(StoryboardBundle::main, AppStoryboard::Common)
        || StoryboardScenes::contains(StoryboardBundle::defaultBundle, AppStoryboard::Common);
    if (!loadable) {
        PM_LOG(QStringLiteral(
            "⚠️ Failed to create Common storyboard: no place holds the group 'Common'"));
        return nullptr;
    }
    AskQuestionViewController *controller = nullptr;
    ExceptionError error;
    // Two results are checked afterwards: whether the call came back normally, and whether the
    // closure set the controller. Either one missing means there is no panel.
    const bool returned = ExceptionWrapper::catchException(
        [&] {
            const Storyboard common(AppStoryboard::Common);
            controller = common.instantiateViewController<AskQuestionViewController>();
        },
        error);
    if (!returned || !controller) {
        PM_LOG(QStringLiteral("⚠️ Failed to instantiate AskQuestionViewController: ")
               + error.localizedDescription());
        return nullptr;
    }
    // This hands the controller over to the presentation: hostContent() makes it a child of the
    // window it is shown in, and dropUnshownContent() deletes it when no window could be found.
    controller->setProperty(SheetTitlebarViewController::ownedByPresentation, true);
    // Asking for the view loads it, so the panel's parts exist before configure() fills them.
    controller->view()->adjustSize();
    return controller;
}

void askQuestionForAnswer(QWidget *parentWindow, const QString &title, const QString &question,
                          const QString &trueChoice, const QString &trueTooltip,
                          const QString &falseChoice, const QString &falseToolTip,
                          const QImage &overrideImage, std::function<void(QuestionAnswer)> answered,
                          const QString &logHead)
{
    ask(false, parentWindow, logHead, title, question, trueChoice, trueTooltip, falseChoice,
        falseToolTip, overrideImage, std::move(answered));
}

void askQuestion(QWidget *parentWindow, const QString &title, const QString &question,
                 const QString &trueChoice, const QString &trueTooltip, const QString &falseChoice,
                 const QString &falseToolTip, const QImage &overrideImage,
                 std::function<void()> okMethod, std::function<void()> cancelMethod)
{
    ask(false, parentWindow, QStringLiteral("askQuestion: "), title, question, trueChoice,
        trueTooltip, falseChoice, falseToolTip, overrideImage,
        okOrCancel(std::move(okMethod), std::move(cancelMethod)));
}

void askAppModalQuestion(const QString &title, const QString &question, const QString &trueChoice,
                         const QString &trueTooltip, const QString &falseChoice,
                         const QString &falseToolTip, const QImage &overrideImage,
                         std::function<void()> okMethod, std::function<void()> cancelMethod)
{
    // There is no parent to pass, because the application-modal window is made without one.
    ask(true, nullptr, QStringLiteral("askAppModalQuestion: "), title, question, trueChoice,
        trueTooltip, falseChoice, falseToolTip, overrideImage,
        okOrCancel(std::move(okMethod), std::move(cancelMethod)));
}

} // namespace pagemoor
