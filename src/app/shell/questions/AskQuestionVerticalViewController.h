#pragma once

#include "app/views/containers/ViewController.h"
#include "base/Cancellable.h"

#include <QPointer>

#include <functional>
#include <vector>

class QLabel;

namespace pagemoor {

class BasicButton;
class BasicView;

// A question panel whose two answers are stacked: a bold title, the
// question, an OK button that grows with its title, and a Cancel button. OK
// ends its sheet with ModalResponse::confirm, Cancel with
// ModalResponse::cancel.
class AskQuestionVerticalViewController : public ViewController
{
    Q_OBJECT

public:
    static constexpr int cancelButtonWidth = 212;

    explicit AskQuestionVerticalViewController(QObject *parent = nullptr);
    ~AskQuestionVerticalViewController() override;

    BasicView *theView();
    QLabel *headerLabel();
    QLabel *questionLabel();
    BasicButton *okButton();
    BasicButton *cancelButton();

    // The OK width for a title `titleWidth` wide: 212 below 180, otherwise
    // the width clamped to 300, plus 32.
    static int okButtonWidth(qreal titleWidth);

    virtual void populate(const QString &title, const QString &question, const QString &trueChoice,
                          const QString &trueTooltip, const QString &falseChoice,
                          const QString &falseToolTip);
    virtual void setupSubscriptions();

protected:
    QWidget *loadView() override;
    void viewDidLoad() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void endSheet(int code);

    QPointer<BasicView> m_theView;
    QPointer<QLabel> m_headerLabel;
    QPointer<QLabel> m_questionLabel;
    QPointer<BasicButton> m_okButton;
    QPointer<BasicButton> m_cancelButton;
    std::vector<base::Cancellable> m_subscriptions;
    // The last populate() call, repeated when light and dark change.
    std::function<void()> m_repopulate;
};

// Shows the question as a title-bar-less sheet of `parentWindow` (else the
// key document window, else the first window). `okMethod` runs for OK,
// `cancelMethod` for Cancel and for a sheet ended from outside (a newer
// sheet, Escape). Without a window nothing is shown and neither runs.
void askVerticalQuestion(QWidget *parentWindow, const QString &title, const QString &question,
                         const QString &trueChoice, const QString &trueTooltip,
                         const QString &falseChoice, const QString &falseToolTip,
                         std::function<void()> okMethod, std::function<void()> cancelMethod);

} // namespace pagemoor
