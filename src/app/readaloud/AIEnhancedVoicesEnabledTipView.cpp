#include "app/readaloud/AIEnhancedVoicesEnabledTipView.h"

// The resources of a static library are registered by hand.
static void registerReadAloudResources()
{
    Q_INIT_RESOURCE(readaloud);
}

namespace pagemoor {

QUrl AIEnhancedVoicesEnabledTipView::source()
{
    static const bool registered = [] {
        registerReadAloudResources();
        return true;
    }();
    Q_UNUSED(registered);
    return QUrl(QStringLiteral("qrc:/pagemoor/readaloud/AIEnhancedVoicesEnabledTipView.qml"));
}

} // namespace pagemoor
