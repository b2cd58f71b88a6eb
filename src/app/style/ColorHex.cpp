#include "app/style/ColorHex.h"

#include <algorithm>

namespace pagemoor {

namespace {

// Reads hex digits from the start (an optional 0x/0X prefix included) until
// the first other character; no digits give 0.
quint64 scanHex(const QString &text)
{
    qsizetype i = 0;
    if (text.size() > 2 && text[0] == u'0' && (text[1] == u'x' || text[1] == u'X')
        && QString("0123456789abcdefABCDEF").contains(text[2]))
        i = 2;
    quint64 value = 0;
    for (; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        int digit = -1;
        if (c >= u'0' && c <= u'9')
            digit = c - u'0';
        else if (c >= u'a' && c <= u'f')
            digit = c - u'a' + 10;
        else if (c >= u'A' && c <= u'F')
            digit = c - u'A' + 10;
        if (digit < 0)
            break;
        value = (value << 4) | quint64(digit);
    }
    return value;
}

} // namespace

QColor colorFromHex(const QString &hex)
{
    // Trimmed and counted by code point, as a person reads characters.
    QList<uint> chars = hex.toUcs4();
    qsizetype begin = 0;
    qsizetype end = chars.size();
    while (begin < end && !QChar::isLetterOrNumber(char32_t(chars[begin])))
        ++begin;
    while (end > begin && !QChar::isLetterOrNumber(char32_t(chars[end - 1])))
        --end;
    const qsizetype length = end - begin;
    const QString trimmed = QString::fromUcs4(reinterpret_cast<const char32_t *>(chars.constData()) + begin, length);
    const quint64 v = scanHex(trimmed);

    int r = 0, g = 0, b = 0, a = 255;
    switch (length) {
    case 3:
        r = int((v >> 8) * 17);
        g = int(((v >> 4) & 0xF) * 17);
        b = int((v & 0xF) * 17);
        break;
    case 6:
        r = int(v >> 16);
        g = int((v >> 8) & 0xFF);
        b = int(v & 0xFF);
        break;
    case 8:
        a = int(v >> 24);
        r = int((v >> 16) & 0xFF);
        g = int((v >> 8) & 0xFF);
        b = int(v & 0xFF);
        break;
    default:
        return QColor(Qt::transparent);
    }
    // A 3-character string can scan to more than 0xFFF ("0x1" prefix cases);
    // keep the components in range as the platform's colour would.
    auto clamp = [](int c) { return std::clamp(c, 0, 255); };
    return QColor(clamp(r), clamp(g), clamp(b), clamp(a));
}

QString hexString(const QColor &color)
{
    const QColor c = color.toRgb();
    if (c.alpha() == 255)
        return c.name(QColor::HexRgb).toUpper();
    return c.name(QColor::HexArgb).toUpper();
}

} // namespace pagemoor
