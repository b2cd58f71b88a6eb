#pragma once

#include "app/shell/updates/Appcast.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace pagemoor {

// The Ed25519 signatures of updates (libsodium). An appcast item is signed
// over its canonical text: the lines "pagemoor-update-1", the version, the
// display version, the enclosure's address, its size in bytes, its SHA-256
// in lower-case hex and the release notes, joined by line feeds, in UTF-8.
// So the version offered, the file downloaded and the notes shown are the
// ones the brand's key signed; a file whose size or SHA-256 differs from its
// signed item is never used.
namespace UpdateSignature {

inline constexpr int publicKeyBytes = 32;
inline constexpr int signatureBytes = 64;

// The key of a brand's configuration (base64 of 32 bytes); none for
// anything else.
std::optional<QByteArray> publicKeyFromText(const QString &text);

QByteArray signedText(const AppcastItem &item);

// Whether the item's signature is the key's signature of its canonical text.
bool verify(const AppcastItem &item, const QByteArray &publicKey);

} // namespace UpdateSignature

} // namespace pagemoor
