/*
 * Turns the bytes of an XHTML document that may break XML's rules into UTF-8 XML. repaired()
 * decodes the bytes, wellFormed() rewrites the XML declaration, and Repair goes over the text once
 * from left to right, copying what XML accepts and mending or dropping the rest. Its methods share
 * the input, a read position, the output and a stack of open elements. Each handler moves the
 * position past what it read, and an element's end tag is written when it leaves the stack, so the
 * tags pair up.
 */
#include "tessellor/books/XhtmlRepair.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QStringDecoder>

#include <vector>

namespace tessellor::xhtml {

std::optional<QString> decodedXml(const QByteArray &bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes.mid(3));
    // This test has to come before the UTF-16 one, because the mark FF FE 00 00 begins with the
    // UTF-16 mark FF FE. The explicit length of 4 keeps the zero bytes, at which a plain C string
    // would end.
    if (bytes.startsWith(QByteArray("\xFF\xFE\x00\x00", 4)) || bytes.startsWith(QByteArray("\x00\x00\xFE\xFF", 4)))
        return std::nullopt; // UTF-32
    if (bytes.startsWith("\xFE\xFF") || bytes.startsWith("\xFF\xFE")) {
        QStringDecoder decoder(QStringDecoder::Utf16, QStringDecoder::Flag::ConvertInitialBom);
        QString text = QString(decoder(bytes));
        // With ConvertInitialBom the mark can come through as U+FEFF; it is cut so that the text
        // starts with its markup.
        if (text.startsWith(QChar(0xfeff)))
            text.remove(0, 1);
        return text;
    }
    // Without a mark, the zero bytes around "<?" show the byte order: 3C 00 3F 00 is
    // little-endian, 00 3C 00 3F big-endian.
    if (bytes.startsWith(QByteArray("<\0?\0", 4)))
        return QString(QStringDecoder(QStringDecoder::Utf16LE).decode(bytes));
    if (bytes.startsWith(QByteArray("\0<\0?", 4)))
        return QString(QStringDecoder(QStringDecoder::Utf16BE).decode(bytes));
    QByteArray encoding = "utf-8";
    if (bytes.startsWith("<?xml")) {
        static const QRegularExpression declared(
            QStringLiteral("^<\\?xml[^>]*?\\sencoding\\s*=\\s*[\"']([A-Za-z0-9._-]+)[\"']"));
        // The declaration is plain ASCII at this point, so the first 256 bytes can be read as
        // Latin-1 before the encoding is known.
        const QRegularExpressionMatch match = declared.match(QString::fromLatin1(bytes.left(256)));
        if (match.hasMatch())
            encoding = match.captured(1).toLatin1().toLower();
    }
    if (encoding == "utf-8" || encoding == "us-ascii" || encoding == "ascii")
        return QString::fromUtf8(bytes);
    QStringDecoder decoder(encoding.constData());
    // An encoding Qt has no decoder for gives no text; there is no fallback to UTF-8.
    if (!decoder.isValid())
        return std::nullopt;
    return QString(decoder.decode(bytes));
}

namespace {

bool isNameStart(QChar c)
{
    return c.isLetter() || c == u'_';
}

bool isNameChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'_' || c == u'-' || c == u'.' || c.category() == QChar::Mark_NonSpacing
        || c.category() == QChar::Mark_SpacingCombining || c == QChar(0xb7);
}

// An element or attribute name XML allows, with at most one prefix.
bool isXmlName(QStringView name)
{
    // "a:b" passes, while "a:", ":b" and "a:b:c" fail: a second colon lands in the last part,
    // where it is no name character.
    const qsizetype colon = name.indexOf(u':');
    const auto isPart = [](QStringView part) {
        if (part.isEmpty() || !isNameStart(part.front()))
            return false;
        for (const QChar c : part) {
            if (!isNameChar(c))
                return false;
        }
        return true;
    };
    if (colon < 0)
        return isPart(name);
    return isPart(name.left(colon)) && isPart(name.mid(colon + 1));
}

