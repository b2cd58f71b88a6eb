#pragma once

#include "app/views/support/IndexPath.h"

#include <QSize>

class QWidget;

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

    // Section headers, above a section's items: none unless the source gives
    // them a size (the width is capped at the view's). Headers are made for
    // the sections on screen and reused like items.
    virtual QSize headerSize(int section) const
    {
        (void)section;
        return {};
    }
    virtual QWidget *makeHeader(int section)
    {
        (void)section;
        return nullptr;
    }
    virtual void configureHeader(QWidget *header, int section)
    {
        (void)header;
        (void)section;
    }
};

} // namespace pagemoor
