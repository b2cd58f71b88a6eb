// Content documents that are not well-formed XML, made well-formed the way
// the HTML parser reads them. The book view shows such a document as HTML;
// what reads a section's text and places as XML (the search index, the
// figures, the places of the book's own targets) reads the repaired
// document, so that it finds what the page shows, where the page shows it.
//
//   auto scan = EpubContentScan::scan(bytes, true);
//   if (!scan.wellFormed)
//       if (const auto repaired = xhtml::repaired(bytes))
//           scan = EpubContentScan::scan(*repaired, true);
#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace tessellor::xhtml {

// The text of an XML document in the encoding its byte order mark or its
// declaration names, UTF-8 without either; none for UTF-32 or an encoding
// this build does not know.
std::optional<QString> decodedXml(const QByteArray &bytes);

// The document as well-formed XML (UTF-8), with the tree the HTML parser
// builds for the usual faults of real books:
// - a "<" that starts no tag (a lone less-than) is text, and a start tag
//   whose name is none an element can have in XML (an address in angle
//   brackets) is left out: the page shows neither as text;
// - void elements (br, img, hr, ...) end where they start; an end tag that
//   closes nothing open is left out, one that closes an element further up
//   ends the elements inside it; a paragraph or list item ends where the
//   HTML parser ends it (a block, a next item);
// - an entity the document does not declare is the HTML entity's character
//   (the common ones) or its text, a lone "&" is text;
// - attribute values without quotes or without a value get quotes, repeated
//   attributes and names of undeclared prefixes are left out;
// - scripts and style sheets are text; characters XML does not allow are
//   spaces; what comes after the root element's end stays inside it.
QByteArray wellFormed(const QString &document);

// Both, for a document's bytes; none when they cannot be decoded.
std::optional<QByteArray> repaired(const QByteArray &bytes);

} // namespace tessellor::xhtml
