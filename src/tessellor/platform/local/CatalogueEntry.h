#pragma once

#include <QDateTime>
#include <QString>

namespace tessellor {

// A book that the platform can license: its facts and the file in the store.
struct CatalogueEntry
{
    QString id;
    QString title;
    QString titleNoEdition;
    QString author;
    QString publisher;
    QString publicationDate;
    int edition = 0;
    QString kind = QStringLiteral("eBook");
    int contentKind = 1; // raw value of QNContentKind: 0 PDF, 1 EPUB
    QString fileName;
    qint64 size = 0;
    QString sha256; // lower-case hex
    int version = 1;
    bool starter = false;
    QDateTime addedAt;
};

} // namespace tessellor
