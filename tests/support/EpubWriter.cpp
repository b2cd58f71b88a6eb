/*
 * Turns a description of a book, gathered by chained setters, into the bytes of an EPUB archive,
 * whole or with one chosen defect. The setters mostly just record values; toByteArray() then
 * renders the container, package, contents and section documents from them and hands them to
 * ZipBuilder in archive order. setPageCount() works at once on the sections added so far, so it
 * comes after them and after setRomanFrontMatter(). Paths and page anchors come from sectionHref()
 * and pageBreakId() wherever they are generated, which keeps the manifest, contents, page lists
 * and archive entries in agreement.
 */
#include "EpubWriter.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QUuid>
#include <QColor>
#include <QFile>
#include <QImage>
#include <QtEndian>

#include <zip.h>

#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <tuple>

namespace testsupport {

namespace {

// For text and attribute values alike: <, >, & and the double quote become entities, so book data
// can't break the markup around it. Section bodies and whole documents given by the caller skip
// this.
QString esc(const QString &text)
{
    return text.toHtmlEscaped();
}

// Takes the largest value that still fits until nothing is left. The table must stay in falling
// order and hold the subtractive pairs: 14 gives x with 4 left, then iv, so "xiv" and not "xiiii".
// Zero or less gives an empty string.
QString roman(int n)
{
    static const std::pair<int, const char *> table[] = {
        {1000, "m"}, {900, "cm"}, {500, "d"}, {400, "cd"}, {100, "c"}, {90, "xc"},
        {50, "l"}, {40, "xl"}, {10, "x"}, {9, "ix"}, {5, "v"}, {4, "iv"}, {1, "i"}};
    QString out;
    for (const auto &[value, digits] : table) {
        while (n >= value) {
            out += QLatin1String(digits);
            n -= value;
        }
    }
    return out;
}

// The one spelling of a page anchor. pageListEntries() links to it and sectionDocument() writes
// it, both counting from 1 through the whole book, so a change here reaches both sides.
QString pageBreakId(int index)
{
    return QStringLiteral("page-%1").arg(index);
}

// Collects entries in order and writes them with libzip into memory.
class ZipBuilder
{
public:
    struct Entry { QString name; QByteArray data; bool stored; };

    // Every entry stored as it is: quick to write for large ones.
    explicit ZipBuilder(bool storeAll = false) : m_storeAll(storeAll) {}

    // The order of calls is the order of the entries in the archive, which matters for the
    // mimetype. A name added twice ends up as one entry with the later data, since build()
    // overwrites.
    void add(const QString &name, const QByteArray &data, bool stored = false)
    {
        m_entries.push_back({name, data, stored || m_storeAll});
    }

