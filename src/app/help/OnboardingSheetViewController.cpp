/*
 * Ends the sheet a card is shown in and wires the two ways out of a card: its button's press and
 * the Quit shortcut, which both go through closeSheet().
 */
#include "app/help/OnboardingSheetViewController.h"

#include "app/controls/buttons/BasicButton.h"
#include "app/shell/launch/AppDelegate.h"
#include "app/shell/sheets/WindowSheets.h"

#include <QAction>
#include <QPointer>

namespace pagemoor {

void endSheetOf(ViewController *controller, int code)
{
    // isViewLoaded() is asked first, so that closing a card never shown does not build its view.
    QWidget *window = controller && controller->isViewLoaded() ? controller->view()->window() : nullptr;
    if (window && window != controller->view() && WindowSheets::sheetParent(window))
        WindowSheets::endSheet(window, code);
}

void OnboardingSheetViewController::closeAndTerminate()
{
    closeSheet();
    if (AppDelegate *delegate = AppDelegate::instance())
        delegate->terminate();
}

void OnboardingSheetViewController::bindButtons()
{
    // Dropping the earlier subscriptions first keeps one press from closing twice when the buttons
    // are bound again.
    m_subscriptions.clear();
    QPointer<OnboardingSheetViewController> self(this);
    closingButton()
        ->pressed.publisher()
        .sink([self](const base::Unit &) {
            if (self)
                self->closeSheet();
        })
        .store(m_subscriptions);
}

void OnboardingSheetViewController::installQuitCommand(QWidget *view)
{
    auto *quit = new QAction(view);
    quit->setShortcut(QKeySequence::Quit);
    quit->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(quit, &QAction::triggered, this, [this] { closeAndTerminate(); });
    view->addAction(quit);
}

} // namespace pagemoor
