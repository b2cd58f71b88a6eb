#include "tessellor/books/EpubPackage.h"

#include "tessellor/books/BookOpenError.h"
#include "tessellor/books/EpubArchive.h"
#include "tessellor/books/EpubXml.h"

#include <QXmlStreamReader>

namespace tessellor {

namespace {

const QString dcNamespace = QStringLiteral("http://purl.org/dc/elements/1.1/");
const QString opfNamespace = QStringLiteral("http://www.idpf.org/2007/opf");

BookOpenError corrupt(const QString &text)
{
    return BookOpenError(BookOpenError::Kind::corruptContent, text);
}

bool isAccessibilityProperty(const QString &property)
{
    // The prefix takes in a whole family of names, for instance schema:accessMode and
    // schema:accessibilityFeature.
    return property.startsWith(QLatin1String("schema:access")) || property.startsWith(QLatin1String("a11y:"))
        || property == QLatin1String("dcterms:conformsTo");
}

// The id ties a creator to a role given by a separate refining meta; role holds the one from the
// element's own attribute and is empty when there is none.
struct Creator
{
    QString id;
    QString name;
    QString role;
};

} // namespace

QString EpubPackage::parseContainer(const QByteArray &containerXml)
{
    QXmlStreamReader reader(containerXml);
    epubxml::prepare(reader);
    QString path;
    while (!reader.atEnd()) {
        if (reader.readNext() == QXmlStreamReader::StartElement && reader.name() == u"rootfile") {
            const QString mediaType = reader.attributes().value(QLatin1String("media-type")).toString();
            const QString fullPath = reader.attributes().value(QLatin1String("full-path")).toString();
            // The first suitable rootfile with a path wins, and a missing media type is let
            // through. The loop still reads to the end, so damage after that element is reported
            // as well.
            if (path.isEmpty() && (mediaType.isEmpty() || mediaType == u"application/oebps-package+xml"))
                path = fullPath;
        }
    }
    if (reader.hasError())
        throw corrupt(QStringLiteral("The book's container.xml is damaged (%1).").arg(reader.errorString()));
    if (path.isEmpty())
        throw corrupt(QStringLiteral("The book's container.xml names no package document."));
    // The path is normalised because it becomes the base for the hrefs in the package document and
    // the name looked up in the archive.
    const auto normalised = EpubArchive::normalisePath(path);
    if (!normalised)
        throw corrupt(QStringLiteral("The book's package document lies outside the book."));
    return *normalised;
}

EpubPackage EpubPackage::parse(const QByteArray &packageXml, const QString &packagePath)
{
    EpubPackage package;
    package.packagePath = packagePath;
    QXmlStreamReader reader(packageXml);
    epubxml::prepare(reader);

    QString uniqueIdentifier;
    // These lists hold what cannot be decided during the pass: a meta that types a title or gives
    // a creator's role names its target by id and may stand anywhere in the document.
    QList<QPair<QString, QString>> titles;                 // (id, text)
    QHash<QString, QString> titleTypes;                     // id -> title-type
    QList<Creator> creators;
    QHash<QString, QString> roles;                          // creator id -> role
    QString coverMeta;
    QString ncxId;
    QList<QPair<QString, QString>> identifiers;            // (id, value)
    int topIndex = 0;
    bool sawPackage = false;
    bool sawSpine = false;

    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QStringView name = reader.name();
        const QXmlStreamAttributes attributes = reader.attributes();
        // The unique-identifier attribute is only the id of a dc:identifier; its text is picked up
        // when that element is read.
        if (name == u"package" && !sawPackage) {
            sawPackage = true;
            package.version = attributes.value(QLatin1String("version")).toString().trimmed();
            uniqueIdentifier = attributes.value(QLatin1String("unique-identifier")).toString();
            continue;
        }
        if (reader.namespaceUri() == dcNamespace) {
            const QString id = attributes.value(QLatin1String("id")).toString();
            // Identifiers are kept twice: raw for the font key, where the exact characters matter,
            // and simplified for the metadata.
            const QString raw = epubxml::readText(reader);
            const QString text = epubxml::simplified(raw);
            if (name == u"title") {
                titles.append({id, text});
            } else if (name == u"creator") {
                QString role = attributes.value(opfNamespace, QLatin1String("role")).toString();
                creators.append({id, text, role});
            } else if (name == u"publisher") {
                // For this and the similar fields below, the first value that is not empty stands
                // and later ones are ignored.
                if (package.metadata.getPublisher().isEmpty())
                    package.metadata.setPublisher(text);
            } else if (name == u"date") {
                if (package.metadata.getPublicationDate().isEmpty())
                    package.metadata.setPublicationDate(text);
            } else if (name == u"language") {
                if (package.metadata.getLanguage().isEmpty())
                    package.metadata.setLanguage(text);
            } else if (name == u"identifier") {
                identifiers.append({id, text});
                package.identifiers.append(raw);
                if (!id.isEmpty() && id == uniqueIdentifier && package.uniqueIdentifier.isEmpty())
                    package.uniqueIdentifier = raw;
            } else if (name == u"description") {
                if (package.metadata.getDescription().isEmpty())
                    package.metadata.setDescription(text);
            } else if (name == u"rights") {
                if (package.metadata.getRights().isEmpty())
                    package.metadata.setRights(text);
            }
            continue;
        }
        if (name == u"meta") {
            const QString refines = attributes.value(QLatin1String("refines")).toString();
            const QString property = attributes.value(QLatin1String("property")).toString();
            // A meta with a property has its value as text, the EPUB 3 form; one with a name has
            // it in the content attribute, the EPUB 2 form.
            if (!property.isEmpty()) {
                const QString value = epubxml::simplified(epubxml::readText(reader));
                // A refining meta describes another element, not the book, so it stays out of
                // package.meta. Of these only title types and roles are used.
                if (!refines.isEmpty()) {
                    // The leading # is removed so that the target compares equal to a plain id
                    // attribute.
                    const QString target = refines.startsWith(u'#') ? refines.mid(1) : refines;
                    if (property == u"title-type")
                        titleTypes.insert(target, value);
                    else if (property == u"role")
                        roles.insert(target, value);
                    continue;
                }
                package.meta.append({property, value});
                if (isAccessibilityProperty(property))
                    package.metadata.addAccessibilityMetadata(property, value);
                continue;
            }
            const QString metaName = attributes.value(QLatin1String("name")).toString();
            const QString content = attributes.value(QLatin1String("content")).toString().trimmed();
            if (!metaName.isEmpty()) {
                package.meta.append({metaName, content});
                // The value is settled after the pass, because the manifest it points into usually
                // follows the metadata.
                if (metaName == u"cover")
                    coverMeta = content;
                else if (isAccessibilityProperty(metaName))
                    package.metadata.addAccessibilityMetadata(metaName, content);
            }
            continue;
        }
        if (name == u"metadata" || name == u"manifest" || name == u"spine" || name == u"guide"
            || name == u"bindings" || name == u"collection") {
            if (reader.namespaceUri() == opfNamespace || reader.namespaceUri().isEmpty()) {
                // Counts the package's sections in order. CFI steps to elements are even numbers,
                // so with metadata, manifest and spine in that order the spine is third and its
                // step is 6.
                ++topIndex;
                if (name == u"spine") {
                    if (sawSpine)
                        throw corrupt(QStringLiteral("The book's package document has two spines."));
                    // A second spine is refused because the reading order and the spine's step
                    // would no longer be unambiguous.
                    sawSpine = true;
                    package.spineStep = topIndex * 2;
                    ncxId = attributes.value(QLatin1String("toc")).toString();
                    package.pageProgressionDirection = attributes.value(QLatin1String("page-progression-direction")).toString();
                }
            }
            continue;
        }
        if (name == u"item") {
            EpubManifestItem item;
            item.id = attributes.value(QLatin1String("id")).toString();
            item.mediaType = attributes.value(QLatin1String("media-type")).toString().trimmed();
            item.properties = attributes.value(QLatin1String("properties")).toString().split(u' ', Qt::SkipEmptyParts);
            item.fallback = attributes.value(QLatin1String("fallback")).toString();
            const auto href = EpubArchive::resolveHref(packagePath, attributes.value(QLatin1String("href")).toString());
            // Items outside the container (remote resources, or names that climb
            // out) are left out; a spine that needs one fails below.
            if (item.id.isEmpty() || !href || package.manifest.contains(item.id))
                continue;
            item.href = *href;
            package.manifest.insert(item.id, item);
            package.manifestOrder << item.id;
            package.m_idByPath.insert(item.href, item.id);
            continue;
        }
        if (name == u"itemref") {
            EpubSpineItem spineItem;
            spineItem.idref = attributes.value(QLatin1String("idref")).toString();
            spineItem.id = attributes.value(QLatin1String("id")).toString();
            // An item without the attribute is linear; only the exact value "no" takes it out of
            // the main reading order.
            spineItem.linear = attributes.value(QLatin1String("linear")) != u"no";
            spineItem.properties = attributes.value(QLatin1String("properties")).toString().split(u' ', Qt::SkipEmptyParts);
            package.spine.append(spineItem);
            continue;
        }
        if (name == u"reference") {
            const auto href = EpubArchive::resolveHref(packagePath, attributes.value(QLatin1String("href")).toString());
            if (!href)
                continue;
            const QString raw = attributes.value(QLatin1String("href")).toString();
            // The fragment is taken from the href as written and put back on the resolved path, so
            // code that needs the file alone has to cut it off again.
            const qsizetype hash = raw.indexOf(u'#');
            package.guide.append({attributes.value(QLatin1String("type")).toString(),
                                  hash >= 0 ? *href + raw.mid(hash) : *href,
                                  attributes.value(QLatin1String("title")).toString()});
            continue;
        }
    }
    if (reader.hasError())
        throw corrupt(QStringLiteral("The book's package document is damaged (%1).").arg(reader.errorString()));
    if (!sawPackage)
        throw corrupt(QStringLiteral("The book has no package document."));

