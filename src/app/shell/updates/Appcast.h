#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUrl>

#include <optional>

namespace pagemoor {

// One update offered by an appcast feed: an RSS item whose enclosure is the
// application's new executable, with the version, its size, its SHA-256 and
// an Ed25519 signature over all of them (UpdateSignature), in elements and
// attributes of the namespace `Appcast::namespaceUri`.
struct AppcastItem
{
    QString title;
    QString version;
    QString displayVersion;
    QString dateText;
    QString notes;
    QUrl url;
    qint64 length = 0;
    QByteArray sha256;    // 32 bytes
    QByteArray signature; // 64 bytes

    // The version people read (the display version, else the version).
    QString shownVersion() const { return displayVersion.isEmpty() ? version : displayVersion; }
    friend bool operator==(const AppcastItem &, const AppcastItem &) = default;
};

namespace Appcast {

inline constexpr const char *namespaceUri = "https://pagemoor.org/xml-namespaces/appcast";
// The largest feed read, in bytes.
inline constexpr qint64 maxFeedBytes = 1 << 20;

// The items of a feed, in its order; an item without a version or a usable
// enclosure (a web address, a size, a SHA-256 of 32 bytes, a signature of
// 64) is left out. None when the text is not a feed (not XML, or no RSS
// channel).
std::optional<QList<AppcastItem>> parse(const QByteArray &xml, QString *error = nullptr);

} // namespace Appcast

} // namespace pagemoor
