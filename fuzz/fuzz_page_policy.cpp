// A book's documents made ready for the page: whatever the bytes, the
// security policy that keeps the book's scripts from running comes before
// anything of the document. The first byte picks the media type and whether
// the document has math; the rest is the document.
//
// Every document served is read twice: by Qt's XML reader, the one the
// policy places itself with, and by libxml2, a parser of its own lineage
// (the family the engine's XML parser comes from), which expands the
// document's own entities and stops at its first fatal fault as the engine
// does. A document the two read apart shows here.
#include "tessellor/bookview/BookSchemeHandler.h"

#include <QXmlStreamReader>

#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/SAX2.h>

#include <cstdlib>
#include <cstring>

namespace {

bool isOurs(const QXmlStreamReader &reader)
{
    return reader.attributes().hasAttribute(QLatin1String("data-pagemoor-added"));
}

// In a document the XML parser reads: the first element inside the root is
// a head, and the first inside that head is the policy (both may be ours).
void checkXml(const QByteArray &out)
{
    QXmlStreamReader reader(out);
    int depth = 0;
    int seen = 0; // elements below the root so far
    while (!reader.atEnd() && seen < 2) {
        const auto token = reader.readNext();
        if (token == QXmlStreamReader::StartElement) {
            if (++depth == 1)
                continue;
            ++seen;
            if (seen == 1 && reader.name() != u"head")
                std::abort();
            if (seen == 2
                && (reader.name() != u"meta" || !isOurs(reader)
                    || !reader.attributes().value(QLatin1String("content")).startsWith(u"script-src")))
                std::abort();
        } else if (token == QXmlStreamReader::EndElement) {
            // Nothing of the document closes the head before the policy.
            if (--depth <= 1 && seen < 2 && seen > 0)
                std::abort();
        }
    }
}

// The second reading, through libxml2's SAX events (its tree builder runs
// beneath them, so the document's own entities are known and expanded). Up
// to where libxml2 stops, the root's first element is an XHTML head whose
// first element is the policy, and no style sheet instruction stands
// before the root (the engine applies a transform only from there; one
// after the root, which the first reader may never reach when it stops at
// a fault, is no rewrite). A fault before the policy is fine when nothing
// of the document came before it: the engine then shows nothing of it
// either.
struct SecondReading {
    int depth = 0;
    int seen = 0; // elements below the root so far
    bool rootSeen = false;
};

constexpr auto xhtml = "http://www.w3.org/1999/xhtml";

bool same(const xmlChar *a, const char *b)
{
    return a && std::strcmp(reinterpret_cast<const char *>(a), b) == 0;
}

// libxml2 gives each attribute as five pointers: name, prefix, namespace, value, value's end.
const xmlChar *const *attribute(int count, const xmlChar **attributes, const char *name)
{
    for (int i = 0; i < count; ++i) {
        const xmlChar **one = attributes + 5 * i;
        if (same(one[0], name) && !one[2])
            return one;
    }
    return nullptr;
}

bool valueStartsWith(const xmlChar *const *one, const char *text)
{
    const auto length = std::size_t(one[4] - one[3]);
    return length >= std::strlen(text) && std::memcmp(one[3], text, std::strlen(text)) == 0;
}

bool valueIs(const xmlChar *const *one, const char *text)
{
    return std::size_t(one[4] - one[3]) == std::strlen(text) && valueStartsWith(one, text);
}

SecondReading &readingOf(void *context)
{
    return *static_cast<SecondReading *>(static_cast<xmlParserCtxtPtr>(context)->_private);
}

void startElement(void *context, const xmlChar *name, const xmlChar *prefix, const xmlChar *uri, int namespaces,
                  const xmlChar **namespaceList, int count, int defaulted, const xmlChar **attributes)
{
    xmlSAX2StartElementNs(context, name, prefix, uri, namespaces, namespaceList, count, defaulted, attributes);
    SecondReading &reading = readingOf(context);
    reading.rootSeen = true;
    if (++reading.depth == 1 || reading.seen >= 2)
        return;
    ++reading.seen;
    if (reading.seen == 1 && !(same(name, "head") && same(uri, xhtml)))
        std::abort();
    if (reading.seen == 2) {
        const xmlChar *const *ours = attribute(count, attributes, "data-pagemoor-added");
        const xmlChar *const *kind = attribute(count, attributes, "http-equiv");
        const xmlChar *const *content = attribute(count, attributes, "content");
        if (!same(name, "meta") || !same(uri, xhtml) || reading.depth != 3 || !ours || !kind
            || !valueIs(kind, "Content-Security-Policy") || !content || !valueStartsWith(content, "script-src"))
            std::abort();
    }
}

void endElement(void *context, const xmlChar *name, const xmlChar *prefix, const xmlChar *uri)
{
    xmlSAX2EndElementNs(context, name, prefix, uri);
    SecondReading &reading = readingOf(context);
    if (--reading.depth <= 1 && reading.seen > 0 && reading.seen < 2)
        std::abort();
}

void instruction(void *context, const xmlChar *target, const xmlChar *data)
{
    xmlSAX2ProcessingInstruction(context, target, data);
    const auto *parser = static_cast<xmlParserCtxtPtr>(context);
    if (!readingOf(context).rootSeen && parser->inSubset == 0
        && xmlStrcasecmp(target, reinterpret_cast<const xmlChar *>("xml-stylesheet")) == 0)
        std::abort();
}

// The engine reads no file a document names, and neither does this reading.
xmlParserInputPtr noExternalFile(const char *, const char *, xmlParserCtxtPtr)
{
    return nullptr;
}

void checkXmlAgain(const QByteArray &out)
{
    static const bool once = (xmlSetExternalEntityLoader(noExternalFile), true);
    (void)once;
    xmlParserCtxtPtr parser = xmlCreateMemoryParserCtxt(out.constData(), int(out.size()));
    if (!parser)
        return;
    SecondReading reading;
    parser->_private = &reading;
    xmlSAXVersion(parser->sax, 2);
    parser->sax->startElementNs = startElement;
    parser->sax->endElementNs = endElement;
    parser->sax->processingInstruction = instruction;
    xmlCtxtUseOptions(parser, XML_PARSE_NOENT | XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    xmlParseDocument(parser);
    if (parser->myDoc)
        xmlFreeDoc(parser->myDoc);
    xmlFreeParserCtxt(parser);
}

// In a document the HTML parser reads: nothing but a doctype comes before the policy.
void checkHtml(const QByteArray &out)
{
    qsizetype at = out.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    while (at < out.size() && QByteArrayView(" \t\n\r\f").contains(out.at(at)))
        ++at;
    if (out.mid(at, 9).toLower() == "<!doctype")
        at = out.indexOf('>', at) + 1;
    if (!out.mid(at).startsWith("<meta xmlns=\"http://www.w3.org/1999/xhtml\" data-pagemoor-added=\"\" "
                                 "http-equiv=\"Content-Security-Policy\""))
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    static const char *const types[] = { "application/xhtml+xml", "text/html", "image/svg+xml", "application/xml" };
    const QString type = QString::fromLatin1(types[data[0] % 4]);
    const bool math = data[0] & 4;
    const QByteArray document = QByteArray::fromRawData(reinterpret_cast<const char *>(data) + 1, qsizetype(size) - 1);
    const QByteArray out = tessellor::BookSchemeHandler::withPolicy(document, type, math);
    if (type == u"text/html")
        checkHtml(out);
    else {
        checkXml(out);
        checkXmlAgain(out);
    }
    return 0;
}
