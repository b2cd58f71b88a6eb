/*
 * Turns mouse, key and programmatic presses into one action, takeAction(), and publishes it and
 * the other events through subjects. A left release over the button leads there through a timer,
 * or directly when it ends a double click; keys get there at their release.
 * m_stateToggledOnMouseUp tells the action that the release has already flipped the state. Hover
 * looks are stored as tracking areas with string keys, which the setup methods fill and the enter
 * and leave events read back. Painting lays down the background and border, then the cell, then
 * the cell's focus ring.
 */
#include "app/controls/buttons/BasicButton.h"

#include "app/controls/buttons/SidebarStyleButton.h"
#include "app/style/AccessibilitySettings.h"
#include "app/style/AppearanceService.h"
#include "app/style/FocusRingOverlay.h"
#include "app/style/PaletteColors.h"
#include "app/style/SystemFonts.h"

#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QStyleHints>
#include <QTimer>

namespace pagemoor {

namespace {

// These keys are the contract between the setup methods and handleTrackingEvent(); an entry under
// another name is silently ignored.
constexpr auto modeKey = "mode";
constexpr auto backgroundColorKey = "backgroundColor";
constexpr auto mouseOverBackgroundColorKey = "mouseOverBackgroundColor";
constexpr auto attributedTitleKey = "attributedTitle";
constexpr auto mouseOverAttributedTitleKey = "mouseOverAttributedTitle";
constexpr auto textFieldKey = "textField";

// The focus border stands this far outside the button.
constexpr int externalBorderMargin = 5;
constexpr qreal externalBorderRadius = 8;

// The stored type must match exactly, with no QVariant conversion: a colour stored as the string
// "#ff0000" yields nothing when T is QColor. A missing key gives an invalid variant and so also
// yields nothing.
template<typename T>
std::optional<T> infoValue(const QVariantHash &info, const char *key)
{
    const QVariant v = info.value(QString::fromLatin1(key));
    if (v.metaType() != QMetaType::fromType<T>())
        return std::nullopt;
    return v.value<T>();
}

// The label has to be stored as a QObject pointer, since a variant made from a QLabel pointer has
// another metatype and gives null here. An object that is not a label gives null too.
QLabel *infoLabel(const QVariantHash &info)
{
    const QVariant v = info.value(QString::fromLatin1(textFieldKey));
    if (v.metaType() != QMetaType::fromType<QObject *>())
        return nullptr;
    return qobject_cast<QLabel *>(v.value<QObject *>());
}

bool isArrow(int key)
{
    return key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down;
}

// Qt reports Shift+Tab as Key_Backtab, so both codes count as the Tab key.
bool isTab(int key)
{
    return key == Qt::Key_Tab || key == Qt::Key_Backtab;
}

} // namespace

// isRTOL is const and keeps the layout direction found at construction; a later change of
// direction does not reach it.
BasicButton::BasicButton(QWidget *parent)
    : QAbstractButton(parent), isRTOL(QGuiApplication::layoutDirection() == Qt::RightToLeft)
{
    init();
}

BasicButton::BasicButton(const QString &title, QWidget *parent) : BasicButton(parent)
{
    setText(title);
}

// The border is a child of the button's parent, so it would outlive the button if not deleted
// here. The QPointer is null if the parent has already destroyed it, and a button without a parent
// uses itself as the border, which must not be deleted again.
BasicButton::~BasicButton()
{
    if (m_externalBorder && m_externalBorder != this)
        delete m_externalBorder;
}

void BasicButton::init()
{
    setFocusPolicy(Qt::TabFocus);
    // The on, off and mixed state lives in m_state, not in Qt's checked flag.
    setCheckable(false);
    m_cell = std::make_unique<ButtonCell>();
    m_pendingTimer = new QTimer(this);
    m_pendingTimer->setSingleShot(true);
    connect(m_pendingTimer, &QTimer::timeout, this, &BasicButton::takeAction);
    // Presses that Qt performs itself (click(), the accessibility press
    // action) arrive here too; the mouse and keys never go through clicked().
    connect(this, &QAbstractButton::clicked, this, &BasicButton::takeAction);
    // The refresh waits for the next pass of the event loop. With the button as context object,
    // both the connection and the queued call are dropped when it is destroyed.
    connect(&AppearanceService::instance(), &AppearanceService::effectiveAppearanceChanged, this,
            [this] { QTimer::singleShot(0, this, &BasicButton::appearanceDidChange); });
}

// A null cell is replaced by a plain one, because paintEvent() and cell() dereference m_cell
// unchecked. The old cell is destroyed here, so references obtained from cell() must not be kept
// across this call.
void BasicButton::setCell(std::unique_ptr<ButtonCell> cell)
{
    m_cell = cell ? std::move(cell) : std::make_unique<ButtonCell>();
    update();
}

// Refusing focus removes the button from the Tab chain and from click focus alike.
void BasicButton::setAcceptsFirst(bool accepts)
{
    m_acceptsFirst = accepts;
    setFocusPolicy(accepts ? Qt::TabFocus : Qt::NoFocus);
}

// ---- press ----

void BasicButton::toggleState()
{
    // A mixed state matches neither branch and stays mixed through presses; only setState() or
    // setIsOn() leaves it.
    if (m_state == State::on)
        setState(State::off);
    else if (m_state == State::off)
        setState(State::on);
}

void BasicButton::setState(State state)
{
    if (m_state == state)
        return;
    m_state = state;
    update();
}

void BasicButton::setIsOn(bool on)
{
    setState(on ? State::on : State::off);
}

// Every press ends here: the timer, a double click, keys, performClick() and clicked(). A disabled
// button reports nothing, even if it was enabled when the timer started.
void BasicButton::takeAction()
{
    if (!isEnabled())
        return;
    // A single click has flipped the state at release, so the flag is used up instead of flipping
    // again. Starting from off, the release gives on and the later timeout leaves it on; a Space
    // press has no flag set and flips here.
    if (m_stateToggledOnMouseUp)
        m_stateToggledOnMouseUp = false;
    else
        toggleState();
    if (m_lastClickLocationInWindow) {
        // The point was kept in window coordinates and is converted only now, so it fits the
        // button's present place in the window. With the button at (100, 50), a click at (110, 60)
        // becomes (10, 10).
        const QPointF location = mapFrom(window(), *m_lastClickLocationInWindow);
        // Cleared before sending, so that a subscriber that triggers another press does not report
        // this click's point again.
        m_lastClickLocationInWindow.reset();
        pressedWithLocation.send(location);
    } else {
        pressedWithLocation.send(std::nullopt);
    }
    // This is the class's own subject, which hides QAbstractButton's signal of the same name. It
    // goes out after pressedWithLocation, so subscribers to both get the location first.
    pressed.send();
}

// The interval is read from the platform's style hints at each click. With 400 ms, a release at
// time 0 is reported at 400 unless a double click stops the timer first.
void BasicButton::startSingleClickTimer()
{
    m_pendingTimer->stop();
    m_pendingTimer->setInterval(QGuiApplication::styleHints()->mouseDoubleClickInterval());
    m_pendingTimer->start();
}

bool BasicButton::singleClickPending() const
{
    return m_pendingTimer->isActive();
}

// Shared start of single and double presses; the count stored here decides at release whether to
// wait or act at once. Other buttons are ignored, which lets Qt offer the event to the parent
// widget.
void BasicButton::pressDown(QMouseEvent *event, int clickCount)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    m_clickCount = clickCount;
    m_haveMouseDown = true;
    setDown(true);
    event->accept();
}

