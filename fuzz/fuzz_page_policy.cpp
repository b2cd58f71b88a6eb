// A book's documents made ready for the page: whatever the bytes, the
// security policy that keeps the book's scripts from running comes before
// anything of the document. The first byte picks the media type and whether
// the document has math; the rest is the document.
#include "tessellor/bookview/BookSchemeHandler.h"

#include <QXmlStreamReader>

#include <cstdlib>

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
    else
        checkXml(out);
    return 0;
}
