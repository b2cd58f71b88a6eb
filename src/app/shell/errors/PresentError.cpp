/*
 * Both entry points end in present(), which logs the message and then shows it as a question with
 * one button; they differ in what a missing description does.
 */
#include "app/shell/errors/PresentError.h"

#include "app/config/clients/MainThread.h"
#include "app/config/logging/LogFunction.h"
#include "app/shell/questions/QuestionSheet.h"

#include <QCoreApplication>

namespace pagemoor {

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("PresentError", text);
}

void present(QWidget *parentWindow, const QString &logHead, const QString &title,
             const QString &description, const QString &tooltip)
{
    assertMainThread("presentError");
    PM_LOG(logHead + title + QLatin1Char(' ') + description);
    // Empty texts for the second button and empty handlers leave "OK" as the one choice, with
    // nothing run afterwards.
    askQuestion(parentWindow, title, description, tr("OK"), tooltip, QString(), QString(), QImage(),
                {}, {});
}

} // namespace

void presentError(QWidget *parentWindow, const QString &title,
                  const std::optional<QString> &description)
{
    // present() logs the generic text as if it were the description, so this extra entry is what
    // shows that none was given.
    if (!description) {
        PM_LOG(QStringLiteral("⚠️ presentError: ") + title
               + QStringLiteral(" came without a description"));
    }
    present(parentWindow, QStringLiteral("presentError: "), title,
            description.value_or(tr("An unexpected error occurred.")), tr("Close error message"));
}

void presentAlert(QWidget *parentWindow, const QString &title,
                  const std::optional<QString> &description)
{
    if (!description)
        return;
    present(parentWindow, QStringLiteral("presentAlert: "), title, *description,
            tr("Close Window"));
}

} // namespace pagemoor
