#pragma once

#include <QtGlobal>

namespace tessellor {

// One highlight of a book, as its highlight collection knows it. Ids are
// unique within a book and never reused.
struct QNHighlightToken
{
    qint32 id = 0;
    friend bool operator==(QNHighlightToken, QNHighlightToken) = default;
};

} // namespace tessellor
