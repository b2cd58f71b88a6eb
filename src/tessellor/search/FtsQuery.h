#pragma once

#include <QString>

namespace tessellor {

// What a person types, made into a full-text query for SQLite's FTS5: each
// word becomes one quoted phrase (an inner double quote doubled), so no
// character of the text can act as query syntax (NEAR, AND, column filters,
// parentheses, carets, stars). The query is always bound as a parameter.
namespace FtsQuery {

// The phrases of `text`, every word a prefix phrase (`"word"*`), so that a
// word still being typed finds the words it begins; empty for a text
// without words.
QString prefixPhrases(const QString &text);
// The phrases of `text`, each word matched whole.
QString wholePhrases(const QString &text);
// One quoted phrase for `word` (its double quotes doubled).
QString quoted(const QString &word);

} // namespace FtsQuery

} // namespace tessellor
