#pragma once

#include <QString>

// Whether a path names a regular EPUB file, judged by its content: a ZIP
// whose first entry is "mimetype", stored uncompressed, holding exactly
// "application/epub+zip"; or, as published books have it too, a whole ZIP
// with that entry elsewhere, compressed or followed by a line break. Links,
// directories and devices are refused.
namespace tessellor::EpubFileCheck {
bool isEpubFile(const QString &path);
} // namespace tessellor::EpubFileCheck
