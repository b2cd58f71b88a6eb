#pragma once

#include "app/views/support/IndexPath.h"

namespace pagemoor {

class QNCollectionViewItem;

// What a QNCollectionView shows: sections of items. Items are made for the
// places on screen and reused as the view scrolls.
class QNCollectionViewDataSource
{
public:
    virtual ~QNCollectionViewDataSource() = default;
    virtual int numberOfSections() const = 0;
    virtual int numberOfItems(int section) const = 0;
    virtual QNCollectionViewItem *makeItem(const IndexPath &path) = 0;
    // Binds an item, new or reused, to a place.
    virtual void configure(QNCollectionViewItem *item, const IndexPath &path) = 0;
};

} // namespace pagemoor
