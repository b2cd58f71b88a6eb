#pragma once

#include <QString>

#include <optional>

namespace tessellor {

// Resolves a bare file name from the catalogue or the side-loaded folder
// inside `dir`. Names with separators, "." or "..", leading dots, control
// characters, and files that are symbolic links are refused, so no name can
// lead out of its folder.
std::optional<QString> resolveInside(const QString &dir, const QString &fileName);

bool isSafeFileName(const QString &fileName);

} // namespace tessellor
