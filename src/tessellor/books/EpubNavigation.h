// The navigation of an EPUB: the table of contents, the page list and the
// landmarks, from the EPUB 3 navigation document or the EPUB 2 NCX. Hrefs are
// resolved to container paths (with their fragment); entries that point out of
// the book keep their title but no href.
#pragma once

#include "tessellor/books/EpubLandmark.h"
#include "tessellor/books/TableOfContentsItem.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace tessellor {

struct EpubPageListEntry
{
    QString label;
    QString href;
};

struct EpubNavigation
{
    QList<TableOfContentsItem> tableOfContents;
    QList<EpubPageListEntry> pageList;
    QList<EpubLandmark> landmarks;

    // Throw BookOpenError(corruptContent) when the document is not well-formed.
    static EpubNavigation parseNavDocument(const QByteArray &xml, const QString &navPath);
    static EpubNavigation parseNcx(const QByteArray &xml, const QString &ncxPath);
};

} // namespace tessellor
