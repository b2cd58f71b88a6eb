/*
 * Builds a question panel with an image, two labels and three buttons, and ends the window's sheet
 * with a different response code for each button. loadView() creates the widgets and viewDidLoad()
 * styles them, applies the stored button size and connects the presses. The accessors and size
 * setters call view() first, so they can be used before the panel has been shown. An event filter
 * on the root view handles focus on appearing.
 */
#include "app/shell/questions/AskQuestionThreeViewController.h"

#include "app/controls/buttons/BasicButton.h"
#include "app/controls/images/BasicImageView.h"
#include "app/shell/questions/QuestionPanelStyle.h"
#include "app/shell/sheets/SheetEnding.h"
#include "app/shell/sheets/WindowSheets.h"
#include "app/views/basic/BasicView.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace pagemoor {

AskQuestionThreeViewController::AskQuestionThreeViewController(QObject *parent)
    : ViewController(parent)
{
}

AskQuestionThreeViewController::~AskQuestionThreeViewController() = default;

BasicView *AskQuestionThreeViewController::theView()
{
    // Loading comes first because the field is only filled in loadView(); the other accessors
    // depend on the same order.
    view();
    return m_theView;
}

BasicImageView *AskQuestionThreeViewController::appImage()
{
    view();
    return m_appImage;
}

QLabel *AskQuestionThreeViewController::headerLabel()
{
    view();
    return m_headerLabel;
}

QLabel *AskQuestionThreeViewController::questionLabel()
{
    view();
    return m_questionLabel;
}

BasicButton *AskQuestionThreeViewController::cancelButton()
{
    view();
    return m_cancelButton;
}

BasicButton *AskQuestionThreeViewController::okButton()
{
    view();
    return m_okButton;
}

BasicButton *AskQuestionThreeViewController::thirdButton()
{
    view();
    return m_thirdButton;
}

void AskQuestionThreeViewController::setButtonWidth(int width)
{
    view();
    m_buttonWidth = width;
    // All three buttons share one width, which sets the least width of the panel: at 100 each, the
    // row takes 3 × 100 plus two gaps of 8, or 316, and the side margins of 16 bring it to 348.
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
    // The root is a plain widget around the visible panel, so that there is space outside the
    // panel's edges for its shadow.
    auto *root = new QWidget;
    m_theView = new BasicView(root);
    auto *outer = new QVBoxLayout(root);
    const int margin = QuestionPanelStyle::shadowMargin;
    // The margin is left at the sides and the bottom only; the panel touches the top edge of the
    // root.
    outer->setContentsMargins(margin, 0, margin, margin);
    outer->addWidget(m_theView);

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
    // The second argument is true for the header label alone, which is how the two labels get
    // different styles.
    for (QLabel *label : { m_headerLabel.data(), m_questionLabel.data() })
        QuestionPanelStyle::styleLabel(label, label == m_headerLabel);
    // Applies the stored sizes, as the buttons have just been created without them.
    setButtonWidth(m_buttonWidth);
    setButtonHeight(m_buttonHeight);
    const QList<std::pair<BasicButton *, int>> answers
        = { { m_cancelButton, ModalResponse::cancel },
            { m_okButton, ModalResponse::confirm },
            { m_thirdButton, ModalResponse::third } };
    // The press handlers hold the controller weakly and do nothing once it is gone.
    QPointer<AskQuestionThreeViewController> self(this);
    for (const auto &[button, code] : answers) {
        // The code is copied under its own name because a structured binding cannot be captured
        // directly in C++17.
        m_subscriptions.push_back(button->pressed.sink([self, code = code](const base::Unit &) {
            // The sheet is the top-level window that holds the view at the moment of the press, so
            // it is looked up then and not stored.
            if (self)
                WindowSheets::endSheet(self->view()->window(), code);
        }));
    }
    // Show events arrive at the root view, so the filter is installed there and not on the inner
    // panel.
    view()->installEventFilter(this);
    // The look is applied afresh when the appearance changes, with the same two buttons as above.
    // Passing this as context ends the connection with the controller.
    connect(m_theView, &BasicView::didChangeEffectiveAppearance, this, [this] {
        QuestionPanelStyle::applyPanelLook(m_theView, { m_cancelButton, m_okButton });
        for (QLabel *label : { m_headerLabel.data(), m_questionLabel.data() })
            QuestionPanelStyle::styleLabel(label, label == m_headerLabel);
    });
}

bool AskQuestionThreeViewController::eventFilter(QObject *watched, QEvent *event)
{
    // On appearing the window becomes key and OK takes the keyboard.
    if (watched == view() && event->type() == QEvent::Show) {
        // Skipped when the view is itself the window, that is, when it has not been placed inside
        // another one.
        if (view()->window() != view())
            view()->window()->activateWindow();
        // This runs on each Show event, so a panel shown again starts with OK focused whichever
        // button had the focus before.
        m_okButton->setFocus(Qt::OtherFocusReason);
    }
    // The event is passed on and not consumed, so the view still handles its own showing.
    return ViewController::eventFilter(watched, event);
}

} // namespace pagemoor
