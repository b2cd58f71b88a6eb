#include "app/views/windows/GpuContentWindows.h"

#include <QQuickWidget>
#include <QWidget>

namespace pagemoor {

void prepareForGpuContent(QWidget *window)
{
    if (!window || window->findChild<QQuickWidget *>(QStringLiteral("gpuContentAnchor"), Qt::FindDirectChildrenOnly))
        return;
    // A hidden Qt Quick view chooses the window's surface when its native
    // window is first made: one that GPU-drawn children can share. It never
    // shows and renders nothing.
    auto *anchor = new QQuickWidget(window);
    anchor->setObjectName(QStringLiteral("gpuContentAnchor"));
    anchor->setAttribute(Qt::WA_DontShowOnScreen);
    anchor->setFocusPolicy(Qt::NoFocus);
    anchor->hide();
}

} // namespace pagemoor
