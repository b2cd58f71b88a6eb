#pragma once

#include <QDialog>
#include <QIcon>

#include <functional>

class QLabel;
class QPushButton;

// The question panel: a title, the question and two buttons. The confirming
// button ends it with ModalResponse::confirm, the other with
// ModalResponse::cancel; Escape cancels.
class QuestionSheet : public QDialog
{
    Q_OBJECT

public:
    explicit QuestionSheet(QWidget *parent = nullptr);

    void setTitle(const QString &title);
    void setQuestion(const QString &question);
    void setChoices(const QString &trueChoice, const QString &trueTooltip, const QString &falseChoice,
                    const QString &falseTooltip);
    void setOverrideImage(const QIcon &image);

    QPushButton *trueButton() const { return m_trueButton; }
    QPushButton *falseButton() const { return m_falseButton; }
    QString title() const;
    QString question() const;

private:
    QLabel *m_image = nullptr;
    QLabel *m_title = nullptr;
    QLabel *m_question = nullptr;
    QPushButton *m_trueButton = nullptr;
    QPushButton *m_falseButton = nullptr;
};

// Asks a question in an application-modal window and blocks until it is
// answered; the chosen continuation runs before the call returns. A
// question ended from outside (any code but the confirming one) counts as
// cancel.
void askAppModalQuestion(const QString &title, const QString &question, const QString &trueChoice,
                         const QString &trueTooltip, const QString &falseChoice, const QString &falseTooltip,
                         const QIcon &overrideImage, const std::function<void()> &okMethod,
                         const std::function<void()> &cancelMethod);

// Asks a question as a sheet of `window` (or of the active window when null)
// without blocking; the continuation runs when the sheet ends.
QuestionSheet *askQuestion(QWidget *window, const QString &title, const QString &question,
                           const QString &trueChoice, const QString &trueTooltip, const QString &falseChoice,
                           const QString &falseTooltip, const std::function<void()> &okMethod,
                           const std::function<void()> &cancelMethod);
