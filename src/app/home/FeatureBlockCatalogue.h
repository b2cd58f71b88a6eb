#pragma once

#include "app/library/LibraryCoordinator.h"

#include <QImage>
#include <QString>

#include <vector>

namespace pagemoor {

// What each of Home's feature blocks shows: its title (also its tooltip,
// accessible name and identity), the sentence under it, its picture and
// whether the picture stands on a filled circle (the library's blocks do,
// the reading-help blocks do not). A block's action is the library
// coordinator's handleFeatureBlock().
namespace featureblocks {

QString title(const FeatureBlocks &block);
QString text(const FeatureBlocks &block);
QString iconName(const FeatureBlocks &block);
QImage icon(const FeatureBlocks &block);
bool drawsCircle(const FeatureBlocks &block);
// The store's name in the My Library block of the platform's own store.
QString storeSiteName();

// The heading and description of a row of blocks.
struct Row
{
    QString heading;
    QString description;
    std::vector<FeatureBlocks> blocks;
};
// The library row (three blocks by the catalogue and the library's books)
// or the reading-help row (its blocks whose feature exists).
Row libraryRow(bool haveBooks, bool hasExplore, bool shopNowEnabled, const QString &exploreName);
// The library row of the QML build: two blocks, the catalogue's or Search
// first, Favorites (with books) or Search second; My Library and Search
// while there is neither catalogue nor book.
Row twoBlockLibraryRow(bool haveBooks, bool hasExplore, bool shopNowEnabled, const QString &exploreName);
Row readAndStudyRow();

} // namespace featureblocks

} // namespace pagemoor
