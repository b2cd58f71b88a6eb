#pragma once

#include "app/controls/buttons/MouseMode.h"
#include "app/controls/buttons/TrackingArea.h"
#include "app/controls/cells/ButtonCell.h"
#include "app/controls/text/AttributedTitle.h"
#include "app/style/HideForSlideOverProtocol.h"
#include "app/style/RotorItemProtocol.h"
#include "base/PassthroughSubject.h"
#include "base/Unit.h"

#include <QAbstractButton>
#include <QIcon>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QLabel;
class QTimer;

namespace pagemoor {

// The base button of the application. It tracks presses itself: a single
// click shows its new state at release and reports the press one
// double-click interval later; a double click reports one press at once.
// Keys act on release (auto-repeat ignored). Every user event is published
// through a subject; the button also paints its own background and border,
// a focus border under Full Keyboard Access and several mouse-over looks.
class BasicButton : public QAbstractButton, public RotorItemProtocol, public HideForSlideOverProtocol
{
    Q_OBJECT
    Q_PROPERTY(QColor borderColor READ borderColor WRITE setBorderColor)
    Q_PROPERTY(QColor backgroundColor READ backgroundColor WRITE setBackgroundColor)
    Q_PROPERTY(qreal cornerRadius READ cornerRadius WRITE setCornerRadius)
    Q_PROPERTY(qreal borderWidth READ borderWidth WRITE setBorderWidth)
    Q_PROPERTY(bool isOn READ isOn WRITE setIsOn)

public:
    // The three states a button can hold; the values are the stored ones.
    enum class State { mixed = -1, off = 0, on = 1 };
    Q_ENUM(State)

    explicit BasicButton(QWidget *parent = nullptr);
    explicit BasicButton(const QString &title, QWidget *parent = nullptr);
    ~BasicButton() override;

    // Subscriber counts of a press are the same whether it came from the
    // mouse, the keyboard or performClick().
    void takeAction();
    void performClick() { takeAction(); }

    State state() const { return m_state; }
    void setState(State state);
    bool isOn() const { return m_state == State::on; }
    void setIsOn(bool on);

    const bool isRTOL;

    bool useBasicFocusMe = false;
    bool overrideTabHandling = false;
    bool overrideArrowHandling = false;
    bool overrideEscapeHandling = false;
    bool useMouseOverFocus = false;
    QColor mouseOffBackgroundColor = Qt::transparent;
    QColor mouseOverBackgroundColor = Qt::transparent;

    bool acceptsFirst() const { return m_acceptsFirst; }
    void setAcceptsFirst(bool accepts);

    const AttributedTitle &nonHighlightedAttributedTitle() const { return m_nonHighlightedTitle; }
    // Also shows it at once.
    void setNonHighlightedAttributedTitle(const AttributedTitle &title);
    const AttributedTitle &mouseOverAttributedTitle() const { return m_mouseOverTitle; }
    void setMouseOverAttributedTitle(const AttributedTitle &title) { m_mouseOverTitle = title; }
    // The title shown now: the attributed title when one is set, else the
    // plain text in the button's font and colours.
    AttributedTitle shownTitle() const;
    void setAttributedTitle(const AttributedTitle &title);
    const std::optional<AttributedTitle> &attributedTitle() const { return m_attributedTitle; }

    bool circleBehindImage() const { return m_circleBehindImage; }
    void setCircleBehindImage(bool circle);

    // Colours resolve for the current appearance until one is set.
    QColor borderColor() const;
    void setBorderColor(const QColor &color);
    QColor backgroundColor() const;
    void setBackgroundColor(const QColor &color);
    qreal cornerRadius() const { return m_cornerRadius; }
    void setCornerRadius(qreal radius);
    qreal borderWidth() const { return m_borderWidth; }
    void setBorderWidth(qreal width);
    // The keyboard focus ring's colour: the brand's unless set (a button on
    // a ground of about the brand's own colour needs another to be seen).
    QColor focusRingColor() const;
    void setFocusRingColor(const QColor &color);

    QIcon alternateImage() const { return m_alternateImage; }
    void setAlternateImage(const QIcon &image) { m_alternateImage = image; }

    ButtonCell &cell() const { return *m_cell; }
    void setCell(std::unique_ptr<ButtonCell> cell);

    // Sends effectiveAppearanceChanged, then repaints. Subclasses that keep
    // resolved colours refresh them here.
    virtual void appearanceDidChange();

    // Shows or hides the focus border around the button; with `checkFullKeyboardAccess`
    // nothing happens while Full Keyboard Access is off.
    void showFocusBorder(bool show, bool checkFullKeyboardAccess);
    QWidget *externalBorder() const { return m_externalBorder; }