bool allowedInXml(char16_t c)
{
    // This judges single UTF-16 units. Surrogates pass, so a character beyond U+FFFF gets through
    // as its two halves.
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c != 0xFFFE && c != 0xFFFF);
}

QChar htmlEntity(QStringView name);

// The reference at `at` (an "&") written well-formed to `out`; returns how
// much of `in` it took. A reference XML knows stays, an HTML entity becomes
// its character, anything else is text.
qsizetype reference(const QString &in, qsizetype at, QString &out)
{
    // The digit limits keep a number within a uint: at most 9999999 in decimal or FFFFFF in
    // hexadecimal.
    static const QRegularExpression written(
        QStringLiteral("&(#[0-9]{1,7}|#[xX][0-9a-fA-F]{1,6}|[A-Za-z][A-Za-z0-9]{0,31});"));
    // The anchor makes the pattern match at this "&" or not at all, so a later reference is not
    // picked up instead.
    const QRegularExpressionMatch match
        = written.match(in, at, QRegularExpression::NormalMatch, QRegularExpression::AnchorAtOffsetMatchOption);
    if (!match.hasMatch()) {
        // A bare "&", as in "R&D", takes one character; the caller reads on from the "D".
        out += QStringLiteral("&amp;");
        return 1;
    }
    const QString name = match.captured(1);
    if (name.startsWith(u'#')) {
        bool ok = false;
        const uint code = name.startsWith(u"#x", Qt::CaseInsensitive) ? name.mid(2).toUInt(&ok, 16)
                                                                      : name.mid(1).toUInt(&ok, 10);
        // Surrogates, most control characters and codes past 10FFFF are forbidden even as
        // references, so a reference to code 1 becomes a space, while one to code 8212 is kept as
        // written.
        const bool allowed = ok && code <= 0x10FFFF && !(code >= 0xD800 && code < 0xE000)
            && (code > 0xFFFF || allowedInXml(char16_t(code)));
        out += allowed ? QStringLiteral("&") + name + QStringLiteral(";") : QStringLiteral(" ");
    } else if (static const QSet<QString> xml = { "amp", "lt", "gt", "quot", "apos" }; xml.contains(name)) {
        out += QStringLiteral("&") + name + QStringLiteral(";");
    } else if (const QChar character = htmlEntity(name); !character.isNull()) {
        out += character;
    } else {
        // htmlEntity gave a null character, so the name is unknown; with its "&" escaped it shows
        // on the page as it was typed.
        out += QStringLiteral("&amp;") + name + QStringLiteral(";");
    }
    return match.capturedLength();
}

const QSet<QString> &voidElements()
{
    // The names in these sets are lower case, so look them up with a lowered name.
    static const QSet<QString> names = { "area", "base", "br", "col", "embed", "hr", "img", "input",
                                         "link", "meta", "param", "source", "track", "wbr" };
    return names;
}

// Start tags before which the HTML parser ends an open paragraph.
const QSet<QString> &endsParagraph()
{
    static const QSet<QString> names = { "address", "article", "aside", "blockquote", "center", "details", "dialog",
                                         "dir", "div", "dl", "fieldset", "figcaption", "figure", "footer", "form",
                                         "h1", "h2", "h3", "h4", "h5", "h6", "header", "hgroup", "hr", "main",
                                         "menu", "nav", "ol", "p", "pre", "section", "summary", "table", "ul" };
    return names;
}

// Elements a paragraph's end is not looked for beyond.
const QSet<QString> &paragraphScope()
{
    static const QSet<QString> names = { "applet", "button", "caption", "html", "marquee", "object", "table",
                                         "td", "th", "template", "math", "svg" };
    return names;
}

