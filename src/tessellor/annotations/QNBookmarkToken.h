#pragma once

#include <QtGlobal>

namespace tessellor {

// One user bookmark of a book, as its bookmark collection knows it. Ids are
// unique within a book and never reused.
struct QNBookmarkToken
{
    qint32 id = 0;
    friend bool operator==(QNBookmarkToken, QNBookmarkToken) = default;
};

} // namespace tessellor
