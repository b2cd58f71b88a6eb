/*
 * Writes sample books from text built in code: two EPUBs and a PDF with page labels. For an EPUB,
 * a builder collects pairs of entry name and content, and writeZip() packs them in that order,
 * which is why each list begins with the mimetype entry. The builders grow manifest, spine and
 * contents strings while they add chapters, and make the navigation and package documents last,
 * when those strings are complete. The PDF shares none of this; it is put together as bytes with
 * its own offset table. Ids and dates are fixed, so the content is the same on each run.
 */
#include "tessellor/platform/local/BookGenerator.h"

#include <QFile>
#include <QList>
#include <QSaveFile>

#include <zip.h>

#include <memory>
#include <utility>
#include <vector>

namespace tessellor {

namespace {

using Entry = std::pair<QString, QByteArray>;

// False means that no complete archive was written. Until zip_close(), errors drop the whole
// archive with zip_discard().
bool writeZip(const QString &path, const std::vector<Entry> &entries)
{
    // ZIP_EXCL makes zip_open() fail on an existing file, so an old one has to go first. After a
    // later failure the old book is therefore gone too.
    QFile::remove(path);
    int error = 0;
    zip_t *archive = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_EXCL, &error);
    if (!archive)
        return false;
    // libzip reads the buffers at zip_close(); keep them alive until then.
    std::vector<QByteArray> keep;
    keep.reserve(entries.size());
    for (const auto &[name, data] : entries) {
        keep.push_back(data);
        // The last argument, 0, tells libzip not to free the buffer; it stays owned by `keep`.
        zip_source_t *source = zip_source_buffer(archive, keep.back().constData(), zip_uint64_t(keep.back().size()), 0);
        if (!source) {
            zip_discard(archive);
            return false;
        }
        const zip_int64_t index = zip_file_add(archive, name.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8);
        if (index < 0) {
            // The archive takes over the source only when the add succeeds, so it is freed by hand
            // in this branch alone.
            zip_source_free(source);
            zip_discard(archive);
            return false;
        }
        // The mimetype entry must be stored uncompressed (OCF).
        if (name == QLatin1String("mimetype"))
            zip_set_file_compression(archive, zip_uint64_t(index), ZIP_CM_STORE, 0);
    }
    // The data is written to disk here, so a full disk shows up only in this result.
    return zip_close(archive) == 0;
}

// The path named here must stay the entry name both builders give the package document,
// "OEBPS/package.opf"; a reader finds the book through it.
QByteArray container()
{
    return R"(<?xml version="1.0" encoding="UTF-8"?>
<container version="1.0" xmlns="urn:oasis:names:tc:opendocument:xmlns:container">
  <rootfiles><rootfile full-path="OEBPS/package.opf" media-type="application/oebps-package+xml"/></rootfiles>
</container>
)";
}

// The title is escaped, but the body goes in as it stands, so it must already be well-formed
// markup. Both are filled in by one arg() call, so a "%2" inside the title wouldn't be taken for a
// placeholder. The epub namespace is declared on the root because the bodies use `epub:type`.
QByteArray xhtml(const QString &title, const QString &body, bool mathml = false)
{
    Q_UNUSED(mathml);
    return QStringLiteral(R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE html>
<html xmlns="http://www.w3.org/1999/xhtml" xmlns:epub="http://www.idpf.org/2007/ops" lang="en" xml:lang="en">
<head><meta charset="UTF-8"/><title>%1</title></head>
<body>
%2
</body>
</html>
)")
        .arg(title.toHtmlEscaped(), body)
        .toUtf8();
}

// One arg() fills both places: page 7 gets the id "page7" and the label "7". The page list links
// to that id, so the two forms must change together.
QString pageBreak(int page)
{
    return QStringLiteral("<span epub:type=\"pagebreak\" role=\"doc-pagebreak\" id=\"page%1\" aria-label=\"%1\"/>").arg(page);
}

