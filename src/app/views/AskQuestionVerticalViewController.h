#pragma once

#include "app/views/ViewController.h"

#include <QPointer>

#include <functional>

class BasicView;
#include <QLabel>
#include <QPushButton>

// A question panel whose two answers are stacked: a bold title, the question,
// an OK button that grows with its title, and a Cancel button. It ends its
// sheet with -1002 (OK) or 0 (Cancel); a sheet ended from outside ends with
// -1001.
class AskQuestionVerticalViewController : public ViewController
{
    Q_OBJECT

public:
    static constexpr int okResponse = -1002;
    static constexpr int cancelResponse = 0;
    static constexpr int abortResponse = -1001;
    static constexpr int cancelButtonWidth = 212;

    explicit AskQuestionVerticalViewController(QObject *parent = nullptr);

    QLabel *headerLabel() const { return m_headerLabel; }
    QLabel *questionLabel() const { return m_questionLabel; }
    QPushButton *okButton() const { return m_okButton; }
    QPushButton *cancelButton() const { return m_cancelButton; }

    // The OK width for a title `titleWidth` wide: 212 below 180, otherwise
    // the width clamped to 300, plus 32.
    static int okButtonWidth(qreal titleWidth);

    virtual void populate(const QString &title, const QString &question, const QString &trueChoice,
                          const QString &trueTooltip, const QString &falseChoice, const QString &falseToolTip);
    virtual void setupSubscriptions();

signals:
    // The panel asks its sheet to end with `code`.
    void endSheet(int code);

protected:
    QWidget *loadView() override;
    void viewDidLoad() override;

private:
    QPointer<QLabel> m_headerLabel;
    QPointer<QLabel> m_questionLabel;
    QPointer<QPushButton> m_okButton;
    QPointer<QPushButton> m_cancelButton;
    QList<QMetaObject::Connection> m_subscriptions;
};

// Shows the question as a sheet of `parentWindow` (title-bar-less, modal to
// that window, at the top centre of it). `okMethod` runs for OK, `cancelMethod`
// for Cancel and for a sheet ended from outside (a newer sheet, Escape, the
// window closing). Without a window nothing is shown and neither runs.
// Returns the sheet's window, or nullptr.
QWidget *askVerticalQuestion(QWidget *parentWindow, const QString &title, const QString &question,
                             const QString &trueChoice, const QString &trueTooltip, const QString &falseChoice,
                             const QString &falseToolTip, std::function<void()> okMethod,
                             std::function<void()> cancelMethod);