void BasicButton::mousePressEvent(QMouseEvent *event)
{
    pressDown(event, 1);
}

void BasicButton::mouseDoubleClickEvent(QMouseEvent *event)
{
    // Some platforms send the second press and then the double click, others
    // only the double click: either way the release ends a double click.
    pressDown(event, 2);
}

void BasicButton::mouseMoveEvent(QMouseEvent *event)
{
    // The pressed look follows the pointer: dragging out lifts the button and dragging back
    // presses it again, while m_haveMouseDown stays set until the release.
    if (m_haveMouseDown)
        setDown(rect().contains(event->position().toPoint()));
    event->accept();
}

// Ends the press begun in pressDown(). The base class is not called, since its own click handling
// would emit clicked() and lead to a second takeAction().
void BasicButton::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    event->accept();
    if (!isEnabled() || !m_haveMouseDown)
        return;
    m_haveMouseDown = false;
    setDown(false);
    // Releasing outside cancels the press: no state change, no timer and no event.
    if (!rect().contains(event->position().toPoint()))
        return;
    // Must be stored before either branch, because takeAction() picks it up now or at the timeout.
    m_lastClickLocationInWindow = window()->mapFromGlobal(event->globalPosition());
    if (m_clickCount == 1) {
        toggleState();
        m_stateToggledOnMouseUp = true;
        startSingleClickTimer();
    } else {
        // The first click's flag and timer are still pending at this point. Clearing the flag lets
        // takeAction() flip the state for this second release, and stopping the timer keeps the
        // first click from being reported separately.
        m_stateToggledOnMouseUp = false;
        m_pendingTimer->stop();
        takeAction();
    }
}

