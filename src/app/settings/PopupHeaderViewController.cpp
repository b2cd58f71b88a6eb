/*
 * Builds a popup's header row when its view is loaded and passes presses of its button on to the
 * owner's callback. The accessors go through view() so that the widgets exist before they are
 * returned, and bindUI() relies on this too. Both delayed actions hang on timers bound to this
 * object, so they lapse if it is destroyed first.
 */
#include "app/settings/PopupHeaderViewController.h"

#include "app/controls/buttons/BasicButton.h"
#include "app/style/PaletteColors.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QTimer>

namespace pagemoor {

PopupHeaderViewController::PopupHeaderViewController(QObject *parent) : ViewController(parent) { }

QLabel *PopupHeaderViewController::headerLabel()
{
    view();
    return m_headerLabel;
}

BasicButton *PopupHeaderViewController::headerLeadingButton()
{
    view();
    return m_headerLeadingButton;
}

QWidget *PopupHeaderViewController::loadView()
{
    auto *root = new QWidget;
    root->setObjectName(QStringLiteral("popupHeader"));
    auto *layout = new QHBoxLayout(root);
    layout->setContentsMargins(8, 4, 8, 4);
    m_headerLeadingButton = new BasicButton(root);
    m_headerLeadingButton->setObjectName(QStringLiteral("headerLeadingButton"));
    m_headerLeadingButton->setFixedSize(28, 28);
    m_headerLabel = new QLabel(root);
    m_headerLabel->setObjectName(QStringLiteral("headerLabel"));
    m_headerLabel->setAutoFillBackground(true);
    layout->addWidget(m_headerLeadingButton);
    layout->addWidget(m_headerLabel, 1);
    return root;
}

void PopupHeaderViewController::viewDidLoad()
{
    QPalette palette = m_headerLabel->palette();
    palette.setColor(QPalette::Window, PaletteColors::assetColor(QStringLiteral("PaletteAllOnes")));
    m_headerLabel->setPalette(palette);
}

void PopupHeaderViewController::bindUI()
{
    m_subscriptions.clear();
    QPointer<PopupHeaderViewController> self(this);
    m_subscriptions.store(headerLeadingButton()->pressed.sink([self](const base::Unit &) {
        // Lets the press handling return before the action runs, since ascendMethod may tear down
        // the panel that holds the button. The callback is looked up when the timer fires, so one
        // set after bindUI() still counts.
        QTimer::singleShot(0, self, [self] {
            if (self && self->ascendMethod)
                self->ascendMethod();
        });
    }));
}

void PopupHeaderViewController::focusLeadingButtonAfterDelay()
{
    QPointer<PopupHeaderViewController> self(this);
    QTimer::singleShot(1000, this, [self] {
        // Asks isViewLoaded() before view(), so that the timer does not itself cause a view to be
        // built.
        if (!self || !self->isViewLoaded() || !self->view()->window() || !self->view()->isVisible())
            return;
        self->m_headerLeadingButton->setFocus(Qt::OtherFocusReason);
    });
}

} // namespace pagemoor
