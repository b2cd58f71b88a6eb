// One entry of a book's table of contents, with its children.
#pragma once

#include "tessellor/books/QNBookLocation.h"

#include <QList>
#include <QString>

#include <optional>

namespace tessellor {

struct TableOfContentsItem
{
    // Entries nest at most this deep; parsers put deeper entries at this level,
    // so every walk over the tree stays shallow.
    static constexpr int maxDepth = 64;

    // What the entry points at, from the landmarks and the entry's own type.
    enum class Kind { chapter = 0, part = 1, frontMatter = 2, cover = 3, contents = 4, backMatter = 5 };

    QString title;
    QString href;                          // container path with fragment ("OEBPS/text/c1.xhtml#s2"); PDF: empty
    int level = 1;                         // 1 = top level
    Kind kind = Kind::chapter;
    std::optional<QNBookLocation> location;
    QString pageLabel;                     // label of the printed page the entry starts on, or empty
    QList<TableOfContentsItem> children;
};

} // namespace tessellor

Q_DECLARE_TYPEINFO(tessellor::TableOfContentsItem, Q_RELOCATABLE_TYPE);
