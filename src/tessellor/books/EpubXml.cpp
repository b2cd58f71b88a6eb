/*
 * Stateless helpers over a reader the caller owns: prepare sets it up before parsing, the others
 * extract and test text.
 */
#include "tessellor/books/EpubXml.h"

namespace tessellor::epubxml {

void prepare(QXmlStreamReader &reader)
{
    reader.setNamespaceProcessing(true);
    reader.setEntityResolver(nullptr);
    reader.setEntityExpansionLimit(4096);
}

QString readText(QXmlStreamReader &reader)
{
    QString text;
    // The caller's start element counts as 1, so x, a child holding y, then z takes depth through
    // 2, 1, 0 and gives xyz. A parse error ends the loop with the text so far.
    int depth = 1;
    while (depth > 0 && !reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement:
            ++depth;
            break;
        case QXmlStreamReader::EndElement:
            --depth;
            break;
        case QXmlStreamReader::Characters:
            text += reader.text();
            break;
        default:
            break;
        }
    }
    return text;
}

QString simplified(const QString &text)
{
    return text.simplified();
}

bool hasToken(const QString &list, const QString &token)
{
    // Whole parts are compared, so nav does not match navigation.
    for (QStringView part : QStringView(list).split(u' ', Qt::SkipEmptyParts)) {
        if (part == token)
            return true;
    }
    return false;
}

} // namespace tessellor::epubxml
