#include "tessellor/books/EpubObfuscation.h"

#include <QCryptographicHash>
#include <QUuid>

namespace tessellor {

std::optional<EpubObfuscation::Method> EpubObfuscation::methodFor(QStringView algorithm)
{
    const QStringView trimmed = algorithm.trimmed();
    if (trimmed == u"http://www.idpf.org/2008/embedding")
        return Method::idpf;
    if (trimmed == u"http://ns.adobe.com/pdf/enc#RC")
        return Method::adobe;
    return std::nullopt;
}

namespace {

// The UUID an identifier carries: "urn:uuid:…", or a bare UUID.
std::optional<QUuid> uuidOf(const QString &identifier)
{
    // Prefix, hyphens and colons are dropped first, so a UUID written without hyphens is accepted
    // too. The 32 digits left are then regrouped as 8-4-4-4-12, the form QUuid reads.
    QString text = identifier.trimmed();
    if (text.startsWith(u"urn:uuid:", Qt::CaseInsensitive))
        text = text.mid(9);
    else if (text.startsWith(u"uuid:", Qt::CaseInsensitive))
        text = text.mid(5);
    text.remove(u'-').remove(u':');
    if (text.size() != 32)
        return std::nullopt;
    for (const QChar c : std::as_const(text)) {
        if (!c.isDigit() && !(c.toLower() >= u'a' && c.toLower() <= u'f'))
            return std::nullopt;
    }
    const QUuid uuid = QUuid::fromString(QStringLiteral("%1-%2-%3-%4-%5")
                                             .arg(text.mid(0, 8), text.mid(8, 4), text.mid(12, 4),
                                                  text.mid(16, 4), text.mid(20, 12)));
    if (uuid.isNull())
        return std::nullopt;
    return uuid;
}

} // namespace

QByteArray EpubObfuscation::key(Method method, const QString &uniqueIdentifier,
                                const QStringList &identifiers)
{
    if (method == Method::idpf) {
        // White space is U+0020, U+0009, U+000D and U+000A.
        QString id = uniqueIdentifier;
        id.remove(u' ').remove(u'\t').remove(u'\r').remove(u'\n');
        if (id.isEmpty())
            return {};
        // Hashing the UTF-8 bytes gives a key of 20 bytes, against 16 for a UUID.
        return QCryptographicHash::hash(id.toUtf8(), QCryptographicHash::Sha1);
    }
    // The unique identifier when it is a UUID, else the first identifier that is.
    if (auto uuid = uuidOf(uniqueIdentifier))
        return uuid->toRfc4122();
    for (const QString &identifier : identifiers) {
        if (auto uuid = uuidOf(identifier))
            return uuid->toRfc4122();
    }
    return {};
}

QByteArray EpubObfuscation::apply(QByteArray data, Method method, const QByteArray &key)
{
    // Without this return the index below would be taken modulo zero.
    if (key.isEmpty())
        return data;
    // A shorter file is changed to its end: one of 300 bytes has all 300 XORed.
    const qsizetype length = std::min<qsizetype>(data.size(), method == Method::idpf ? 1040 : 1024);
    // data() detaches the array, so other copies of it keep their bytes.
    char *bytes = data.data();
    for (qsizetype i = 0; i < length; ++i)
        bytes[i] = char(bytes[i] ^ key[i % key.size()]);
    return data;
}

} // namespace tessellor