    if (package.version.isEmpty())
        package.version = QStringLiteral("2.0");
    bool ok = false;
    package.majorVersion = package.version.section(u'.', 0, 0).toInt(&ok);
    if (!ok || package.majorVersion < 1)
        throw corrupt(QStringLiteral("The book's package document has an unknown version."));
    // Tested before the reading order, so a book in a newer format is reported as such and not as
    // damaged because its spine looks different.
    if (package.majorVersion > 3)
        throw BookOpenError(BookOpenError::Kind::appTooOld, QStringLiteral("EPUB %1").arg(package.version));

    if (!sawSpine || package.spine.isEmpty())
        throw corrupt(QStringLiteral("The book has no reading order."));
    // Once this loop is done, every idref of the spine has a manifest item; read() depends on
    // that.
    for (int i = 0; i < package.spine.size(); ++i) {
        const EpubManifestItem *item = package.item(package.spine[i].idref);
        if (!item)
            throw corrupt(QStringLiteral("The book's reading order names a missing item (%1).").arg(package.spine[i].idref));
        // A file listed more than once keeps its first index: for a spine of a, b, a the path of a
        // maps to 0.
        if (!package.m_spineIndexByPath.contains(item->href))
            package.m_spineIndexByPath.insert(item->href, i);
    }

