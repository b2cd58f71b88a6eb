// Names one figure of a QNFigureCollection.
#pragma once

#include <QtGlobal>

namespace tessellor {

struct QNFigureToken
{
    qint32 id = 0;

    bool operator==(const QNFigureToken &) const = default;
};

} // namespace tessellor
