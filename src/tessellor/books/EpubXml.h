// Small helpers over QXmlStreamReader shared by the EPUB parsers.
#pragma once

#include <QString>
#include <QXmlStreamReader>

namespace tessellor::epubxml {

// A reader that refuses to resolve anything from outside the document.
void prepare(QXmlStreamReader &reader);
// The text content of the current element (entering it), children included,
// entity references left out; leaves the reader on the element's end.
QString readText(QXmlStreamReader &reader);
// Collapses runs of white space into one space and trims.
QString simplified(const QString &text);
// Whether a space-separated attribute value (epub:type, properties) holds the token.
bool hasToken(const QString &list, const QString &token);

} // namespace tessellor::epubxml
