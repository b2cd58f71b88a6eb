/*
 * Writes an EPUB whose package, contents list and first page are built in memory, while its large
 * sections are generated during zip_close(). write() adds the small files, then one Section per
 * large document; libzip pulls each through GeneratedZipEntry, which calls next() for head, text
 * and tail. nextText() places the marker where markerOffset() says, so markerCfi() can name the
 * spot without reading the book.
 */
#include "support/LargeEpub.h"

#include "support/GeneratedZipEntry.h"

#include <QFile>

#include <zip.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace testsupport {

namespace {

const QByteArray sectionHead = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<html xmlns=\"http://www.w3.org/1999/xhtml\">"
                               "<head><title>Large</title></head><body><p id=\"p\">";
const QByteArray sectionTail = "</p></body></html>\n";

// One large section's document, made as the zip library reads it: a
// sentence said again and again, one word of it drawn from a few.
struct Section : GeneratedZipEntry
{
    explicit Section(const LargeEpub &book) : book(book) {}

    // Held by reference, so the LargeEpub must outlive the Section and keep its values until the
    // archive is closed.
    const LargeEpub &book;
    qint64 done = 0; // of the text
    int part = 0;    // 0: the head, 1: the text, 2: the tail, 3: done
    // The xorshift state. It must not be zero, which would stay zero, and restart() sets the same
    // value so that a second pass yields identical bytes.
    quint32 seed = 2463534242u;

    // Must equal what next() delivers in total, which is why nextText() ends at exactly
    // sectionBytes, markers included.
    qint64 size() const override { return sectionHead.size() + book.sectionBytes + sectionTail.size(); }
    void restart() override
    {
        done = 0;
        part = 0;
        seed = 2463534242u;
    }
    QByteArray next() override
    {
        if (part == 0) {
            part = 1;
            return sectionHead;
        }
        if (part == 1 && done < book.sectionBytes) {
            const QByteArray text = nextText();
            done += text.size();
            return text;
        }
        if (part == 1) {
            part = 2;
            return sectionTail;
        }
        return {};
    }

    // Builds a piece of at least 4096 bytes, sets the marker into it where one belongs and cuts it
    // to what the section still needs.
    QByteArray nextText()
    {
        static const char *const words[] = { "lorem", "ipsum", "dolor", "amet", "magna", "velit", "nulla", "aute" };
        QByteArray text;
        while (text.size() < 4096) {
            seed ^= seed << 13;
            seed ^= seed >> 17;
            seed ^= seed << 5;
            text += "sed ut perspiciatis unde omnis iste natus error sit voluptatem ";
            text += words[seed % 8];
            text += ' ';
        }
        const qint64 half = book.markerOffset();
        // Only the piece that covers the middle matches, as its end is exclusive. With
        // sectionBytes 10000 and 4100 bytes done, the piece is split at 900, so the marker starts
        // at offset 5000. The inserted bytes count towards done.
        if (done <= half && done + text.size() > half)
            text = text.left(half - done) + book.marker + ' ' + text.mid(half - done);
        // The last piece gives up its tail for a space and the marker: with 1000 bytes left and an
        // 8-byte marker, 991 bytes of text stay and the sum is again 1000.
        const qint64 left = book.sectionBytes - done;
        if (text.size() >= left)
            text = text.left(std::max<qint64>(0, left - book.marker.size() - 1)) + ' ' + book.marker;
        return text.left(left);
    }
};

} // namespace

// Also serves as a character offset, since the generated text before the marker is ASCII, one byte
// to a character.
qint64 LargeEpub::markerOffset() const
{
    return sectionBytes / 2;
}

// Spine steps are even numbers and first.xhtml takes 2, so large section 1 is at 4 and section 2
// at 6.
QString LargeEpub::markerCfi(int n) const
{
    // The spine: the first section, then the large ones; the paragraph's text in the body.
    return QStringLiteral("epubcfi(/6/%1!/4/2[p]/1:%2)").arg(2 * n + 2).arg(markerOffset());
}