    // Lets libzip write into a growing memory source, then reads that source back. Failures to
    // create, fill or close the archive throw std::runtime_error, so callers get no half-made book
    // from them.
    QByteArray build() const
    {
        zip_error_t error;
        zip_error_init(&error);
        zip_source_t *buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
        if (!buffer)
            throw std::runtime_error("zip buffer");
        zip_t *archive = zip_open_from_source(buffer, ZIP_TRUNCATE, &error);
        if (!archive) {
            // An archive that failed to open has not taken over the source, so it is still ours to
            // free.
            zip_source_free(buffer);
            throw std::runtime_error("zip open");
        }
        // The open archive owns the source and zip_close() drops that reference. The extra one
        // taken here keeps the written bytes alive to be read afterwards, and is what the later
        // zip_source_free(buffer) calls give back.
        zip_source_keep(buffer);
        for (const Entry &entry : m_entries) {
            // libzip reads the data only in zip_close(), so each source gets a heap copy of its
            // own. The last argument of zip_source_buffer() hands that copy over to be freed with
            // free(), hence malloc and not new. At least one byte is asked for because malloc(0)
            // may return null.
            void *copy = std::malloc(std::max<qsizetype>(entry.data.size(), 1));
            std::memcpy(copy, entry.data.constData(), entry.data.size());
            zip_source_t *source = zip_source_buffer(archive, copy, entry.data.size(), 1);
            const QByteArray name = entry.name.toUtf8();
            const zip_int64_t index = zip_file_add(archive, name.constData(), source, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
            if (index < 0) {
                // A source passes to the archive only when adding succeeds; after a failure it
                // still belongs to the caller.
                zip_source_free(source);
                throw std::runtime_error("zip add");
            }
            // Level 9 is the strongest deflate setting and means nothing for stored entries.
            zip_set_file_compression(archive, index, entry.stored ? ZIP_CM_STORE : ZIP_CM_DEFLATE, 9);
            // A fixed time rather than the clock's, so the entry times don't differ from one run
            // to the next.
            zip_file_set_mtime(archive, index, 1577836800, 0);
        }
        // The compressing and writing happen here. When it fails the archive stays open, so it
        // must be discarded as well as the extra reference freed.
        if (zip_close(archive) != 0) {
            zip_discard(archive);
            zip_source_free(buffer);
            throw std::runtime_error("zip close");
        }
        QByteArray out;
        if (zip_source_open(buffer) == 0) {
            // The length is found by seeking to the end and asking for the position; the source
            // must then go back to the start or the read would find nothing. If the source can't
            // be opened, the result stays empty.
            zip_source_seek(buffer, 0, SEEK_END);
            const zip_int64_t size = zip_source_tell(buffer);
            zip_source_seek(buffer, 0, SEEK_SET);
            out.resize(size);
            zip_source_read(buffer, out.data(), size);
            zip_source_close(buffer);
        }
        zip_source_free(buffer);
        return out;
    }

private:
    QList<Entry> m_entries;
    bool m_storeAll = false;
};

} // namespace

EpubWriter::EpubWriter() = default;

EpubWriter &EpubWriter::setVersion(Version version) { m_version = version; return *this; }
EpubWriter &EpubWriter::setTitle(const QString &title) { m_title = title; return *this; }
EpubWriter &EpubWriter::setSubtitle(const QString &subtitle) { m_subtitle = subtitle; return *this; }
EpubWriter &EpubWriter::setAuthor(const QString &author) { m_author = author; return *this; }
EpubWriter &EpubWriter::setPublisher(const QString &publisher) { m_publisher = publisher; return *this; }
EpubWriter &EpubWriter::setDate(const QString &date) { m_date = date; return *this; }
EpubWriter &EpubWriter::setLanguage(const QString &language) { m_language = language; return *this; }
EpubWriter &EpubWriter::setIdentifier(const QString &identifier) { m_identifier = identifier; return *this; }
EpubWriter &EpubWriter::setDescription(const QString &description) { m_description = description; return *this; }
// Written as schema:bookEdition only when above zero.
EpubWriter &EpubWriter::setEdition(int edition) { m_edition = edition; return *this; }
// Properties may repeat: each call appends another entry, and packageDocument() writes them in the
// order given.
EpubWriter &EpubWriter::addMeta(const QString &property, const QString &value) { m_meta.append({property, value}); return *this; }
EpubWriter &EpubWriter::setPageProgressionDirection(const QString &direction) { m_pageProgression = direction; return *this; }
EpubWriter &EpubWriter::setContentDirection(const QString &direction) { m_contentDirection = direction; return *this; }
EpubWriter &EpubWriter::addSection(const EpubSection &section) { m_sections.append(section); return *this; }
EpubWriter &EpubWriter::addFigure(const EpubFigure &figure) { m_figures.append(figure); return *this; }
EpubWriter &EpubWriter::addLandmark(const EpubLandmark &landmark) { m_landmarks.append(landmark); return *this; }
EpubWriter &EpubWriter::setIncludeNcx(bool include) { m_includeNcx = include; return *this; }
// One defect at a time: a later call replaces the earlier one.
EpubWriter &EpubWriter::setDefect(Defect defect) { m_defect = defect; return *this; }
// Call this before setPageCount(), which makes the labels at once from the value it finds.
// ncxDocument() reads the value again when the book is written, to tell front pages from normal
// ones.
EpubWriter &EpubWriter::setRomanFrontMatter(int count) { m_romanFrontMatter = count; return *this; }

// Appends to the metadata like other addMeta() calls, so a second call would list everything
// twice. accessMode and accessibilityFeature appear several times on purpose: each value is a
// separate meta element.
EpubWriter &EpubWriter::addAccessibilityMetadata()
{
    addMeta(QStringLiteral("schema:accessMode"), QStringLiteral("textual"));
    addMeta(QStringLiteral("schema:accessMode"), QStringLiteral("visual"));
    addMeta(QStringLiteral("schema:accessModeSufficient"), QStringLiteral("textual"));
    addMeta(QStringLiteral("schema:accessibilityFeature"), QStringLiteral("structuralNavigation"));
    addMeta(QStringLiteral("schema:accessibilityFeature"), QStringLiteral("alternativeText"));
    addMeta(QStringLiteral("schema:accessibilityFeature"), QStringLiteral("printPageNumbers"));
    addMeta(QStringLiteral("schema:accessibilityHazard"), QStringLiteral("none"));
    addMeta(QStringLiteral("schema:accessibilitySummary"),
            QStringLiteral("This publication meets basic accessibility requirements."));
    addMeta(QStringLiteral("dcterms:conformsTo"),
            QStringLiteral("http://www.idpf.org/epub/a11y/accessibility-20170105.html#wcag-aa"));
    return *this;
}

// Numbers continue from the sections already there, whatever their ids: after two sections,
// addSections(3) adds s3, s4 and s5, titled Chapter 3 to Chapter 5. The start is taken before the
// loop because the list grows inside it.
EpubWriter &EpubWriter::addSections(int count, int paragraphs)
{
    const int start = m_sections.size();
    for (int i = 1; i <= count; ++i) {
        EpubSection section;
        section.id = QStringLiteral("s%1").arg(start + i);
        section.title = QStringLiteral("Chapter %1").arg(start + i);
        section.paragraphs = paragraphs;
        m_sections.append(section);
    }
    return *this;
}

// Shares `count` page breaks out over the sections in the spine. Breaks set earlier are cleared in
// all sections, also in those outside the spine, but entries from addPageListEntry() stay.
// Sections added afterwards get none. With no spine section, or a count of zero, the book is left
// without breaks of its own.
EpubWriter &EpubWriter::setPageCount(int count)
{
    QList<int> spine;
    for (int i = 0; i < m_sections.size(); ++i) {
        m_sections[i].pageBreaks.clear();
        if (m_sections[i].inSpine)
            spine.append(i);
    }
    if (spine.isEmpty())
        return *this;
    for (int k = 0; k < count; ++k) {
        // Scales page k to a spine position, so pages stay in reading order and the shares differ
        // by one at most. Seven pages over three sections give 0, 0, 0, 1, 1, 2, 2. The product is
        // taken in 64 bits so that large counts don't overflow before the division.
        const int section = spine[int(qint64(k) * spine.size() / count)];
        // With two roman pages the labels run i, ii, 1, 2: k = 2 gives 2 - 2 + 1 = 1, so arabic
        // numbering starts afresh after the front matter.
        const QString label = k < m_romanFrontMatter ? roman(k + 1) : QString::number(k - m_romanFrontMatter + 1);
        m_sections[section].pageBreaks.append(label);
    }
    return *this;
}

// The size applies only to the plain picture drawn when there is no cover data; data from
// setCoverFile() takes precedence, even if this is called later.
EpubWriter &EpubWriter::setCover(bool withCover, int width, int height)
{
    m_cover = withCover;
    m_coverWidth = width;
    m_coverHeight = height;
    return *this;
}

// The path is relative to OEBPS/ and is written to the manifest as given. The file gets no place
// in the spine.
EpubWriter &EpubWriter::addFile(const QString &path, const QByteArray &data, const QString &mediaType)
{
    m_files.append({path, data, mediaType});
    return *this;
}

// For use in a section's body, which is inserted unescaped. Both values go into one arg() call, so
// a "%2" inside the href is not mistaken for a placeholder.
QString EpubWriter::link(const QString &href, const QString &text)
{
    return QStringLiteral("<a href=\"%1\">%2</a>").arg(esc(href), esc(text));
}

// The text is escaped, so markup in it shows as text. Without an id the attribute is left out
// rather than written empty.
QString EpubWriter::paragraph(const QString &text, const QString &id)
{
    if (id.isEmpty())
        return QStringLiteral("<p>%1</p>").arg(esc(text));
    return QStringLiteral("<p id=\"%1\">%2</p>").arg(esc(id), esc(text));
}

// A picture of one colour, encoded in memory. The colour is a name that QColor understands, such
// as those toByteArray() passes for the cover and figures.
QByteArray EpubWriter::pngImage(int width, int height, const char *colour)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(QLatin1String(colour)));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// The ids count from 0: prefix "a" gives a0, a1 and so on. `words` is repeated ten times in each
// paragraph. Neither it nor the prefix is escaped, so markup in `words` takes effect.
QString EpubWriter::paragraphs(const QString &prefix, int count, const QString &words)
{
    QString out;
    for (int i = 0; i < count; ++i) {
        out += QStringLiteral("<p id=\"%1%2\">%1 %2. ").arg(prefix).arg(i);
        for (int w = 0; w < 10; ++w)
            out += words + u' ';
        out += QStringLiteral("</p>");
    }
    return out;
}

// A book whose contents link to single paragraphs, all on one level, spread over four sections.
// The contents are given as a finished navigation document, since tocNavList() makes just one
// entry per section.
EpubWriter EpubWriter::flatContents(int entries)
{
    EpubWriter writer;
    writer.setTitle(QStringLiteral("An Index Made Contents"));
    QString list;
    for (int s = 0; s < 4; ++s) {
        QString body;
        // Each section's range ends where the next begins, so no entry is lost or doubled by the
        // rounding. Ten entries give 0-1, 2-4, 5-6 and 7-9.
        for (int e = s * entries / 4; e < (s + 1) * entries / 4; ++e) {
            body += QStringLiteral("<p id=\"e%1\">%1</p>").arg(e);
            // Spells out the path that sectionHref() falls back to; if that default changes, these
            // links must follow.
            list += QStringLiteral("<li><a href=\"text/s%1.xhtml#e%2\">Entry %2</a></li>").arg(s).arg(e);
        }
        EpubSection section(QStringLiteral("s%1").arg(s), QString());
        section.body = body;
        writer.addSection(section);
    }
    writer.setNavDocument(QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                                         "<html xmlns=\"http://www.w3.org/1999/xhtml\" "
                                         "xmlns:epub=\"http://www.idpf.org/2007/ops\"><head><title>Contents</title>"
                                         "</head><body><nav epub:type=\"toc\" id=\"toc\"><ol>")
                          + list + QStringLiteral("</ol></nav></body></html>"));
    return writer;
}

