#pragma once

class QQmlEngine;

namespace pagemoor {

// Makes the kit's QML controls of this half (BorderedButton, BannerView,
// ToolbarButtonView, TextTabsView) available in the module
// Pagemoor.Controls, after the module's own set-up. Safe to call repeatedly.
void installKitQml(QQmlEngine *engine);

} // namespace pagemoor
