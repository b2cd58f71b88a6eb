/*
 * Both constructors end in configure, which makes the root item follow the widget's size and tells
 * layouts to disregard the size hint.
 */
#include "app/views/containers/FullSizeHostingView.h"

namespace pagemoor {

FullSizeHostingView::FullSizeHostingView(QWidget *parent) : QQuickWidget(parent)
{
    configure();
}

FullSizeHostingView::FullSizeHostingView(QQmlEngine *engine, QWidget *parent) : QQuickWidget(engine, parent)
{
    configure();
}

void FullSizeHostingView::configure()
{
    setResizeMode(QQuickWidget::SizeRootObjectToView);
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
}

} // namespace pagemoor
