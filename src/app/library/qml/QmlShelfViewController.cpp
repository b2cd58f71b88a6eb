/*
 * Puts two QML roots, a shelf and a book information panel, into widget controllers. Both
 * controllers get their QQuickWidget from makeLibraryQuickWidget, which installs the shared
 * resources and context objects, then the controller's own object, and loads the source last. The
 * QML reads that object through a plain context property, so the object has to outlive the widget;
 * both destructors delete the widget first for that reason. Calls from outside reach the QML
 * through the context object or, for focus, by invoking a function on its root.
 */
#include "app/library/qml/QmlShelfViewController.h"

#include "app/config/dependencies/DependencyValues.h"
#include "app/config/settings/ConfigResources.h"
#include "app/help/HelpQml.h"
#include "app/library/LibraryCoordinator.h"
#include "app/library/qml/QmlBookInfo.h"
#include "app/library/qml/QmlCoverImageProvider.h"
#include "app/style/AccessibilitySettings.h"
#include "app/library/qml/QmlLibraryShelf.h"
#include "app/library/views/EscapableView.h"
#include "app/library/views/BookFacts.h"
#include "app/library/views/CoverImageCache.h"
#include "app/views/basic/BasicBox.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWidget>
#include <QTimer>

// Outside the namespace: the resource macro declares a global function.
static void registerLibraryQml()
{
    // Resources linked in from a static library are not registered on their own; the qrc:/ sources
    // below resolve only once they are.
    Q_INIT_RESOURCE(library_qml);
}

namespace pagemoor {

namespace {

// A QML root of the library in the window's Tab order: Tab on its last
// control (Shift-Tab on its first) goes on to the window's next widget
// instead of around inside it.
class LibraryQuickWidget : public QQuickWidget
{
public:
    using QQuickWidget::QQuickWidget;

protected:
    // Tab is caught here, before the quick widget's own handling can move the focus inside the
    // scene. Other keys, and Tab away from the ends, pass on unchanged.
    bool event(QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress) {
            auto *key = static_cast<QKeyEvent *>(event);
            const bool tab = (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab)
                && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
            // Shift-Tab may arrive as Key_Backtab or as Key_Tab with Shift; both give false here
            // and mean backwards. The qualified call below picks QWidget's implementation, which
            // looks for the next widget of the window.
            const bool forward = key->key() == Qt::Key_Tab && !(key->modifiers() & Qt::ShiftModifier);
            if (tab && atEnd(forward))
                return QWidget::focusNextPrevChild(forward);
        }
        return QQuickWidget::event(event);
    }

private:
    // The control with the keyboard is the chain's last (or first).
    bool atEnd(bool forward) const
    {
        QQuickItem *focus = quickWindow()->activeFocusItem();
        QQuickItem *root = quickWindow()->contentItem();
        // With no focused control there is no end to leave from, so the scene handles the key
        // itself.
        if (!focus || focus == root)
            return false;
        QList<QQuickItem *> chain;
        // The focus chain runs in a circle, so the walk ends on coming back to the root or to an
        // item already gathered.
        for (QQuickItem *item = root->nextItemInFocusChain(true); item && item != root && !chain.contains(item);
             item = item->nextItemInFocusChain(true)) {
            // Items that are hidden, disabled or no tab stop are walked through but not kept, so
            // the ends are controls that Tab can really reach.
            if (item->activeFocusOnTab() && item->isVisible() && item->isEnabled())
                chain.append(item);
        }
        if (chain.isEmpty())
            return false;
        // The focused item may sit inside a tab stop, as a text input does in a field. With stops
        // A, B, C and the focus on a child of C, forward compares with C and gives true, backward
        // compares with A and gives false.
        QQuickItem *end = forward ? chain.last() : chain.first();
        return end == focus || end->isAncestorOf(focus);
    }
};

} // namespace

// A failed load is only logged: the caller still gets a widget, but one whose rootObject() is
// null. The widget does not own `context`.
QQuickWidget *makeLibraryQuickWidget(const QUrl &source, const QString &contextName, QObject *context, QWidget *parent)
{
    auto *quick = new LibraryQuickWidget(parent);
    quick->setResizeMode(QQuickWidget::SizeRootObjectToView);
    quick->setFocusPolicy(Qt::StrongFocus);
    // Both the shared context objects and the caller's own must be in place before setSource,
    // because the bindings are evaluated while the source loads.
    installLibraryQml(quick);
    quick->engine()->rootContext()->setContextProperty(contextName, context);
    quick->setSource(source);
    for (const QQmlError &error : quick->errors())
        qWarning("%s", qPrintable(error.toString()));
    return quick;
}

void installLibraryQml(QQuickWidget *quick)
{
    // The static's initializer runs once per process, while the rest of the function runs for
    // every widget, since it sets up that widget's engine.
    static const bool registered = [] {
        registerLibraryQml();
        ConfigResources::ensureLoaded();
        return true;
    }();
    Q_UNUSED(registered);
    QQmlEngine *engine = quick->engine();
    installHelpQml(engine);
    // The engine takes ownership of the provider. The check keeps a second installation on the
    // same engine from replacing one in use.
    if (!engine->imageProvider(QLatin1String(QmlCoverImageProvider::providerId)))
        engine->addImageProvider(QLatin1String(QmlCoverImageProvider::providerId),
                                 new QmlCoverImageProvider(dependency<CoverImageCacheKey>()));
    auto *colors = new QmlLibraryColors(quick);
    engine->rootContext()->setContextProperty(QStringLiteral("libraryColors"), colors);
    // Reduce Motion and full keyboard access, as the widget build reads them.
    engine->rootContext()->setContextProperty(QStringLiteral("accessibility"), &AccessibilitySettings::instance());
}

