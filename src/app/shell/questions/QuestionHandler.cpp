/*
 * Shows a list of alert choices as a question sheet and translates the answer back into an index
 * into that list. The alert() template turns that index into the button's action, so the order of
 * the choices must stay as it was passed in.
 */
#include "app/shell/questions/QuestionHandler.h"

#include "app/config/clients/MainThread.h"
#include "app/config/logging/LogFunction.h"
#include "app/shell/errors/PresentError.h"
#include "app/shell/questions/QuestionSheet.h"

#include <QApplication>
#include <QTimer>

namespace pagemoor {

void QuestionHandler::showAlert(const QString &title, const std::optional<QString> &message,
                                const QList<Choice> &choices,
                                std::function<void(std::optional<int>)> chosen)
{
    assertMainThread("QuestionHandler.alert");
    // This is null when no window of the application is active, and it is passed on as it is.
    QWidget *keyWindow = QApplication::activeWindow();
    if (choices.isEmpty()) {
        presentAlert(keyWindow, title, message);
        // The zero timer delivers the empty result from the event loop, after showAlert() has
        // returned.
        QTimer::singleShot(0, qApp, [chosen] { chosen(std::nullopt); });
        return;
    }
    if (choices.size() > 2) {
        PM_LOG(QStringLiteral("QuestionHandler.alert: AlertDescription showing ") + title
               + QStringLiteral(" - contains too many buttons, bailing ..."));
        return;
    }
    // Ended from outside: the cancelling button's action, if one says so.
    std::optional<int> cancelRole;
    // The first button with the cancel role wins, and it may be at index 0.
    for (int i = 0; i < choices.size(); ++i) {
        if (choices.at(i).role == AlertButtonRole::cancel) {
            cancelRole = i;
            break;
        }
    }
    const bool two = choices.size() == 2;
    const QString select = QCoreApplication::translate("QuestionHandler", "Select %1");
    askQuestionForAnswer(keyWindow, title, message.value_or(QString()), choices.at(0).label,
                         select.arg(choices.at(0).label), two ? choices.at(1).label : QString(),
                         two ? select.arg(choices.at(1).label) : QString(), QImage(),
                         [chosen, cancelRole, two](QuestionAnswer answer) {
                             switch (answer) {
                             case QuestionAnswer::ok:
                                 chosen(0);
                                 break;
                             case QuestionAnswer::cancel:
                                 // Position counts here, not role. If the first of two buttons has
                                 // the cancel role, pressing the second still gives 1, while
                                 // ending the sheet from outside gives 0.
                                 chosen(two ? std::optional<int>(1) : cancelRole);
                                 break;
                             case QuestionAnswer::endedFromOutside:
                                 chosen(cancelRole);
                                 break;
                             }
                         });
}

} // namespace pagemoor
