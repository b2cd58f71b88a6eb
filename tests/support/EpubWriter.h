// Builds small EPUB 2 and EPUB 3 books in code for tests and benchmarks: valid
// ones with contents, page lists, landmarks, covers, figures, links, MathML and
// scripted sections, and broken ones on request.
//
//   testsupport::EpubWriter w;
//   w.setTitle("Moby Dick").addSections(3).setPageCount(20);
//   QByteArray bytes = w.toByteArray();     // or w.write(path)
//
// Layout inside the container: mimetype, META-INF/container.xml,
// OEBPS/content.opf, OEBPS/nav.xhtml (EPUB 3), OEBPS/toc.ncx (always for EPUB 2,
// optional for EPUB 3), OEBPS/text/<id>.xhtml, OEBPS/images/<name>.
#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace testsupport {

// One content document of the spine.
struct EpubSection
{
    EpubSection() = default;
    EpubSection(QString id, QString title, int level = 1) : id(std::move(id)), title(std::move(title)), level(level) {}

    QString id;                // manifest id and file name (text/<id>.xhtml)
    QString title;             // heading and contents entry; empty: no contents entry
    int level = 1;             // depth in the contents, 1 = top level
    QString body;              // inner XHTML of the section element; empty: generated paragraphs
    int paragraphs = 3;        // generated paragraphs when body is empty
    QStringList pageBreaks;    // page labels starting in this section, in order
    bool scripted = false;     // adds a script element and properties="scripted"
    bool mathml = false;       // adds a MathML formula and properties="mathml"
    bool linear = true;
    bool inSpine = true;       // false: manifest only (reachable by links)
    QStringList itemrefProperties; // properties of its itemref, e.g. "page-spread-left"
    QString viewport;          // content of a viewport meta, e.g. "width=600, height=800"
    QString style;             // a style sheet in the head
    QStringList styleSheets;   // style sheets linked from the head, hrefs relative to the section
    QString document;          // the whole file as written; empty: generated from the fields above
    QString mediaType = QStringLiteral("application/xhtml+xml");
    // A file of the reading order that is no generated document (an image,
    // say): its path relative to OEBPS/ (empty: text/<id>.xhtml), its bytes
    // as written, and the manifest id of its fallback content document. A
    // path with a fragment names a place in another section's file, as books
    // do that list one file many times in their reading order: no file is
    // written for it.
    QString href;
    QByteArray bytes;
    QString fallback;
};

// A figure placed at the end of a section's body.
struct EpubFigure
{
    EpubFigure() = default;
    EpubFigure(QString id, QString sectionId, QString caption, QString alt, QString imageName = {})
        : id(std::move(id)), sectionId(std::move(sectionId)), caption(std::move(caption)), alt(std::move(alt)),
          imageName(std::move(imageName)) {}

    QString id;                // element id of the figure
    QString sectionId;
    QString caption;           // empty: no figcaption
    QString alt;
    QString imageName;         // file name under images/; empty: <id>.png
    QByteArray imageData;      // the image file; empty: a small PNG
    QString imageMediaType;    // with imageData; empty: image/png
};

struct EpubLandmark
{
    QString type;              // epub:type (EPUB 3) / guide type (EPUB 2), e.g. "toc", "bodymatter"
    QString href;              // relative to the package document, e.g. "text/s1.xhtml"
    QString title;
};

class EpubWriter
{
public:
    enum class Version { epub2, epub3 };

    // Ways to break the book. `none` gives a valid book.
    enum class Defect {
        none,
        noMimetype,            // no mimetype entry
        mimetypeNotFirst,      // mimetype stored after other entries
        noContainer,           // no META-INF/container.xml
        malformedContainer,    // container.xml is not well-formed
        missingPackage,        // container points to a package document that is absent
        malformedPackage,      // package document is not well-formed
        noSpine,               // package without a spine element
        missingSpineItem,      // an itemref names no manifest item
        missingContentFile,    // a manifest item's file is absent from the zip
        pathTraversal,         // an entry named "../evil.xhtml", referenced from the manifest
        absolutePath,          // an entry named "/etc/evil.xhtml", referenced from the manifest
        compressionBomb,       // a chapter that expands by a huge ratio (tens of MB of spaces)
        encrypted,             // META-INF/encryption.xml encrypting a chapter
        truncated,             // zip cut in the middle (no central directory)
        externalEntity,        // package document declares an external entity
        notZip,                // a text file instead of a zip
    };

    EpubWriter();

    EpubWriter &setVersion(Version version);
    EpubWriter &setTitle(const QString &title);
    EpubWriter &setSubtitle(const QString &subtitle);
    EpubWriter &setAuthor(const QString &author);
    EpubWriter &setPublisher(const QString &publisher);
    EpubWriter &setDate(const QString &date);
    EpubWriter &setLanguage(const QString &language);
    EpubWriter &setIdentifier(const QString &identifier);
    EpubWriter &setDescription(const QString &description);
    EpubWriter &setEdition(int edition);             // 0: none
    // The spine's page-progression-direction ("ltr", "rtl"); empty: none.
    EpubWriter &setPageProgressionDirection(const QString &direction);
    // The dir attribute of every content document's html element; empty: none.
    EpubWriter &setContentDirection(const QString &direction);
    // Extra package metadata: EPUB 3 <meta property=...>, EPUB 2 <meta name=... content=...>.
    EpubWriter &addMeta(const QString &property, const QString &value);
    // The usual accessibility metadata (access modes, features, hazards, summary, conformance).
    EpubWriter &addAccessibilityMetadata();

