#pragma once

#include <QUrl>

namespace pagemoor {

// The tip telling that AI-enhanced voices can be used with this book (QML,
// hosted in a popover beside the read-aloud bar by the help coordinator).
namespace AIEnhancedVoicesEnabledTipView {

QUrl source();

} // namespace AIEnhancedVoicesEnabledTipView

} // namespace pagemoor