// ---- keys ----

bool BasicButton::event(QEvent *event)
{
    // Qt moves focus on a Tab press before the key reaches keyPressEvent;
    // a button that reports Tab itself takes it first.
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        // Ctrl+Tab and Alt+Tab combinations are left to Qt even when the button handles Tab.
        if (isTab(key->key()) && overrideTabHandling
            && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            keyPressEvent(key);
            return true;
        }
    }
    return QAbstractButton::event(event);
}

// Only records the key; the action waits for keyReleaseEvent(). Space is kept from the base class,
// which would otherwise perform its own click and reach takeAction() through clicked().
void BasicButton::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    // Reset on every press, so a key that is not taken also cancels one still held: Space down, A
    // down, Space up reports nothing.
    m_haveKeyDown = false;
    const bool taken = key == Qt::Key_Return || key == Qt::Key_Space
        || (isTab(key) && overrideTabHandling) || (key == Qt::Key_Escape && overrideEscapeHandling)
        || (isArrow(key) && overrideArrowHandling);
    if (!taken) {
        QAbstractButton::keyPressEvent(event);
        return;
    }
    m_haveKeyDown = true;
    m_keyDown = key;
    event->accept();
}

void BasicButton::keyReleaseEvent(QKeyEvent *event)
{
    // Held keys repeat as release/press pairs; only the real release acts.
    if (event->isAutoRepeat() && m_haveKeyDown && event->key() == m_keyDown) {
        event->accept();
        return;
    }
    // Without a recorded press the release belongs to someone else, for example when focus arrived
    // while the key was already down.
    if (!m_haveKeyDown) {
        QAbstractButton::keyReleaseEvent(event);
        return;
    }
    m_haveKeyDown = false;
    event->accept();
    // Shift+Tab can show up as Key_Backtab or as Key_Tab with the Shift modifier; both mean
    // backwards.
    const bool shift = event->key() == Qt::Key_Backtab || (event->modifiers() & Qt::ShiftModifier);
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Space:
        takeAction();
        break;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        // The override flags are read again at release. If Tab handling was switched off after the
        // press was taken, focus moves on as it normally would.
        if (overrideTabHandling) {
            if (shift)
                backTabPressed.send();
            else
                tabPressed.send();
        } else {
            focusNextPrevChild(!shift);
        }
        break;
    case Qt::Key_Escape:
        if (overrideEscapeHandling)
            escapePressed.send();
        break;
    case Qt::Key_Left:
        if (overrideArrowHandling)
            leftArrowPressed.send();
        break;
    case Qt::Key_Right:
        if (overrideArrowHandling)
            rightArrowPressed.send();
        break;
    case Qt::Key_Down:
        if (overrideArrowHandling)
            downArrowPressed.send();
        break;
    case Qt::Key_Up:
        if (overrideArrowHandling)
            upArrowPressed.send();
        break;
    default:
        QAbstractButton::keyReleaseEvent(event);
        break;
    }
}

// ---- focus ----

void BasicButton::focusInEvent(QFocusEvent *event)
{
    // Recorded first, because applyFocusLooks() below uses it to tell a click from keyboard focus.
    // Subscribers hear of the change before the looks are applied.
    m_focusByMouse = event->reason() == Qt::MouseFocusReason;
    QAbstractButton::focusInEvent(event);
    focusChange.send(true);
    applyFocusLooks(true);
}

void BasicButton::focusOutEvent(QFocusEvent *event)
{
    QAbstractButton::focusOutEvent(event);
    focusChange.send(false);
    applyFocusLooks(false);
}

