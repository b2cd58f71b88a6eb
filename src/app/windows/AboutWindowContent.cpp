/*
 * Fills the window content with the About view, edge to edge, and adds an action that closes the
 * surrounding window from the keyboard.
 */
#include "app/windows/AboutWindowContent.h"

#include "app/settings/about/AboutViewController.h"

#include <QAction>
#include <QKeySequence>
#include <QVBoxLayout>

namespace pagemoor {

AboutWindowContent::AboutWindowContent(QWidget *parent)
    : WindowContent(Kind::about, nullptr, parent), m_controller(new AboutViewController(this))
{
    setObjectName(QStringLiteral("aboutContent"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_controller->view());
    // The window closes from the keyboard as a document window does, and with Escape.
    auto *close = new QAction(tr("Close"), this);
    close->setShortcuts({ QKeySequence::Close, QKeySequence(Qt::Key_Escape) });
    close->setShortcutContext(Qt::WindowShortcut);
    connect(close, &QAction::triggered, this, [this] {
        // Without a parent window() is this widget itself, and the action then closes nothing.
        if (window() != this)
            window()->close();
    });
    // The shortcuts work only once the action belongs to a widget, whose window sets their scope.
    addAction(close);
}

AboutWindowContent::~AboutWindowContent() = default;

AboutViewController *AboutWindowContent::aboutViewController() const
{
    return m_controller;
}

} // namespace pagemoor