// The path relative to OEBPS/ under which a section is listed, linked and stored. An id without an
// href of its own, even one that no section has, gets the default under text/.
QString EpubWriter::sectionHref(const QString &id) const
{
    for (const EpubSection &section : m_sections) {
        if (section.id == id && !section.href.isEmpty())
            return section.href;
    }
    return QStringLiteral("text/%1.xhtml").arg(id);
}

// The pages both contents documents list: first the sections' own breaks, then the added entries.
// The index runs on across sections and must count as sectionDocument() does. If s1 has two breaks
// and s2 one, the last link is to s2's file at #page-3.
QList<QPair<QString, QString>> EpubWriter::pageListEntries() const
{
    QList<QPair<QString, QString>> entries;
    int index = 0;
    for (const EpubSection &section : m_sections) {
        for (const QString &label : section.pageBreaks)
            entries.append({label, sectionHref(section.id) + QLatin1Char('#') + pageBreakId(++index)});
    }
    return entries + m_extraPages;
}

// Puts a line in the page lists without writing an anchor for it, so the href may lead anywhere,
// also to a place that doesn't exist.
EpubWriter &EpubWriter::addPageListEntry(const QString &label, const QString &href)
{
    m_extraPages.append({label, href});
    return *this;
}

EpubWriter &EpubWriter::addObfuscatedFont(const QString &path, const QByteArray &font, const QString &method,
                                          bool listed)
{
    m_fonts.append({path, font, method, listed});
    return *this;
}

QByteArray EpubWriter::obfuscated(const QByteArray &font, const QString &method) const
{
    QByteArray key;
    qsizetype length = 0;
    if (method == QLatin1String("idpf")) {
        QString id = m_identifier;
        // White space doesn't count towards this key, so an identifier broken over lines gives the
        // same one. SHA-1 yields 20 key bytes.
        id.remove(QLatin1Char(' ')).remove(QLatin1Char('\t')).remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));
        key = QCryptographicHash::hash(id.toUtf8(), QCryptographicHash::Sha1);
        length = 1040;
    } else {
        QString id = m_identifier;
        // The UUID is parsed without its URN prefix, which is nine characters long. The key is its
        // 16 bytes in RFC 4122 order.
        if (id.startsWith(QLatin1String("urn:uuid:")))
            id = id.mid(9);
        key = QUuid::fromString(id).toRfc4122();
        length = 1024;
    }
    QByteArray out = font;
    // Only the first `length` bytes change, or the whole font if it is shorter. The key starts
    // over at its end: with 20 key bytes, byte 20 meets key[0] again.
    for (qsizetype i = 0; i < std::min(length, out.size()); ++i)
        out[i] = char(out[i] ^ key[i % key.size()]);
    return out;
}

QString EpubWriter::containerXml() const
{
    QString opf = packagePath();
    // toByteArray() writes no package for this defect, so the container names a path at which none
    // was put.
    if (m_defect == Defect::missingPackage)
        opf = QStringLiteral("OEBPS/missing.opf");
    QString xml = QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<container version=\"1.0\" xmlns=\"urn:oasis:names:tc:opendocument:xmlns:container\">\n"
        "  <rootfiles>\n"
        "    <rootfile full-path=\"%1\" media-type=\"application/oebps-package+xml\"/>\n"
        "  </rootfiles>\n"
        "</container>\n").arg(opf);
    // Cuts the closing container tag, its line break and the one before it, 14 characters in all,
    // which leaves the root element unclosed.
    if (m_defect == Defect::malformedContainer)
        xml.chop(14);
    return xml;
}

