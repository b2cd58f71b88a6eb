#pragma once

#include "app/controls/text/AttributedString.h"

#include <QList>
#include <QString>

namespace pagemoor {

// One piece of a search hit: the plain text before a match and the match.
struct HitRun
{
    QString plain;
    QString matched;
};

// The attributed text of a search hit, shortened at word boundaries with "…"
// so that the match stays visible in a one- or two-line cell: the first plain
// text keeps only its last `leadingLimit` characters (whole words; in a
// script written without spaces, such as Japanese, characters), and the
// whole text stops near `totalLimit` characters. Lengths count characters.
AttributedString truncatedHitText(const QList<HitRun> &runs, int leadingLimit, int totalLimit,
                                  const TextAttributes &plainAttributes, const TextAttributes &matchAttributes);

} // namespace pagemoor
