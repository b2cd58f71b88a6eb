/*
 * Passes the widget's mouse events to a ClickTiming object, whose clicked signal comes back
 * through takeAction and leaves as pressed.
 */
#include "app/views/basic/FlippedClipped.h"

#include "app/style/ClickTiming.h"

namespace pagemoor {

FlippedClipped::FlippedClipped(QWidget *parent)
    : QWidget(parent)
    , m_click(new ClickTiming(this))
{
    // Matches the initial m_acceptsFirst of true; setAcceptsFirst later changes flag and policy
    // together, so that they agree.
    setFocusPolicy(Qt::StrongFocus);
    connect(m_click, &ClickTiming::clicked, this, &FlippedClipped::takeAction);
}

void FlippedClipped::setAcceptsFirst(bool accepts)
{
    m_acceptsFirst = accepts;
    setFocusPolicy(accepts ? Qt::StrongFocus : Qt::NoFocus);
}

void FlippedClipped::takeAction()
{
    emit pressed();
}

void FlippedClipped::mousePressEvent(QMouseEvent *event)
{
    m_click->press(event);
}

void FlippedClipped::mouseReleaseEvent(QMouseEvent *event)
{
    m_click->release(event);
}

void FlippedClipped::mouseDoubleClickEvent(QMouseEvent *event)
{
    m_click->doubleClick(event);
}

} // namespace pagemoor