// The HTML entities books use most; any other name is shown as written.
QChar htmlEntity(QStringView name)
{
    // Case matters here: "dagger" and "Dagger" are two characters. Each value is one UTF-16 unit,
    // so the table cannot hold a character beyond U+FFFF.
    static const QHash<QString, char16_t> known = {
        { "nbsp", 0x00A0 }, { "ensp", 0x2002 }, { "emsp", 0x2003 }, { "thinsp", 0x2009 }, { "shy", 0x00AD },
        { "mdash", 0x2014 }, { "ndash", 0x2013 }, { "hellip", 0x2026 }, { "lsquo", 0x2018 }, { "rsquo", 0x2019 },
        { "ldquo", 0x201C }, { "rdquo", 0x201D }, { "laquo", 0x00AB }, { "raquo", 0x00BB }, { "copy", 0x00A9 },
        { "reg", 0x00AE }, { "trade", 0x2122 }, { "deg", 0x00B0 }, { "middot", 0x00B7 }, { "bull", 0x2022 },
        { "times", 0x00D7 }, { "divide", 0x00F7 }, { "sect", 0x00A7 }, { "para", 0x00B6 }, { "dagger", 0x2020 },
        { "Dagger", 0x2021 }, { "eacute", 0x00E9 }, { "egrave", 0x00E8 }, { "aacute", 0x00E1 }, { "agrave", 0x00E0 },
        { "ccedil", 0x00E7 }, { "uuml", 0x00FC }, { "ouml", 0x00F6 }, { "auml", 0x00E4 }, { "szlig", 0x00DF },
        { "iexcl", 0x00A1 }, { "iquest", 0x00BF }, { "pound", 0x00A3 }, { "euro", 0x20AC }, { "frac12", 0x00BD },
    };
    const auto it = known.constFind(name.toString());
    return it == known.constEnd() ? QChar() : QChar(*it);
}

// Serves one document and one call of run(). m_open holds the names as written to the output, the
// root at index 0 and the innermost element last. With m_rootSeen it tells where the pass stands:
// before the root (not seen, nothing open), inside it (something open) or after it (seen, nothing
// open).
class Repair
{
public:
    explicit Repair(const QString &document) : m_in(document)
    {
        // Prefixes are gathered from the whole text before the pass, so a name can be judged
        // without tracking which element declares its prefix.
        static const QRegularExpression declared(QStringLiteral("xmlns:([A-Za-z_][\\w.-]*)\\s*="));
        auto matches = declared.globalMatch(document);
        while (matches.hasNext())
            m_prefixes.insert(matches.next().captured(1));
        m_out.reserve(document.size() + document.size() / 16);
    }

    QString run()
    {
        // Each handler moves m_at on by at least one character, which is what ends this loop; a
        // new branch has to do the same.
        while (m_at < m_in.size()) {
            const QChar c = m_in[m_at];
            if (c == u'<')
                markup();
            else if (c == u'&')
                entity();
            else
                text(c);
        }
        // The root's end tag is as a rule written here, since endTag() and closeOpen() leave the
        // root open.
        while (!m_open.empty())
            closeTop();
        return m_out;
    }

private:
    QStringView rest() const { return QStringView(m_in).mid(m_at); }

    void text(QChar c)
    {
        ++m_at;
        if (m_open.empty() && m_rootSeen)
            return; // nothing follows the root element's end in XML
        if (m_open.empty()) {
            if (c.isSpace())
                m_out += c;
            return; // text before the root element
        }
        // A forbidden character becomes a space, so the words around it stay apart. Escaping each
        // ">" also covers the sequence "]]>", which XML bars from text.
        if (!allowedInXml(c.unicode()))
            m_out += QChar(u' ');
        else if (c == u'>')
            m_out += QStringLiteral("&gt;");
        else
            m_out += c;
    }

    // At "&": a reference XML knows stays, an HTML entity becomes its
    // character, anything else is text.
    void entity()
    {
        // References have no place outside the root. The "&" is skipped here, and the letters
        // after it are dropped by text().
        if (m_open.empty()) {
            ++m_at;
            return;
        }
        m_at += reference(m_in, m_at, m_out);
    }

