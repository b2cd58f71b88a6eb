/*
 * Builds the two-button question dialog and the two ways of asking with it. Both buttons end the
 * dialog through done() with a ModalResponse code, and the asking functions turn that code into
 * one of two continuations. askAppModalQuestion() waits in exec() and then runs the continuation,
 * while askQuestion() opens the dialog, returns at once and runs it from the finished signal.
 */
#include "app/shell/QuestionSheet.h"

#include "app/config/LogFunction.h"
#include "app/shell/SheetEnding.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

QuestionSheet::QuestionSheet(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("QuestionSheet"));
    m_image = new QLabel(this);
    m_image->hide();
    m_title = new QLabel(this);
    m_title->setObjectName(QStringLiteral("questionTitle"));
    QFont titleFont = m_title->font();
    titleFont.setBold(true);
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.2);
    m_title->setFont(titleFont);
    m_title->setWordWrap(true);
    m_question = new QLabel(this);
    m_question->setObjectName(QStringLiteral("questionText"));
    m_question->setWordWrap(true);
    m_trueButton = new QPushButton(this);
    m_trueButton->setObjectName(QStringLiteral("trueButton"));
    // Enter confirms, unless the focus is on the other button.
    m_trueButton->setDefault(true);
    m_falseButton = new QPushButton(this);
    m_falseButton->setObjectName(QStringLiteral("falseButton"));

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_falseButton);
    buttons->addWidget(m_trueButton);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 20);
    layout->setSpacing(12);
    layout->addWidget(m_image, 0, Qt::AlignHCenter);
    layout->addWidget(m_title);
    layout->addWidget(m_question);
    layout->addLayout(buttons);
    setMinimumWidth(360);

    // The confirm code is neither Accepted nor Rejected in Qt's terms, so QDialog emits finished()
    // but not accepted() for it. Listeners have to use finished() and compare the code.
    connect(m_trueButton, &QPushButton::clicked, this, [this] { done(ModalResponse::confirm); });
    // The cancel code is 0, the same as QDialog::Rejected, so Escape ends with the same code as
    // this button.
    connect(m_falseButton, &QPushButton::clicked, this, [this] { done(ModalResponse::cancel); });
}

// The window title and the accessible name follow the visible title, so a screen reader announces
// the same text.
void QuestionSheet::setTitle(const QString &title)
{
    m_title->setText(title);
    setWindowTitle(title);
    setAccessibleName(title);
}

void QuestionSheet::setQuestion(const QString &question)
{
    m_question->setText(question);
    setAccessibleDescription(question);
}

void QuestionSheet::setChoices(const QString &trueChoice, const QString &trueTooltip, const QString &falseChoice,
                               const QString &falseTooltip)
{
    m_trueButton->setText(trueChoice);
    m_trueButton->setToolTip(trueTooltip);
    m_falseButton->setText(falseChoice);
    m_falseButton->setToolTip(falseTooltip);
}

// A null icon hides the image, which is also its state at the start. Otherwise 48 by 48 is an
// upper bound, and a smaller icon may be shown smaller.
void QuestionSheet::setOverrideImage(const QIcon &image)
{
    if (image.isNull()) {
        m_image->hide();
        return;
    }
    m_image->setPixmap(image.pixmap(48, 48));
    m_image->show();
}

QString QuestionSheet::title() const
{
    return m_title->text();
}

QString QuestionSheet::question() const
{
    return m_question->text();
}

void askAppModalQuestion(const QString &title, const QString &question, const QString &trueChoice,
                         const QString &trueTooltip, const QString &falseChoice, const QString &falseTooltip,
                         const QIcon &overrideImage, const std::function<void()> &okMethod,
                         const std::function<void()> &cancelMethod)
{
    PM_LOG("askAppModalQuestion: " + title + " " + question);
    QuestionSheet sheet;
    sheet.setWindowModality(Qt::ApplicationModal);
    sheet.setTitle(title);
    sheet.setQuestion(question);
    sheet.setChoices(trueChoice, trueTooltip, falseChoice, falseTooltip);
    sheet.setOverrideImage(overrideImage);
    const int code = sheet.exec();
    // The sheet is already hidden here but still exists until the function returns. Any code other
    // than confirm, such as ModalResponse::abort, takes the cancel path, and either continuation
    // may be empty.
    if (code == ModalResponse::confirm) {
        if (okMethod) {
            okMethod();
        }
    } else if (cancelMethod) {
        cancelMethod();
    }
}

QuestionSheet *askQuestion(QWidget *window, const QString &title, const QString &question,
                           const QString &trueChoice, const QString &trueTooltip, const QString &falseChoice,
                           const QString &falseTooltip, const std::function<void()> &okMethod,
                           const std::function<void()> &cancelMethod)
{
    PM_LOG("askQuestion: " + title + " " + question);
    // The active window stands in for a missing one. If there is none either, the question becomes
    // application-modal, and endAllSheets() passes over it, since it looks only for window-modal
    // dialogs with a parent.
    if (!window) {
        window = QApplication::activeWindow();
    }
    auto *sheet = new QuestionSheet(window);
    // The sheet deletes itself once it ends, so the caller must not keep the returned pointer
    // beyond that without a guard such as QPointer.
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->setWindowModality(window ? Qt::WindowModal : Qt::ApplicationModal);
    sheet->setTitle(title);
    sheet->setQuestion(question);
    sheet->setChoices(trueChoice, trueTooltip, falseChoice, falseTooltip);
    // Connected before open(), so no ending can be missed. The continuations are captured by value
    // because they run long after this call has returned.
    QObject::connect(sheet, &QDialog::finished, sheet, [okMethod, cancelMethod](int code) {
        if (code == ModalResponse::confirm) {
            if (okMethod) {
                okMethod();
            }
        } else if (cancelMethod) {
            cancelMethod();
        }
    });
    sheet->open();
    return sheet;
}
