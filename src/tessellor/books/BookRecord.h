// What the library knows of a book before its content is read: the facts the
// platform sets on a Book (state, file, address, catalogue metadata).
#pragma once

#include "tessellor/books/QNBookMetadata.h"
#include "tessellor/books/QNContentKind.h"

#include <QString>

#include <memory>

namespace tessellor {

struct BookRecord
{
    QString id;
    QNContentKind contentKind = QNContentKind::undetermined;
    QString contentPath;        // the book file on this computer, or empty
    QString urlString;          // the book's web address, or empty
    bool isDownloaded = false;
    bool isSideLoaded = false;
    std::shared_ptr<const QNBookMetadata> metadata;   // catalogue metadata, or none
};

} // namespace tessellor