    void markup()
    {
        // The order of the tests matters: comments and CDATA sections also start with "<!", so
        // they have to be tried before the doctype branch takes them.
        const QStringView at = rest();
        if (at.startsWith(u"<!--")) {
            const qsizetype end = m_in.indexOf(QStringLiteral("-->"), m_at + 4);
            // A comment without an end takes the rest of the document and gets its end written
            // here.
            const qsizetype stop = end < 0 ? m_in.size() : end;
            if (!m_open.empty() || !m_rootSeen) {
                QString body = m_in.mid(m_at + 4, stop - m_at - 4);
                body.replace(QStringLiteral("--"), QStringLiteral("- -"));
                // A final "-" would run into the closing "-->", which XML does not allow.
                if (body.endsWith(u'-'))
                    body += u' ';
                m_out += QStringLiteral("<!--") + body + QStringLiteral("-->");
            }
            m_at = end < 0 ? m_in.size() : end + 3;
            return;
        }
        if (at.startsWith(u"<![CDATA[")) {
            const qsizetype end = m_in.indexOf(QStringLiteral("]]>"), m_at + 9);
            const qsizetype stop = end < 0 ? m_in.size() : end;
            if (!m_open.empty()) {
                // A CDATA section becomes ordinary escaped text, which means the same to an XML
                // reader and needs no end marker.
                for (const QChar c : QStringView(m_in).mid(m_at + 9, stop - m_at - 9))
                    escaped(c);
            }
            m_at = end < 0 ? m_in.size() : end + 3;
            return;
        }
        if (at.startsWith(u"<!")) {
            // A doctype, kept where XML allows one: before the root.
            qsizetype end = m_in.indexOf(u'>', m_at);
            // An internal subset can hold ">" signs of its own, so the end moves to its "]>".
            // Asking that the "[" comes before the first ">" keeps a bracket further on in the
            // book's text from counting.
            const qsizetype subset = m_in.indexOf(u'[', m_at);
            if (subset >= 0 && subset < end && m_in.indexOf(QStringLiteral("]>"), subset) >= 0)
                end = m_in.indexOf(QStringLiteral("]>"), subset) + 1;
            if (end < 0)
                end = m_in.size() - 1;
            // XML allows one doctype, so a second one is dropped, as are other declarations of
            // this form.
            if (!m_rootSeen && !m_doctypeSeen && at.startsWith(u"<!DOCTYPE", Qt::CaseInsensitive)) {
                m_doctypeSeen = true;
                m_out += QStringView(m_in).mid(m_at, end + 1 - m_at);
            }
            m_at = end + 1;
            return;
        }
        if (at.startsWith(u"<?")) {
            const qsizetype end = m_in.indexOf(QStringLiteral("?>"), m_at);
            const qsizetype stop = end < 0 ? m_in.size() : end + 2;
            // The declaration only at the very start; other instructions are left out.
            if (m_at == 0 && at.startsWith(u"<?xml"))
                m_out += QStringView(m_in).mid(m_at, stop - m_at);
            m_at = stop;
            return;
        }
        if (at.startsWith(u"</")) {
            endTag();
            return;
        }
        // A letter has to follow directly, so the "<" in "a < b" or "x <3" is taken as text.
        if (at.size() > 1 && at[1].isLetter()) {
            startTag();
            return;
        }
        // A lone less-than is text.
        ++m_at;
        if (!m_open.empty())
            m_out += QStringLiteral("&lt;");
    }

    // The tag's name as the HTML parser reads it: up to a space, "/" or ">".
    QString tagName(qsizetype from, qsizetype *end) const
    {
        qsizetype i = from;
        while (i < m_in.size() && !m_in[i].isSpace() && m_in[i] != u'/' && m_in[i] != u'>')
            ++i;
        *end = i;
        return m_in.mid(from, i - from);
    }

