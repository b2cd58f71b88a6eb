#include "tessellor/books/EpubFileCheck.h"

#include "tessellor/books/EpubArchive.h"

#include <QFile>
#include <QFileInfo>
#include <QtEndian>

namespace tessellor::EpubFileCheck {

namespace {

const QByteArray type("application/epub+zip");

// As the container's rule has it: the first entry, stored, exactly the type.
bool startsAsTheRuleSays(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    static const QByteArray name("mimetype");
    const QByteArray head = file.read(30 + name.size() + 64);
    if (head.size() < 30 || !head.startsWith(QByteArray("PK\x03\x04", 4)))
        return false;
    const auto u16 = [&](int at) { return qFromLittleEndian<quint16>(head.constData() + at); };
    const auto u32 = [&](int at) { return qFromLittleEndian<quint32>(head.constData() + at); };
    const quint16 method = u16(8);
    const quint32 compressedSize = u32(18);
    const quint16 nameLength = u16(26);
    const quint16 extraLength = u16(28);
    if (method != 0 || nameLength != name.size() || compressedSize != quint32(type.size()))
        return false;
    if (head.mid(30, nameLength) != name)
        return false;
    const qint64 dataStart = 30 + nameLength + extraLength;
    if (!file.seek(dataStart))
        return false;
    return file.read(type.size()) == type;
}

} // namespace

bool isEpubFile(const QString &path)
{
    const QFileInfo info(path);
    if (info.isSymLink() || !info.isFile())
        return false;
    if (startsAsTheRuleSays(path))
        return true;
    // Published books do not all follow the rule: a mimetype entry after
    // others, compressed or ending in a line break still names an EPUB.
    try {
        const EpubArchive archive = EpubArchive::open(path);
        const auto named = archive.tryRead(QStringLiteral("mimetype"));
        return named && named->trimmed() == type;
    } catch (const std::exception &) {
        return false;
    }
}

} // namespace tessellor::EpubFileCheck