void BasicButton::applyFocusLooks(bool focused)
{
    // Where the keyboard is shows on every button, as the system rings a
    // focused control that draws no ring of its own (useBasicFocusMe); a
    // click that gives such a button the keyboard shows none.
    if (!focused || useBasicFocusMe || !m_focusByMouse)
        showFocusBorder(focused, true);
    // Focus borrows the hover look: the titles come from the two stored ones, the colours from the
    // public mouseOff and mouseOver fields, which the setup methods do not fill.
    if (useMouseOverFocus) {
        setAttributedTitle(focused ? m_mouseOverTitle : m_nonHighlightedTitle);
        setBackgroundColor(focused ? mouseOverBackgroundColor : mouseOffBackgroundColor);
    }
    // Comes last, so for a sidebar button the looks set by setSelected() are applied over those
    // set above.
    if (auto *sidebar = dynamic_cast<SidebarStyleButton *>(this))
        sidebar->setSelected(focused);
}

void BasicButton::showFocusBorder(bool show, bool checkFullKeyboardAccess)
{
    if (checkFullKeyboardAccess && !AccessibilitySettings::instance().isFullKeyboardAccessEnabled())
        return;
    if (show) {
        // The border is created on first use and then reused; hiding only takes the ring off it.
        if (!m_externalBorder) {
            // The border stands outside the button, so it lives beside it.
            if (QWidget *parent = parentWidget()) {
                auto *border = new QWidget(parent);
                border->setObjectName("externalBorder");
                // The border covers the button and is raised above it, so without this it would
                // swallow the clicks.
                border->setAttribute(Qt::WA_TransparentForMouseEvents);
                border->setFocusPolicy(Qt::NoFocus);
                m_externalBorder = border;
                // The button filters its own events, so that moves, resizes, shows and hides carry
                // the border along.
                installEventFilter(this);
            } else {
                // A button without a parent has no sibling layer to draw on and carries the ring
                // itself.
                m_externalBorder = this;
            }
        }
        updateExternalBorderGeometry();
        setKeyboardFocusRing(m_externalBorder, true, externalBorderRadius);
        // The overlay is looked up only after the ring has been switched on. Without a colour of
        // its own the button leaves the overlay's colour alone.
        if (FocusRingOverlay *ring = m_focusRingColor ? FocusRingOverlay::find(m_externalBorder) : nullptr)
            ring->setColor(*m_focusRingColor);
    } else if (m_externalBorder) {
        setKeyboardFocusRing(m_externalBorder, false, externalBorderRadius);
    }
}

void BasicButton::updateExternalBorderGeometry()
{
    if (!m_externalBorder || m_externalBorder == this)
        return;
    // Both widgets share the parent's coordinates. A button at (20, 10) of size 100 by 24 gets a
    // border at (15, 5) of size 110 by 34.
    m_externalBorder->setGeometry(geometry().adjusted(-externalBorderMargin, -externalBorderMargin,
                                                      externalBorderMargin, externalBorderMargin));
    m_externalBorder->setVisible(isVisible());
    m_externalBorder->raise();
}

// Watches without consuming: the button still receives each event, as the base class's answer is
// returned.
bool BasicButton::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == this) {
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::Hide:
            updateExternalBorderGeometry();
            break;
        default:
            break;
        }
    }
    return QAbstractButton::eventFilter(watched, event);
}

// ---- appearance and drawing ----

void BasicButton::appearanceDidChange()
{
    effectiveAppearanceChanged.send();
    update();
}

void BasicButton::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::EnabledChange)
        update();
    QAbstractButton::changeEvent(event);
}

// The default is looked up at every call, so an unset colour follows the appearance. Once set, a
// colour stays fixed through appearance changes; the hover looks fix the background in this way
// too.
QColor BasicButton::borderColor() const
{
    return m_borderColor.value_or(PaletteColors::defaultBackground());
}

void BasicButton::setBorderColor(const QColor &color)
{
    m_borderColor = color;
    update();
}

QColor BasicButton::backgroundColor() const
{
    return m_backgroundColor.value_or(PaletteColors::defaultBackground());
}

void BasicButton::setBackgroundColor(const QColor &color)
{
    m_backgroundColor = color;
    update();
}

void BasicButton::setCornerRadius(qreal radius)
{
    m_cornerRadius = radius;
    update();
}

void BasicButton::setBorderWidth(qreal width)
{
    m_borderWidth = width;
    update();
}

void BasicButton::setCircleBehindImage(bool circle)
{
    m_circleBehindImage = circle;
    update();
}