    EpubWriter &addSection(const EpubSection &section);
    // Appends `count` sections "s<n>" titled "Chapter <n>".
    EpubWriter &addSections(int count, int paragraphs = 3);
    // Spreads page labels "1".."count" evenly over the spine sections (replaces their page breaks).
    EpubWriter &setPageCount(int count);
    // Roman page labels for the first `count` labels (i, ii, ...), as front matter has.
    EpubWriter &setRomanFrontMatter(int count);
    EpubWriter &addFigure(const EpubFigure &figure);
    EpubWriter &addLandmark(const EpubLandmark &landmark);
    EpubWriter &setCover(bool withCover, int width = 60, int height = 90);
    EpubWriter &setIncludeNcx(bool include);         // EPUB 3 only; EPUB 2 always has one
    // Any other file, path relative to the package directory (OEBPS/).
    EpubWriter &addFile(const QString &path, const QByteArray &data, const QString &mediaType);
    // Entries stored without compression: quick to write for books of large entries.
    EpubWriter &setCompressed(bool compressed) { m_compressed = compressed; return *this; }
    EpubWriter &setDefect(Defect defect);
    // A page-list entry besides the generated ones, href relative to the
    // navigation document (e.g. "content.opf#epubcfi(/6/2!/4/2/4)").
    EpubWriter &addPageListEntry(const QString &label, const QString &href);
    // A font stored obfuscated and listed in META-INF/encryption.xml (path
    // relative to OEBPS/). `method` is "idpf" (SHA-1 of the unique identifier,
    // 1040 bytes) or "adobe" (the identifier's UUID, 1024 bytes); `listed`
    // false stores the obfuscated bytes without listing them.
    EpubWriter &addObfuscatedFont(const QString &path, const QByteArray &font, const QString &method,
                                  bool listed = true);
    // The font bytes as the writer obfuscates them for this book's identifier.
    QByteArray obfuscated(const QByteArray &font, const QString &method) const;
    // Hand-written navigation document / NCX instead of the generated ones.
    EpubWriter &setNavDocument(const QString &xhtml);
    EpubWriter &setNcxDocument(const QString &xml);
    // A cover of these bytes (images/<name>) instead of the generated PNG.
    EpubWriter &setCoverFile(const QString &name, const QByteArray &data, const QString &mediaType);

    // Convenience markup for section bodies.
    static QString link(const QString &href, const QString &text);
    static QString paragraph(const QString &text, const QString &id = {});
    // `count` paragraphs of `words` said ten times, with ids "<prefix><n>".
    static QString paragraphs(const QString &prefix, int count, const QString &words);

    const QList<EpubSection> &sections() const { return m_sections; }
    QString packagePath() const { return QStringLiteral("OEBPS/content.opf"); }

    // Texts of the generated files (also used by tests that compare against them).
    QString containerXml() const;
    QString packageDocument() const;
    QString navDocument() const;
    QString ncxDocument() const;
    QString sectionDocument(const EpubSection &section) const;

    QByteArray toByteArray() const;
    bool write(const QString &path) const;

    // A small PNG of the given size and colour.
    static QByteArray pngImage(int width, int height, const char *colour = "steelblue");
    // Damages an entry of a book written without compression: its size, in
    // its local header and in the central directory, grows by `by` bytes
    // the entry does not have. The book opens; the entry cannot be read.
    // Returns the number of headers changed (2 when the entry is there).
    static int growStoredEntry(QByteArray &book, const QString &entry, quint32 by);
    // A book whose contents are one flat list of `entries` entries, "Entry 0"
    // on, each leading to a paragraph of its own in one of four sections.
    static EpubWriter flatContents(int entries);

private:
    QList<QPair<QString, QString>> pageListEntries() const;   // (label, href#id)
    QString tocNavList() const;
    QString sectionHref(const QString &id) const;

    Version m_version = Version::epub3;
    QString m_title = QStringLiteral("Untitled Book");
    QString m_subtitle;
    QString m_author = QStringLiteral("A. N. Author");
    QString m_publisher = QStringLiteral("Test Press");
    QString m_date = QStringLiteral("2020-01-01");
    QString m_language = QStringLiteral("en");
    QString m_identifier = QStringLiteral("urn:uuid:00000000-0000-4000-8000-000000000001");
    QString m_description;
    int m_edition = 0;
    QString m_pageProgression;
    QString m_contentDirection;
    QList<QPair<QString, QString>> m_meta;
    QList<EpubSection> m_sections;
    QList<EpubFigure> m_figures;
    QList<EpubLandmark> m_landmarks;
    struct ExtraFile { QString path; QByteArray data; QString mediaType; };
    QList<ExtraFile> m_files;
    bool m_compressed = true;
    struct ObfuscatedFont { QString path; QByteArray data; QString method; bool listed; };
    QList<ObfuscatedFont> m_fonts;
    QList<QPair<QString, QString>> m_extraPages;
    bool m_cover = false;
    int m_coverWidth = 60;
    int m_coverHeight = 90;
    bool m_includeNcx = true;
    int m_romanFrontMatter = 0;
    Defect m_defect = Defect::none;
    QString m_navDocument;
    QString m_ncxDocument;
    QString m_coverName = QStringLiteral("cover.png");
    QByteArray m_coverData;
    QString m_coverMediaType = QStringLiteral("image/png");
};

} // namespace testsupport
