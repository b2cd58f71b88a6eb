#pragma once

#include <QLoggingCategory>

// The stages a book takes on its way to the screen (the start, the book's
// parse, its window, the web engine, the section's request and reply, the
// page script's reports), each marked as it happens, for the tools that
// find where a first page's or a jump's time goes. Off unless asked for:
//   QT_LOGGING_RULES="tessellor.stages.debug=true"
//   QT_MESSAGE_PATTERN="%{time boot} %{category} %{message}"
Q_DECLARE_LOGGING_CATEGORY(lcStages)

#define TESSELLOR_STAGE qCDebug(lcStages).noquote().nospace()

namespace tessellor {

// With the stages logged, every time the GUI thread is held at least
// `thresholdMs` (by work or a wait on it) is logged as it ends.
void watchGuiThreadHolds(int thresholdMs = 50);

} // namespace tessellor
