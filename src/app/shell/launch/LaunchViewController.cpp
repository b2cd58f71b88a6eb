/*
 * Builds the launch screen, a centred image above a title, and sizes the window each time the view
 * is shown. The event filter set in viewDidLoad() turns the view's show events into
 * viewDidAppear().
 */
#include "app/shell/launch/LaunchViewController.h"

#include "app/views/windows/ScreenPlacement.h"

#include <QEvent>
#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

namespace pagemoor {

LaunchViewController::LaunchViewController(QObject *parent) : ViewController(parent) { }

QWidget *LaunchViewController::loadView()
{
    auto *view = new QWidget;
    view->setObjectName(QStringLiteral("LaunchView"));
    view->setAutoFillBackground(true);
    // Created without content; other code fills both labels through the accessors.
    m_imageView = new QLabel(view);
    m_imageView->setObjectName(QStringLiteral("launchImage"));
    m_imageView->setAlignment(Qt::AlignCenter);
    m_titleView = new QLabel(view);
    m_titleView->setObjectName(QStringLiteral("launchTitle"));
    m_titleView->setAlignment(Qt::AlignCenter);
    QFont font = m_titleView->font();
    font.setPointSizeF(font.pointSizeF() * 1.6);
    m_titleView->setFont(font);
    auto *layout = new QVBoxLayout(view);
    // Equal stretches above and below keep image and title together in the middle.
    layout->addStretch();
    layout->addWidget(m_imageView);
    layout->addWidget(m_titleView);
    layout->addStretch();
    return view;
}

void LaunchViewController::viewDidLoad()
{
    // Needs the view that loadView() returned; without the filter viewDidAppear() would not be
    // called from here.
    view()->installEventFilter(this);
}

bool LaunchViewController::eventFilter(QObject *watched, QEvent *event)
{
    // A child view is shown with its window: that is when the screen appears.
    if (watched == view() && event->type() == QEvent::Show && view()->window()->isVisible())
        viewDidAppear();
    return ViewController::eventFilter(watched, event);
}

void LaunchViewController::viewDidAppear()
{
    setWindowSizeCentered(windowWidth, windowHeight);
}

} // namespace pagemoor
