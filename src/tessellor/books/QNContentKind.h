// The kind of a book's content. Raw values are stored and compared.
#pragma once

namespace tessellor {

enum class QNContentKind {
    pdf = 0,
    epub = 1,
    other = 2,
    deprecated = 3,
    undetermined = 4,
};

using QNContentKindEnum = QNContentKind;

} // namespace tessellor
