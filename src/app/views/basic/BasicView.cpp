#include "app/views/basic/BasicView.h"

#include "app/style/AccessibilitySettings.h"
#include "app/style/ClickTiming.h"
#include "app/style/FocusRingOverlay.h"
#include "app/style/PaletteColors.h"

#include <QGraphicsDropShadowEffect>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>

namespace pagemoor {

BasicView::BasicView(QWidget *parent)
    : QWidget(parent), m_click(new ClickTiming(this))
{
    setFocusPolicy(Qt::NoFocus);
    connect(m_click, &ClickTiming::clicked, this, &BasicView::takeAction);
}

BasicView::~BasicView() = default;

void BasicView::setAcceptsFirst(bool accepts)
{
    m_acceptsFirst = accepts;
    setFocusPolicy(accepts ? Qt::StrongFocus : Qt::NoFocus);
}

// --- styling -------------------------------------------------------------

void BasicView::styleChanged()
{
    m_wantsLayer = true;
    updateShadow();
    update();
}

QColor BasicView::borderColor() const
{
    return m_borderColor.value_or(PaletteColors::defaultBackground());
}

QColor BasicView::backgroundColor() const
{
    return m_backgroundColor.value_or(PaletteColors::defaultBackground());
}

void BasicView::setBorderColor(const QColor &color)
{
    m_borderColor = color;
    styleChanged();
}

void BasicView::setBackgroundColor(const QColor &color)
{
    m_backgroundColor = color;
    styleChanged();
}

void BasicView::setCornerRadius(qreal radius)
{
    m_cornerRadius = radius;
    styleChanged();
}

void BasicView::setBorderWidth(qreal width)
{
    m_borderWidth = width;
    styleChanged();
}

void BasicView::setShadowOpacity(float opacity)
{
    m_shadowOpacity = opacity;
    styleChanged();
}

void BasicView::setShadowColor(const QColor &color)
{
    m_shadowColor = color;
    styleChanged();
}

void BasicView::setShadowOffset(QSizeF offset)
{
    m_shadowOffset = offset;
    styleChanged();
}

void BasicView::setShadowRadius(qreal radius)
{
    m_shadowRadius = radius;
    styleChanged();
}

void BasicView::setWantsLayer(bool wants)
{
    m_wantsLayer = wants;
    updateShadow();
    update();
}

void BasicView::updateShadow()
{
    QColor color = m_shadowColor;
    color.setAlphaF(color.alphaF() * std::clamp(m_shadowOpacity, 0.0f, 1.0f));
    const bool visible
        = m_wantsLayer && color.alpha() > 0 && (m_shadowRadius > 0 || !m_shadowOffset.isNull());
    auto *effect = qobject_cast<QGraphicsDropShadowEffect *>(graphicsEffect());
    if (!visible) {
        if (effect)
            setGraphicsEffect(nullptr);
        return;
    }
    if (!effect) {
        effect = new QGraphicsDropShadowEffect(this);
        setGraphicsEffect(effect);
    }
    effect->setColor(color);
    // A layer's shadow radius is a blur radius; Qt's blur radius is twice it.
    effect->setBlurRadius(m_shadowRadius * 2);
    effect->setOffset(m_shadowOffset.width(), m_shadowOffset.height());
}

void BasicView::paintStyle(QPainter &painter) const
{
    if (!m_wantsLayer)
        return;
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds = rect();
    QPainterPath outline;
    outline.addRoundedRect(bounds, m_cornerRadius, m_cornerRadius);
    const QColor background = backgroundColor();
    const QColor border = borderColor();
    if (background.alpha() > 0)
        painter.fillPath(outline, background);
    if (m_borderWidth > 0 && border.alpha() > 0) {
        // Inside the bounds, like a layer border.
        const qreal inset = m_borderWidth / 2;
        const qreal radius = qMax<qreal>(0, m_cornerRadius - inset);
        painter.setPen(QPen(border, m_borderWidth));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(bounds.adjusted(inset, inset, -inset, -inset), radius, radius);
    }
}

void BasicView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paintStyle(painter);
}

// --- slide-over tooltips ---------------------------------------------------

void BasicView::hideForSlideOver(bool hide)
{
    if (hide) {
        if (!toolTip().isEmpty()) {
            m_savedTooltip = toolTip();
            setToolTip(QString());
        }
        return;
    }
    if (m_savedTooltip)
        setToolTip(*m_savedTooltip);
    m_savedTooltip.reset();
}

namespace {
void hideTree(QWidget *widget, bool hide)
{
    if (auto *hideable = dynamic_cast<HideForSlideOverProtocol *>(widget))
        hideable->hideForSlideOver(hide);
    for (QObject *child : widget->children()) {
        if (auto *childWidget = qobject_cast<QWidget *>(child);
            childWidget && !childWidget->isWindow())
            hideTree(childWidget, hide);
    }
}
} // namespace

void BasicView::hideSiblingsForSlideOver(bool hide)
{
    QWidget *parent = parentWidget();
    if (!parent || isWindow())
        return;
    for (QObject *child : parent->children()) {
        auto *sibling = qobject_cast<QWidget *>(child);
        if (sibling && sibling != this && !sibling->isWindow())
            hideTree(sibling, hide);
    }
}

// --- keys -----------------------------------------------------------------

namespace {
bool isArrow(int key)
{
    return key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down;
}
bool isTab(int key)
{
    return key == Qt::Key_Tab || key == Qt::Key_Backtab;
}
bool isReturn(int key)
{
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}
} // namespace

