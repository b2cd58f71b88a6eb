/*
 * Keeps the stored flag and Qt's focus policy in step, so refusing focus covers both clicks and
 * Tab.
 */
#include "app/views/scrolling/BasicClipView.h"

namespace pagemoor {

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

} // namespace pagemoor
