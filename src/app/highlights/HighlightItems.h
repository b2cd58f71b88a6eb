// The highlights of one book as a reader window's lists and menus hand them
// around: one HighlightItem per highlight id, made on first use and then the
// same object; none for an id the book does not have. GUI thread only.
#pragma once

#include <QtGlobal>

#include <memory>

namespace pagemoor {

class HighlightItem;

class HighlightItems
{
public:
    virtual ~HighlightItems() = default;
    virtual std::shared_ptr<HighlightItem> highlightItem(qint32 id) = 0;
};

} // namespace pagemoor
