#pragma once

#include <QString>

// Whether a path names a regular EPUB file, judged by its content: a ZIP
// whose first entry is "mimetype", stored uncompressed, holding exactly
// "application/epub+zip". Links, directories and devices are refused.
namespace tessellor::EpubFileCheck {
bool isEpubFile(const QString &path);
} // namespace tessellor::EpubFileCheck
