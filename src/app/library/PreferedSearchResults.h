#pragma once

#include <QtGlobal>

namespace pagemoor {

// The scope of a library search that the results show first.
enum class PreferedSearchResults : quint8 { title = 0, content = 1, contentIfAny = 2 };

} // namespace pagemoor