bool BasicView::event(QEvent *event)
{
    // Qt moves the focus on Tab before keyPressEvent; a view that handles Tab
    // itself must see it first.
    if ((event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease)
        && m_overrideTabHandling) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (isTab(key->key()) && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            if (event->type() == QEvent::KeyPress)
                keyPressEvent(key);
            else
                keyReleaseEvent(key);
            return true;
        }
    }
    return QWidget::event(event);
}

void BasicView::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    if (m_haveKeyDown && event->isAutoRepeat()) {
        if (isArrow(key) && m_overrideArrowHandling) {
            switch (key) {
            case Qt::Key_Left:
                emit leftArrowPressed(true);
                break;
            case Qt::Key_Right:
                emit rightArrowPressed(true);
                break;
            case Qt::Key_Down:
                emit downArrowPressed(true);
                break;
            default:
                emit upArrowPressed(true);
                break;
            }
            event->accept();
            return;
        }
        if (key == Qt::Key_Equal) {
            emit equalPressed();
            event->accept();
            return;
        }
        if (key == Qt::Key_Minus) {
            emit minusPressed();
            event->accept();
            return;
        }
    }
    m_haveKeyDown = false;
    bool consume = false;
    if (key == Qt::Key_Equal || key == Qt::Key_Minus || isReturn(key) || key == Qt::Key_Space)
        consume = true;
    else if (isTab(key))
        consume = m_overrideTabHandling;
    else if (key == Qt::Key_Escape)
        consume = m_overrideEscapeHandling;
    else if (isArrow(key))
        consume = m_overrideArrowHandling;
    if (consume) {
        m_haveKeyDown = true;
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void BasicView::keyReleaseEvent(QKeyEvent *event)
{
    // X11 reports a held key as release/press pairs; only the last release counts.
    if (event->isAutoRepeat() && m_haveKeyDown) {
        event->accept();
        return;
    }
    if (m_haveKeyDown) {
        m_haveKeyDown = false;
        const bool shift
            = event->modifiers() & Qt::ShiftModifier || event->key() == Qt::Key_Backtab;
        if (handleKeyDown(event->key(), shift)) {
            event->accept();
            return;
        }
    }
    QWidget::keyReleaseEvent(event);
}

bool BasicView::handleKeyDown(int key, bool shift)
{
    switch (key) {
    case Qt::Key_Equal:
        emit equalPressed();
        return true;
    case Qt::Key_Minus:
        emit minusPressed();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        emit pressed();
        return true;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        if (m_overrideTabHandling) {
            if (shift)
                emit backTabPressed();
            else
                emit tabPressed();
        } else {
            focusNextPrevChild(!shift);
        }
        return true;
    case Qt::Key_Escape:
        if (m_overrideEscapeHandling)
            emit escapePressed();
        return false;
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Down:
    case Qt::Key_Up:
        if (!m_overrideArrowHandling)
            return false;
        if (key == Qt::Key_Left)
            emit leftArrowPressed(false);
        else if (key == Qt::Key_Right)
            emit rightArrowPressed(false);
        else if (key == Qt::Key_Down)
            emit downArrowPressed(false);
        else
            emit upArrowPressed(false);
        return true;
    default:
        return false;
    }
}

// --- focus ------------------------------------------------------------------

void BasicView::focusInEvent(QFocusEvent *event)
{
    if (m_useBasicFocusMe)
        setKeyboardFocusRing(this, true, 8);
    emit focusChange(true);
    QWidget::focusInEvent(event);
}

void BasicView::focusOutEvent(QFocusEvent *event)
{
    emit focusChange(false);
    if (m_useBasicFocusMe)
        setKeyboardFocusRing(this, false, 8);
    QWidget::focusOutEvent(event);
}

// --- mouse and hover ------------------------------------------------------------

void BasicView::mousePressEvent(QMouseEvent *event)
{
    m_click->press(event);
}

void BasicView::mouseDoubleClickEvent(QMouseEvent *event)
{
    m_click->doubleClick(event);
}

void BasicView::mouseReleaseEvent(QMouseEvent *event)
{
    m_click->release(event);
}

void BasicView::takeAction()
{
    emit pressed();
}

void BasicView::setupTrackingArea()
{
    removeTrackingAreas();
    m_trackingArea = true;
    setAttribute(Qt::WA_Hover);
}

void BasicView::removeTrackingAreas()
{
    m_trackingArea = false;
}

void BasicView::enterEvent(QEnterEvent *event)
{
    if (m_trackingArea && window()->isActiveWindow())
        emit enteredTrackingArea();
    QWidget::enterEvent(event);
}

void BasicView::leaveEvent(QEvent *event)
{
    if (m_trackingArea)
        emit leftTrackingArea();
    QWidget::leaveEvent(event);
}

// --- appearance -------------------------------------------------------------

void BasicView::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::PaletteChange
        || event->type() == QEvent::ApplicationPaletteChange) {
        if (!m_appearancePending) {
            m_appearancePending = true;
            QMetaObject::invokeMethod(
                this,
                [this] {
                    m_appearancePending = false;
                    emit didChangeEffectiveAppearance();
                },
                Qt::QueuedConnection);
        }
    }
    QWidget::changeEvent(event);
}

QString BasicView::rotorLabel() const
{
    return accessibleName();
}

} // namespace pagemoor