bool LargeEpub::write(const QString &path) const
{
    QByteArray opf = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                     "<package xmlns=\"http://www.idpf.org/2007/opf\" version=\"3.0\" unique-identifier=\"id\">"
                     "<metadata xmlns:dc=\"http://purl.org/dc/elements/1.1/\"><dc:identifier id=\"id\">large-sections</dc:identifier>"
                     "<dc:title>Large Sections</dc:title><dc:language>en</dc:language>"
                     "<meta property=\"dcterms:modified\">2026-12-30T00:00:00Z</meta></metadata><manifest>"
                     "<item id=\"nav\" href=\"nav.xhtml\" media-type=\"application/xhtml+xml\" properties=\"nav\"/>"
                     "<item id=\"first\" href=\"first.xhtml\" media-type=\"application/xhtml+xml\"/>";
    QByteArray spine = "<spine><itemref idref=\"first\"/>";
    QByteArray nav = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<html xmlns=\"http://www.w3.org/1999/xhtml\" "
                     "xmlns:epub=\"http://www.idpf.org/2007/ops\"><head><title>Contents</title></head><body>"
                     "<nav epub:type=\"toc\"><ol><li><a href=\"first.xhtml\">First</a></li>";
    // Manifest, spine and contents grow together, so the ids and file names here must match the
    // entry names given to addTo() below.
    for (int i = 1; i <= sections; ++i) {
        const QByteArray n = QByteArray::number(i);
        opf += "<item id=\"big" + n + "\" href=\"big" + n + ".xhtml\" media-type=\"application/xhtml+xml\"/>";
        spine += "<itemref idref=\"big" + n + "\"/>";
        nav += "<li><a href=\"big" + n + ".xhtml\">Part " + n + "</a></li>";
    }
    opf += "</manifest>" + spine + "</spine></package>";
    nav += "</ol></nav></body></html>";
    const QByteArray first = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<html xmlns=\"http://www.w3.org/1999/xhtml\">"
                             "<head><title>First</title></head><body><p>The first page.</p></body></html>";

    QFile::remove(path);
    int error = 0;
    zip_t *archive = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!archive)
        return false;
    const auto addBytes = [&](const char *name, const QByteArray &data, bool store) {
        // libzip reads the data at zip_close(), when temporaries passed to this lambda are gone.
        // The copy comes from malloc because the last argument of zip_source_buffer() makes libzip
        // release it with free().
        void *copy = std::malloc(size_t(data.size()));
        std::memcpy(copy, data.constData(), size_t(data.size()));
        zip_source_t *source = zip_source_buffer(archive, copy, zip_uint64_t(data.size()), 1);
        const zip_int64_t index = zip_file_add(archive, name, source, ZIP_FL_ENC_UTF_8);
        zip_set_file_compression(archive, index, store ? ZIP_CM_STORE : ZIP_CM_DEFLATE, 0);
    };
    // EPUB wants this entry first in the zip and uncompressed.
    addBytes("mimetype", "application/epub+zip", true);
    addBytes("META-INF/container.xml",
             "<?xml version=\"1.0\"?><container version=\"1.0\" xmlns=\"urn:oasis:names:tc:opendocument:xmlns:container\">"
             "<rootfiles><rootfile full-path=\"OEBPS/content.opf\" media-type=\"application/oebps-package+xml\"/>"
             "</rootfiles></container>",
             false);
    addBytes("OEBPS/content.opf", opf, false);
    addBytes("OEBPS/nav.xhtml", nav, false);
    addBytes("OEBPS/first.xhtml", first, false);
    // Owns the sections until after zip_close(), which is when their bytes are made. The pointers
    // keep each object's address fixed while the vector grows, as libzip holds that address.
    std::vector<std::unique_ptr<Section>> made;
    bool added = true;
    for (int i = 1; i <= sections; ++i) {
        made.push_back(std::make_unique<Section>(*this));
        added = added && made.back()->addTo(archive, QByteArray("OEBPS/big" + QByteArray::number(i) + ".xhtml").constData(), compressed);
    }
    // Closing comes first in the expression, so the archive is closed even when a section could
    // not be added.
    return zip_close(archive) == 0 && added;
}

} // namespace testsupport