// Picks six sentences in a row from a ring of five, so the last repeats the first: seed 3 takes 3,
// 4, 0, 1, 2, 3. The same seed gives the same text. Seeds must not be negative, or the remainder
// could be a negative index.
QString paragraph(int seed)
{
    static const QStringList sentences = {
        QStringLiteral("Reading is a conversation between the page and the reader."),
        QStringLiteral("Each chapter of this sample builds on the one before it."),
        QStringLiteral("Margins, columns and pages change as the window changes its size."),
        QStringLiteral("A table of contents can nest sections inside chapters inside parts."),
        QStringLiteral("Page numbers of the printed edition travel with the text as markers."),
    };
    QString text;
    for (int i = 0; i < 6; ++i)
        text += sentences[(seed + i) % sentences.size()] + QLatin1Char(' ');
    return QStringLiteral("<p>%1</p>").arg(text.trimmed());
}

// Id and title are escaped; manifest and spine are ready XML lines. The navigation document is
// listed here, so the builders must not add it to their manifest again. `unique-identifier` has to
// name the id of the dc:identifier element.
QByteArray opf(const QString &id, const QString &title, const QString &manifest, const QString &spine)
{
    return QStringLiteral(R"(<?xml version="1.0" encoding="UTF-8"?>
<package xmlns="http://www.idpf.org/2007/opf" version="3.0" unique-identifier="uid" xml:lang="en">
  <metadata xmlns:dc="http://purl.org/dc/elements/1.1/">
    <dc:identifier id="uid">%1</dc:identifier>
    <dc:title>%2</dc:title>
    <dc:creator>Pagemoor Samples</dc:creator>
    <dc:publisher>Pagemoor</dc:publisher>
    <dc:language>en</dc:language>
    <dc:date>2026-01-01</dc:date>
    <meta property="dcterms:modified">2026-01-01T00:00:00Z</meta>
    <meta property="schema:accessMode">textual</meta>
    <meta property="schema:accessibilityFeature">tableOfContents</meta>
    <meta property="schema:accessibilityFeature">printPageNumbers</meta>
    <meta property="schema:accessibilityHazard">none</meta>
    <meta property="schema:accessibilitySummary">A sample book with structured navigation.</meta>
  </metadata>
  <manifest>
    <item id="nav" href="nav.xhtml" media-type="application/xhtml+xml" properties="nav"/>
%3
  </manifest>
  <spine>
%4
  </spine>
</package>
)")
        .arg(id.toHtmlEscaped(), title.toHtmlEscaped(), manifest, spine)
        .toUtf8();
}