    // Titles: the one typed "main", else the first; a "subtitle" typed one.
    for (const auto &[id, text] : std::as_const(titles)) {
        const QString type = titleTypes.value(id);
        if (type == u"main" && package.metadata.getTitle().isEmpty())
            package.metadata.setTitle(text);
        else if (type == u"subtitle" && package.metadata.getSubtitle().isEmpty())
            package.metadata.setSubtitle(text);
    }
    // Without a main title the first one is used, whatever its type.
    if (package.metadata.getTitle().isEmpty() && !titles.isEmpty())
        package.metadata.setTitle(titles.first().second);

    QStringList authors;
    for (const Creator &creator : std::as_const(creators)) {
        // The role on the creator element goes before the one from a refining meta.
        const QString role = creator.role.isEmpty() ? roles.value(creator.id) : creator.role;
        if ((role.isEmpty() || role == u"aut") && !creator.name.isEmpty())
            authors << creator.name;
    }
    // When no creator counts as an author, all named ones are listed, so a book with only editors
    // still shows names.
    if (authors.isEmpty()) {
        for (const Creator &creator : std::as_const(creators)) {
            if (!creator.name.isEmpty())
                authors << creator.name;
        }
    }
    package.metadata.setAuthors(authors);

    for (const auto &[id, value] : std::as_const(identifiers)) {
        if (id == uniqueIdentifier) {
            package.metadata.setIdentifier(value);
            break;
        }
    }
    if (package.metadata.getIdentifier().isEmpty() && !identifiers.isEmpty())
        package.metadata.setIdentifier(identifiers.first().second);
    // The font key needs some identifier even if the package names none as unique or names one
    // that does not exist, so the first in the document stands in.
    if (package.uniqueIdentifier.isEmpty() && !package.identifiers.isEmpty())
        package.uniqueIdentifier = package.identifiers.first();

