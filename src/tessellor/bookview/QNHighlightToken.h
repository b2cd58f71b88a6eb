/*
 * Wraps a number so that two tokens match exactly when their ids do.
 */
#pragma once

#include <QtGlobal>

namespace tessellor {

struct QNHighlightToken {
    qint32 id = 0;
    friend bool operator==(QNHighlightToken, QNHighlightToken) = default;
};

} // namespace tessellor
