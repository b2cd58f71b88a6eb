#pragma once

#include "app/shell/popups/SourceButtonTint.h"

#include "app/shell/popups/PopupWindowStyle.h"
#include "app/shell/popups/PopupsProtocol.h"
#include "app/views/windows/CanBecomeKeyEscapableWindow.h"

#include <QColor>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QRectF>

#include <memory>
#include <optional>
#include <utility>

#include <QAbstractButton>
class QWidget;

namespace pagemoor {

class PopupsWillCloseProtocol;
class ViewController;

// What an owner gives a PopupWindows besides its content and style.
struct PopupWindowsOptions
{
    std::optional<QString> title;
    QPointer<QAbstractButton> tintButton;
    // Shared so that the button's owner decides how long the image lives.
    std::shared_ptr<const QImage> tintImage;
    std::optional<QColor> tintColor;
    std::optional<QColor> untintColor;
    // The view the popup opens from: a child popup's parent window, and the
    // window the keyboard goes back to when the one that had it is gone.
    QPointer<QWidget> sourceView;
    std::optional<QRectF> initialFrame;
};

// One small window of its own for one content controller: menus, option
// panels, toasts and the corner message. The window is made on first show and
// kept; every show closes and reopens it. While it is up the button that
// opened it shows its image tinted. Positions are global screen coordinates
// of the window's top-left corner.
class PopupWindows : public QObject, public PopupsProtocol
{
    Q_OBJECT

public:
    using Options = PopupWindowsOptions;

    PopupWindows(ViewController *viewController, PopupWindowStyle style, Options options = {},
                 QObject *parent = nullptr);
    ~PopupWindows() override;

    // The owner told when the window closes: a QObject that adopts
    // PopupsWillCloseProtocol, held weakly.
    PopupsWillCloseProtocol *willCloseDelegate() const;
    void setWillCloseDelegate(QObject *owner) { m_willCloseDelegate = owner; }
    bool neverResign() const { return m_neverResign; }
    void setNeverResign(bool never) { m_neverResign = never; }

    ViewController *viewController() const { return m_viewController; }
    PopupWindowStyle popupType() const { return m_popupType; }
    std::optional<QString> title() const { return m_options.title; }
    // The popup window, once made.
    CanBecomeKeyEscapableWindow *window() const { return m_window; }
    QWidget *childWin() const { return m_childWin; }
    QAbstractButton *tintedButton() const { return m_tint.button(); }

    // Centred horizontally on the main screen, its top 200 below the screen's top.
    std::optional<QPointF> centeredOrigin() const;

    void show(bool hidesCloseButton, bool transparentTitlebar, std::optional<QPointF> origin);
    // Closes and reopens the window, re-tinting the button.
    void showPopup(std::optional<QPointF> origin);
    void tintButton();
    void untintButton();
    // At the top-right corner of the key (else the first) application window.
    void showAtKeyWindowTopRight(qreal xInset, qreal yInset);

    // A borderless window beside this popup (a submenu); the Bool is false when
    // it had to open to the popup's left.
    std::pair<QWidget *, bool> makeChildWindow(ViewController *controller, QWidget *firstResponder,
                                               QPointF origin);
    bool showChildWindow(ViewController *controller, QWidget *firstResponder, QPointF origin);

    void closePopup() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void makeWindow(bool hidesCloseButton, bool transparentTitlebar);
    void scheduleClose();
    void windowWillClose();
    void closeWindow();
    // The popup that has the keyboard gives it back to the window that had it when it showed.
    void giveKeysBack();

    QPointer<QObject> m_willCloseDelegate;
    QPointer<ViewController> m_viewController;
    SourceButtonTint m_tint;
    PopupWindowStyle m_popupType;
    Options m_options;
    QPointer<CanBecomeKeyEscapableWindow> m_window;
    QPointer<QWidget> m_childWin;
    // The window that had the keyboard when the popup showed.
    QPointer<QWidget> m_returnWindow;
    bool m_neverResign = false;
    bool m_closing = false;
};

} // namespace pagemoor
