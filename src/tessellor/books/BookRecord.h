// What the library knows of a book before its content is read: the facts the
// platform sets on a Book (state, file, address, catalogue metadata).
#pragma once

#include "tessellor/books/QNBookMetadata.h"
#include "tessellor/books/QNContentKind.h"

#include <QString>

#include <memory>
#include <optional>

namespace tessellor {

// What a book's file must be: its size and SHA-256 (hex) as the platform gave
// it. A file that differs was changed on this computer since it came.
struct BookFileFacts
{
    qint64 size = -1;
    QString sha256;
    bool operator==(const BookFileFacts &) const = default;
};

struct BookRecord
{
    QString id;
    QNContentKind contentKind = QNContentKind::undetermined;
    QString contentPath;        // the book file on this computer, or empty
    QString urlString;          // the book's web address, or empty
    bool isDownloaded = false;
    bool isSideLoaded = false;
    std::shared_ptr<const QNBookMetadata> metadata;   // catalogue metadata, or none
    // None for a file that is its own (side-loaded) or of which nothing is known.
    std::optional<BookFileFacts> expectedFile;
};

} // namespace tessellor