// Writes metadata, manifest and spine for either version. What it lists has to match what
// toByteArray() stores: the conditions for the NCX and cover, the image names and the section
// paths are repeated there, and a change on one side alone would leave a file unlisted or an item
// without its file.
QString EpubWriter::packageDocument() const
{
    const bool v3 = m_version == Version::epub3;
    QString out;
    out += QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n");
    // The declaration must stand before the root element. The title further down refers to the
    // entity, so a parser that resolves external entities would show the file's text as the title.
    if (m_defect == Defect::externalEntity)
        out += QStringLiteral("<!DOCTYPE package [<!ENTITY xxe SYSTEM \"file:///etc/passwd\">]>\n");
    out += QStringLiteral("<package xmlns=\"http://www.idpf.org/2007/opf\" version=\"%1\" unique-identifier=\"bookid\"%2>\n")
               .arg(v3 ? QStringLiteral("3.0") : QStringLiteral("2.0"),
                    v3 ? QStringLiteral(" xml:lang=\"%1\" prefix=\"schema: http://schema.org/\"").arg(esc(m_language)) : QString());
    out += QStringLiteral("  <metadata xmlns:dc=\"http://purl.org/dc/elements/1.1/\" xmlns:opf=\"http://www.idpf.org/2007/opf\">\n");
    out += QStringLiteral("    <dc:identifier id=\"bookid\">%1</dc:identifier>\n").arg(esc(m_identifier));
    // The reference is left unescaped here, or it would be plain text and never be resolved. It
    // replaces the title that was set.
    const QString title = m_defect == Defect::externalEntity ? QStringLiteral("Title &xxe;") : esc(m_title);
    out += QStringLiteral("    <dc:title id=\"title\">%1</dc:title>\n").arg(title);
    if (v3)
        out += QStringLiteral("    <meta refines=\"#title\" property=\"title-type\">main</meta>\n");
    if (!m_subtitle.isEmpty()) {
        out += QStringLiteral("    <dc:title id=\"subtitle\">%1</dc:title>\n").arg(esc(m_subtitle));
        if (v3)
            out += QStringLiteral("    <meta refines=\"#subtitle\" property=\"title-type\">subtitle</meta>\n");
    }
    if (!m_author.isEmpty()) {
        if (v3) {
            out += QStringLiteral("    <dc:creator id=\"creator\">%1</dc:creator>\n").arg(esc(m_author));
            out += QStringLiteral("    <meta refines=\"#creator\" property=\"role\" scheme=\"marc:relators\">aut</meta>\n");
        } else {
            out += QStringLiteral("    <dc:creator opf:role=\"aut\">%1</dc:creator>\n").arg(esc(m_author));
        }
    }
    if (!m_publisher.isEmpty())
        out += QStringLiteral("    <dc:publisher>%1</dc:publisher>\n").arg(esc(m_publisher));
    if (!m_date.isEmpty())
        out += QStringLiteral("    <dc:date>%1</dc:date>\n").arg(esc(m_date));
    out += QStringLiteral("    <dc:language>%1</dc:language>\n").arg(esc(m_language));
    if (!m_description.isEmpty())
        out += QStringLiteral("    <dc:description>%1</dc:description>\n").arg(esc(m_description));
    if (v3)
        out += QStringLiteral("    <meta property=\"dcterms:modified\">2020-01-01T00:00:00Z</meta>\n");
    // A copy, because the method is const and the edition goes in front of the other properties.
    QList<QPair<QString, QString>> meta = m_meta;
    if (m_edition > 0)
        meta.prepend({QStringLiteral("schema:bookEdition"), QString::number(m_edition)});
    for (const auto &[property, value] : meta) {
        if (v3)
            out += QStringLiteral("    <meta property=\"%1\">%2</meta>\n").arg(esc(property), esc(value));
        else
            out += QStringLiteral("    <meta name=\"%1\" content=\"%2\"/>\n").arg(esc(property), esc(value));
    }
    // The content is the id of the manifest item written below for the cover, so the two must stay
    // the same. It is written for both versions, while the cover-image property is for EPUB 3
    // only.
    if (m_cover)
        out += QStringLiteral("    <meta name=\"cover\" content=\"cover-image\"/>\n");
    out += QStringLiteral("  </metadata>\n  <manifest>\n");
    if (v3)
        out += QStringLiteral("    <item id=\"nav\" href=\"nav.xhtml\" media-type=\"application/xhtml+xml\" properties=\"nav\"/>\n");
    // Decides both the manifest item and the spine's toc attribute, which refers to it. The same
    // choice is made in toByteArray() for the file itself.
    const bool ncx = !v3 || m_includeNcx;
    if (ncx)
        out += QStringLiteral("    <item id=\"ncx\" href=\"toc.ncx\" media-type=\"application/x-dtbncx+xml\"/>\n");
    // arg() fills placeholders by their number, not their position: the first argument is the
    // trailing %1, the properties. The same holds for the section items below.
    if (m_cover)
        out += QStringLiteral("    <item id=\"cover-image\" href=\"images/%2\" media-type=\"%3\"%1/>\n")
                   .arg(v3 ? QStringLiteral(" properties=\"cover-image\"") : QString(), esc(m_coverName), esc(m_coverMediaType));
    // Sections outside the spine are listed as well, so they can serve as a fallback or be linked
    // to.
    for (const EpubSection &section : m_sections) {
        QStringList properties;
        if (v3 && section.scripted)
            properties << QStringLiteral("scripted");
        if (v3 && section.mathml)
            properties << QStringLiteral("mathml");
        out += QStringLiteral("    <item id=\"%1\" href=\"%2\" media-type=\"%4\"%3%5/>\n")
                   .arg(esc(section.id), esc(sectionHref(section.id)),
                        properties.isEmpty() ? QString() : QStringLiteral(" properties=\"%1\"").arg(properties.join(QLatin1Char(' '))),
                        esc(section.mediaType),
                        section.fallback.isEmpty() ? QString() : QStringLiteral(" fallback=\"%1\"").arg(esc(section.fallback)));
    }
    // Figures may share a picture, and a manifest must not list one file twice, so each name is
    // taken once, with the media type of the first figure that uses it. The size of the list after
    // adding gives the ids img-1, img-2 and so on.
    QStringList images;
    for (const EpubFigure &figure : m_figures) {
        const QString name = figure.imageName.isEmpty() ? figure.id + QStringLiteral(".png") : figure.imageName;
        if (images.contains(name))
            continue;
        images << name;
        const QString type = figure.imageMediaType.isEmpty() ? QStringLiteral("image/png") : figure.imageMediaType;
        out += QStringLiteral("    <item id=\"img-%1\" href=\"images/%2\" media-type=\"%3\"/>\n")
                   .arg(images.size()).arg(esc(name), esc(type));
    }
    for (int i = 0; i < m_files.size(); ++i)
        out += QStringLiteral("    <item id=\"file-%1\" href=\"%2\" media-type=\"%3\"/>\n")
                   .arg(i + 1).arg(esc(m_files[i].path), esc(m_files[i].mediaType));
    for (int i = 0; i < m_fonts.size(); ++i)
        out += QStringLiteral("    <item id=\"font-%1\" href=\"%2\" media-type=\"font/ttf\"/>\n")
                   .arg(i + 1).arg(esc(m_fonts[i].path));
    // Taken from OEBPS/, this path climbs out of the archive's root to ../evil.xhtml, which is the
    // name toByteArray() gives the entry.
    if (m_defect == Defect::pathTraversal)
        out += QStringLiteral("    <item id=\"evil\" href=\"../../evil.xhtml\" media-type=\"application/xhtml+xml\"/>\n");
    if (m_defect == Defect::absolutePath)
        out += QStringLiteral("    <item id=\"evil\" href=\"/etc/evil.xhtml\" media-type=\"application/xhtml+xml\"/>\n");
    if (m_defect == Defect::compressionBomb)
        out += QStringLiteral("    <item id=\"bomb\" href=\"text/bomb.xhtml\" media-type=\"application/xhtml+xml\"/>\n");
    out += QStringLiteral("  </manifest>\n");
    // For noSpine the whole element is left out, not just emptied.
    if (m_defect != Defect::noSpine) {
        out += QStringLiteral("  <spine%1%2>\n")
                   .arg(ncx ? QStringLiteral(" toc=\"ncx\"") : QString(),
                        m_pageProgression.isEmpty()
                            ? QString()
                            : QStringLiteral(" page-progression-direction=\"%1\"").arg(esc(m_pageProgression)));
        // The items of these defects come before the sections, so that a reader which opens the
        // book at its start meets them at once.
        if (m_defect == Defect::pathTraversal || m_defect == Defect::absolutePath)
            out += QStringLiteral("    <itemref idref=\"evil\"/>\n");
        if (m_defect == Defect::compressionBomb)
            out += QStringLiteral("    <itemref idref=\"bomb\"/>\n");
        for (const EpubSection &section : m_sections) {
            if (!section.inSpine)
                continue;
            out += QStringLiteral("    <itemref idref=\"%1\"%2%3/>\n")
                       .arg(esc(section.id), section.linear ? QString() : QStringLiteral(" linear=\"no\""),
                            section.itemrefProperties.isEmpty()
                                ? QString()
                                : QStringLiteral(" properties=\"%1\"").arg(esc(section.itemrefProperties.join(u' '))));
        }
        // No manifest item written here has this id by default, so the reference has nothing to
        // resolve to.
        if (m_defect == Defect::missingSpineItem)
            out += QStringLiteral("    <itemref idref=\"no-such-item\"/>\n");
        out += QStringLiteral("  </spine>\n");
    }
    // The guide is how EPUB 2 states what navDocument() gives as landmarks. The cover is put
    // first, and the element is left out when there is nothing to put in it.
    if (!v3) {
        QList<EpubLandmark> guide = m_landmarks;
        if (m_cover)
            guide.prepend({QStringLiteral("cover"), QStringLiteral("images/") + m_coverName, QStringLiteral("Cover")});
        if (!guide.isEmpty()) {
            out += QStringLiteral("  <guide>\n");
            for (const EpubLandmark &landmark : guide)
                out += QStringLiteral("    <reference type=\"%1\" title=\"%2\" href=\"%3\"/>\n")
                           .arg(esc(landmark.type), esc(landmark.title), esc(landmark.href));
            out += QStringLiteral("  </guide>\n");
        }
    }
    out += QStringLiteral("</package>\n");
    // The end tag no longer matches its start tag, so the package is not well-formed XML, though
    // all its content is there.
    if (m_defect == Defect::malformedPackage)
        out.replace(QStringLiteral("</manifest>"), QStringLiteral("</manifst>"));
    return out;
}