    // Past the tag's ">", quotes respected; the end of the document when it has none.
    qsizetype tagEnd(qsizetype from) const
    {
        // While a quote is open, ">" does not count, so a title of "a > b" does not cut the tag
        // short.
        QChar quote;
        for (qsizetype i = from; i < m_in.size(); ++i) {
            const QChar c = m_in[i];
            if (!quote.isNull()) {
                if (c == quote)
                    quote = QChar();
            } else if (c == u'"' || c == u'\'') {
                quote = c;
            } else if (c == u'>') {
                return i + 1;
            }
        }
        return m_in.size();
    }

    // Start and end tags both pass through here, so they still pair after losing a prefix: with x
    // undeclared, "x:p" becomes "p" on either side.
    QString elementName(const QString &name) const
    {
        // A prefix no namespace is declared for is left out.
        const qsizetype colon = name.indexOf(u':');
        if (colon > 0 && !m_prefixes.contains(name.left(colon)))
            return name.mid(colon + 1);
        return name;
    }

    // Finds the nearest open element of this name, ignoring case, and closes what is open inside
    // it first. With html, body, div and b open, an end tag for div closes b and then div. One
    // that matches no open element writes nothing.
    void endTag()
    {
        qsizetype nameEnd = 0;
        const QString name = elementName(tagName(m_at + 2, &nameEnd));
        m_at = tagEnd(nameEnd);
        if (!isXmlName(name))
            return;
        // The root and the body stay open to the end: what follows them is theirs.
        for (auto it = m_open.rbegin(); it != m_open.rend(); ++it) {
            if (it->compare(name, Qt::CaseInsensitive) != 0)
                continue;
            // This turns the reverse iterator into an index from the root: with 4 elements open,
            // the innermost is 4 steps from rend(), so its depth is 3.
            const qsizetype depth = std::distance(it, m_open.rend()) - 1;
            if (depth == 0 || it->compare(u"body", Qt::CaseInsensitive) == 0)
                return;
            // closeTop() shrinks m_open and can invalidate the iterator, so the loop runs on depth
            // and the search ends afterwards.
            while (qsizetype(m_open.size()) > depth)
                closeTop();
            return;
        }
    }

    // Needs a non-empty m_open. The name comes from the stack and not from the end tag that was
    // read, so an element opened as "P" and closed as "p" still pairs.
    void closeTop()
    {
        m_out += QStringLiteral("</") + m_open.back() + QStringLiteral(">");
        m_open.pop_back();
    }

    // Ends the open element of `names` that the HTML parser would end,
    // looking no further up than an element of `scope` (nor, in documents
    // nested deeper than any book, further than a few hundred levels).
    void closeOpen(const QSet<QString> &names, const QSet<QString> &scope)
    {
        constexpr qsizetype farthest = 512;
        const qsizetype top = qsizetype(m_open.size()) - 1;
        // Stopping above index 0 keeps the root open. With html, body, p and b open, a div start
        // tag closes b and then p; with a button open inside the p, the button ends the search and
        // the p stays.
        for (qsizetype depth = top; depth > 0 && top - depth < farthest; --depth) {
            const QString lower = m_open[depth].toLower();
            if (names.contains(lower)) {
                while (qsizetype(m_open.size()) > depth)
                    closeTop();
                return;
            }
            if (scope.contains(lower))
                return;
        }
    }

    // For CDATA, script and style text, where "&" has no special meaning: unlike entity(), this
    // looks for no references, so an escaped ampersand in the source is escaped once more.
    void escaped(QChar c)
    {
        if (c == u'<')
            m_out += QStringLiteral("&lt;");
        else if (c == u'&')
            m_out += QStringLiteral("&amp;");
        else if (c == u'>')
            m_out += QStringLiteral("&gt;");
        else
            m_out += allowedInXml(c.unicode()) ? c : QChar(u' ');
    }