    // The looks installed through tracking areas.
    virtual void setSelected(bool selected);
    void setupMouseOverBackground(const QString &title, const QColor &textColor, const QColor &backgroundColor,
                                  const QColor &mouseOverBackgroundColor, const QFont &font);
    void setupMouseOverTitle(const QString &title, const QColor &textColor, const QColor &mouseOverTextColor,
                             const QFont &font);
    void setupMouseOverLabel(QLabel *textField, const AttributedTitle &attributedTitle,
                             const AttributedTitle &mouseOverAttributedTitle);

    const QList<TrackingArea> &trackingAreas() const { return m_trackingAreas; }
    // Areas cover the current bounds when `rect` is empty.
    void addTrackingArea(const QVariantHash &userInfo, const QRect &rect = {});
    void removeMouseModeTrackingAreas();

    // Tooltip parking while a panel slides over the button.
    void hideForSlideOver(bool hide) override;
    std::optional<QString> savedTooltip() const { return m_savedTooltip; }

    QString rotorLabel() const override { return text(); }
    QObject *rotorTargetElement() const override { return const_cast<BasicButton *>(this); }

    bool haveMouseDown() const { return m_haveMouseDown; }
    bool haveKeyDown() const { return m_haveKeyDown; }
    bool stateToggledOnMouseUp() const { return m_stateToggledOnMouseUp; }
    bool singleClickPending() const;

    QSize sizeHint() const override;

    // The button's events. Subscribers run synchronously on the GUI thread.
    base::PassthroughSubject<base::Unit> pressed;
    // The click point in button coordinates, or nothing for a press that did
    // not come from a click.
    base::PassthroughSubject<std::optional<QPointF>> pressedWithLocation;
    base::PassthroughSubject<bool> focusChange;
    base::PassthroughSubject<base::Unit> downArrowPressed;
    base::PassthroughSubject<base::Unit> leftArrowPressed;
    base::PassthroughSubject<base::Unit> rightArrowPressed;
    base::PassthroughSubject<base::Unit> upArrowPressed;
    base::PassthroughSubject<base::Unit> tabPressed;
    base::PassthroughSubject<base::Unit> backTabPressed;
    base::PassthroughSubject<base::Unit> escapePressed;
    base::PassthroughSubject<base::Unit> effectiveAppearanceChanged;
    base::PassthroughSubject<base::Unit> enteredTrackingArea;
    // The pointer's position in the window when it left.
    base::PassthroughSubject<QPointF> leftTrackingArea;

    // Calls `entered` and `exited` (on the GUI thread) as the pointer enters
    // and leaves a tracking area of the delegate or circle modes, for as long
    // as the caller keeps the two subscriptions.
    std::vector<base::Cancellable> observeTrackingArea(std::function<void()> entered, std::function<void()> exited);

protected:
    void startSingleClickTimer();

    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void changeEvent(QEvent *event) override;

    // The button's own background, border and hover circle, before the cell.
    virtual void drawLayer(QPainter &painter);

private:
    void init();
    void toggleState();
    void pressDown(QMouseEvent *event, int clickCount);
    void handleTrackingEvent(const TrackingArea &area, bool entered, QPointF windowLocation);
    void applyFocusLooks(bool focused);
    void updateExternalBorderGeometry();
    bool eventFilter(QObject *watched, QEvent *event) override;

    State m_state = State::off;
    bool m_acceptsFirst = true;
    QTimer *m_pendingTimer = nullptr;
    bool m_haveMouseDown = false;
    int m_clickCount = 0;
    std::optional<QPointF> m_lastClickLocationInWindow;
    bool m_stateToggledOnMouseUp = false;
    AttributedTitle m_nonHighlightedTitle;
    AttributedTitle m_mouseOverTitle;
    std::optional<AttributedTitle> m_attributedTitle;
    bool m_circleBehindImage = false;
    std::optional<QColor> m_borderColor;
    std::optional<QColor> m_backgroundColor;
    std::optional<QColor> m_focusRingColor;
    bool m_haveKeyDown = false;
    int m_keyDown = 0;
    QPointer<QWidget> m_externalBorder;
    bool m_focusByMouse = false;
    qreal m_cornerRadius = 0;
    qreal m_borderWidth = 0;
    std::optional<QString> m_savedTooltip;
    QIcon m_alternateImage;
    QList<TrackingArea> m_trackingAreas;
    std::unique_ptr<ButtonCell> m_cell;
};

} // namespace pagemoor
