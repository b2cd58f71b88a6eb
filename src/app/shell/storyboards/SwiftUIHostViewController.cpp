/*
 * Shows QML content with its view model in a popup window or a popover, and closes it when the
 * model signals a tap. Both show methods pass through embed(), which refills the host's single
 * view, and then through bind(), which ties the model's signals to closing and to the stored
 * callbacks. Because both kinds of presentation share that view, the callbacks and the
 * subscriptions, a new presentation takes them over from the one before.
 */
#include "app/shell/storyboards/SwiftUIHostViewController.h"

#include "app/config/clients/MainThread.h"
#include "app/shell/popups/PopupWindows.h"
#include "app/shell/sheets/SheetEnding.h"
#include "app/shell/sheets/WindowSheets.h"
#include "app/shell/storyboards/SwiftUIHostViewModel.h"
#include "app/style/PaletteColors.h"
#include "app/views/basic/BasicView.h"
#include "app/views/containers/FullSizeHostingController.h"
#include "app/views/containers/FullSizeHostingView.h"

#include <QQmlContext>
#include <QQuickItem>

namespace pagemoor {

namespace {

// embed() adds these to the content's height: content 200 high gives a view of 290 in a popup
// window and 240 in a popover.
constexpr int popupWindowExtraHeight = 90;
constexpr int popoverExtraHeight = 40;

// Accepts null because the tracked pointer is empty until the first popup window is made and after
// that popup is destroyed.
void closePopupWindow(PopupWindows *popup)
{
    if (popup)
        popup->closePopup();
}

void closePopover(Popovers *popover)
{
    if (popover)
        popover->closePopup();
}

} // namespace

SwiftUIHostViewController::SwiftUIHostViewController(QObject *parent) : ViewController(parent) { }

SwiftUIHostViewController::~SwiftUIHostViewController()
{
    // The popups hold this host weakly; they go with it.
    delete m_currentPopupWindow.data();
    delete m_currentPopover.data();
}

// The call to view() is there for its side effect: m_theView is assigned in loadView(), so it has
// to run before the member is read.
BasicView *SwiftUIHostViewController::theView()
{
    view();
    return m_theView;
}

QWidget *SwiftUIHostViewController::loadView()
{
    m_theView = new BasicView;
    m_theView->setObjectName(QStringLiteral("swiftUIHost"));
    return m_theView;
}

void SwiftUIHostViewController::viewDidLoad()
{
    m_theView->setBackgroundColor(
        PaletteColors::assetColor(QStringLiteral("PaletteLightDarkBackground")));
    m_theView->setBorderColor(PaletteColors::assetColor(QStringLiteral("PaletteCircleOver")));
    m_theView->setCornerRadius(8);
    m_theView->setBorderWidth(1);
    m_theView->setWantsLayer(true);
}

// The popup goes inside the window's trailing top corner. For a window at (100, 50) that is 1000
// wide, a view 300 wide and insets of 20 and 10, x is 100 + 1000 - 300 - 20 = 780 and y is 60;
// right to left, x is 100 + 20 = 120.
QPointF SwiftUIHostViewController::popupOrigin(const QRectF &windowFrame, const QSizeF &viewSize,
                                               qreal xInset, qreal yInset, bool rightToLeft)
{
    const qreal x = rightToLeft
        ? windowFrame.left() + xInset
        : windowFrame.left() + windowFrame.width() - viewSize.width() - xInset;
    return QPointF(x, windowFrame.top() + yInset);
}

// Replaces whatever the view holds with fresh content and returns the size the view was fixed to.
// The old content is removed first, so the same host can be presented repeatedly without stacking
// views.
QSize SwiftUIHostViewController::embed(const QString &title, SwiftUIHostViewModel *viewModel,
                                       const HostedRootView &rootView, int extraHeight)
{
    view();
    for (QWidget *child :
         m_theView->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
        child->hide();
        child->setParent(nullptr);
    }
    for (const QPointer<ViewController> &child : childViewControllers()) {
        if (child) {
            child->removeFromParentViewController();
            // Deferred deletion lets a child whose own code is still on the call stack finish
            // before it is destroyed.
            child->deleteLater();
        }
    }
    m_windowTitle = title;
    m_viewModel = viewModel;

    // An empty source means the content is inline QML text in rootView.qml; otherwise it is loaded
    // from the URL.
    auto *host = rootView.source.isEmpty()
        ? new FullSizeHostingController(rootView.qml, QUrl(), nullptr)
        : new FullSizeHostingController(rootView.source, nullptr);
    m_swiftUIViewHost = host;
    addChildViewController(host);
    FullSizeHostingView *hosting = host->hostingView();
    hosting->rootContext()->setContextProperty(QStringLiteral("viewModel"), viewModel);
    if (rootView.source.isEmpty()) {
        // Made before the model was known: hand it over on the root too.
        if (QQuickItem *root = hosting->rootObject())
            root->setProperty("viewModel", QVariant::fromValue<QObject *>(viewModel));
    }

    // The content's own size, as its root asks for it.
    QSize fitting(0, 0);
    if (QQuickItem *root = hosting->rootObject()) {
        // The larger of the implicit and the actual size is taken per axis, since a root may set
        // only one of them: implicit 300 x 200 with an actual 320 x 0 gives 320 x 200. Without a
        // root object the size stays 0 x 0 and only extraHeight remains.
        fitting = QSizeF(std::max(root->implicitWidth(), root->width()),
                         std::max(root->implicitHeight(), root->height()))
                      .toSize();
    }
    const QSize size(fitting.width(), fitting.height() + extraHeight);
    m_theView->setFixedSize(size);
    QWidget *hostView = host->view();
    hostView->setParent(m_theView);
    // Has to follow setFixedSize(), which resizes the view at once; the hosted view then also
    // covers the extra height.
    hostView->setGeometry(m_theView->rect());
    hostView->show();
    return size;
}

void SwiftUIHostViewController::showInPopupWindow(QWidget *anchor, const QString &title,
                                                  SwiftUIHostViewModel *viewModel,
                                                  const HostedRootView &rootView, qreal xInset,
                                                  qreal yInset, Callback confirmMethod,
                                                  Callback canceledMethod, Callback thirdMethod)
{
    assertMainThread("SwiftUIHostViewController::showInPopupWindow");
    m_confirmMethod = std::move(confirmMethod);
    m_canceledMethod = std::move(canceledMethod);
    m_thirdMethod = std::move(thirdMethod);
    const QSize size = embed(title, viewModel, rootView, popupWindowExtraHeight);

    // Held weakly because the popup may be destroyed before the check below; the member itself is
    // about to be pointed at the new popup.
    QPointer<PopupWindows> previous = m_currentPopupWindow;
    closePopupWindow(previous);

    // The origin stays at (0, 0) when there is no anchor, when the anchor is itself a top-level
    // window, or when its window is not visible.
    QPointF origin(0, 0);
    if (anchor && anchor->window() != anchor && anchor->window()->isVisible()) {
        const bool rightToLeft = m_theView->layoutDirection() == Qt::RightToLeft;
        origin = popupOrigin(anchor->window()->frameGeometry(), size, xInset, yInset, rightToLeft);
    }
    PopupWindows::Options options;
    options.title = title;
    options.sourceView = anchor;
    options.initialFrame = QRectF(origin, QSizeF(size));
    auto *popup = new PopupWindows(this, PopupWindowStyle::childPopup, options, this);
    m_currentPopupWindow = popup;
    popup->setWillCloseDelegate(this);
    if (previous)
        previous->deleteLater();
    bindViewModelForPopupWindow();
    popup->showPopup(std::nullopt);
    if (popup->window())
        popup->window()->activateWindow();
}

void SwiftUIHostViewController::showInPopover(QWidget *source, PopoverEdge preferredEdge,
                                              const QString &title, SwiftUIHostViewModel *viewModel,
                                              const HostedRootView &rootView)
{
    assertMainThread("SwiftUIHostViewController::showInPopover");
    // A popover takes no callbacks, so those left by an earlier popup window are cleared;
    // otherwise a tap in the popover would run them.
    m_confirmMethod = nullptr;
    m_canceledMethod = nullptr;
    m_thirdMethod = nullptr;
    embed(title, viewModel, rootView, popoverExtraHeight);

    QPointer<Popovers> previous = m_currentPopover;
    closePopover(previous);
    bindViewModelForPopover();

    Popovers::Options options;
    options.title = title;
    options.sourceView = source;
    options.preferredEdge = preferredEdge;
    auto *popover = new Popovers(this, PopoversStyle::appDefined, options, this);
    m_currentPopover = popover;
    if (previous)
        previous->deleteLater();
    popover->untintButton();
    popover->tintButton();
    popover->show();
    popover->setWillCloseDelegate(this);
}

// Connects the current view model's three tap signals, each to closeCurrent followed by its own
// callback. A null model leaves the host with no subscriptions.
void SwiftUIHostViewController::bind(const std::function<void()> &closeCurrent)
{
    // Without this, presenting the same model twice would handle each tap twice, and an earlier
    // model could still close the new presentation.
    for (const QMetaObject::Connection &connection : std::as_const(m_subscriptions))
        disconnect(connection);
    m_subscriptions.clear();
    if (!m_viewModel)
        return;
    const QList<std::pair<void (SwiftUIHostViewModel::*)(), Callback SwiftUIHostViewController::*>>
        taps = {
            { &SwiftUIHostViewModel::confirmTapped, &SwiftUIHostViewController::m_confirmMethod },
            { &SwiftUIHostViewModel::dismissTapped, &SwiftUIHostViewController::m_canceledMethod },
            { &SwiftUIHostViewModel::thirdTapped, &SwiftUIHostViewController::m_thirdMethod },
        };
    for (const auto &[signal, method] : taps) {
        m_subscriptions.append(
            connect(m_viewModel, signal, this, [this, closeCurrent, method = method] {
                // Closing comes before the callback, so a callback that opens another presentation
                // does not have it closed by this same tap.
                closeCurrent();
                // The callback is read at tap time and copied, so it stays alive while running
                // even if it presents again and replaces the member.
                if (const Callback callback = this->*method)
                    callback();
            }));
    }
}

void SwiftUIHostViewController::bindViewModelForPopupWindow()
{
    bind([this] { closePopupWindow(m_currentPopupWindow); });
}

void SwiftUIHostViewController::bindViewModelForPopover()
{
    // The lambda reads m_currentPopover when the tap arrives, which is why showInPopover() can
    // bind before it has created the new popover.
    bind([this] { closePopover(m_currentPopover); });
}

// Closes whichever presentation holds the view, including a sheet that was started elsewhere. It
// does not itself call the stored callbacks.
void SwiftUIHostViewController::closePresentation()
{
    closePopover(m_currentPopover);
    closePopupWindow(m_currentPopupWindow);
    // Checked first so that closing a host that was never shown does not load its view.
    if (isViewLoaded()) {
        QWidget *window = view()->window();
        // A view that is its own window sits in no other window and is left alone. For an attached
        // sheet, endSheet() runs the completion with the cancel code before it returns.
        if (window != view() && WindowSheets::sheetParent(window))
            WindowSheets::endSheet(window, ModalResponse::cancel);
    }
}

void SwiftUIHostViewController::popupsWillClose()
{
    // Only the popover is forgotten here; m_currentPopupWindow keeps its value, although popup
    // windows use this delegate too.
    m_currentPopover = nullptr;
}

} // namespace pagemoor
