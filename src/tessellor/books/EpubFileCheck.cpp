#include "tessellor/books/EpubFileCheck.h"

#include <QFile>
#include <QFileInfo>
#include <QtEndian>

namespace tessellor::EpubFileCheck {

bool isEpubFile(const QString &path)
{
    const QFileInfo info(path);
    if (info.isSymLink() || !info.isFile())
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    static const QByteArray name("mimetype");
    static const QByteArray type("application/epub+zip");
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

} // namespace tessellor::EpubFileCheck
