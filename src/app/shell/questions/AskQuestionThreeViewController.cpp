#include "app/shell/questions/AskQuestionThreeViewController.h"

#include "app/controls/buttons/BasicButton.h"
#include "app/controls/images/BasicImageView.h"
#include "app/shell/questions/QuestionPanelStyle.h"
#include "app/shell/sheets/SheetEnding.h"
#include "app/views/basic/BasicView.h"
#include "app/views/containers/Outlet.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace pagemoor {

AskQuestionThreeViewController::AskQuestionThreeViewController(QObject *parent)
    : QuestionPanelController(parent)
{
}

AskQuestionThreeViewController::~AskQuestionThreeViewController() = default;

BasicImageView *AskQuestionThreeViewController::appImage()
{
    return outlet(*this, m_appImage);
}

BasicButton *AskQuestionThreeViewController::thirdButton()
{
    return outlet(*this, m_thirdButton);
}

void AskQuestionThreeViewController::setButtonWidth(int width)
{
    view();
    m_buttonWidth = width;
    for (BasicButton *button : { m_cancelButton.data(), m_okButton.data(), m_thirdButton.data() })
        button->setFixedWidth(width);
}

void AskQuestionThreeViewController::setButtonHeight(int height)
{
    view();
    m_buttonHeight = height;
    for (BasicButton *button : { m_cancelButton.data(), m_okButton.data(), m_thirdButton.data() })
        button->setFixedHeight(height);
}

QWidget *AskQuestionThreeViewController::loadView()
{
    QWidget *root = makePanelRoot();

    m_appImage = new BasicImageView(m_theView);
    m_appImage->setFixedSize(48, 48);
    // The image view has no size of its own to ask for.
    m_appImage->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_headerLabel = new QLabel(m_theView);
    m_questionLabel = new QLabel(m_theView);
    m_cancelButton = new BasicButton(m_theView);
    m_cancelButton->setObjectName(QStringLiteral("cancelButton"));
    m_okButton = new BasicButton(m_theView);
    m_okButton->setObjectName(QStringLiteral("okButton"));
    m_thirdButton = new BasicButton(m_theView);
    m_thirdButton->setObjectName(QStringLiteral("thirdButton"));

    auto *panel = new QVBoxLayout(m_theView);
    panel->setContentsMargins(16, 20, 16, 18);
    panel->setSpacing(6);
    panel->addWidget(m_appImage, 0, Qt::AlignHCenter);
    panel->addWidget(m_headerLabel);
    panel->addWidget(m_questionLabel);
    panel->addSpacing(14);
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    buttons->addWidget(m_cancelButton);
    buttons->addWidget(m_okButton);
    buttons->addWidget(m_thirdButton);
    panel->addLayout(buttons);
    return root;
}

void AskQuestionThreeViewController::viewDidLoad()
{
    // The third button has no shadow of its own.
    QuestionPanelStyle::applyPanelLook(m_theView, { m_cancelButton, m_okButton });
    for (QLabel *label : { m_headerLabel.data(), m_questionLabel.data() })
        QuestionPanelStyle::styleLabel(label, label == m_headerLabel);
    setButtonWidth(m_buttonWidth);
    setButtonHeight(m_buttonHeight);
    wireAnswers({ { m_cancelButton, ModalResponse::cancel },
                  { m_okButton, ModalResponse::confirm },
                  { m_thirdButton, ModalResponse::third } });
    watchAppearing();
    connect(m_theView, &BasicView::didChangeEffectiveAppearance, this, [this] {
        QuestionPanelStyle::applyPanelLook(m_theView, { m_cancelButton, m_okButton });
        for (QLabel *label : { m_headerLabel.data(), m_questionLabel.data() })
            QuestionPanelStyle::styleLabel(label, label == m_headerLabel);
    });
}

} // namespace pagemoor
