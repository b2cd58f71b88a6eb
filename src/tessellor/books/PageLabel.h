// A printed-page label ("xii", "215") and the place where that page begins.
#pragma once

#include "tessellor/books/QNBookLocation.h"

#include <QString>

namespace tessellor {

struct PageLabel
{
    QString label;
    QNBookLocation location;
    QString href;            // EPUB: container path with fragment; PDF: empty
    QString chapterTitle;    // title of the contents entry the page lies in
};

} // namespace tessellor

Q_DECLARE_TYPEINFO(tessellor::PageLabel, Q_RELOCATABLE_TYPE);
