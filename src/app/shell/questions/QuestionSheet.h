#pragma once

#include <QImage>
#include <QString>

#include <functional>

class QWidget;

namespace pagemoor {

class AskQuestionViewController;

// Asking the user a short question with one or two answers. The first answer
// runs `okMethod`; the second, and a question ended from outside (a newer
// sheet on the same window, Escape, quitting), run `cancelMethod`. Either may
// be empty. An empty `falseChoice` leaves one answer; an empty tool-tip shows
// none; a null `overrideImage` shows the application's icon. When the panel
// cannot be made the same question is put in a plain modal alert, whose
// first button runs `okMethod` and anything else `cancelMethod`.

// How a question ended, for callers that must tell the second answer from
// an end from outside.
enum class QuestionAnswer { ok, cancel, endedFromOutside };

// Makes the question panel from the group "Common", loaded and laid out,
// or logs why the group cannot be loaded and answers nullptr.
AskQuestionViewController *createQuestionVC();

// As a sheet of `parentWindow` (else the key document window, else the
// application's first window; without any window nothing is shown and
// nothing runs). Returns at once, except on the alert road, which waits.
void askQuestion(QWidget *parentWindow, const QString &title, const QString &question,
                 const QString &trueChoice, const QString &trueTooltip, const QString &falseChoice,
                 const QString &falseToolTip, const QImage &overrideImage,
                 std::function<void()> okMethod, std::function<void()> cancelMethod);

// In a window that blocks the whole application; returns once the answer's
// method has run.
void askAppModalQuestion(const QString &title, const QString &question, const QString &trueChoice,
                         const QString &trueTooltip, const QString &falseChoice,
                         const QString &falseToolTip, const QImage &overrideImage,
                         std::function<void()> okMethod, std::function<void()> cancelMethod);

// askQuestion() with the answer told apart; `logHead` starts the log line.
void askQuestionForAnswer(QWidget *parentWindow, const QString &title, const QString &question,
                          const QString &trueChoice, const QString &trueTooltip,
                          const QString &falseChoice, const QString &falseToolTip,
                          const QImage &overrideImage, std::function<void(QuestionAnswer)> answered,
                          const QString &logHead = QStringLiteral("askQuestion: "));

} // namespace pagemoor
