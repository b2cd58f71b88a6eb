/*
 * Wraps the bytes readFile returns in an in-memory stream.
 */
#include "tessellor/bookview/BookViewSource.h"

#include <QBuffer>

namespace tessellor {

std::unique_ptr<QIODevice> BookViewSource::openFile(const QString &path) const
{
    const auto data = readFile(path);
    // Tests presence, not size: an empty file still gets a stream.
    if (!data)
        return nullptr;
    auto buffer = std::make_unique<QBuffer>();
    buffer->setData(*data);
    buffer->open(QIODevice::ReadOnly);
    return buffer;
}

} // namespace tessellor