// Keeps the title for the return from the focused look and also makes it the current one.
void BasicButton::setNonHighlightedAttributedTitle(const AttributedTitle &title)
{
    m_nonHighlightedTitle = title;
    setAttributedTitle(title);
}

void BasicButton::setAttributedTitle(const AttributedTitle &title)
{
    m_attributedTitle = title;
    update();
}

// Once an attributed title is set, later setText() calls change text() and the rotor label but not
// what is shown here.
AttributedTitle BasicButton::shownTitle() const
{
    if (m_attributedTitle)
        return *m_attributedTitle;
    return AttributedTitle{text(), palette().color(QPalette::ButtonText), Qt::AlignCenter, font()};
}

void BasicButton::drawLayer(QPainter &painter)
{
    // Saving and restoring keeps the pen, brush and antialiasing used here from leaking into the
    // cell's drawing.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds = rect();
    QPainterPath shape;
    shape.addRoundedRect(bounds, m_cornerRadius, m_cornerRadius);
    painter.fillPath(shape, backgroundColor());
    // A translucent black, alpha 40 of 255, darkens whatever background colour is set.
    if (isDown())
        painter.fillPath(shape, QColor(0, 0, 0, 40));
    if (m_borderWidth > 0) {
        // A stroke is centred on its path, so the path moves in by half the width to stay within
        // the widget. Width 2 and radius 8 give an inset of 1 and radius 7; with radius 0 the
        // result would be -1 and is held at 0.
        const qreal half = m_borderWidth / 2;
        QPainterPath border;
        border.addRoundedRect(bounds.adjusted(half, half, -half, -half), std::max<qreal>(0, m_cornerRadius - half),
                              std::max<qreal>(0, m_cornerRadius - half));
        painter.strokePath(border, QPen(borderColor(), m_borderWidth));
    }
    if (m_circleBehindImage) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(PaletteColors::circleOver());
        painter.drawEllipse(bounds.adjusted(2, 2, -2, -2));
    }
    painter.restore();
}

void BasicButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    drawLayer(painter);
    // The cell learns the enabled state at each paint, which is why changeEvent() only has to
    // request a repaint.
    m_cell->setEnabled(isEnabled());
    m_cell->drawWithFrame(painter, rect(), *this);
    if (hasFocus()) {
        // The cell decides about its own ring: an empty mask means none. This ring is separate
        // from the external focus border and does not depend on Full Keyboard Access here.
        const QPainterPath mask = m_cell->focusRingMask(rect());
        if (!mask.isEmpty()) {
            painter.setRenderHint(QPainter::Antialiasing);
            painter.strokePath(mask, QPen(focusRingColor(), 3));
        }
    }
}

QColor BasicButton::focusRingColor() const
{
    return m_focusRingColor.value_or(PaletteColors::brandPrimary());
}

void BasicButton::setFocusRingColor(const QColor &color)
{
    m_focusRingColor = color;
    update();
}

// Measures the shown title plus padding. Text 50 wide in a font 16 high gives 66 by 24; a 20 by 20
// icon makes it 90 by 28.
QSize BasicButton::sizeHint() const
{
    const AttributedTitle title = shownTitle();
    const QFontMetrics metrics(title.font);
    int width = metrics.horizontalAdvance(title.text) + 16;
    int height = std::max(24, metrics.height() + 8);
    if (!icon().isNull()) {
        width += iconSize().width() + 4;
        height = std::max(height, iconSize().height() + 8);
    }
    return {width, height};
}

// ---- mouse-over looks ----

void BasicButton::addTrackingArea(const QVariantHash &userInfo, const QRect &rect)
{
    m_trackingAreas.append(TrackingArea{rect.isEmpty() ? this->rect() : rect, userInfo});
}

// Removes every area that has a mode, including those of the delegate and circle modes, so such
// areas must be added after a setup method has run. Areas without a mode stay.
void BasicButton::removeMouseModeTrackingAreas()
{
    m_trackingAreas.removeIf([](const TrackingArea &area) {
        const QVariant mode = area.userInfo.value(QString::fromLatin1(modeKey));
        return mode.isValid() && !mode.isNull();
    });
}

void BasicButton::enterEvent(QEnterEvent *event)
{
    QAbstractButton::enterEvent(event);
    // Iterates over a copy, since subscribers run during the loop and may add or remove areas.
    const auto areas = m_trackingAreas;
    for (const TrackingArea &area : areas)
        handleTrackingEvent(area, true, event->scenePosition());
}