    // Reads the whole tag, closes the elements HTML would end at it, then writes it and pushes its
    // name. The attributes are collected in a string of their own because the end tags from
    // closeOpen() have to reach the output before this tag does.
    void startTag()
    {
        qsizetype i = 0;
        const QString written = tagName(m_at + 1, &i);
        const qsizetype end = tagEnd(i);
        const QString name = elementName(written);
        const QString lower = name.toLower();
        // The second test drops an element that starts after the root has closed, since XML allows
        // one root.
        if (!isXmlName(name) || (m_rootSeen && m_open.empty())) {
            // No element XML can have (an address in angle brackets): the
            // page shows nothing of it.
            m_at = end;
            return;
        }
        // The attributes, each once, quoted.
        QString attributes;
        QSet<QString> seen;
        // close leaves out the tag's final ">", so the attribute loop does not take it for part of
        // a name or an unquoted value.
        const qsizetype close = end > i && end <= m_in.size() && m_in[end - 1] == u'>' ? end - 1 : end;
        bool selfClosing = false;
        while (i < close) {
            const QChar c = m_in[i];
            if (c.isSpace()) {
                ++i;
                continue;
            }
            if (c == u'/') {
                selfClosing = true;
                ++i;
                continue;
            }
            // An attribute after a slash cancels it, so the element counts as self-closing when
            // nothing but spaces follows the slash.
            selfClosing = false;
            qsizetype nameEnd = i;
            while (nameEnd < close && !m_in[nameEnd].isSpace() && m_in[nameEnd] != u'/' && m_in[nameEnd] != u'='
                   && m_in[nameEnd] != u'>')
                ++nameEnd;
            // A stray "=" where a name should start gives an empty name. Taking one character
            // keeps the loop moving, and isXmlName() rejects it below.
            if (nameEnd == i)
                nameEnd = i + 1;
            const QString attribute = m_in.mid(i, nameEnd - i);
            i = nameEnd;
            while (i < close && m_in[i].isSpace())
                ++i;
            // XML requires a value, so an attribute written without one, such as a bare "hidden",
            // gets an empty value.
            QString value;
            if (i < close && m_in[i] == u'=') {
                ++i;
                while (i < close && m_in[i].isSpace())
                    ++i;
                if (i < close && (m_in[i] == u'"' || m_in[i] == u'\'')) {
                    const QChar quote = m_in[i];
                    const qsizetype valueEnd = m_in.indexOf(quote, i + 1);
                    // A value whose closing quote lies beyond the tag, or is missing, is cut at
                    // the tag's end. i can then land one past close, which ends the loop as well.
                    const qsizetype stop = valueEnd < 0 || valueEnd > close ? close : valueEnd;
                    value = m_in.mid(i + 1, stop - i - 1);
                    i = stop + 1;
                } else {
                    const qsizetype from = i;
                    while (i < close && !m_in[i].isSpace())
                        ++i;
                    value = m_in.mid(from, i - from);
                }
            }
            const qsizetype colon = attribute.indexOf(u':');
            const QString prefix = colon > 0 ? attribute.left(colon) : QString();
            // "xml" is predefined and "xmlns" declares the others, so neither needs to be in
            // m_prefixes. An attribute with an unknown prefix is dropped whole, whereas an element
            // loses just the prefix.
            const bool declared = prefix.isEmpty() || prefix == u"xml" || prefix == u"xmlns" || m_prefixes.contains(prefix);
            // XML forbids repeated attributes; the first one stays.
            if (!isXmlName(attribute) || !declared || seen.contains(attribute))
                continue;
            seen.insert(attribute);
            attributes += QStringLiteral(" ") + attribute + QStringLiteral("=\"") + attributeValue(value)
                + QStringLiteral("\"");
        }
        m_at = end;

        if (endsParagraph().contains(lower))
            closeOpen({ QStringLiteral("p") }, paragraphScope());
        // The scope sets keep nested lists apart: an li in an inner ul does not end the outer li,
        // because the search meets the ul first. The dl plays the same part for dt and dd.
        if (lower == u"li")
            closeOpen({ QStringLiteral("li") }, { QStringLiteral("ul"), QStringLiteral("ol"), QStringLiteral("menu") });
        if (lower == u"dt" || lower == u"dd")
            closeOpen({ QStringLiteral("dt"), QStringLiteral("dd") }, { QStringLiteral("dl") });

        // A table's rows are in a body of the table, as the HTML parser puts them.
        if (lower == u"tr" && !m_open.empty() && m_open.back().compare(u"table", Qt::CaseInsensitive) == 0) {
            // The added tbody goes on the stack like a written one, so the next row finds it on
            // top and adds no second, and the table's end closes it.
            m_out += QStringLiteral("<tbody>");
            m_open.push_back(QStringLiteral("tbody"));
        }
        m_rootSeen = true;
        m_out += QStringLiteral("<") + name + attributes;
        // A void element such as br is not pushed, so a separate end tag for it finds no match in
        // endTag() and is dropped.
        if (selfClosing || voidElements().contains(lower)) {
            m_out += QStringLiteral("/>");
            return;
        }
        m_out += QStringLiteral(">");
        m_open.push_back(name);
        if (lower == u"script" || lower == u"style") {
            // Its text runs to its end tag, whatever it holds.
            static const QRegularExpression closing(QStringLiteral("</(script|style)\\s*>"),
                                                    QRegularExpression::CaseInsensitiveOption);
            // The content is copied as escaped text, so "if (a < b)" in a script does not open a
            // tag. The position then skips the end tag found here, and closeTop() writes one in
            // its place.
            const QRegularExpressionMatch match = closing.match(m_in, m_at);
            const qsizetype stop = match.hasMatch() ? match.capturedStart() : m_in.size();
            for (const QChar c : QStringView(m_in).mid(m_at, stop - m_at))
                escaped(c);
            m_at = match.hasMatch() ? match.capturedEnd() : m_in.size();
            closeTop();
        }
    }

