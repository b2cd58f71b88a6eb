/*
 * Builds a QML view in a quick widget and wraps it in a page that makes the widget when its view
 * loads. The engine is set up in a fixed order, with the library's set-up, the context objects and
 * the caller's hook all in place before the source is set, since bindings are evaluated while the
 * root object is created.
 */
#include "app/searchbox/SearchQml.h"

#include "app/controls/focus/KeyboardFocusHost.h"
#include "app/library/LibraryCoordinator.h"
#include "app/library/qml/QmlShelfViewController.h"

#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>

// Outside the namespace: the resource macro declares a global function.
static void registerSearchBoxQml()
{
    Q_INIT_RESOURCE(searchbox_qml);
}

namespace pagemoor {

KeyboardFocusHost *makeSearchQuickWidget(const QUrl &source, const std::vector<std::pair<QString, QObject *>> &contexts,
                                         QWidget *parent, const std::function<void(QQmlEngine *)> &prepareEngine)
{
    // A function-local static runs the registration once, on the first call, before a source may
    // point into those resources.
    static const bool registered = [] {
        registerSearchBoxQml();
        return true;
    }();
    Q_UNUSED(registered);
    auto *quick = new KeyboardFocusHost(parent);
    installLibraryQml(quick);
    for (const auto &[name, object] : contexts)
        quick->engine()->rootContext()->setContextProperty(name, object);
    if (prepareEngine)
        prepareEngine(quick->engine());
    quick->setSource(source);
    // A QML file that fails to load is logged, and the widget is still returned, without a root
    // object.
    for (const QQmlError &error : quick->errors())
        qWarning("%s", qPrintable(error.toString()));
    return quick;
}

SearchQmlPage::SearchQmlPage(const QUrl &source, std::vector<std::pair<QString, QObject *>> contexts, QObject *parent)
    : ViewController(parent)
    , m_source(source)
    , m_contexts(std::move(contexts))
{
}

SearchQmlPage::~SearchQmlPage()
{
    // The QML goes before the objects it reads.
    delete m_quick;
}

KeyboardFocusHost *SearchQmlPage::quickWidget() const
{
    return m_quick;
}

QQuickItem *SearchQmlPage::rootItem() const
{
    return m_quick ? m_quick->rootObject() : nullptr;
}

QWidget *SearchQmlPage::loadView()
{
    // prepareEngine is read here, so setting it after the view has loaded has no effect.
    m_quick = makeSearchQuickWidget(m_source, m_contexts, nullptr, prepareEngine);
    return m_quick;
}

} // namespace pagemoor
