/*
 * Turns the bytes of a feed into update items in one forward pass over the XML. parse walks rss
 * and channel and hands each item element to readItem, which collects the fields and returns
 * nothing if a required one is absent or malformed. Both share one reader, so each branch has to
 * consume its element up to the end tag before the loop goes on. Signatures are checked for size
 * alone here; SoftwareUpdater verifies them.
 */
#include "app/shell/updates/Appcast.h"

#include <QXmlStreamReader>

namespace pagemoor {

namespace Appcast {

namespace {

QString ours(const QXmlStreamReader &xml, const char *name)
{
    return xml.attributes().value(QLatin1String(namespaceUri), QLatin1String(name)).toString();
}

bool isOurs(const QXmlStreamReader &xml, const char *name)
{
    return xml.namespaceUri() == QLatin1String(namespaceUri) && xml.name() == QLatin1String(name);
}

// Requires an empty namespace, so a title from some other namespace does not overwrite the item's
// own.
bool isPlain(const QXmlStreamReader &xml, const char *name)
{
    return xml.namespaceUri().isEmpty() && xml.name() == QLatin1String(name);
}

std::optional<AppcastItem> readItem(QXmlStreamReader &xml)
{
    AppcastItem item;
    bool enclosure = false;
    while (xml.readNextStartElement()) {
        if (isPlain(xml, "title")) {
            item.title = xml.readElementText().trimmed();
        } else if (isPlain(xml, "pubDate")) {
            item.dateText = xml.readElementText().trimmed();
        } else if (isPlain(xml, "description")) {
            // readElementText raises a reader error on child elements, so markup in the notes has
            // to be escaped or in CDATA; otherwise parse gives up the whole feed.
            item.notes = xml.readElementText();
        } else if (isOurs(xml, "version")) {
            item.version = xml.readElementText().trimmed();
        } else if (isOurs(xml, "shortVersionString")) {
            item.displayVersion = xml.readElementText().trimmed();
        } else if (isPlain(xml, "enclosure")) {
            enclosure = true;
            item.url = QUrl(xml.attributes().value(QLatin1String("url")).toString(), QUrl::StrictMode);
            bool ok = false;
            item.length = xml.attributes().value(QLatin1String("length")).toLongLong(&ok);
            if (!ok)
                item.length = 0;
            item.sha256 = QByteArray::fromHex(ours(xml, "sha256").toLatin1());
            // A decoding error yields an empty array, which the size test below rejects; 64 bytes
            // take 88 base64 characters.
            item.signature = QByteArray::fromBase64(ours(xml, "signature").toLatin1(),
                                                    QByteArray::AbortOnBase64DecodingErrors);
            // The attribute is a fallback: a version element wins whether it comes before or after
            // the enclosure.
            if (item.version.isEmpty())
                item.version = ours(xml, "version").trimmed();
            xml.skipCurrentElement();
        } else {
            xml.skipCurrentElement();
        }
    }
    const QString scheme = item.url.scheme().toLower();
    if (!enclosure || item.version.isEmpty() || !item.url.isValid() || item.url.host().isEmpty()
        || (scheme != QLatin1String("https") && scheme != QLatin1String("http")) || item.length <= 0
        || item.sha256.size() != 32 || item.signature.size() != 64)
        return std::nullopt;
    return item;
}

} // namespace

std::optional<QList<AppcastItem>> parse(const QByteArray &xml, QString *error)
{
    QXmlStreamReader reader(xml);
    // A feed has no business declaring entities: nothing of a DTD is taken.
    reader.setEntityExpansionLimit(0);
    QList<AppcastItem> items;
    bool channel = false;
    if (!reader.readNextStartElement() || !isPlain(reader, "rss")) {
        if (error)
            *error = reader.hasError() ? reader.errorString() : QStringLiteral("not an RSS feed");
        return std::nullopt;
    }
    while (reader.readNextStartElement()) {
        if (!isPlain(reader, "channel")) {
            reader.skipCurrentElement();
            continue;
        }
        channel = true;
        while (reader.readNextStartElement()) {
            if (isPlain(reader, "item")) {
                if (auto item = readItem(reader))
                    items.append(*item);
            } else {
                reader.skipCurrentElement();
            }
        }
    }
    // readNextStartElement returns false at an end tag and on an error alike, so this test is what
    // tells a truncated feed from a complete one; items already read are then dropped. A channel
    // without usable items gives an empty list, not a failure.
    if (reader.hasError() || !channel) {
        if (error)
            *error = reader.hasError() ? reader.errorString() : QStringLiteral("the feed has no channel");
        return std::nullopt;
    }
    return items;
}

} // namespace Appcast

} // namespace pagemoor