// Two parts of three chapters, each with two sections of four pages, make 2 * 3 * 2 * 4 = 48 page
// markers. Every chapter and part is a file of its own.
std::vector<Entry> nestedContentsBook()
{
    const QString id = BookGenerator::identifier(BookGenerator::Sample::nestedContents);
    const QString title = BookGenerator::title(BookGenerator::Sample::nestedContents);
    std::vector<Entry> entries{{QStringLiteral("mimetype"), QByteArray("application/epub+zip")},
                               {QStringLiteral("META-INF/container.xml"), container()}};
    QString manifest;
    QString spine;
    QString toc;
    QString pageList;
    // Runs on through the whole book and is never reset: each chapter takes eight numbers, so
    // chapter 1.2 starts at page 9 and part 2 at page 25.
    int page = 1;
    for (int part = 1; part <= 2; ++part) {
        // The list item and its inner list stay open here; the chapters nest inside, and they are
        // closed after the chapter loop.
        toc += QStringLiteral("<li><a href=\"part%1.xhtml\">Part %1</a><ol>").arg(part);
        for (int chapter = 1; chapter <= 3; ++chapter) {
            const QString file = QStringLiteral("part%1-ch%2.xhtml").arg(part).arg(chapter);
            QString body = QStringLiteral("<section epub:type=\"chapter\" role=\"doc-chapter\"><h2 id=\"top\">Chapter %1.%2</h2>")
                               .arg(part)
                               .arg(chapter);
            toc += QStringLiteral("<li><a href=\"%1\">Chapter %2.%3</a><ol>").arg(file).arg(part).arg(chapter);
            for (int section = 1; section <= 2; ++section) {
                // The section number fills %1 twice, as id and as last figure: the second section
                // of chapter 1.3 has the id "s2" and reads "Section 1.3.2". These ids repeat from
                // chapter to chapter, so links to them need the file name as well.
                body += QStringLiteral("<section><h3 id=\"s%1\">Section %2.%3.%1</h3>").arg(section).arg(part).arg(chapter);
                for (int p = 0; p < 4; ++p) {
                    // The marker precedes the text of its page, so a jump to the page lands at its
                    // start.
                    body += pageBreak(page);
                    pageList += QStringLiteral("<li><a href=\"%1#page%2\">%2</a></li>").arg(file).arg(page);
                    ++page;
                    // The seed shifts with the position so that neighbouring pages begin
                    // differently. For part 1, chapter 1, section 1 it is 7 + 3 + 1 = 11 on the
                    // first page, which starts at sentence 11 % 5 = 1, and the next page starts at
                    // 2.
                    body += paragraph(part * 7 + chapter * 3 + section + p) + paragraph(p);
                }
                body += QStringLiteral("</section>");
                toc += QStringLiteral("<li><a href=\"%1#s%2\">Section %3.%4.%2</a></li>").arg(file).arg(section).arg(part).arg(chapter);
            }
            body += QStringLiteral("</section>");
            toc += QStringLiteral("</ol></li>");
            // Entry names are relative to the archive, while the links and the manifest are
            // relative to the OEBPS folder; hence the prefix here only.
            entries.emplace_back(QStringLiteral("OEBPS/") + file, xhtml(QStringLiteral("Chapter %1.%2").arg(part).arg(chapter), body));
            manifest += QStringLiteral("    <item id=\"p%1c%2\" href=\"%3\" media-type=\"application/xhtml+xml\"/>\n").arg(part).arg(chapter).arg(file);
            // The part's own line is put in later by searching for the text of the first chapter's
            // line. The two literals must therefore match to the space, and the chapter loop must
            // have run before. The result is part1, p1c1, p1c2, p1c3, part2, p2c1 and so on.
            spine += QStringLiteral("    <itemref idref=\"p%1c%2\"/>\n").arg(part).arg(chapter);
        }
        toc += QStringLiteral("</ol></li>");
        // The part page is stored after its chapters, which does no harm: the spine sets the
        // reading order, not the archive.
        entries.emplace_back(QStringLiteral("OEBPS/part%1.xhtml").arg(part),
                             xhtml(QStringLiteral("Part %1").arg(part),
                                   QStringLiteral("<section epub:type=\"part\"><h1>Part %1</h1>%2</section>").arg(part).arg(paragraph(part))));
        manifest += QStringLiteral("    <item id=\"part%1\" href=\"part%1.xhtml\" media-type=\"application/xhtml+xml\"/>\n").arg(part);
        // Parts come before their chapters in reading order.
        spine.insert(spine.lastIndexOf(QStringLiteral("    <itemref idref=\"p%1c1\"/>").arg(part)),
                     QStringLiteral("    <itemref idref=\"part%1\"/>\n").arg(part));
    }
    // The page list and the landmarks are hidden from display but remain there for a reading
    // system to use.
    const QString nav = QStringLiteral("<nav epub:type=\"toc\" id=\"toc\" role=\"doc-toc\"><h1>Contents</h1><ol>%1</ol></nav>"
                                       "<nav epub:type=\"page-list\" hidden=\"\"><h1>Pages</h1><ol>%2</ol></nav>"
                                       "<nav epub:type=\"landmarks\" hidden=\"\"><ol><li><a epub:type=\"bodymatter\" href=\"part1.xhtml\">Start</a></li></ol></nav>")
                            .arg(toc, pageList);
    entries.emplace_back(QStringLiteral("OEBPS/nav.xhtml"), xhtml(QStringLiteral("Contents"), nav));
    entries.emplace_back(QStringLiteral("OEBPS/package.opf"), opf(id, title, manifest, spine));
    return entries;
}