void BasicButton::leaveEvent(QEvent *event)
{
    QAbstractButton::leaveEvent(event);
    // A leave event carries no position, so the cursor's present place is used.
    const QPointF location = window()->mapFromGlobal(QCursor::pos());
    const auto areas = m_trackingAreas;
    for (const TrackingArea &area : areas)
        handleTrackingEvent(area, false, location);
}

// Applies one area's look for the pointer entering or leaving. Areas without a MouseMode value do
// nothing, and looks missing from the info leave the current ones as they are.
void BasicButton::handleTrackingEvent(const TrackingArea &area, bool entered, QPointF windowLocation)
{
    const auto mode = infoValue<MouseMode>(area.userInfo, modeKey);
    if (!mode)
        return;
    const QVariantHash &info = area.userInfo;
    const bool enabled = isEnabled();
    auto applyBackground = [&](const char *key) {
        if (auto color = infoValue<QColor>(info, key))
            setBackgroundColor(*color);
    };
    auto applyTitle = [&](const char *key) {
        if (auto title = infoValue<AttributedTitle>(info, key))
            setAttributedTitle(*title);
    };
    // Entering and leaving do the same exchange: icon A with alternate B becomes B with A, and the
    // next swap brings A back.
    auto swapImages = [&] {
        const QIcon image = icon();
        setIcon(m_alternateImage);
        m_alternateImage = image;
    };

    switch (*mode) {
    case MouseMode::mouseOver:
        if (entered) {
            if (enabled) {
                applyBackground(mouseOverBackgroundColorKey);
                applyTitle(mouseOverAttributedTitleKey);
            }
        } else {
            // Leaving does not ask whether the button is enabled, so one disabled under the
            // pointer still gets its normal look back.
            applyBackground(backgroundColorKey);
            applyTitle(attributedTitleKey);
        }
        break;
    case MouseMode::alternateImage:
        if (enabled)
            swapImages();
        break;
    case MouseMode::alternateImageAndLabel:
        if (enabled) {
            swapImages();
            if (auto title = infoValue<AttributedTitle>(info, entered ? mouseOverAttributedTitleKey : attributedTitleKey))
                title->applyTo(infoLabel(info));
        }
        break;
    case MouseMode::textColorOnMouseOver:
        applyTitle(entered ? mouseOverAttributedTitleKey : attributedTitleKey);
        break;
    case MouseMode::trackingDelegate:
        if (entered) {
            // Entry is reported only in the active window, exit always, so a subscriber can
            // receive an exit without an entry before it.
            if (isActiveWindow())
                enteredTrackingArea.send();
        } else {
            leftTrackingArea.send(windowLocation);
        }
        break;
    case MouseMode::backgroundOnMouseOver:
        if (entered) {
            if (enabled)
                applyBackground(mouseOverBackgroundColorKey);
        } else {
            applyBackground(backgroundColorKey);
        }
        break;
    case MouseMode::circleOnMouseOver:
        if (entered) {
            if (isActiveWindow() && enabled) {
                enteredTrackingArea.send();
                setCircleBehindImage(true);
            }
        } else if (enabled) {
            // Does not require an active window, so the circle also goes away if the window lost
            // activation during the hover.
            leftTrackingArea.send(windowLocation);
            setCircleBehindImage(false);
        }
        break;
    }
}

// Rebuilds titles, colours and the hover area from the current text(), so the text must be set
// beforehand. A selected button has the same colours at rest and under the pointer, and hovering
// changes nothing visible.
void BasicButton::setSelected(bool selected)
{
    const QColor background = selected ? PaletteColors::brandSecondary() : PaletteColors::deleteBackground();
    const QColor textColor = selected ? PaletteColors::allOnes() : PaletteColors::brighterText();
    const QString title = text();
    const AttributedTitle normal{title, textColor, Qt::AlignLeft, SystemFonts::system14()};
    const AttributedTitle over{title, PaletteColors::allOnes(), Qt::AlignLeft, SystemFonts::system14()};
    setNonHighlightedAttributedTitle(normal);
    m_mouseOverTitle = over;
    resize(width(), 32);
    setBackgroundColor(background);
    setCornerRadius(4);
    setToolTip(title);
    const QVariantHash info{
        {modeKey, QVariant::fromValue(MouseMode::mouseOver)},
        {backgroundColorKey, background},
        {mouseOverBackgroundColorKey, PaletteColors::brandSecondary()},
        {attributedTitleKey, QVariant::fromValue(normal)},
        {mouseOverAttributedTitleKey, QVariant::fromValue(over)},
    };
    // The previous hover area holds the old colours and titles; left in place, it would be applied
    // along with the new one.
    removeMouseModeTrackingAreas();
    addTrackingArea(info);
    update();
}