    // The result goes between double quotes, so those are escaped inside it and single quotes
    // stay. References are treated as in text: in "?a=1&b=2" the "&" is escaped because no
    // semicolon follows.
    static QString attributeValue(const QString &value)
    {
        QString out;
        out.reserve(value.size());
        for (qsizetype i = 0; i < value.size();) {
            const QChar c = value[i];
            if (c == u'&') {
                i += reference(value, i, out);
                continue;
            }
            if (c == u'<')
                out += QStringLiteral("&lt;");
            else if (c == u'"')
                out += QStringLiteral("&quot;");
            else
                out += allowedInXml(c.unicode()) ? c : QChar(u' ');
            ++i;
        }
        return out;
    }

    // A copy of its own, so the views that rest() gives stay valid for the whole pass.
    const QString m_in;
    qsizetype m_at = 0;
    QString m_out;
    std::vector<QString> m_open;
    QSet<QString> m_prefixes;
    bool m_rootSeen = false;
    bool m_doctypeSeen = false;
};

} // namespace

QByteArray wellFormed(const QString &document)
{
    QString text = document;
    // The declaration pattern is anchored to the start of the text, so a byte order mark has to go
    // first.
    if (text.startsWith(QChar(0xfeff)))
        text.remove(0, 1);
    // Its own encoding is gone: the result is UTF-8, and says so.
    static const QRegularExpression declaration(QStringLiteral("^<\\?xml[^>]*\\?>"));
    // Text without a declaration gets none; XML then assumes UTF-8, which is what toUtf8() gives.
    text.replace(declaration, QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>"));
    return Repair(text).run().toUtf8();
}

// Gives no result when decodedXml() cannot decode the bytes; broken markup alone does not lead to
// that.
std::optional<QByteArray> repaired(const QByteArray &bytes)
{
    const std::optional<QString> text = decodedXml(bytes);
    if (!text)
        return std::nullopt;
    return wellFormed(*text);
}

} // namespace tessellor::xhtml
