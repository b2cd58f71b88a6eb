#pragma once

#include "app/shell/popups/SourceButtonTint.h"

#include "app/shell/popups/PopoversStyle.h"
#include "app/shell/popups/PopupsProtocol.h"

#include <QColor>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QRectF>

#include <memory>
#include <optional>

#include <QAbstractButton>
class QWidget;

namespace pagemoor {

class PopupsWillCloseProtocol;
class ViewController;

// The side of the source view a popover opens on, in the view's own
// coordinates (y grows downwards: maxY is the bottom edge).
enum class PopoverEdge : int { minX = 0, minY = 1, maxX = 2, maxY = 3 };

// What an owner gives a Popovers besides its content and style.
struct PopoversOptions
{
    std::optional<QString> title;
    QPointer<QWidget> sourceView;
    PopoverEdge preferredEdge = PopoverEdge::maxY;
    QPointer<QAbstractButton> tintButton;
    std::shared_ptr<const QImage> tintImage;
    std::optional<QColor> tintColor;
    std::optional<QColor> untintColor;
};

// A popover anchored to a source view: a frameless window placed beside the
// view at the preferred edge. A transient popover closes on a click outside
// it; an application-defined one stays and closes on Escape anywhere in the
// application. The button that opened it is tinted while it is up.
class Popovers : public QObject, public PopupsProtocol
{
    Q_OBJECT

public:
    using Options = PopoversOptions;

    Popovers(ViewController *viewController, PopoversStyle style, Options options = {},
             QObject *parent = nullptr);
    ~Popovers() override;

    PopupsWillCloseProtocol *willCloseDelegate() const;
    // A QObject that adopts PopupsWillCloseProtocol, held weakly.
    void setWillCloseDelegate(QObject *owner) { m_willCloseDelegate = owner; }

    ViewController *viewController() const { return m_viewController; }
    PopoversStyle popupType() const { return m_popupType; }
    // The popover window of the last show.
    QWidget *popover() const { return m_popover; }
    bool isShown() const;
    bool hasEscapeKeyMonitor() const { return m_escapeKeyMonitor != nullptr; }
    QAbstractButton *tintedButton() const { return m_tint.button(); }

    // `rect` is in the source view's coordinates; none means its bounds.
    void show(std::optional<QRectF> rect = std::nullopt);
    void removeEscapeKeyMonitor();
    void tintButton();
    void untintButton();
    void closePopup() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void popoverWillClose();

    QPointer<QObject> m_willCloseDelegate;
    QPointer<ViewController> m_viewController;
    SourceButtonTint m_tint;
    PopoversStyle m_popupType;
    Options m_options;
    QPointer<QWidget> m_popover;
    QObject *m_escapeKeyMonitor = nullptr;
    // Between a show and the close notice, which is given once.
    bool m_open = false;
};

} // namespace pagemoor