// After each titled section its <li> is left open, because a deeper section may still have to nest
// inside it; the next section or the end closes it. So there is one open <ol> and one open <li>
// for each level of `depth`.
QString EpubWriter::tocNavList() const
{
    // Nested <ol> from the section levels; a level may rise by one at a time
    // and fall by any amount.
    QString out;
    int depth = 0;
    bool open = false;
    for (const EpubSection &section : m_sections) {
        if (section.title.isEmpty())
            continue;
        // Keeps the level between 1 and one more than the current depth. Levels 1, 3, 1 are
        // treated as 1, 2, 1, and a book that starts at level 3 starts at 1, so no list ever opens
        // without an item to hold it.
        const int level = std::max(1, std::min(section.level, depth + 1));
        if (level > depth) {
            while (depth < level) {
                out += QStringLiteral("<ol>");
                ++depth;
            }
        } else {
            // Closes the previous entry, then one list and the item around it for each level left
            // behind. Falling from 2 to 1 writes </li></ol></li>, after which the new item is a
            // sibling at level 1.
            out += QStringLiteral("</li>");
            while (depth > level) {
                out += QStringLiteral("</ol></li>");
                --depth;
            }
        }
        out += QStringLiteral("\n<li><a href=\"%1\">%2</a>").arg(esc(sectionHref(section.id)), esc(section.title));
        open = true;
    }
    // The outermost list has no item around it, so the loop stops at depth 1 and that list is
    // closed by itself.
    if (open) {
        out += QStringLiteral("</li>");
        while (depth > 1) {
            out += QStringLiteral("</ol></li>");
            --depth;
        }
        out += QStringLiteral("</ol>\n");
    } else {
        // A contents list needs at least one item, so a book without titled sections gets an entry
        // that links nowhere.
        out += QStringLiteral("<ol><li><span>Empty</span></li></ol>\n");
    }
    return out;
}

// Replaces the whole generated document, with its page list and landmarks, and is written as
// given. An empty string brings the generated one back. It has an effect only in EPUB 3 books.
EpubWriter &EpubWriter::setNavDocument(const QString &xhtml)
{
    m_navDocument = xhtml;
    return *this;
}

// As setNavDocument(), for the NCX. It is written only if the book has one: in EPUB 2, or with
// setIncludeNcx().
EpubWriter &EpubWriter::setNcxDocument(const QString &xml)
{
    m_ncxDocument = xml;
    return *this;
}

// Switches the cover on by itself. With empty data the archive still gets the drawn PNG, under the
// name and media type given here.
EpubWriter &EpubWriter::setCoverFile(const QString &name, const QByteArray &data, const QString &mediaType)
{
    m_cover = true;
    m_coverName = name;
    m_coverData = data;
    m_coverMediaType = mediaType;
    return *this;
}

QString EpubWriter::navDocument() const
{
    if (!m_navDocument.isEmpty())
        return m_navDocument;
    QString out = QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE html>\n"
        "<html xmlns=\"http://www.w3.org/1999/xhtml\" xmlns:epub=\"http://www.idpf.org/2007/ops\" lang=\"%1\" xml:lang=\"%1\">\n"
        "<head><title>%2</title></head>\n<body>\n"
        "<nav epub:type=\"toc\" id=\"toc\" role=\"doc-toc\"><h1>Contents</h1>\n").arg(esc(m_language), esc(m_title));
    out += tocNavList();
    out += QStringLiteral("</nav>\n");
    const auto pages = pageListEntries();
    if (!pages.isEmpty()) {
        out += QStringLiteral("<nav epub:type=\"page-list\" id=\"page-list\" role=\"doc-pagelist\" hidden=\"\"><h2>Pages</h2><ol>\n");
        for (const auto &[label, href] : pages)
            out += QStringLiteral("<li><a href=\"%1\">%2</a></li>\n").arg(esc(href), esc(label));
        out += QStringLiteral("</ol></nav>\n");
    }
    QList<EpubLandmark> landmarks = m_landmarks;
    // Without landmarks of its own the book gets two: the contents, and the first section in the
    // spine as the start of the text. A single addLandmark() call replaces both.
    if (landmarks.isEmpty()) {
        landmarks.append({QStringLiteral("toc"), QStringLiteral("nav.xhtml#toc"), QStringLiteral("Table of Contents")});
        for (const EpubSection &section : m_sections) {
            if (section.inSpine) {
                landmarks.append({QStringLiteral("bodymatter"), sectionHref(section.id), QStringLiteral("Start of Content")});
                break;
            }
        }
    }
    out += QStringLiteral("<nav epub:type=\"landmarks\" id=\"landmarks\" hidden=\"\"><h2>Landmarks</h2><ol>\n");
    for (const EpubLandmark &landmark : landmarks)
        out += QStringLiteral("<li><a epub:type=\"%1\" href=\"%2\">%3</a></li>\n")
                   .arg(esc(landmark.type), esc(landmark.href), esc(landmark.title));
    out += QStringLiteral("</ol></nav>\n</body>\n</html>\n");
    return out;
}