// Only the background reacts to the pointer; both titles are the same. The colour parameters hide
// the members of the same names, so the public mouseOverBackgroundColor used by the focus look
// stays unchanged.
void BasicButton::setupMouseOverBackground(const QString &title, const QColor &textColor,
                                           const QColor &backgroundColor, const QColor &mouseOverBackgroundColor,
                                           const QFont &font)
{
    const AttributedTitle attributed{title, textColor, Qt::AlignHCenter, font};
    const QVariantHash info{
        {modeKey, QVariant::fromValue(MouseMode::mouseOver)},
        {backgroundColorKey, backgroundColor},
        {mouseOverBackgroundColorKey, mouseOverBackgroundColor},
        {attributedTitleKey, QVariant::fromValue(attributed)},
        {mouseOverAttributedTitleKey, QVariant::fromValue(attributed)},
    };
    setNonHighlightedAttributedTitle(attributed);
    m_mouseOverTitle = attributed;
    resize(width(), 40);
    setBackgroundColor(backgroundColor);
    setCornerRadius(4);
    setToolTip(title);
    removeMouseModeTrackingAreas();
    addTrackingArea(info);
}

// Changes only the text colour under the pointer; size, background, corners and tooltip stay as
// they were.
void BasicButton::setupMouseOverTitle(const QString &title, const QColor &textColor,
                                      const QColor &mouseOverTextColor, const QFont &font)
{
    const AttributedTitle normal{title, textColor, Qt::AlignHCenter, font};
    const AttributedTitle over{title, mouseOverTextColor, Qt::AlignHCenter, font};
    const QVariantHash info{
        {modeKey, QVariant::fromValue(MouseMode::textColorOnMouseOver)},
        {attributedTitleKey, QVariant::fromValue(normal)},
        {mouseOverAttributedTitleKey, QVariant::fromValue(over)},
    };
    setNonHighlightedAttributedTitle(normal);
    m_mouseOverTitle = over;
    removeMouseModeTrackingAreas();
    addTrackingArea(info);
}

// Drives a separate label and leaves the button's own titles alone. The alternate image has to be
// set separately, or entering swaps in an empty icon. The area holds a plain pointer, so the label
// must live as long as the area is in use.
void BasicButton::setupMouseOverLabel(QLabel *textField, const AttributedTitle &attributedTitle,
                                      const AttributedTitle &mouseOverAttributedTitle)
{
    const QVariantHash info{
        {modeKey, QVariant::fromValue(MouseMode::alternateImageAndLabel)},
        {textFieldKey, QVariant::fromValue<QObject *>(textField)},
        {attributedTitleKey, QVariant::fromValue(attributedTitle)},
        {mouseOverAttributedTitleKey, QVariant::fromValue(mouseOverAttributedTitle)},
    };
    removeMouseModeTrackingAreas();
    addTrackingArea(info);
}

// Either function may be empty. The first subscription belongs to entering and the second to
// leaving, whose location is dropped.
std::vector<base::Cancellable> BasicButton::observeTrackingArea(std::function<void()> entered,
                                                               std::function<void()> exited)
{
    std::vector<base::Cancellable> subscriptions;
    subscriptions.push_back(enteredTrackingArea.sink([entered](const base::Unit &) {
        if (entered)
            entered();
    }));
    subscriptions.push_back(leftTrackingArea.sink([exited](const QPointF &) {
        if (exited)
            exited();
    }));
    return subscriptions;
}

// ---- tooltip parking ----

void BasicButton::hideForSlideOver(bool hide)
{
    if (hide) {
        // A repeated hide finds the tooltip already empty and keeps the saved one. Hiding "Save"
        // twice and then showing brings back "Save"; showing with nothing saved does nothing.
        if (!toolTip().isEmpty()) {
            m_savedTooltip = toolTip();
            setToolTip(QString());
        }
    } else if (m_savedTooltip) {
        setToolTip(*m_savedTooltip);
        m_savedTooltip.reset();
    }
}

} // namespace pagemoor
