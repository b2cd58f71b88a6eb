#pragma once

#include "tessellor/books/QNPageLabelCollection.h"
#include "tessellor/books/QNPageLabelToken.h"

#include <memory>

namespace pagemoor {

// One printed-page label of a book: its token in the collection it belongs to.
struct PageLabelItem
{
    tessellor::QNPageLabelToken token;
    std::shared_ptr<tessellor::QNPageLabelCollection> collection;

    friend bool operator==(const PageLabelItem &a, const PageLabelItem &b)
    {
        return a.token == b.token && a.collection == b.collection;
    }
};

} // namespace pagemoor
