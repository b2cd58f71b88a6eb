/*
 * Builds the launch screen, an image above a larger title, and offers a static helper that sizes
 * and centres a window. The labels start out empty and are reached through the accessors once the
 * view is loaded.
 */
#include "app/shell/LaunchViewController.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>
#include <QWidget>

LaunchViewController::LaunchViewController(QObject *parent)
    : ViewController(parent)
{
}

QWidget *LaunchViewController::loadView()
{
    auto *view = new QWidget;
    view->setObjectName(QStringLiteral("LaunchView"));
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
    // Equal stretches above and below keep the image and title together in the vertical middle.
    layout->addStretch();
    layout->addWidget(m_imageView);
    layout->addWidget(m_titleView);
    layout->addStretch();
    return view;
}

void LaunchViewController::setWindowSizeCentered(QWidget *window, int width, int height)
{
    if (!window) {
        return;
    }
    // Full screen is left first, because the resize and move are meant for a normal window.
    if (window->isFullScreen()) {
        window->showNormal();
    }
    QScreen *screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    // The available area leaves out space reserved by the system, such as a task bar. With no
    // screen at all, the requested size stands in for it.
    const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, width, height);
    // The window's minimum size wins over the request: 400 by 300 on a window with a minimum of
    // 850 by 500 becomes 850 by 500. In an area of 1920 by 1040 starting at (0, 40), it is then
    // moved to (535, 310).
    const QSize size(qMax(width, window->minimumWidth()), qMax(height, window->minimumHeight()));
    window->resize(size);
    window->move(area.x() + (area.width() - size.width()) / 2, area.y() + (area.height() - size.height()) / 2);
}
