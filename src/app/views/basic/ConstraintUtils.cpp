/*
 * Ties a child widget's geometry to its container through a small event filter object instead of a
 * Qt layout. The functions that take a main view go through pin, which checks contains first; the
 * two horizontal ones need only a parent. On success an EdgePin is made, which applies its rules
 * at once and again on each resize or show of the container.
 */
#include "app/views/basic/ConstraintUtils.h"

#include <QEvent>
#include <QPointer>
#include <QWidget>

#include <cstdio>

namespace pagemoor {

namespace ConstraintUtils {
namespace {

// Bits to be combined: width | heightWeak is 4 | 16 = 20. The two minWidth bits are read only when
// width is set as well.
enum Pin { top = 1, left = 2, width = 4, height = 8, heightWeak = 16, minWidth38 = 32, minWidth100 = 64 };

// Keeps one child's geometry tied to its container's size.
class EdgePin : public QObject
{
public:
    // The child is the QObject parent, so the pin lives as long as the child and needs no other
    // owner.
    EdgePin(QWidget *container, QWidget *child, int pins)
        : QObject(child), m_container(container), m_child(child), m_pins(pins)
    {
        container->installEventFilter(this);
        // Applied at once, since a container that already has its final size may send no further
        // resize event.
        apply();
    }
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_container && (event->type() == QEvent::Resize || event->type() == QEvent::Show))
            apply();
        // The event is only observed; returning true would keep the container from handling its
        // own resize.
        return false;
    }
    void apply()
    {
        if (!m_container || !m_child)
            return;
        // Starts from the present geometry, so whatever has no pin stays: with top alone, only y
        // changes.
        QRect g = m_child->geometry();
        const QSize size = m_container->size();
        if (m_pins & left)
            g.moveLeft(0);
        if (m_pins & top)
            g.moveTop(0);
        if (m_pins & width) {
            int w = size.width();
            // The floor wins over the container: in a container 30 wide, the child becomes 38 wide
            // and sticks out by 8.
            if (m_pins & minWidth38)
                w = std::max(w, 38);
            if (m_pins & minWidth100)
                w = std::max(w, 100);
            g.setWidth(w);
        }
        if (m_pins & height)
            g.setHeight(size.height());
        // A container 500 high gives a child with a maximum height of 300 just those 300.
        if (m_pins & heightWeak)
            g.setHeight(std::clamp(size.height(), m_child->minimumHeight(), m_child->maximumHeight()));
        m_child->setGeometry(g);
    }

private:
    QPointer<QWidget> m_container;
    QPointer<QWidget> m_child;
    int m_pins;
};

void diagnose(const char *text)
{
    std::fprintf(stdout, "%s\n", text);
    std::fflush(stdout);
}

void pin(QWidget *subView, QWidget *mainView, int pins, const char *failure)
{
    if (!mainView || !subView || !contains(mainView, subView)) {
        diagnose(failure);
        return;
    }
    // The pin follows the direct parent, which can be mainView's first child rather than mainView
    // itself.
    new EdgePin(subView->parentWidget(), subView, pins);
}

} // namespace

bool contains(const QWidget *mainView, const QWidget *subView)
{
    if (!mainView || !subView)
        return false;
    const QWidget *parent = subView->parentWidget();
    if (parent == mainView)
        return true;
    // Only the first direct child counts; a widget inside the second one is not contained.
    const QWidget *first = mainView->findChild<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
    return first && parent == first;
}

void addFullViewConstraints(QWidget *subView, QWidget *mainView)
{
    pin(subView, mainView, top | left | width | height, "addFullViewConstraints - mainView doesn't contain subView");
}

void addTopConstraint(QWidget *subView, QWidget *mainView)
{
    pin(subView, mainView, top, "addTopConstraint - mainView doesn't contain subView");
}

void addWidthConstraints(QWidget *subView, QWidget *mainView)
{
    pin(subView, mainView, width, "addWidthConstraints - mainView doesn't contain subView");
}

void addWidthHeightConstraints(QWidget *subView, QWidget *mainView)
{
    pin(subView, mainView, width | heightWeak, "addWidthHeightConstraints - mainView doesn't contain subView");
}

void addHorizontalConstraintsAt38(QWidget *toView)
{
    if (!toView || !toView->parentWidget()) {
        diagnose("addHorizontalConstraintsAt38 - toView doesn't have a superview");
        return;
    }
    toView->setMinimumWidth(38);
    new EdgePin(toView->parentWidget(), toView, left | width | minWidth38);
}

void addFullHorizontalConstraints(QWidget *toView)
{
    if (!toView || !toView->parentWidget()) {
        diagnose("addFullHorizontalConstraints - toView doesn't have a superview");
        return;
    }
    toView->setMinimumWidth(100);
    new EdgePin(toView->parentWidget(), toView, left | width | minWidth100);
}

} // namespace ConstraintUtils

} // namespace pagemoor
