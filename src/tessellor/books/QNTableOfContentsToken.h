// Names one entry of a QNTableOfContentsCollection; id 0 is the root.
#pragma once

#include <QtGlobal>

namespace tessellor {

struct QNTableOfContentsToken
{
    qint32 id = 0;

    static QNTableOfContentsToken initWithId(qint32 id) { return QNTableOfContentsToken{id}; }
    bool operator==(const QNTableOfContentsToken &) const = default;
};

} // namespace tessellor
