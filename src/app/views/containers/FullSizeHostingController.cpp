/*
 * Creates the hosting widget in the constructor, from a URL or from inline QML, and hands it out
 * later as the controller's view. Without an engine argument the widget uses one of its own.
 */
#include "app/views/containers/FullSizeHostingController.h"

#include "app/views/containers/FullSizeHosting.h"
#include "app/views/containers/FullSizeHostingView.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QtDebug>

namespace pagemoor {

FullSizeHostingController::FullSizeHostingController(const QUrl &source, QObject *parent, QQmlEngine *engine)
    : ViewController(parent)
{
    m_hostingView = engine ? new FullSizeHostingView(engine, nullptr) : new FullSizeHostingView;
    m_hostingView->setSource(source);
}

FullSizeHostingController::FullSizeHostingController(const QByteArray &qml, const QUrl &baseUrl, QObject *parent,
                                                     QQmlEngine *engine)
    : ViewController(parent)
{
    m_hostingView = engine ? new FullSizeHostingView(engine, nullptr) : new FullSizeHostingView;
    // The host keeps using the component, so it lives with the host.
    auto *component = new QQmlComponent(m_hostingView->engine(), m_hostingView);
    // The base URL is what relative URLs in the inline text are resolved against.
    component->setData(qml, baseUrl);
    QObject *root = component->create(m_hostingView->rootContext());
    if (auto *item = qobject_cast<QQuickItem *>(root)) {
        m_hostingView->setContent(baseUrl, component, item);
    } else {
        // Reached when creation failed, where root is null and the delete does nothing, or when
        // the root is not a QQuickItem. The host then stays without content but still serves as
        // the view.
        delete root;
        qWarning().noquote() << "⚠️ FullSizeHostingController:" << component->errorString();
    }
}

FullSizeHostingController::~FullSizeHostingController()
{
    // Until loadView has handed the host over, it has no parent and nothing else would delete it.
    if (!isViewLoaded())
        delete m_hostingView.data();
}

QWidget *FullSizeHostingController::loadView()
{
    return m_hostingView;
}

void FullSizeHostingController::viewDidLoad()
{
    installHostingScrollViewLayoutFix();
}

} // namespace pagemoor
