// Text folded for searching: case folded, compatibility-decomposed, without
// the marks readers leave out (accents, Arabic and Hebrew vowel marks; marks
// that make another letter, such as Indic vowel signs, stay), format characters
// (joiners, bidi marks, soft hyphens) or the Arabic tatweel, and with each run
// of white space as one space. A search without marks finds text with them:
//
//   auto folded = SearchText::fold(u"Kitābu كِتَابٌ");
//   folded.text                 // "kitabu كتاب"
//   folded.sourceOffset(3)      // where folded character 3 came from
#pragma once

#include <QList>
#include <QString>
#include <QStringView>

namespace tessellor {

class SearchText
{
public:
    struct Folded
    {
        QString text;
        // For each UTF-16 unit of `text`, the offset in the source of the
        // character it came from; one extra entry holds the source's length.
        QList<qsizetype> sources;

        qsizetype sourceOffset(qsizetype folded) const { return sources.value(folded, sources.isEmpty() ? 0 : sources.last()); }
    };

    // White space at either end is dropped.
    static Folded fold(QStringView text);
    // The folded text alone (for queries and the index).
    static QString foldedText(QStringView text);
    // Every place `needle` (folded already) occurs in `folded.text`, as
    // source ranges (offset, length). Occurrences do not overlap.
    static QList<std::pair<qsizetype, qsizetype>> findAll(const Folded &folded, const QString &needle);
};

} // namespace tessellor