    for (const auto &[property, value] : std::as_const(package.meta)) {
        // A value such as "2nd" does not convert, and the search goes on to the next edition
        // entry.
        if (property == u"schema:bookEdition" || property == u"edition") {
            const int edition = value.toInt(&ok);
            if (ok && edition > 0) {
                package.metadata.setEditionNumber(edition);
                break;
            }
        }
    }
    package.metadata.setKind(QStringLiteral("EPUB"));

    // Navigation documents.
    for (const QString &id : std::as_const(package.manifestOrder)) {
        // Going through manifestOrder makes the first match in the document win, independent of
        // how the manifest stores its items.
        const EpubManifestItem &item = package.manifest[id];
        if (package.navPath.isEmpty() && item.hasProperty(QStringLiteral("nav")))
            package.navPath = item.href;
        if (package.coverImagePath.isEmpty() && item.hasProperty(QStringLiteral("cover-image")))
            package.coverImagePath = item.href;
    }
    // The spine's toc attribute has the first say; the search by media type covers books where it
    // is absent or names no item.
    if (const EpubManifestItem *ncx = package.item(ncxId))
        package.ncxPath = ncx->href;
    if (package.ncxPath.isEmpty()) {
        for (const QString &id : std::as_const(package.manifestOrder)) {
            if (package.manifest[id].mediaType == u"application/x-dtbncx+xml") {
                package.ncxPath = package.manifest[id].href;
                break;
            }
        }
    }

    // Cover: the EPUB 3 property, else the EPUB 2 meta (an id, sometimes a path), else the guide.
    auto isImage = [](const EpubManifestItem *item) { return item && item->mediaType.startsWith(u"image/"); };
    if (package.coverImagePath.isEmpty() && !coverMeta.isEmpty()) {
        const EpubManifestItem *item = package.item(coverMeta);
        // The value is tried as an id first and then as an href relative to the package document.
        // It counts only if the item it leads to is an image.
        if (!item) {
            if (auto path = EpubArchive::resolveHref(packagePath, coverMeta))
                item = package.itemForPath(*path);
        }
        if (isImage(item))
            package.coverImagePath = item->href;
    }
    if (package.coverImagePath.isEmpty()) {
        for (const EpubLandmark &reference : std::as_const(package.guide)) {
            if (reference.type == u"cover") {
                // The guide's href may carry a fragment, while paths in the manifest have none. A
                // reference to a cover page in XHTML fails the image test and is passed over.
                const EpubManifestItem *item = package.itemForPath(reference.href.section(u'#', 0, 0));
                if (isImage(item))
                    package.coverImagePath = item->href;
            }
        }
    }
    return package;
}

