#pragma once

#include <QColor>
#include <QString>

namespace pagemoor {

// A colour from "#RGB", "#RRGGBB" or "#AARRGGBB" (the # and any other
// non-alphanumeric characters at either end are ignored). Never fails: a
// string of another length gives a transparent colour, and non-hex
// characters end the number where they stand.
QColor colorFromHex(const QString &hex);

// "#RRGGBB" or, when not opaque, "#AARRGGBB" (upper case): the key of the
// caches keyed by colour.
QString hexString(const QColor &color);

} // namespace pagemoor
