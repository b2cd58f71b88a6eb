/*
 * Builds a question panel with its two answers stacked, and shows it as a sheet.
 * askVerticalQuestion() makes the controller, fills it through populate(), and passes it with both
 * continuations to the sheet presenter. populate() sets texts, looks and widths and then
 * subscribes to the two buttons, whose presses go through endSheet() to the window holding the
 * view. The outlets are filled by loadView(), so the accessors and populate() ask for view()
 * before they touch a widget.
 */
#include "app/shell/questions/AskQuestionVerticalViewController.h"

#include "app/config/logging/LogFunction.h"
#include "app/controls/buttons/BasicButton.h"
#include "app/shell/questions/QuestionPanelStyle.h"
#include "app/shell/sheets/SheetEnding.h"
#include "app/shell/sheets/SheetTitlebarViewController.h"
#include "app/shell/sheets/WindowSheets.h"
#include "app/shell/storyboards/Storyboard.h"
#include "app/style/PaletteColors.h"
#include "app/views/basic/BasicView.h"

#include <QEvent>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>

namespace pagemoor {

namespace {
constexpr int panelWidth = 300;
}

AskQuestionVerticalViewController::AskQuestionVerticalViewController(QObject *parent)
    : ViewController(parent)
{
}

AskQuestionVerticalViewController::~AskQuestionVerticalViewController() = default;

BasicView *AskQuestionVerticalViewController::theView()
{
    view();
    return m_theView;
}

QLabel *AskQuestionVerticalViewController::headerLabel()
{
    view();
    return m_headerLabel;
}

QLabel *AskQuestionVerticalViewController::questionLabel()
{
    view();
    return m_questionLabel;
}

BasicButton *AskQuestionVerticalViewController::okButton()
{
    view();
    return m_okButton;
}

BasicButton *AskQuestionVerticalViewController::cancelButton()
{
    view();
    return m_cancelButton;
}

int AskQuestionVerticalViewController::okButtonWidth(qreal titleWidth)
{
    // Below 180 the OK button gets 212, the same as cancelButtonWidth, so both buttons line up.
    // The rule has no jump at the limit: 179 and 180 both give 212, 250.5 gives 282 (the fraction
    // is dropped), and 300 or more gives 332.
    if (titleWidth < 180)
        return 212;
    return int(std::min(titleWidth, 300.0) + 32);
}

QWidget *AskQuestionVerticalViewController::loadView()
{
    auto *root = new QWidget;
    // The Qt parent chain from root owns the widgets. The members are QPointers, so they turn null
    // if the view tree is deleted before the controller.
    m_theView = new BasicView(root);
    auto *outer = new QVBoxLayout(root);
    const int margin = QuestionPanelStyle::shadowMargin;
    outer->setContentsMargins(margin, 0, margin, margin);
    outer->addWidget(m_theView);

    // This is a starting width; populate() sets it again once the OK title is known.
    m_theView->setFixedWidth(panelWidth);
    auto *layout = new QVBoxLayout(m_theView);
    layout->setContentsMargins(20, 20, 20, 20);
    layout->setSpacing(10);
    m_headerLabel = new QLabel(m_theView);
    m_questionLabel = new QLabel(m_theView);
    layout->addWidget(m_headerLabel);
    layout->addWidget(m_questionLabel);
    layout->addSpacing(6);
    m_okButton = new BasicButton(m_theView);
    m_okButton->setObjectName(QStringLiteral("okButton"));
    m_cancelButton = new BasicButton(m_theView);
    m_cancelButton->setObjectName(QStringLiteral("cancelButton"));
    // Cancel's width is settled here for good, whereas OK gets its width in populate() because it
    // depends on the title.
    m_cancelButton->setFixedWidth(cancelButtonWidth);
    layout->addWidget(m_okButton, 0, Qt::AlignHCenter);
    layout->addWidget(m_cancelButton, 0, Qt::AlignHCenter);
    return root;
}

void AskQuestionVerticalViewController::viewDidLoad()
{
    QuestionPanelStyle::applyPanelLook(m_theView, { m_cancelButton, m_okButton });
    view()->installEventFilter(this);
    connect(m_theView, &BasicView::didChangeEffectiveAppearance, this, [this] {
        QuestionPanelStyle::applyPanelLook(m_theView, { m_cancelButton, m_okButton });
        if (m_repopulate)
            m_repopulate();
    });
}

bool AskQuestionVerticalViewController::eventFilter(QObject *watched, QEvent *event)
{
    // On appearing the window becomes key and OK takes the keyboard.
    if (watched == view() && event->type() == QEvent::Show) {
        // When the view is itself the top-level widget, window() returns the view and the
        // activation is skipped. Otherwise the containing window is activated first, so that the
        // focus set below lands in the active window.
        if (view()->window() != view())
            view()->window()->activateWindow();
        m_okButton->setFocus(Qt::OtherFocusReason);
    }
    return ViewController::eventFilter(watched, event);
}

void AskQuestionVerticalViewController::populate(const QString &title, const QString &question,
                                                 const QString &trueChoice,
                                                 const QString &trueTooltip,
                                                 const QString &falseChoice,
                                                 const QString &falseToolTip)
{
    view();
    m_repopulate = [=, this] {
        populate(title, question, trueChoice, trueTooltip, falseChoice, falseToolTip);
    };
    m_theView->setBackgroundColor(
        PaletteColors::assetColor(QStringLiteral("PaletteDefaultBackground")));
    QuestionPanelStyle::setLabelText(m_headerLabel, title, true);
    QuestionPanelStyle::setLabelText(m_questionLabel, question, false);
    QuestionPanelStyle::applyOkLook(m_okButton, trueChoice);
    m_okButton->setToolTip(trueTooltip);
    QuestionPanelStyle::applyCancelLook(m_cancelButton, falseChoice);
    m_cancelButton->setToolTip(falseToolTip);

    // The width is measured on the button, so applyOkLook() has to have given it its title first.
    const int okWidth = okButtonWidth(QuestionPanelStyle::titleWidth(m_okButton));
    m_okButton->setFixedWidth(okWidth);
    // The 40 is the layout's side margins, 20 on each side. A title 250 wide gives an OK width of
    // 282 and a panel of 322; up to an OK width of 260 the panel stays at 300.
    m_theView->setFixedWidth(std::max(panelWidth, okWidth + 40));
    m_theView->setAccessibleName(title);
    // The labels are fitted to the panel's inner width, 260 for a panel of 300, so this must
    // follow the setFixedWidth() call above.
    QuestionPanelStyle::fitToContent(view(), { m_headerLabel, m_questionLabel },
                                     m_theView->width() - 40);
    setupSubscriptions();
}

void AskQuestionVerticalViewController::setupSubscriptions()
{
    view();
    // Emptying the list first leaves it with just the two subscriptions of the latest call,
    // however often the panel is filled.
    m_subscriptions.clear();
    // The sinks hold a QPointer instead of `this`: a press that arrives after the controller is
    // destroyed finds null and does nothing.
    QPointer<AskQuestionVerticalViewController> self(this);
    m_subscriptions.push_back(m_okButton->pressed.sink([self](const base::Unit &) {
        if (self)
            self->endSheet(ModalResponse::confirm);
    }));
    m_subscriptions.push_back(m_cancelButton->pressed.sink([self](const base::Unit &) {
        if (self)
            self->endSheet(ModalResponse::cancel);
    }));
}

void AskQuestionVerticalViewController::endSheet(int code)
{
    // The window is looked up at the moment of the press, because the view sits in its sheet's
    // window only once it has been presented.
    WindowSheets::endSheet(view()->window(), code);
}

void askVerticalQuestion(QWidget *parentWindow, const QString &title, const QString &question,
                         const QString &trueChoice, const QString &trueTooltip,
                         const QString &falseChoice, const QString &falseToolTip,
                         std::function<void()> okMethod, std::function<void()> cancelMethod)
{
    PM_LOG(QStringLiteral("askQuestion: ") + title + QLatin1Char(' ') + question);
    auto *controller = Storyboard(AppStoryboard::Common)
                           .instantiateViewController<AskQuestionVerticalViewController>();
    controller->setProperty(SheetTitlebarViewController::ownedByPresentation, true);
    controller->view()->adjustSize();
    controller->populate(title, question, trueChoice, trueTooltip, falseChoice, falseToolTip);
    // The panel is already filled and sized when it is presented; the Show event then reaches
    // eventFilter(), which gives OK the focus. Both continuations are moved from here and are not
    // usable afterwards.
    SheetTitlebarViewController::showWithoutTitlebar(parentWindow, controller, title, question,
                                                     std::move(okMethod), std::move(cancelMethod));
}

} // namespace pagemoor
