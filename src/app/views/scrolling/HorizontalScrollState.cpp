/*
 * Turns a scroll area's position and sizes into two flags: whether content lies beyond its left
 * and its right edge. attach() wires the scroll bar's signals and a resize filter to update(),
 * which recomputes both flags, and detach() undoes that wiring. scrollTo() moves the bar, at once
 * or animated, and the flags follow through update().
 */
#include "app/views/scrolling/HorizontalScrollState.h"

#include "app/style/AccessibilitySettings.h"

#include <QEvent>
#include <QPropertyAnimation>
#include <QScrollArea>
#include <QScrollBar>

namespace pagemoor {

namespace {

// Reports the content's resizes, which the scroll bar alone misses while
// the range stays 0.
class ResizeWatcher : public QObject
{
public:
    ResizeWatcher(QObject *parent, std::function<void()> onResize) : QObject(parent), m_onResize(std::move(onResize)) {}

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Resize)
            m_onResize();
        // False lets the resize go on to the watched widget, which still has to handle it.
        return false;
    }

private:
    std::function<void()> m_onResize;
};

} // namespace

HorizontalScrollState::HorizontalScrollState(QObject *parent) : QObject(parent)
{
}

HorizontalScrollState::~HorizontalScrollState()
{
    detach();
}

qreal HorizontalScrollState::visibleX() const
{
    return m_scrollView ? m_scrollView->horizontalScrollBar()->value() : 0;
}

qreal HorizontalScrollState::visibleWidth() const
{
    return m_scrollView ? m_scrollView->viewport()->width() : 0;
}

qreal HorizontalScrollState::documentWidth() const
{
    if (!m_scrollView || !m_scrollView->widget())
        return 0;
    return m_scrollView->widget()->width();
}

void HorizontalScrollState::attach(QScrollArea *scrollView)
{
    // The existing wiring is kept when the same area comes again, so no connection is made twice.
    if (scrollView == m_scrollView) {
        update();
        return;
    }
    detach();
    m_scrollView = scrollView;
    if (!scrollView)
        return;
    QScrollBar *bar = scrollView->horizontalScrollBar();
    m_observers.append(connect(bar, &QScrollBar::valueChanged, this, &HorizontalScrollState::update));
    m_observers.append(connect(bar, &QScrollBar::rangeChanged, this, &HorizontalScrollState::update));
    // The watcher is a child of this object, named so that detach() can find it; deleting it also
    // takes its filter off the viewport and the content.
    auto *watcher = new ResizeWatcher(this, [this] { update(); });
    watcher->setObjectName(QStringLiteral("resizeWatcher"));
    scrollView->viewport()->installEventFilter(watcher);
    if (QWidget *document = scrollView->widget())
        document->installEventFilter(watcher);
    update();
}

void HorizontalScrollState::detach()
{
    for (const auto &observer : std::as_const(m_observers))
        disconnect(observer);
    m_observers.clear();
    delete findChild<QObject *>(QStringLiteral("resizeWatcher"), Qt::FindDirectChildrenOnly);
    m_scrollView = nullptr;
}

void HorizontalScrollState::update()
{
    if (!m_scrollView)
        return;
    const qreal x = visibleX();
    // Exactly one hidden pixel doesn't count. With 300 visible of 800, x = 498 leaves 2 on the
    // right and gives true, while x = 499 leaves 1 and gives false.
    const bool left = x > 1;
    const bool right = documentWidth() - (x + visibleWidth()) > 1;
    if (left != m_canScrollLeft) {
        // The flag is stored before the signal goes out, so a slot that reads it back gets the new
        // value.
        m_canScrollLeft = left;
        emit canScrollLeftChanged(left);
    }
    if (right != m_canScrollRight) {
        m_canScrollRight = right;
        emit canScrollRightChanged(right);
    }
}

void HorizontalScrollState::scrollTo(qreal x)
{
    if (!m_scrollView)
        return;
    QScrollBar *bar = m_scrollView->horizontalScrollBar();
    const int target = qRound(x);
    if (AccessibilitySettings::instance().shouldReduceMotion()) {
        bar->setValue(target);
        // setValue() sends no signal when the bar is already at the target, so the flags are
        // recomputed here in either case.
        update();
        return;
    }
    // With no start value set, the animation begins wherever the bar stands. The bar owns it, so
    // it can't outlive its target.
    auto *animation = new QPropertyAnimation(bar, "value", bar);
    animation->setObjectName(QStringLiteral("scrollAnimation"));
    animation->setDuration(animationMs);
    animation->setEasingCurve(QEasingCurve::InOutQuad);
    animation->setEndValue(target);
    connect(animation, &QPropertyAnimation::finished, this, &HorizontalScrollState::update);
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

} // namespace pagemoor
