#pragma once

#include <QList>
#include <QString>

#include <utility>

namespace tessellor {

// The sentences of a block of text as (start, length) in characters, in
// order, each without the white space around it; none for text of white
// space alone. The speech controller speaks, and the page marks, one at a time.
QList<std::pair<int, int>> sentenceRanges(const QString &text);

} // namespace tessellor
