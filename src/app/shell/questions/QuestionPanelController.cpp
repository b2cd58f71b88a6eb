/*
 * Builds the frame that question panels share and turns their buttons into sheet endings. A button
 * wired by wireAnswers() calls answer() with its code, and that ends the sheet on the window
 * holding the view. Once watchAppearing() has installed the event filter, a Show event of the view
 * leads to viewWillAppear().
 */
#include "app/shell/questions/QuestionPanelController.h"

#include "app/controls/buttons/BasicButton.h"
#include "app/shell/questions/QuestionPanelStyle.h"
#include "app/shell/sheets/WindowSheets.h"
#include "app/views/basic/BasicView.h"
#include "app/views/containers/Outlet.h"

#include <QEvent>
#include <QLabel>
#include <QVBoxLayout>

namespace pagemoor {

QuestionPanelController::QuestionPanelController(QObject *parent) : ViewController(parent) { }

QuestionPanelController::~QuestionPanelController() = default;

BasicView *QuestionPanelController::theView()
{
    return outlet(*this, m_theView);
}

QLabel *QuestionPanelController::headerLabel()
{
    return outlet(*this, m_headerLabel);
}

QLabel *QuestionPanelController::questionLabel()
{
    return outlet(*this, m_questionLabel);
}

BasicButton *QuestionPanelController::cancelButton()
{
    return outlet(*this, m_cancelButton);
}

BasicButton *QuestionPanelController::okButton()
{
    return outlet(*this, m_okButton);
}

QWidget *QuestionPanelController::makePanelRoot()
{
    // The root is made without a parent, so whoever receives it must take ownership; the panel
    // goes with it as its child.
    auto *root = new QWidget;
    m_theView = new BasicView(root);
    auto *outer = new QVBoxLayout(root);
    const int margin = QuestionPanelStyle::shadowMargin;
    outer->setContentsMargins(margin, 0, margin, margin);
    outer->addWidget(m_theView);
    return root;
}

void QuestionPanelController::wireAnswers(const QList<std::pair<BasicButton *, int>> &answers)
{
    // Letting go of the earlier answers first keeps one press from answering twice after a second
    // call.
    m_subscriptions.clear();
    QPointer<QuestionPanelController> self(this);
    for (const auto &[button, code] : answers) {
        m_subscriptions.push_back(button->pressed.sink([self, code = code](const base::Unit &) {
            if (self)
                self->answer(code);
        }));
    }
}

void QuestionPanelController::answer(int code)
{
    WindowSheets::endSheet(view()->window(), code);
}

void QuestionPanelController::watchAppearing()
{
    view()->installEventFilter(this);
}

bool QuestionPanelController::eventFilter(QObject *watched, QEvent *event)
{
    // The filter sees Show before the view does, and the event still goes on to it.
    if (watched == view() && event->type() == QEvent::Show)
        viewWillAppear();
    return ViewController::eventFilter(watched, event);
}

void QuestionPanelController::viewWillAppear()
{
    QWidget *window = view()->window();
    // A view that is its own window has no surrounding window to activate.
    if (window != view())
        window->activateWindow();
    m_okButton->setFocus(Qt::OtherFocusReason);
}

} // namespace pagemoor