// The same entries as the navigation document, with <navPoint> elements nested directly in each
// other instead of lists.
QString EpubWriter::ncxDocument() const
{
    if (!m_ncxDocument.isEmpty())
        return m_ncxDocument;
    QString out = QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<ncx xmlns=\"http://www.daisy.org/z3986/2005/ncx/\" version=\"2005-1\">\n"
        "<head><meta name=\"dtb:uid\" content=\"%1\"/><meta name=\"dtb:depth\" content=\"3\"/>"
        "<meta name=\"dtb:totalPageCount\" content=\"0\"/><meta name=\"dtb:maxPageNumber\" content=\"0\"/></head>\n"
        "<docTitle><text>%2</text></docTitle>\n").arg(esc(m_identifier), esc(m_title));
    if (!m_author.isEmpty())
        out += QStringLiteral("<docAuthor><text>%1</text></docAuthor>\n").arg(esc(m_author));
    out += QStringLiteral("<navMap>\n");
    int depth = 0;
    int order = 0;
    for (const EpubSection &section : m_sections) {
        if (section.title.isEmpty())
            continue;
        // The same limit as in tocNavList(), so both contents nest alike. `depth` is the number of
        // open points: those at this level or deeper are closed first, so going from 2 to 2 closes
        // one and opens one. As a level exceeds the depth by one at most, setting depth to level
        // afterwards is exact.
        const int level = std::max(1, std::min(section.level, depth + 1));
        while (depth >= level) {
            out += QStringLiteral("</navPoint>\n");
            --depth;
        }
        ++order;
        out += QStringLiteral("<navPoint id=\"np-%1\" playOrder=\"%1\"><navLabel><text>%2</text></navLabel><content src=\"%3\"/>\n")
                   .arg(order).arg(esc(section.title), esc(sectionHref(section.id)));
        depth = level;
    }
    while (depth-- > 0)
        out += QStringLiteral("</navPoint>\n");
    out += QStringLiteral("</navMap>\n");
    const auto pages = pageListEntries();
    if (!pages.isEmpty()) {
        out += QStringLiteral("<pageList><navLabel><text>Pages</text></navLabel>\n");
        int index = 0;
        for (const auto &[label, href] : pages) {
            ++index;
            // Goes by position in the list, matching the labels of setPageCount(). With two roman
            // pages, entry 2 is front with value 2 and entry 3 is normal with value 3 - 2 = 1.
            const bool front = index <= m_romanFrontMatter;
            // playOrder carries on from the last contents entry, so no number is used twice. Label
            // and href are filled in last and together, so percent signs in them are not taken for
            // placeholders.
            out += QStringLiteral("<pageTarget id=\"pt-%1\" type=\"%2\" value=\"%3\" playOrder=\"%4\"><navLabel><text>%5</text></navLabel><content src=\"%6\"/></pageTarget>\n")
                       .arg(index)
                       .arg(front ? QStringLiteral("front") : QStringLiteral("normal"))
                       .arg(front ? index : index - m_romanFrontMatter)
                       .arg(order + index)
                       .arg(esc(label), esc(href));
        }
        out += QStringLiteral("</pageList>\n");
    }
    out += QStringLiteral("</ncx>\n");
    return out;
}

