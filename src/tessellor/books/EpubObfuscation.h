// Fonts a publisher obfuscated so that they are not lifted out of the book
// whole: the first bytes of the file are XORed with a key made from the
// package's identifier. META-INF/encryption.xml lists the files and the
// method; only those files are revealed, each by its own method.
//
//   idpf:  key = SHA-1 of the unique identifier with all white space removed;
//          the first 1040 bytes are XORed with it, repeated.
//   adobe: key = the 16 bytes of the identifier's UUID; the first 1024 bytes
//          are XORed with it, repeated.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

namespace tessellor {

class EpubObfuscation
{
public:
    enum class Method { idpf, adobe };

    // The method an encryption.xml Algorithm names, or none for real
    // encryption (which cannot be undone without the book's licence).
    static std::optional<Method> methodFor(QStringView algorithm);

    // The key of a method for a package: `uniqueIdentifier` is the text of the
    // identifier the package names as unique; `identifiers` are all of its
    // identifiers, for the older method's UUID. Empty when none can be made.
    static QByteArray key(Method method, const QString &uniqueIdentifier,
                          const QStringList &identifiers = {});

    // XORs the method's leading bytes of `data` with `key`; the same call
    // obfuscates and reveals. Data is returned as it is when the key is empty.
    static QByteArray apply(QByteArray data, Method method, const QByteArray &key);
};

} // namespace tessellor
