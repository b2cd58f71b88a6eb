// A figure of a book: an image with its caption and alternative text.
#pragma once

#include "tessellor/books/QNBookLocation.h"

#include <QString>

#include <optional>

namespace tessellor {

struct Figure
{
    QString id;              // element id, or empty
    QString caption;
    QString altText;
    QString imageHref;       // container path of the image
    QString documentHref;    // container path of the content document
    QString chapterTitle;
    std::optional<QNBookLocation> location;
};

} // namespace tessellor
