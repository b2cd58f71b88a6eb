#pragma once

#include "tessellor/annotations/QNHighlightToken.h"
#include "tessellor/books/QNTableOfContentsToken.h"

#include <QList>

namespace tessellor {

// The highlights that lie under one entry of a book's table of contents.
struct QNTableOfContentsHighlightGroup
{
    QNTableOfContentsToken tocToken;
    QList<QNHighlightToken> highlightTokens;
};

} // namespace tessellor
