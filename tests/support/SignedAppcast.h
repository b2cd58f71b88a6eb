// Appcast feeds for the update tests, signed as a release is: an Ed25519 key
// pair of the test's own (libsodium), items whose signature covers the
// canonical text the application's documentation gives (the lines
// "pagemoor-update-1", version, display version, the file's address, its
// size, its SHA-256 in hex, the notes), and the feed's XML. Needs libsodium.
#pragma once

#include <QByteArray>
#include <QCryptographicHash>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <sodium.h>

namespace testsupport {

struct UpdateKeys
{
    QByteArray publicKey;
    QByteArray secretKey;

    static UpdateKeys make()
    {
        UpdateKeys keys;
        if (sodium_init() < 0)
            return keys;
        keys.publicKey.resize(crypto_sign_PUBLICKEYBYTES);
        keys.secretKey.resize(crypto_sign_SECRETKEYBYTES);
        crypto_sign_keypair(reinterpret_cast<unsigned char *>(keys.publicKey.data()),
                            reinterpret_cast<unsigned char *>(keys.secretKey.data()));
        return keys;
    }
    QString publicKeyText() const { return QString::fromLatin1(publicKey.toBase64()); }
};

struct FeedItem
{
    QString version;
    QString displayVersion;
    QUrl url;
    QByteArray file;
    QString notes;
    QString date = QStringLiteral("Wed, 30 Dec 2026 10:00:00 +0000");
    // What the feed says of the file (by default the file's own size and digest).
    qint64 length = -1;
    QByteArray sha256;
    QByteArray signature;

    qint64 statedLength() const { return length >= 0 ? length : file.size(); }
    QByteArray statedSha256() const
    {
        return sha256.isEmpty() ? QCryptographicHash::hash(file, QCryptographicHash::Sha256) : sha256;
    }
    QByteArray canonicalText() const
    {
        return QStringList { QStringLiteral("pagemoor-update-1"), version, displayVersion,
                             url.toString(QUrl::FullyEncoded), QString::number(statedLength()),
                             QString::fromLatin1(statedSha256().toHex()), notes }
            .join(QLatin1Char('\n'))
            .toUtf8();
    }
    // Signs the item's text with `keys`.
    FeedItem &signWith(const UpdateKeys &keys)
    {
        const QByteArray text = canonicalText();
        signature.resize(crypto_sign_BYTES);
        crypto_sign_detached(reinterpret_cast<unsigned char *>(signature.data()), nullptr,
                             reinterpret_cast<const unsigned char *>(text.constData()), quint64(text.size()),
                             reinterpret_cast<const unsigned char *>(keys.secretKey.constData()));
        return *this;
    }
};

inline QByteArray appcastXml(const QList<FeedItem> &items)
{
    QByteArray xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                     "<rss version=\"2.0\" xmlns:pagemoor=\"https://pagemoor.org/xml-namespaces/appcast\">\n"
                     "<channel><title>Pagemoor</title>\n";
    for (const FeedItem &item : items) {
        xml += "<item><title>Version " + item.displayVersion.toHtmlEscaped().toUtf8() + "</title>";
        xml += "<pubDate>" + item.date.toUtf8() + "</pubDate>";
        xml += "<description>" + item.notes.toHtmlEscaped().toUtf8() + "</description>";
        xml += "<pagemoor:version>" + item.version.toUtf8() + "</pagemoor:version>";
        xml += "<pagemoor:shortVersionString>" + item.displayVersion.toUtf8() + "</pagemoor:shortVersionString>";
        xml += "<enclosure url=\"" + item.url.toString(QUrl::FullyEncoded).toHtmlEscaped().toUtf8() + "\" length=\""
            + QByteArray::number(item.statedLength()) + "\" type=\"application/octet-stream\" pagemoor:sha256=\""
            + item.statedSha256().toHex() + "\" pagemoor:signature=\"" + item.signature.toBase64() + "\"/>";
        xml += "</item>\n";
    }
    return xml + "</channel></rss>\n";
}

} // namespace testsupport
