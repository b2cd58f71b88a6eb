#include "app/windows/DocumentWindow.h"

#include "app/views/windows/GpuContentWindows.h"
#include "app/windows/TabHost.h"

#include <QCloseEvent>
#include <QLayout>
#include <QMenuBar>
#include <QVBoxLayout>

namespace pagemoor {

DocumentWindow::DocumentWindow(QWidget *parent) : MyWindow(parent)
{
    setObjectName(QStringLiteral("documentWindow"));
    setAttribute(Qt::WA_DeleteOnClose, false);
    setTabbingIdentifier(QString::fromLatin1(documentTabbingIdentifier));
    setMinimumSize(250, 250);
    // A click into a window behind brings it forward and acts at once.
    setFirstClickOnlyActivates(false);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_tabHost = new TabHost(this);
    layout->addWidget(m_tabHost);
    connect(m_tabHost, &TabHost::currentPageChanged, this, &DocumentWindow::updateTitle);
    connect(m_tabHost, &TabHost::countChanged, this, &DocumentWindow::updateTitle);
    // Its tabs show books: their pages are drawn by the GPU path.
    prepareForGpuContent(this);
}

void DocumentWindow::shareMenus(const QMenuBar *from)
{
    if (!from)
        return;
    if (!m_menuBar) {
        m_menuBar = new QMenuBar(this);
        m_menuBar->setObjectName(QStringLiteral("documentWindowMenu"));
        layout()->setMenuBar(m_menuBar);
    }
    m_menuBar->clear();
    for (QAction *menu : from->actions())
        m_menuBar->addAction(menu);
}

void DocumentWindow::updateTitle()
{
    if (QWidget *page = m_tabHost->currentPage())
        setWindowTitle(m_tabHost->tabTitle(page));
}

void DocumentWindow::closeEvent(QCloseEvent *event)
{
    if (event->spontaneous()) {
        // The person's close goes through the controller, which tears the content down first.
        event->ignore();
        emit closeRequested(this);
        return;
    }
    event->accept();
}

void DocumentWindow::moveEvent(QMoveEvent *event)
{
    MyWindow::moveEvent(event);
    emit frameChanged(this);
}

void DocumentWindow::resizeEvent(QResizeEvent *event)
{
    MyWindow::resizeEvent(event);
    emit frameChanged(this);
}

} // namespace pagemoor
