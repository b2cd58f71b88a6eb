#pragma once

#include "app/views/containers/ViewController.h"

#include <QPointer>

class QLabel;

namespace pagemoor {

class BasicView;

// Shows a view in a small frameless window of its own just above an anchor
// (an information button), kept on the screen. The window closes on Escape,
// when it stops being active (a click elsewhere), and when the controller
// shows again; the same window is reused. A window that cannot be made is
// logged and skipped: a tooltip never ends the application.
class TooltipWindowController : public ViewController
{
    Q_OBJECT

public:
    static constexpr int gapAboveAnchor = 5;

    explicit TooltipWindowController(QObject *parent = nullptr);
    ~TooltipWindowController() override;

    BasicView *theView();
    QWidget *tooltipWindow() const { return m_window; }
    bool isShown() const;

    virtual void closeTooltip();

    // The window's top-left on screen for an anchor rectangle (global
    // coordinates), before it is kept on the screen.
    virtual QPoint originFor(const QRect &anchorOnScreen, const QSize &tooltipSize) const = 0;

protected:
    QWidget *loadView() override;
    void viewDidLoad() override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showTooltipWindow(const QString &title, QWidget *anchor);
    // Shows `text` in `field` as plain text in the tooltip's font and colour,
    // without a tooltip of the field's own.
    static void setTooltipText(QLabel *field, const QString &text);

private:
    QPointer<QWidget> m_window;
};

} // namespace pagemoor
