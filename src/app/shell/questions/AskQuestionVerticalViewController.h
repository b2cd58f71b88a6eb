#pragma once

#include "app/shell/questions/QuestionPanelController.h"

#include <functional>

namespace pagemoor {

// A question panel whose two answers are stacked: a bold title, the
// question, an OK button that grows with its title, and a Cancel button. OK
// ends its sheet with ModalResponse::confirm, Cancel with
// ModalResponse::cancel.
class AskQuestionVerticalViewController : public QuestionPanelController
{
    Q_OBJECT

public:
    static constexpr int cancelButtonWidth = 212;

    explicit AskQuestionVerticalViewController(QObject *parent = nullptr);
    ~AskQuestionVerticalViewController() override;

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

private:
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
