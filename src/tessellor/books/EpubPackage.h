// The package document of an EPUB 2 or 3 publication (container.xml points to
// it): metadata, manifest, spine and guide. Parsed with QXmlStreamReader, which
// fetches no external entities or DTDs.
#pragma once

#include "tessellor/books/EpubLandmark.h"
#include "tessellor/books/EpubObfuscation.h"
#include "tessellor/books/QNBookMetadata.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

namespace tessellor {

class EpubArchive;

struct EpubManifestItem
{
    QString id;
    QString href;           // container path
    QString mediaType;
    QStringList properties;
    QString fallback;

    bool hasProperty(const QString &property) const { return properties.contains(property); }
};

struct EpubSpineItem
{
    QString idref;
    QString id;             // the itemref's own id (used as CFI assertion)
    bool linear = true;
    QStringList properties;
};

class EpubPackage
{
public:
    // Both throw BookOpenError (corruptContent, appTooOld).
    static QString parseContainer(const QByteArray &containerXml);
    static EpubPackage parse(const QByteArray &packageXml, const QString &packagePath);
    // The whole chain from the container: container.xml, encryption.xml, package.
    static EpubPackage read(const EpubArchive &archive);

    QString packagePath;
    QString version;                 // "2.0", "3.0", ...
    int majorVersion = 2;
    QNBookMetadata metadata;
    QList<QPair<QString, QString>> meta;     // every meta property/name with its value, in order
    QHash<QString, EpubManifestItem> manifest;
    QStringList manifestOrder;
    QList<EpubSpineItem> spine;
    int spineStep = 6;               // CFI step index of the spine element in the package document
    QList<EpubLandmark> guide;
    QString navPath;                 // EPUB 3 navigation document, or empty
    QString ncxPath;                 // NCX, or empty
    QString coverImagePath;          // or empty
    QString pageProgressionDirection;
    // The text of the identifier the package names unique, and of every
    // identifier, as written (font obfuscation keys are made from them).
    QString uniqueIdentifier;
    QStringList identifiers;
    // Obfuscated fonts by container path, as META-INF/encryption.xml lists them.
    QHash<QString, EpubObfuscation::Method> obfuscated;

    // A file of the container as the book means it: an obfuscated font revealed.
    QByteArray reveal(const QString &path, QByteArray data) const;

    const EpubManifestItem *item(const QString &id) const;
    const EpubManifestItem *itemForPath(const QString &path) const;
    // Spine position of a container path (its first, where the spine names
    // it several times), or -1.
    int spineIndexOf(const QString &path) const;
    QString spinePath(int index) const;
    // Some books name one file many times in their spine (each time with a
    // fragment, as a chapter's sections): the file is one document of the
    // reading order, at its first reference. The spine position of the first
    // reference to the file at `index` (`index` itself for a file named once),
    // or -1 out of range.
    int firstReference(int index) const;
    bool isRepeatedReference(int index) const { return firstReference(index) != index; }

private:
    QHash<QString, QString> m_idByPath;
    QHash<QString, int> m_spineIndexByPath;
};

} // namespace tessellor