QmlShelfViewController::QmlShelfViewController(const std::optional<QString> &groupName,
                                               LibraryCoordinator *coordinator, QObject *parent, UserState *userState)
    : ViewController(parent)
    , m_coordinator(coordinator)
    , m_shelf(new QmlLibraryShelf(groupName, coordinator, this, userState))
{
}

// Show arrives whenever the shelf becomes visible again, not just the first time. The event is
// only observed and goes on to the base class.
bool QmlShelfViewController::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == view() && event->type() == QEvent::Show && m_coordinator && m_coordinator->libraryViewModel())
        m_coordinator->libraryViewModel()->refreshFavorites.send();
    return ViewController::eventFilter(watched, event);
}

QmlShelfViewController::~QmlShelfViewController()
{
    // The QML goes before the objects it reads.
    delete m_quick;
}

QWidget *QmlShelfViewController::loadView()
{
    auto *root = new QWidget;
    root->setObjectName(QStringLiteral("qmlShelf"));
    auto *layout = new QHBoxLayout(root);
    layout->setContentsMargins(0, 0, 0, 0);
    m_quick = makeLibraryQuickWidget(QUrl(QStringLiteral("qrc:/pagemoor/library/LibraryView.qml")),
                                     QStringLiteral("shelf"), m_shelf, root);
    // Book files dropped on the shelf go to the library window's root.
    m_quick->setAcceptDrops(false);
    layout->addWidget(m_quick);
    m_shelf->setHostWidget(m_quick);
    // Without this filter eventFilter would not see the root's Show, and the favourites would not
    // be refreshed.
    root->installEventFilter(this);
    return root;
}

PanelHolderViewController::PanelHolderViewController(LibraryCoordinator *coordinator, QObject *parent)
    : InfoPanelViewController(parent)
    , m_coordinator(coordinator)
    , m_info(new QmlBookInfo(coordinator, this))
{
}

PanelHolderViewController::~PanelHolderViewController()
{
    delete m_quick;
}

QWidget *PanelHolderViewController::loadView()
{
    auto *root = new EscapableView;
    root->setObjectName(QStringLiteral("panelHolder"));
    // The root widget can outlive the controller, which owns the info object; the guarded pointer
    // then turns Escape into nothing.
    QPointer<QmlBookInfo> info = m_info;
    root->onEscape = [info] {
        if (info)
            info->close();
    };
    auto *layout = new QHBoxLayout(root);
    layout->setContentsMargins(0, 0, 0, 0);
    // The panel's box: the heading of the navigation lists while it is open;
    // not a tab stop, it draws nothing of its own.
    auto *box = new BasicBox(root);
    box->setAcceptsFirst(false);
    m_outerBox = box;
    m_outerBox->setObjectName(QStringLiteral("panelHolderBox"));
    m_outerBox->setAccessibleName(QCoreApplication::translate("Library", "Book Information"));
    layout->addWidget(m_outerBox);
    auto *boxLayout = new QHBoxLayout(m_outerBox);
    boxLayout->setContentsMargins(0, 0, 0, 0);
    // The book's view fills the holder; its transparent side closes the panel.
    m_quick = makeLibraryQuickWidget(QUrl(QStringLiteral("qrc:/pagemoor/library/BookInfoView.qml")),
                                     QStringLiteral("info"), m_info, m_outerBox);
    // A quick widget shows what lies behind it only with a transparent clear colour and this
    // stacking attribute together.
    m_quick->setAttribute(Qt::WA_AlwaysStackOnTop);
    m_quick->setClearColor(Qt::transparent);
    boxLayout->addWidget(m_quick);
    return root;
}

void PanelHolderViewController::registerRotorItems()
{
    RotorHandler *handler = m_rotorHandlerDelegate;
    if (!handler || !handler->topLayer())
        return;
    // Called for its effect: loadView creates m_outerBox, which is handed over below.
    view();
    handler->removeAllItems();
    handler->addHeadingItem(m_outerBox);
}

void PanelHolderViewController::populate(const std::shared_ptr<BookViewModel> &book, quint8)
{
    // The tab number is ignored, as this panel has no tabs to choose from.
    view();
    m_info->setBook(book);
}

void PanelHolderViewController::focusPanel()
{
    if (m_quick) {
        // The widget takes the keyboard first, so that the item focusCover picks inside the scene
        // can become the active one.
        m_quick->setFocus(Qt::OtherFocusReason);
        if (QQuickItem *root = m_quick->rootObject())
            QMetaObject::invokeMethod(root, "focusCover");
    }
    QPointer<PanelHolderViewController> self(this);
    const QString text = QCoreApplication::translate("Library", "Showing book information for %1")
                             .arg(m_info->fullTitle());
    // The text was put together above, so it names the book shown at the time of the call. With
    // `this` as context the timer dies with the controller.
    QTimer::singleShot(1000, this, [self, text] {
        if (self && self->m_coordinator)
            self->m_coordinator->ui().announce(text);
    });
}

QString PanelHolderViewController::titleText() const
{
    return m_info->title();
}

} // namespace pagemoor