// Writes one section as XHTML. A document given for the section is returned untouched, and then
// has to bring the page anchors that the page lists still count for it.
QString EpubWriter::sectionDocument(const EpubSection &section) const
{
    if (!section.document.isEmpty())
        return section.document;
    const bool v3 = m_version == Version::epub3;
    int pageIndex = 0;
    // Counts the breaks of the sections before this one, so the anchors carry on where those
    // stopped: after three earlier breaks the first here is page-4. The section is found by its
    // id, so ids must be unique for this to agree with pageListEntries().
    for (const EpubSection &other : m_sections) {
        if (other.id == section.id)
            break;
        pageIndex += other.pageBreaks.size();
    }
    // Each call uses up the next number, so the breaks must be written in the order of the
    // section's list, one call for each.
    auto pageBreak = [&](const QString &label) {
        ++pageIndex;
        if (v3)
            return QStringLiteral("<span epub:type=\"pagebreak\" role=\"doc-pagebreak\" id=\"%1\" title=\"%2\"></span>")
                .arg(pageBreakId(pageIndex), esc(label));
        return QStringLiteral("<span class=\"pagebreak\" id=\"%1\" title=\"%2\"></span>").arg(pageBreakId(pageIndex), esc(label));
    };

    QString out;
    if (v3) {
        out = QStringLiteral(
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE html>\n"
            "<html xmlns=\"http://www.w3.org/1999/xhtml\" xmlns:epub=\"http://www.idpf.org/2007/ops\" lang=\"%1\" xml:lang=\"%1\"%2>\n")
                  .arg(esc(m_language), m_contentDirection.isEmpty() ? QString() : QStringLiteral(" dir=\"%1\"").arg(esc(m_contentDirection)));
    } else {
        out = QStringLiteral(
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.1//EN\" \"http://www.w3.org/TR/xhtml11/DTD/xhtml11.dtd\">\n"
            "<html xmlns=\"http://www.w3.org/1999/xhtml\" xml:lang=\"%1\"%2>\n")
                  .arg(esc(m_language), m_contentDirection.isEmpty() ? QString() : QStringLiteral(" dir=\"%1\"").arg(esc(m_contentDirection)));
    }
    out += QStringLiteral("<head><title>%1</title>").arg(esc(section.title.isEmpty() ? m_title : section.title));
    if (!section.viewport.isEmpty())
        out += QStringLiteral("<meta name=\"viewport\" content=\"%1\"/>").arg(esc(section.viewport));
    for (const QString &sheet : section.styleSheets)
        out += QStringLiteral("<link rel=\"stylesheet\" type=\"text/css\" href=\"%1\"/>").arg(esc(sheet));
    if (!section.style.isEmpty())
        out += QStringLiteral("<style type=\"text/css\">%1</style>").arg(esc(section.style));
    // The script leaves a mark on the root element, by which one can tell whether it was run.
    if (section.scripted)
        out += QStringLiteral("<script type=\"text/javascript\">document.documentElement.setAttribute('data-scripted', 'yes');</script>");
    out += QStringLiteral("</head>\n<body>\n");
    out += v3 ? QStringLiteral("<section id=\"%1-body\" epub:type=\"chapter\">\n").arg(esc(section.id))
              : QStringLiteral("<div id=\"%1-body\" class=\"chapter\">\n").arg(esc(section.id));
    const QStringList &breaks = section.pageBreaks;
    // The first break goes ahead of the heading, so the chapter's title falls on the page that the
    // break starts.
    int nextBreak = 0;
    if (!breaks.isEmpty())
        out += pageBreak(breaks[nextBreak++]) + QLatin1Char('\n');
    // HTML has headings from h1 to h6 only, so other levels are brought into that range.
    if (!section.title.isEmpty())
        out += QStringLiteral("<h%1 id=\"%2-title\">%3</h%1>\n").arg(std::clamp(section.level, 1, 6)).arg(esc(section.id), esc(section.title));
    if (!section.body.isEmpty()) {
        out += section.body + QLatin1Char('\n');
        // A given body can't be split, so the breaks left over all come after it.
        while (nextBreak < breaks.size())
            out += pageBreak(breaks[nextBreak++]) + QLatin1Char('\n');
    } else {
        // At least one paragraph is written, so a section with neither body nor paragraphs still
        // has text.
        const int count = std::max(1, section.paragraphs);
        const int remaining = breaks.size() - nextBreak;
        // Counting the remaining breaks from i = 0, one goes before paragraph p once i * count <
        // remaining * p. With three breaks and six paragraphs that is at p = 1, 3 and 5. At p = 0
        // it never holds, so none follows the heading directly.
        for (int p = 0; p < count; ++p) {
            // The remaining breaks are spread evenly between the paragraphs.
            while (nextBreak < breaks.size() && (nextBreak - (breaks.size() - remaining)) * count < remaining * p)
                out += pageBreak(breaks[nextBreak++]) + QLatin1Char('\n');
            out += QStringLiteral("<p id=\"%1-p%2\">Paragraph %2 of %3. The quick brown fox jumps over the lazy dog.</p>\n")
                       .arg(esc(section.id)).arg(p + 1).arg(esc(section.title.isEmpty() ? section.id : section.title));
        }
        // Breaks are left when there are as many of them as paragraphs, or more. Two breaks and
        // one paragraph, for instance, put both here.
        while (nextBreak < breaks.size())
            out += pageBreak(breaks[nextBreak++]) + QLatin1Char('\n');
    }
    if (section.mathml)
        out += QStringLiteral("<p><math xmlns=\"http://www.w3.org/1998/Math/MathML\" alttext=\"x squared\"><msup><mi>x</mi><mn>2</mn></msup></math></p>\n");
    for (const EpubFigure &figure : m_figures) {
        // A figure whose section doesn't exist is shown nowhere, but its picture is still listed
        // and stored.
        if (figure.sectionId != section.id)
            continue;
        const QString name = figure.imageName.isEmpty() ? figure.id + QStringLiteral(".png") : figure.imageName;
        // Relative to a section one folder below OEBPS/, as the default path is. A section with an
        // href at another depth would not reach images/ this way.
        const QString img = QStringLiteral("<img src=\"../images/%1\" alt=\"%2\"/>").arg(esc(name), esc(figure.alt));
        if (v3) {
            out += QStringLiteral("<figure id=\"%1\">%2").arg(esc(figure.id), img);
            if (!figure.caption.isEmpty())
                out += QStringLiteral("<figcaption>%1</figcaption>").arg(esc(figure.caption));
            out += QStringLiteral("</figure>\n");
        } else {
            out += QStringLiteral("<div class=\"figure\" id=\"%1\">%2").arg(esc(figure.id), img);
            if (!figure.caption.isEmpty())
                out += QStringLiteral("<p class=\"caption\">%1</p>").arg(esc(figure.caption));
            out += QStringLiteral("</div>\n");
        }
    }
    out += v3 ? QStringLiteral("</section>\n") : QStringLiteral("</div>\n");
    out += QStringLiteral("</body>\n</html>\n");
    return out;
}

