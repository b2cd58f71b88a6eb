/*
 * Draws an animated border over a widget when the keyboard focus reaches it. A follower object per
 * widget listens to the whole application's focus events and calls setKeyboardFocusRing(), which
 * creates, restarts or removes an overlay child of the ringed widget. No list of rings is kept: an
 * overlay is found again by its object name among the widget's direct children. The overlay in
 * turn filters its parent's events to keep its size and stacking.
 */
#include "app/style/FocusRingOverlay.h"

#include "app/style/AccessibilitySettings.h"
#include "app/style/PaletteColors.h"

#include <QApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QPointer>
#include <QPainter>
#include <QPainterPath>
#include <QParallelAnimationGroup>
#include <QPropertyAnimation>

namespace pagemoor {

namespace {
constexpr const char *overlayName = "keyboardFocusRing";
}

FocusRingOverlay::FocusRingOverlay(QWidget *target) : QWidget(target)
{
    setObjectName(overlayName);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setAttribute(Qt::WA_TranslucentBackground);
    setFocusPolicy(Qt::NoFocus);
    setGeometry(target->rect());
    target->installEventFilter(this);
    raise();
}

FocusRingOverlay *FocusRingOverlay::find(const QWidget *target)
{
    if (!target)
        return nullptr;
    // Direct children only, so that a ring on a widget nested inside the target is not taken for
    // the target's own.
    return target->findChild<FocusRingOverlay *>(overlayName, Qt::FindDirectChildrenOnly);
}

void FocusRingOverlay::setRingWidth(qreal width)
{
    m_ringWidth = width;
    update();
}

void FocusRingOverlay::setRingAlpha(qreal alpha)
{
    m_ringAlpha = alpha;
    update();
}

void FocusRingOverlay::setCornerRadius(qreal radius)
{
    m_cornerRadius = radius;
    update();
}

void FocusRingOverlay::setColor(const QColor &color)
{
    m_color = color;
    update();
}

QColor FocusRingOverlay::ringColor() const
{
    QColor color = m_color.value_or(PaletteColors::brandPrimary());
    color.setAlphaF(float(m_ringAlpha));
    return color;
}

void FocusRingOverlay::animateIn()
{
    // The old group goes first, or two animations would write the same two properties. A pointer
    // taken from animation() earlier is invalid after this.
    if (m_animation) {
        m_animation->stop();
        delete m_animation;
    }
    m_animation = new QParallelAnimationGroup(this);
    m_animation->setObjectName("color and width");
    auto *alpha = new QPropertyAnimation(this, "ringAlpha", m_animation);
    alpha->setStartValue(0.01);
    alpha->setEndValue(fullAlpha);
    alpha->setDuration(durationMs);
    alpha->setEasingCurve(QEasingCurve::Linear);
    auto *width = new QPropertyAnimation(this, "ringWidth", m_animation);
    width->setStartValue(0.0);
    width->setEndValue(fullWidth);
    width->setDuration(durationMs);
    width->setEasingCurve(QEasingCurve::Linear);
    m_animation->addAnimation(alpha);
    m_animation->addAnimation(width);
    m_ringAlpha = 0.01;
    m_ringWidth = 0;
    m_animation->start();
}

void FocusRingOverlay::paintEvent(QPaintEvent *)
{
    if (m_ringWidth <= 0)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Like a layer border: drawn inside the bounds, following the corners.
    const qreal inset = m_ringWidth / 2;
    // The pen straddles its path, so half its width is taken off each side: at 3 px a widget 100
    // wide gets a box from 1.5 to 98.5, and a corner radius of 8 becomes 6.5.
    const QRectF box = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
    const qreal radius = qMax<qreal>(0, m_cornerRadius - inset);
    painter.setPen(QPen(ringColor(), m_ringWidth));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(box, radius, radius);
}

bool FocusRingOverlay::eventFilter(QObject *watched, QEvent *event)
{
    // The raise below is queued because ChildAdded can arrive while the new child is still being
    // constructed.
    if (watched == parent()) {
        if (event->type() == QEvent::Resize) {
            setGeometry(parentWidget()->rect());
        } else if (event->type() == QEvent::ChildAdded) {
            // Stay above children added after the ring.
            QMetaObject::invokeMethod(
                this, [this] { raise(); }, Qt::QueuedConnection);
        }
    }
    return QWidget::eventFilter(watched, event);
}

namespace {

// Follows the keyboard into and out of its widget and rings it.
class FocusRingFollower : public QObject
{
public:
    FocusRingFollower(QWidget *focusable, qreal radius, RingedFocus when, QWidget *ringed)
        : QObject(focusable), m_focusable(focusable), m_ringed(ringed ? ringed : focusable), m_radius(radius),
          m_when(when)
    {
        // When the application loses the keyboard, now is null, which counts as outside, so the
        // ring goes then too.
        QObject::connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
            if (!inside(now))
                setKeyboardFocusRing(m_ringed, false, m_radius);
        });
        // Installed on the application because the focus may land on a descendant, even one added
        // later, whose events a filter on the widget alone would miss.
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::FocusIn && inside(qobject_cast<QWidget *>(watched))) {
            const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
            const bool byTab = reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason;
            const bool shown = m_when == RingedFocus::byTabOnly
                ? byTab
                : reason != Qt::MouseFocusReason && reason != Qt::PopupFocusReason;
            // A ring already there is left alone, so moving between widgets inside does not replay
            // the animation.
            if (shown && !FocusRingOverlay::find(m_ringed))
                setKeyboardFocusRing(m_ringed, true, m_radius);
        }
        return false;
    }

private:
    bool inside(const QWidget *widget) const
    {
        return widget && m_focusable && (widget == m_focusable || m_focusable->isAncestorOf(widget));
    }

    QPointer<QWidget> m_focusable;
    QPointer<QWidget> m_ringed;
    qreal m_radius;
    RingedFocus m_when;
};

} // namespace

void ringWhileFocused(QWidget *focusable, qreal cornerRadius, RingedFocus when, QWidget *ringed)
{
    // The follower is a child of the focusable widget and is deleted with it, so no pointer is
    // kept here.
    if (focusable)
        new FocusRingFollower(focusable, cornerRadius, when, ringed);
}

void setKeyboardFocusRing(QWidget *on, bool visible, qreal cornerRadius)
{
    if (!on || !AccessibilitySettings::instance().isFullKeyboardAccessEnabled())
        return;
    FocusRingOverlay *ring = FocusRingOverlay::find(on);
    if (visible) {
        if (!ring)
            ring = new FocusRingOverlay(on);
        ring->setCornerRadius(cornerRadius);
        ring->setGeometry(on->rect());
        ring->raise();
        ring->show();
        ring->animateIn();
    } else if (ring) {
        ring->deleteLater();
        ring->hide();
        // Deletion waits for the event loop. Without its name the old ring is no longer found, so
        // a show before then makes a new ring instead of reviving one about to vanish.
        ring->setObjectName(QString());
    }
}

} // namespace pagemoor
