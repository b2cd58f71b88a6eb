#pragma once

#include <QString>

namespace pagemoor {

// Compares two version texts part by part ("2.10.1" against "2.9"): numbers
// as numbers, other parts as text, a missing part as 0. Negative when `a`
// comes before `b`, 0 when they are the same version, positive after.
int compareVersions(const QString &a, const QString &b);

} // namespace pagemoor