// Draws a circle and a bar that grow with `n`. The bar always ends at y = 220: for n = 0 it starts
// at 200 and is 20 high, for n = 2 it starts at 120 and is 100 high. The shapes fit the drawing
// for n from 0 to 5. The caption counts from 1.
QByteArray figureSvg(int n)
{
    const QStringList colours = {QStringLiteral("#2557a7"), QStringLiteral("#c05621"), QStringLiteral("#2f855a")};
    return QStringLiteral(R"(<?xml version="1.0" encoding="UTF-8"?>
<svg xmlns="http://www.w3.org/2000/svg" width="400" height="240" viewBox="0 0 400 240">
  <rect width="400" height="240" fill="#f4f5f7"/>
  <circle cx="120" cy="120" r="%1" fill="%2"/>
  <rect x="220" y="%3" width="120" height="%4" fill="%2" opacity="0.6"/>
  <text x="200" y="228" font-family="sans-serif" font-size="16" text-anchor="middle">Figure %5</text>
</svg>
)")
        .arg(40 + n * 15)
        .arg(colours[n % colours.size()])
        .arg(200 - n * 40)
        .arg(n * 40 + 20)
        .arg(n + 1)
        .toUtf8();
}

// Three chapters, each with one figure; the second and third also hold a formula in MathML.
std::vector<Entry> figuresAndMathBook()
{
    const QString id = BookGenerator::identifier(BookGenerator::Sample::figuresAndMath);
    const QString title = BookGenerator::title(BookGenerator::Sample::figuresAndMath);
    std::vector<Entry> entries{{QStringLiteral("mimetype"), QByteArray("application/epub+zip")},
                               {QStringLiteral("META-INF/container.xml"), container()}};
    QString manifest;
    QString spine;
    QString toc;
    for (int n = 0; n < 3; ++n) {
        // Files are numbered from 1 although figureSvg() counts from 0, so figure1.svg is made
        // with n = 0.
        entries.emplace_back(QStringLiteral("OEBPS/images/figure%1.svg").arg(n + 1), figureSvg(n));
        manifest += QStringLiteral("    <item id=\"fig%1\" href=\"images/figure%1.svg\" media-type=\"image/svg+xml\"/>\n").arg(n + 1);
    }
    const QString math1 = QStringLiteral(
        "<math xmlns=\"http://www.w3.org/1998/Math/MathML\" display=\"block\"><mi>x</mi><mo>=</mo>"
        "<mfrac><mrow><mo>-</mo><mi>b</mi><mo>±</mo><msqrt><msup><mi>b</mi><mn>2</mn></msup><mo>-</mo><mn>4</mn>"
        "<mi>a</mi><mi>c</mi></msqrt></mrow><mrow><mn>2</mn><mi>a</mi></mrow></mfrac></math>");
    // The signs outside ASCII survive because xhtml() encodes the page as UTF-8, as its XML
    // declaration says.
    const QString math2 = QStringLiteral(
        "<math xmlns=\"http://www.w3.org/1998/Math/MathML\" display=\"block\"><msubsup><mo>∫</mo><mn>0</mn>"
        "<mi>∞</mi></msubsup><msup><mi>e</mi><mrow><mo>-</mo><msup><mi>x</mi><mn>2</mn></msup></mrow></msup>"
        "<mi>d</mi><mi>x</mi><mo>=</mo><mfrac><msqrt><mi>π</mi></msqrt><mn>2</mn></mfrac></math>");
    for (int chapter = 1; chapter <= 3; ++chapter) {
        const QString file = QStringLiteral("chapter%1.xhtml").arg(chapter);
        QString body = QStringLiteral("<section epub:type=\"chapter\"><h1>Chapter %1</h1>").arg(chapter) + paragraph(chapter);
        // The chapter number fills the figure's id, image, description and caption at once, so
        // chapter 2 shows figure2.svg under the id "figure2". That needs as many figures as
        // chapters.
        body += QStringLiteral("<figure id=\"figure%1\"><img src=\"images/figure%1.svg\" alt=\"Shapes of figure %1\"/>"
                               "<figcaption>Figure %1. Circles and bars of the sample.</figcaption></figure>")
                    .arg(chapter);
        body += paragraph(chapter + 2);
        if (chapter == 2)
            body += QStringLiteral("<p>The roots of a quadratic equation:</p>") + math1;
        if (chapter == 3)
            body += QStringLiteral("<p>The Gaussian integral:</p>") + math2;
        body += paragraph(chapter + 4) + QStringLiteral("</section>");
        entries.emplace_back(QStringLiteral("OEBPS/") + file, xhtml(QStringLiteral("Chapter %1").arg(chapter), body));
        // EPUB 3 wants the manifest to declare files that contain MathML. The condition has to
        // agree with the chapters that get a formula above, 2 and 3.
        const QString properties = chapter >= 2 ? QStringLiteral(" properties=\"mathml\"") : QString();
        // The first arg() fills %1; the second fills %2 and %3 together. For chapter 1 the
        // properties are empty and the attribute is left out.
        manifest += QStringLiteral("    <item id=\"c%1\" href=\"%2\" media-type=\"application/xhtml+xml\"%3/>\n")
                        .arg(chapter)
                        .arg(file, properties);
        spine += QStringLiteral("    <itemref idref=\"c%1\"/>\n").arg(chapter);
        toc += QStringLiteral("<li><a href=\"%1\">Chapter %2</a><ol><li><a href=\"%1#figure%2\">Figure %2</a></li></ol></li>")
                   .arg(file)
                   .arg(chapter);
    }
    // Unlike the contents, the list of figures is written out by hand, so a change to the number
    // of chapters or figures must be made here too.
    const QString nav = QStringLiteral("<nav epub:type=\"toc\" id=\"toc\"><h1>Contents</h1><ol>%1</ol></nav>"
                                       "<nav epub:type=\"lof\"><h1>Figures</h1><ol>"
                                       "<li><a href=\"chapter1.xhtml#figure1\">Figure 1</a></li>"
                                       "<li><a href=\"chapter2.xhtml#figure2\">Figure 2</a></li>"
                                       "<li><a href=\"chapter3.xhtml#figure3\">Figure 3</a></li></ol></nav>")
                            .arg(toc);
    entries.emplace_back(QStringLiteral("OEBPS/nav.xhtml"), xhtml(QStringLiteral("Contents"), nav));
    entries.emplace_back(QStringLiteral("OEBPS/package.opf"), opf(id, title, manifest, spine));
    return entries;
}

} // namespace

