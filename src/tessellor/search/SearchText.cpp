#include "tessellor/search/SearchText.h"

#include <QHash>

namespace tessellor {

namespace {

bool isSpace(char32_t cp)
{
    return cp == u' ' || cp == u'\t' || cp == u'\n' || cp == u'\r' || cp == u'\f' || (cp >= 0x80 && QChar::isSpace(cp));
}

// The marks a reader leaves out when typing: accents of the Latin, Greek and
// Cyrillic alphabets, the Arabic vowel marks and Quranic signs, the Hebrew
// points and cantillation. Marks that make another letter or sound (Indic
// vowel signs, the kana voicing marks) stay.
bool isOptionalMark(char32_t cp)
{
    return (cp >= 0x0300 && cp <= 0x036F) || (cp >= 0x1AB0 && cp <= 0x1AFF) || (cp >= 0x1DC0 && cp <= 0x1DFF)
        || (cp >= 0x20D0 && cp <= 0x20FF) || (cp >= 0xFE20 && cp <= 0xFE2F)
        || (cp >= 0x0591 && cp <= 0x05C7 && QChar::category(cp) != QChar::Punctuation_Other
            && cp != 0x05BE && cp != 0x05C0 && cp != 0x05C3 && cp != 0x05C6)
        || (cp >= 0x0610 && cp <= 0x061A) || (cp >= 0x064B && cp <= 0x065F) || cp == 0x0670
        || (cp >= 0x06D6 && cp <= 0x06ED && QChar::category(cp) == QChar::Mark_NonSpacing)
        || (cp >= 0x08D3 && cp <= 0x08FF);
}

bool isDropped(char32_t cp)
{
    if (cp == 0x0640)   // Arabic tatweel: stretches a word, means nothing
        return true;
    return isOptionalMark(cp) || QChar::category(cp) == QChar::Other_Format;
}

// What one character folds to; the same for every occurrence, so kept.
const QString &foldedCharacter(char32_t cp)
{
    thread_local QHash<char32_t, QString> cache;
    auto found = cache.constFind(cp);
    if (found != cache.constEnd())
        return *found;
    const QString decomposed = QString::fromUcs4(&cp, 1).normalized(QString::NormalizationForm_KD);
    QString kept;
    for (const char32_t part : decomposed.toUcs4()) {
        if (!isDropped(part))
            kept.append(QString::fromUcs4(&part, 1));
    }
    // Folding the case can give letters that decompose again (a capital
    // with a mark folds to a small letter with it).
    QString folded;
    // Qt folds one letter to one letter; the sharp s folds to two.
    QString caseFolded = kept.toCaseFolded();
    caseFolded.replace(QChar(0x00DF), QStringLiteral("ss")).replace(QChar(0x1E9E), QStringLiteral("ss"));
    const QString again = caseFolded.normalized(QString::NormalizationForm_KD);
    for (const char32_t part : again.toUcs4()) {
        if (!isDropped(part))
            folded.append(QString::fromUcs4(&part, 1));
    }
    return *cache.insert(cp, folded);
}

} // namespace

SearchText::Folded SearchText::fold(QStringView text)
{
    Folded out;
    const qsizetype size = text.size();
    // Written in place, one unit and its source at a time; grown only when
    // characters fold to more units than the text has (a ligature, the sharp s).
    qsizetype capacity = size;
    out.text.resize(capacity);
    out.sources.resize(capacity + 1);
    QChar *units = out.text.data();
    qsizetype *sources = out.sources.data();
    qsizetype length = 0;
    const auto put = [&](QChar unit, qsizetype source) {
        if (length == capacity) {
            capacity = 2 * capacity + 8;
            out.text.resize(capacity);
            out.sources.resize(capacity + 1);
            units = out.text.data();
            sources = out.sources.data();
        }
        units[length] = unit;
        sources[length] = source;
        ++length;
    };
    qsizetype pendingSpace = -1;   // where the white space before the next character began
    qsizetype lastEnd = 0;         // the source's end of what was kept, marks after it included
    for (qsizetype at = 0; at < size;) {
        const qsizetype start = at;
        char32_t cp = text[at].unicode();
        if (QChar::isHighSurrogate(cp) && at + 1 < size && text[at + 1].isLowSurrogate()) {
            cp = QChar::surrogateToUcs4(text[at], text[at + 1]);
            at += 2;
        } else {
            ++at;
        }
        if (isSpace(cp)) {
            if (pendingSpace < 0)
                pendingSpace = start;
            continue;
        }
        if (cp < 0x80) {
            if (pendingSpace >= 0 && length > 0)
                put(u' ', pendingSpace);
            pendingSpace = -1;
            put(QChar(char16_t(cp >= u'A' && cp <= u'Z' ? cp + 32 : cp)), start);
            lastEnd = at;
            continue;
        }
        const QString &folded = foldedCharacter(cp);
        if (folded.isEmpty()) {
            // A mark or format character: part of the character before it.
            if (pendingSpace < 0 && length > 0)
                lastEnd = at;
            continue;
        }
        if (pendingSpace >= 0 && length > 0)
            put(u' ', pendingSpace);
        pendingSpace = -1;
        for (const QChar unit : folded)
            put(unit, start);
        lastEnd = at;
    }
    out.text.truncate(length);
    sources[length] = lastEnd;
    out.sources.resize(length + 1);
    return out;
}

QString SearchText::foldedText(QStringView text)
{
    return fold(text).text;
}

QList<std::pair<qsizetype, qsizetype>> SearchText::findAll(const Folded &folded, const QString &needle)
{
    QList<std::pair<qsizetype, qsizetype>> out;
    if (needle.isEmpty())
        return out;
    for (qsizetype at = folded.text.indexOf(needle); at >= 0; at = folded.text.indexOf(needle, at + needle.size())) {
        const qsizetype begin = folded.sources[at];
        const qsizetype end = folded.sources[at + needle.size()];
        out.append({ begin, end - begin });
    }
    return out;
}

} // namespace tessellor
