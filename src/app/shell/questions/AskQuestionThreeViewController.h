#pragma once

#include "app/shell/questions/QuestionPanelController.h"

#include <QPointer>

namespace pagemoor {

class BasicButton;
class BasicImageView;

// The three-answer sibling of the question panel: a picture, a title, the
// question and three buttons of one common size (Cancel, OK and a third
// choice). Shown through the sheet presenters, whose third continuation its
// third button selects: Cancel ends the sheet with ModalResponse::cancel, OK
// with ModalResponse::confirm, the third button with ModalResponse::third.
// No screen asks a three-choice question yet; the panel is filled through its
// outlets.
class AskQuestionThreeViewController : public QuestionPanelController
{
    Q_OBJECT

public:
    static constexpr int defaultButtonWidth = 120;

    explicit AskQuestionThreeViewController(QObject *parent = nullptr);
    ~AskQuestionThreeViewController() override;

    // Outlets besides the shared ones (the view loads on first use).
    BasicImageView *appImage();
    BasicButton *thirdButton();

    // The common button size.
    int buttonWidth() const { return m_buttonWidth; }
    void setButtonWidth(int width);
    int buttonHeight() const { return m_buttonHeight; }
    void setButtonHeight(int height);

protected:
    QWidget *loadView() override;
    void viewDidLoad() override;

private:
    QPointer<BasicImageView> m_appImage;
    QPointer<BasicButton> m_thirdButton;
    int m_buttonWidth = defaultButtonWidth;
    int m_buttonHeight = 32;
};

} // namespace pagemoor