// A value outside the enumeration gives an empty string, here and in identifier().
QString BookGenerator::title(Sample sample)
{
    switch (sample) {
    case Sample::nestedContents:
        return QStringLiteral("A Book of Many Parts");
    case Sample::figuresAndMath:
        return QStringLiteral("Figures and Formulas");
    }
    return {};
}

// The id is constant for each sample, so a rewritten file remains the same book to a reader that
// goes by its identifier. The samples need different ids to be told apart.
QString BookGenerator::identifier(Sample sample)
{
    switch (sample) {
    case Sample::nestedContents:
        return QStringLiteral("urn:uuid:6f1c2a5e-4b7d-4c1e-9a0b-1d2e3f405001");
    case Sample::figuresAndMath:
        return QStringLiteral("urn:uuid:6f1c2a5e-4b7d-4c1e-9a0b-1d2e3f405002");
    }
    return {};
}

// Any sample other than nestedContents gets the figures book, so a new one needs its own case
// here.
bool BookGenerator::writeEpub(const QString &path, Sample sample)
{
    return writeZip(path, sample == Sample::nestedContents ? nestedContentsBook() : figuresAndMathBook());
}

// Objects are numbered by their place in the list, from 1: catalogue, page tree, metadata and font
// are 1 to 4, then each page is followed by its content stream. The references are written as
// plain numbers, so inserting an object or changing the order means renumbering them.
bool BookGenerator::writeLabelledPdf(const QString &path)
{
    // Written by hand: Qt's PDF writer cannot give pages labels.
    const QStringList labels = {QStringLiteral("i"), QStringLiteral("ii"), QStringLiteral("iii"),
                                QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")};
    const int pageCount = int(labels.size());
    std::vector<QByteArray> objects;
    QByteArray kids;
    // Page i is object 5 + 2 * i, so six pages give 5, 7, 9, 11, 13 and 15, with their streams at
    // 6 to 16.
    for (int i = 0; i < pageCount; ++i)
        kids += QByteArray::number(5 + i * 2) + " 0 R ";
    // The label ranges go by page index: small Roman numerals from index 0, decimal numbers
    // restarting at 1 from index 3. That gives i, ii, iii, 1, 2, 3, which must agree with
    // `labels`, as those are only printed on the pages.
    objects.push_back("<< /Type /Catalog /Pages 2 0 R /PageLabels << /Nums [0 << /S /r >> 3 << /S /D >>] >> "
                      "/Metadata 3 0 R >>");
    objects.push_back("<< /Type /Pages /Kids [" + kids + "] /Count " + QByteArray::number(pageCount) + " >>");
    const QByteArray xmp = "<?xpacket begin=\"\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>"
                           "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">"
                           "<rdf:Description rdf:about=\"\" xmlns:dc=\"http://purl.org/dc/elements/1.1/\">"
                           "<dc:title><rdf:Alt><rdf:li xml:lang=\"x-default\">Numbered Pages</rdf:li></rdf:Alt></dc:title>"
                           "</rdf:Description></rdf:RDF></x:xmpmeta><?xpacket end=\"w\"?>";
    // The length counts the stream's own bytes, without the line breaks that set it off from the
    // keywords.
    objects.push_back("<< /Type /Metadata /Subtype /XML /Length " + QByteArray::number(xmp.size()) + " >>\nstream\n" + xmp
                      + "\nendstream");
    objects.push_back("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
    for (int i = 0; i < pageCount; ++i) {
        const QByteArray text = "BT /F1 28 Tf 72 700 Td (Page " + labels[i].toLatin1() + ") Tj ET\n"
                                "BT /F1 12 Tf 72 660 Td (Sheet " + QByteArray::number(i + 1) + " of the sample.) Tj ET";
        objects.push_back("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << /Font << /F1 4 0 R >> >> "
                          "/Contents " + QByteArray::number(6 + i * 2) + " 0 R >>");
        objects.push_back("<< /Length " + QByteArray::number(text.size()) + " >>\nstream\n" + text + "\nendstream");
    }
    // The comment line of bytes above 127 marks the file as binary for programs that would
    // otherwise treat it as text.
    QByteArray pdf = "%PDF-1.7\n%\xe2\xe3\xcf\xd3\n";
    std::vector<qsizetype> offsets;
    for (size_t i = 0; i < objects.size(); ++i) {
        // The offset is taken before the object is appended, so it points at its number. The
        // header is 15 bytes long, so object 1 starts at 15.
        offsets.push_back(pdf.size());
        pdf += QByteArray::number(qulonglong(i + 1)) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const qsizetype xref = pdf.size();
    // The count is one more than the objects, 17 for 16, because the table begins with the free
    // entry 0. Each entry must be exactly 20 bytes, hence the ten padded digits and the space
    // before the line break.
    pdf += "xref\n0 " + QByteArray::number(qulonglong(objects.size() + 1)) + "\n0000000000 65535 f \n";
    for (const qsizetype offset : offsets)
        pdf += QByteArray::number(qlonglong(offset)).rightJustified(10, '0') + " 00000 n \n";
    pdf += "trailer\n<< /Size " + QByteArray::number(qulonglong(objects.size() + 1)) + " /Root 1 0 R >>\nstartxref\n"
        + QByteArray::number(qlonglong(xref)) + "\n%%EOF\n";
    // Nothing replaces the file at `path` until commit(), so a failed write leaves an existing one
    // as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(pdf) != pdf.size())
        return false;
    return file.commit();
}

} // namespace tessellor