// Assembles the whole book. Entries are added in the order a reader of the archive will find them,
// and the defects change, leave out or add entries on the way; truncation alone works on the
// finished bytes.
QByteArray EpubWriter::toByteArray() const
{
    if (m_defect == Defect::notZip)
        return QByteArrayLiteral("This is a plain text file, not an EPUB container.\n");

    ZipBuilder zip(!m_compressed);
    const QByteArray mimetype = QByteArrayLiteral("application/epub+zip");
    // The container format wants the mimetype as the first entry and uncompressed, so that the
    // type can be read at a fixed place. It is therefore added before anything else and always
    // stored.
    if (m_defect != Defect::noMimetype && m_defect != Defect::mimetypeNotFirst)
        zip.add(QStringLiteral("mimetype"), mimetype, true);
    if (m_defect != Defect::noContainer)
        zip.add(QStringLiteral("META-INF/container.xml"), containerXml().toUtf8());
    if (m_defect == Defect::mimetypeNotFirst)
        zip.add(QStringLiteral("mimetype"), mimetype, true);
    if (m_defect == Defect::encrypted) {
        // Names the first section, whose bytes are scrambled below. A book without sections names
        // the navigation document, which is left as it is.
        const QString target = m_sections.isEmpty() ? QStringLiteral("OEBPS/nav.xhtml")
                                                    : QStringLiteral("OEBPS/") + sectionHref(m_sections.first().id);
        zip.add(QStringLiteral("META-INF/encryption.xml"),
                QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                               "<encryption xmlns=\"urn:oasis:names:tc:opendocument:xmlns:container\" "
                               "xmlns:enc=\"http://www.w3.org/2001/04/xmlenc#\" xmlns:ds=\"http://www.w3.org/2000/09/xmldsig#\">\n"
                               "<enc:EncryptedData><enc:EncryptionMethod Algorithm=\"http://www.w3.org/2001/04/xmlenc#aes128-cbc\"/>"
                               "<ds:KeyInfo><ds:RetrievalMethod URI=\"license.xml#key\"/></ds:KeyInfo>"
                               "<enc:CipherData><enc:CipherReference URI=\"%1\"/></enc:CipherData></enc:EncryptedData>\n"
                               "</encryption>\n").arg(target).toUtf8());
    }
    QString fontEntries;
    for (const ObfuscatedFont &font : m_fonts) {
        if (!font.listed)
            continue;
        const char *algorithm = font.method == QLatin1String("idpf") ? "http://www.idpf.org/2008/embedding"
                                                                      : "http://ns.adobe.com/pdf/enc#RC";
        fontEntries += QStringLiteral("<enc:EncryptedData><enc:EncryptionMethod Algorithm=\"%1\"/>"
                                      "<enc:CipherData><enc:CipherReference URI=\"OEBPS/%2\"/></enc:CipherData>"
                                      "</enc:EncryptedData>\n").arg(QLatin1String(algorithm), esc(font.path));
    }
    // Both kinds of encryption.xml have the same path, and the later entry would replace the
    // earlier, so the encrypted defect keeps its own.
    if (!fontEntries.isEmpty() && m_defect != Defect::encrypted) {
        zip.add(QStringLiteral("META-INF/encryption.xml"),
                QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                               "<encryption xmlns=\"urn:oasis:names:tc:opendocument:xmlns:container\" "
                               "xmlns:enc=\"http://www.w3.org/2001/04/xmlenc#\">\n%1</encryption>\n")
                    .arg(fontEntries).toUtf8());
    }
    for (const ObfuscatedFont &font : m_fonts)
        zip.add(QStringLiteral("OEBPS/") + font.path, obfuscated(font.data, font.method));
    if (m_defect != Defect::missingPackage)
        zip.add(packagePath(), packageDocument().toUtf8());
    if (m_version == Version::epub3)
        zip.add(QStringLiteral("OEBPS/nav.xhtml"), navDocument().toUtf8());
    if (m_version == Version::epub2 || m_includeNcx)
        zip.add(QStringLiteral("OEBPS/toc.ncx"), ncxDocument().toUtf8());
    if (m_cover)
        zip.add(QStringLiteral("OEBPS/images/") + m_coverName,
                m_coverData.isEmpty() ? pngImage(m_coverWidth, m_coverHeight, "darkred") : m_coverData);
    bool first = true;
    for (const EpubSection &section : m_sections) {
        // Raw bytes given for a section go before anything generated, which allows content that
        // isn't valid UTF-8.
        QByteArray bytes = section.bytes.isEmpty() ? sectionDocument(section).toUtf8() : section.bytes;
        if (m_defect == Defect::encrypted && first) {
            // Ciphertext stand-in: bytes that are no longer markup.
            for (qsizetype i = 0; i < bytes.size(); ++i)
                bytes[i] = char((bytes[i] * 31 + 7 + i) & 0xff);
        }
        first = false;
        // The section stays in the manifest and spine, and only its file is left out. Comparing
        // addresses picks the last element itself, even if another has the same id.
        if (m_defect == Defect::missingContentFile && &section == &m_sections.last())
            continue;
        // An href with a fragment points into a document stored by another entry, so there is no
        // file of its own to write.
        if (sectionHref(section.id).contains(u'#'))
            continue;
        zip.add(QStringLiteral("OEBPS/") + sectionHref(section.id), bytes);
    }
    QStringList images;
    for (const EpubFigure &figure : m_figures) {
        const QString name = figure.imageName.isEmpty() ? figure.id + QStringLiteral(".png") : figure.imageName;
        // The same rule as in the manifest: one file for each name, with the data of the first
        // figure that uses it.
        if (images.contains(name))
            continue;
        images << name;
        zip.add(QStringLiteral("OEBPS/images/") + name,
                figure.imageData.isEmpty() ? pngImage(40, 30, "seagreen") : figure.imageData);
    }
    for (const ExtraFile &file : m_files)
        zip.add(QStringLiteral("OEBPS/") + file.path, file.data);
    const QByteArray evil = "<?xml version=\"1.0\"?><html xmlns=\"http://www.w3.org/1999/xhtml\"><head><title>x</title></head><body><p>escaped</p></body></html>";
    if (m_defect == Defect::pathTraversal)
        zip.add(QStringLiteral("../evil.xhtml"), evil);
    if (m_defect == Defect::absolutePath)
        zip.add(QStringLiteral("/etc/evil.xhtml"), evil);
    if (m_defect == Defect::compressionBomb) {
        QByteArray bomb = "<?xml version=\"1.0\"?><html xmlns=\"http://www.w3.org/1999/xhtml\"><head><title>b</title></head><body><p>";
        // 48 MiB of spaces, which deflate shrinks to a small part of that. In a book that isn't
        // compressed they are stored at full size.
        bomb += QByteArray(48 * 1024 * 1024, ' ');
        bomb += "</p></body></html>";
        zip.add(QStringLiteral("OEBPS/text/bomb.xhtml"), bomb);
    }

    QByteArray bytes = zip.build();
    // Keeps the first three fifths, 600 of 1000 bytes. A ZIP file ends with the record that
    // locates its directory, so that is lost while the first entries remain.
    if (m_defect == Defect::truncated)
        bytes.truncate(bytes.size() * 3 / 5);
    return bytes;
}

// Replaces an existing file. The result is false if the file can't be opened or takes fewer bytes
// than the book has; a failure to build the archive throws instead.
bool EpubWriter::write(const QString &path) const
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    const QByteArray bytes = toByteArray();
    return file.write(bytes) == bytes.size();
}

// Raises the uncompressed size that the archive states for an entry and leaves its data and
// compressed size alone, so the book claims more than it holds. Returns how many headers were
// changed: 2 for an ordinary entry, one local and one central, and 0 if the name wasn't found.
int EpubWriter::growStoredEntry(QByteArray &book, const QString &entry, quint32 by)
{
    // The size is at 22 in a local header, at 24 in the central directory.
    const QByteArray name = entry.toUtf8();
    int changed = 0;
    for (const auto &[signature, nameAt, sizeAt] : { std::tuple { QByteArray("PK\x03\x04", 4), 30, 22 },
                                                     std::tuple { QByteArray("PK\x01\x02", 4), 46, 24 } }) {
        // The signature bytes may also turn up inside an entry's data, so every hit is tried and
        // counts only if the name stands at its place behind it. The length is checked first, as a
        // hit near the end may have no room for a name.
        for (qsizetype at = book.indexOf(signature); at >= 0; at = book.indexOf(signature, at + 1)) {
            if (at + nameAt + name.size() > book.size() || book.mid(at + nameAt, name.size()) != name)
                continue;
            auto *size = reinterpret_cast<uchar *>(book.data() + at + sizeAt);
            // ZIP fields are little-endian and not aligned, so the value is read and written
            // through Qt's helpers, not a plain pointer. The sum wraps at 32 bits.
            qToLittleEndian<quint32>(qFromLittleEndian<quint32>(size) + by, size);
            ++changed;
        }
    }
    return changed;
}

} // namespace testsupport
