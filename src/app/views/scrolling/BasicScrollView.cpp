/*
 * Adds to QScrollArea a switchable focus policy, a border along the viewport's edge and position
 * reports for assistive technologies. A wheel event scrolls first and then queues a walk over the
 * content's widget tree, in which a controller with AccessibiltyFrameProtocol gets a deferred call
 * and other visible views post a location change. The border width is stored first and reaches the
 * painter only when updateLayer() copies it.
 */
#include "app/views/scrolling/BasicScrollView.h"

#include "app/style/AccessibilitySettings.h"
#include "app/views/accessibility/AccessibiltyFrameProtocol.h"
#include "app/views/containers/ViewController.h"

#include <QAccessible>
#include <QPainter>
#include <QPointer>
#include <QTimer>
#include <QWheelEvent>

namespace pagemoor {

BasicScrollView::BasicScrollView(QWidget *parent) : QScrollArea(parent)
{
    setFocusPolicy(Qt::StrongFocus);
}

void BasicScrollView::setAcceptsFirst(bool accepts)
{
    m_acceptsFirst = accepts;
    setFocusPolicy(accepts ? Qt::StrongFocus : Qt::NoFocus);
}

void BasicScrollView::setWantsLayer(bool wants)
{
    m_wantsLayer = wants;
    if (wants)
        updateLayer();
}

void BasicScrollView::updateLayer()
{
    m_layerBorderWidth = m_borderWidth;
    viewport()->update();
    update();
}

void BasicScrollView::paintEvent(QPaintEvent *event)
{
    QScrollArea::paintEvent(event);
    if (m_layerBorderWidth <= 0)
        return;
    // The paint events that arrive here are the viewport's, so the painter has to open on the
    // viewport and not on the scroll area.
    QPainter painter(viewport());
    QPen pen(palette().color(QPalette::WindowText), m_layerBorderWidth);
    pen.setJoinStyle(Qt::MiterJoin);
    painter.setPen(pen);
    // A pen is centred on its path, so half its width is taken off each side: a border 4 wide is
    // drawn 2 in and covers 0 to 4.
    const qreal inset = m_layerBorderWidth / 2;
    painter.drawRect(QRectF(viewport()->rect()).adjusted(inset, inset, -inset, -inset));
}

void BasicScrollView::wheelEvent(QWheelEvent *event)
{
    QScrollArea::wheelEvent(event);
    updateAccessibilityAfterScroll();
}

void BasicScrollView::updateAccessibilityAfterScroll()
{
    if (!isScreenReaderRunning())
        return;
    // The content is looked up when the timer fires, as it may have been replaced by then; with
    // `this` as context the call is dropped if the scroll area goes first.
    QTimer::singleShot(0, this, [this] {
        if (QWidget *document = widget())
            updateAccessibility(document);
    });
}

void BasicScrollView::updateAccessibility(QWidget *view)
{
    if (!isScreenReaderRunning())
        return;
    ViewController *controller = enclosingViewController(view);
    if (auto *own = dynamic_cast<AccessibiltyFrameProtocol *>(controller)) {
        QPointer<ViewController> guard(controller);
        QTimer::singleShot(0, controller, [guard, own] {
            if (guard)
                own->updateAccessibilityFrames();
        });
    } else if (view->window() && view->isVisible()) {
        // Qt computes accessible geometry from the widget itself; telling the
        // assistive technology that it moved is what remains.
        postLayoutChanged(view);
    }
    for (QObject *child : view->children()) {
        // Child windows are left out because they don't move with the content.
        if (child->isWidgetType() && !static_cast<QWidget *>(child)->isWindow())
            updateAccessibility(static_cast<QWidget *>(child));
    }
}

bool BasicScrollView::isScreenReaderRunning() const
{
    return AccessibilitySettings::isScreenReaderRunning();
}

void BasicScrollView::postLayoutChanged(QWidget *view)
{
    QAccessibleEvent moved(view, QAccessible::LocationChanged);
    QAccessible::updateAccessibility(&moved);
}

QString BasicScrollView::rotorLabel() const
{
    return accessibleName();
}

} // namespace pagemoor
