#pragma once

#include "app/shell/popups/Popovers.h"
#include "app/shell/popups/PopupWindows.h"
#include "app/shell/popups/PopupsWillCloseProtocol.h"
#include "app/shell/storyboards/SwiftUIHostViewModel.h"
#include "app/views/containers/FullSizeHostingController.h"
#include "app/views/containers/ViewController.h"

#include <QByteArray>
#include <QList>
#include <QPointer>
#include <QUrl>

#include <functional>

namespace pagemoor {

class BasicView;

// QML content to host: a file (qrc or local) or QML text with the address
// its relative imports resolve against.
struct HostedRootView
{
    QUrl source;
    QByteArray qml;
};

// Shows QML content in one of the application's popups, a popup window or a
// popover, and turns the content's confirm, dismiss and third-choice taps
// (the signals of its view model, which the QML reaches as `viewModel`) into
// the caller's callbacks, closing the popup first. A host is made once and
// reused: each show replaces the content, the model and the callbacks and
// opens a new popup of its kind, closing the one before.
class SwiftUIHostViewController : public ViewController, public PopupsWillCloseProtocol
{
    Q_OBJECT

public:
    using Callback = std::function<void()>;

    explicit SwiftUIHostViewController(QObject *parent = nullptr);
    ~SwiftUIHostViewController() override;

    BasicView *theView();
    FullSizeHostingController *swiftUIViewHost() const { return m_swiftUIViewHost; }
    QString windowTitle() const { return m_windowTitle; }
    SwiftUIHostViewModel *viewModel() const { return m_viewModel; }
    PopupWindows *currentPopupWindow() const { return m_currentPopupWindow; }
    Popovers *currentPopover() const { return m_currentPopover; }

    // The top-left corner of the popup window in screen coordinates: at the
    // top of `windowFrame`, `yInset` below its top edge and `xInset` in from
    // its trailing edge (its leading edge for right-to-left layouts).
    static QPointF popupOrigin(const QRectF &windowFrame, const QSizeF &viewSize, qreal xInset,
                               qreal yInset, bool rightToLeft);

    // In a popup window at the top corner of the anchor's window (at the
    // screen's origin when the anchor is in no window).
    void showInPopupWindow(QWidget *anchor, const QString &title, SwiftUIHostViewModel *viewModel,
                           const HostedRootView &rootView, qreal xInset, qreal yInset,
                           Callback confirmMethod = {}, Callback canceledMethod = {},
                           Callback thirdMethod = {});
    // In a popover beside `source`; the taps only close it.
    void showInPopover(QWidget *source, PopoverEdge preferredEdge, const QString &title,
                       SwiftUIHostViewModel *viewModel, const HostedRootView &rootView);

    virtual void bindViewModelForPopupWindow();
    virtual void bindViewModelForPopover();
    // Closes what this host shows and ends the sheet its view is in (with 0).
    virtual void closePresentation();

    void popupsWillClose() override;

protected:
    QWidget *loadView() override;
    void viewDidLoad() override;

private:
    // Puts the content into the host; `extraHeight` is added below it.
    QSize embed(const QString &title, SwiftUIHostViewModel *viewModel,
                const HostedRootView &rootView, int extraHeight);
    void bind(const std::function<void()> &closeCurrent);

    QPointer<BasicView> m_theView;
    QPointer<FullSizeHostingController> m_swiftUIViewHost;
    QString m_windowTitle;
    QPointer<SwiftUIHostViewModel> m_viewModel;
    QPointer<PopupWindows> m_currentPopupWindow;
    QPointer<Popovers> m_currentPopover;
    QList<QMetaObject::Connection> m_subscriptions;
    Callback m_confirmMethod;
    Callback m_canceledMethod;
    Callback m_thirdMethod;
};

} // namespace pagemoor
