#pragma once

#include "app/views/containers/ViewController.h"
#include "base/Cancellable.h"

#include <QPointer>

#include <vector>

class QLabel;

namespace pagemoor {

class BasicButton;
class BasicImageView;
class BasicView;

// The three-answer sibling of the question panel: a picture, a title, the
// question and three buttons of one common size (Cancel, OK and a third
// choice). Shown through the sheet presenters, whose third continuation its
// third button selects: Cancel ends the sheet with ModalResponse::cancel, OK
// with ModalResponse::confirm, the third button with ModalResponse::third.
// No screen asks a three-choice question yet; the panel is filled through its
// outlets.
class AskQuestionThreeViewController : public ViewController
{
    Q_OBJECT

public:
    static constexpr int defaultButtonWidth = 120;

    explicit AskQuestionThreeViewController(QObject *parent = nullptr);
    ~AskQuestionThreeViewController() override;

    BasicView *theView();
    BasicImageView *appImage();
    QLabel *headerLabel();
    QLabel *questionLabel();
    BasicButton *cancelButton();
    BasicButton *okButton();
    BasicButton *thirdButton();

    // The common button size.
    int buttonWidth() const { return m_buttonWidth; }
    void setButtonWidth(int width);
    int buttonHeight() const { return m_buttonHeight; }
    void setButtonHeight(int height);

protected:
    QWidget *loadView() override;
    void viewDidLoad() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<BasicView> m_theView;
    QPointer<BasicImageView> m_appImage;
    QPointer<QLabel> m_headerLabel;
    QPointer<QLabel> m_questionLabel;
    QPointer<BasicButton> m_cancelButton;
    QPointer<BasicButton> m_okButton;
    QPointer<BasicButton> m_thirdButton;
    std::vector<base::Cancellable> m_subscriptions;
    int m_buttonWidth = defaultButtonWidth;
    int m_buttonHeight = 32;
};

} // namespace pagemoor
