// Names one page label of a QNPageLabelCollection.
#pragma once

#include <QtGlobal>

namespace tessellor {

struct QNPageLabelToken
{
    qint32 id = 0;

    bool operator==(const QNPageLabelToken &) const = default;
};

} // namespace tessellor
