/*
 * A plain widget that takes no keyboard focus until setAcceptsFirst(true) gives it
 * Qt::StrongFocus.
 */
#include "app/views/BasicClipView.h"

BasicClipView::BasicClipView(QWidget *parent)
    : QWidget(parent)
{
    setFocusPolicy(Qt::NoFocus);
}

void BasicClipView::setAcceptsFirst(bool accepts)
{
    m_acceptsFirst = accepts;
    setFocusPolicy(accepts ? Qt::StrongFocus : Qt::NoFocus);
}
