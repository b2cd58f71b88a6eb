#pragma once

#include <QString>

namespace pagemoor {

// A user-visible text of the library by its key: the translation when one
// is installed, else the English text (the key itself, or for the few keys
// that are names rather than texts, their English wording).
QString libraryText(const char *key);

} // namespace pagemoor