EpubPackage EpubPackage::read(const EpubArchive &archive)
{
    // The documents that describe the book are parsed whole; none is larger than this.
    constexpr qint64 maxSize = 16LL * 1024 * 1024;
    const auto container = archive.tryRead(QStringLiteral("META-INF/container.xml"), maxSize);
    if (!container)
        throw corrupt(QStringLiteral("The book has no META-INF/container.xml."));
    const QString packagePath = parseContainer(*container);
    if (!archive.contains(packagePath))
        throw corrupt(QStringLiteral("The book's package document %1 is missing.").arg(packagePath));

    // Encrypted resources other than obfuscated fonts cannot be shown.
    QHash<QString, EpubObfuscation::Method> obfuscated;
    if (const auto encryption = archive.tryRead(QStringLiteral("META-INF/encryption.xml"), maxSize)) {
        QXmlStreamReader reader(*encryption);
        epubxml::prepare(reader);
        QString algorithm;
        while (!reader.atEnd()) {
            if (reader.readNext() != QXmlStreamReader::StartElement)
                continue;
            if (reader.name() == u"EncryptedData") {
                // Cleared for each entry, so that one without a method of its own cannot take over
                // the algorithm of the entry before.
                algorithm.clear();
            } else if (reader.name() == u"EncryptionMethod") {
                algorithm = reader.attributes().value(QLatin1String("Algorithm")).toString();
            } else if (reader.name() == u"CipherReference") {
                // An algorithm that is not recognised, or none at all, rejects the whole book
                // here, before the package document is read.
                const auto method = EpubObfuscation::methodFor(algorithm);
                if (!method)
                    throw BookOpenError(BookOpenError::Kind::other,
                                        QStringLiteral("The book is protected by encryption this application cannot read."));
                // References are relative to the container's root.
                const QString uri = reader.attributes().value(QLatin1String("URI")).toString();
                // The table is keyed by container path, the same form as the manifest's hrefs, so
                // reveal() can look a file up directly.
                if (const auto path = EpubArchive::resolveHref(QString(), uri))
                    obfuscated.insert(*path, *method);
            }
        }
    }

    EpubPackage package = parse(archive.read(packagePath, maxSize), packagePath);
    package.obfuscated = std::move(obfuscated);
    for (const EpubSpineItem &spineItem : std::as_const(package.spine)) {
        // Needs no test for nullptr, because parse() has refused any spine entry without a
        // manifest item.
        const EpubManifestItem *item = package.item(spineItem.idref);
        if (!archive.contains(item->href))
            throw corrupt(QStringLiteral("The book lacks the file %1.").arg(item->href));
    }
    return package;
}

QByteArray EpubPackage::reveal(const QString &path, QByteArray data) const
{
    const auto it = obfuscated.constFind(path);
    if (it == obfuscated.constEnd())
        return data;
    return EpubObfuscation::apply(std::move(data), *it,
                                  EpubObfuscation::key(*it, uniqueIdentifier, identifiers));
}

// The pointer leads into the manifest, so it holds only while the package lives and its manifest
// is not changed.
const EpubManifestItem *EpubPackage::item(const QString &id) const
{
    const auto it = manifest.constFind(id);
    return it == manifest.constEnd() ? nullptr : &it.value();
}

// Goes from path to id and from there to the item. When two items share a path, the one read last
// is found, since its insert replaced the earlier id.
const EpubManifestItem *EpubPackage::itemForPath(const QString &path) const
{
    const auto it = m_idByPath.constFind(path);
    return it == m_idByPath.constEnd() ? nullptr : item(it.value());
}

// Takes a path without fragment and gives -1 for a file outside the reading order.
int EpubPackage::spineIndexOf(const QString &path) const
{
    return m_spineIndexByPath.value(path, -1);
}

// Maps a repeated file to its first place in the spine: for a, b, a the index 2 gives 0, while 0
// and 1 give themselves. An index out of range gives -1.
int EpubPackage::firstReference(int index) const
{
    const QString path = spinePath(index);
    return path.isEmpty() ? -1 : spineIndexOf(path);
}

QString EpubPackage::spinePath(int index) const
{
    // An index out of range gives an empty path, which firstReference() turns into -1.
    if (index < 0 || index >= spine.size())
        return {};
    const EpubManifestItem *target = item(spine[index].idref);
    return target ? target->href : QString();
}

} // namespace tessellor
