/*
 * Recognises a book by its suffix, confirms that from its content, and reads its listing details.
 * An EPUB is followed from its container file to the package document, whose metadata is read; a
 * PDF is asked through PdfDocument. In both, a missing title falls back to the file name. Hashing
 * a file is separate and works on any content.
 */
#include "tessellor/platform/local/BookFileInfo.h"

#include "tessellor/books/BookOpenError.h"
#include "tessellor/books/PdfDocument.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QXmlStreamReader>

#include <zip.h>

#include <memory>

namespace tessellor {

namespace {

// The largest XML entry read into memory, 4 MiB; a larger one counts as unreadable.
constexpr qint64 kMaxXmlBytes = 4 * 1024 * 1024;

// Returns an entry's full bytes or none. The size is checked before the buffer is allocated, and a
// read that yields fewer bytes than announced is refused. An entry of zero bytes gives an empty
// array, not none.
std::optional<QByteArray> readEntry(zip_t *archive, const QString &name)
{
    zip_stat_t stat;
    zip_stat_init(&stat);
    const QByteArray utf8 = name.toUtf8();
    if (zip_stat(archive, utf8.constData(), 0, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE)
        || stat.size > quint64(kMaxXmlBytes))
        return std::nullopt;
    std::unique_ptr<zip_file_t, decltype(&zip_fclose)> file(zip_fopen(archive, utf8.constData(), 0), &zip_fclose);
    if (!file)
        return std::nullopt;
    QByteArray data(qsizetype(stat.size), Qt::Uninitialized);
    const zip_int64_t read = zip_fread(file.get(), data.data(), stat.size);
    if (read < 0 || quint64(read) != stat.size)
        return std::nullopt;
    return data;
}

// Takes the first rootfile whose media type is the package type or absent. Malformed XML ends the
// loop through atEnd() and gives an empty path, which readEpub() treats as no book.
QString rootFilePath(const QByteArray &container)
{
    QXmlStreamReader xml(container);
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == QLatin1String("rootfile")) {
            const auto type = xml.attributes().value(QLatin1String("media-type"));
            if (type.isEmpty() || type == QLatin1String("application/oebps-package+xml"))
                return xml.attributes().value(QLatin1String("full-path")).toString();
        }
    }
    return {};
}

std::optional<BookFileInfo> readEpub(const QString &path)
{
    int error = 0;
    // The archive is only read, so zip_discard() closes it without writing.
    std::unique_ptr<zip_t, decltype(&zip_discard)> archive(zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &error),
                                                          &zip_discard);
    if (!archive)
        return std::nullopt;
    const auto container = readEntry(archive.get(), QStringLiteral("META-INF/container.xml"));
    if (!container)
        return std::nullopt;
    const QString opfPath = rootFilePath(*container);
    if (opfPath.isEmpty())
        return std::nullopt;
    const auto opf = readEntry(archive.get(), opfPath);
    if (!opf)
        return std::nullopt;

    BookFileInfo info;
    info.contentKind = 1;
    bool sawPackage = false;
    QXmlStreamReader xml(*opf);
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        // This is the local name, so `dc:title` matches "title". The first non-blank value of each
        // field wins: of two creators the first is kept.
        const auto name = xml.name();
        if (name == QLatin1String("package")) {
            sawPackage = true;
        } else if (name == QLatin1String("title") && info.title.isEmpty()) {
            info.title = xml.readElementText(QXmlStreamReader::IncludeChildElements).simplified();
        } else if (name == QLatin1String("creator") && info.author.isEmpty()) {
            info.author = xml.readElementText(QXmlStreamReader::IncludeChildElements).simplified();
        } else if (name == QLatin1String("publisher") && info.publisher.isEmpty()) {
            info.publisher = xml.readElementText(QXmlStreamReader::IncludeChildElements).simplified();
        } else if (name == QLatin1String("identifier") && info.identifier.isEmpty()) {
            info.identifier = xml.readElementText(QXmlStreamReader::IncludeChildElements).simplified();
        } else if (name == QLatin1String("manifest")) {
            // The metadata stands before the manifest, so the rest needn't be parsed.
            break;
        }
    }
    // XML that breaks off after the package tag still counts, with whatever was read by then.
    if (!sawPackage)
        return std::nullopt;
    if (info.title.isEmpty())
        info.title = QFileInfo(path).completeBaseName();
    return info;
}

std::optional<BookFileInfo> readPdf(const QString &path)
{
    QFile file(path);
    // A file shorter than five bytes fails this test too.
    if (!file.open(QIODevice::ReadOnly) || !file.read(5).startsWith("%PDF-"))
        return std::nullopt;
    BookFileInfo info;
    info.contentKind = 0;
    // The document's own title and author, when it gives them; a file the
    // PDF library cannot read is still listed, under its file name.
    try {
        const auto document = PdfDocument::open(path);
        using Field = QPdfDocument::MetaDataField;
        info.title = document->metaData(Field::Title).toString().simplified();
        info.author = document->metaData(Field::Author).toString().simplified();
    } catch (const BookOpenError &) {
    }
    if (info.title.isEmpty())
        info.title = QFileInfo(path).completeBaseName();
    return info;
}

} // namespace

// The suffix only picks the reader: an EPUB named ".pdf" fails the signature test and gives none.
std::optional<BookFileInfo> BookFileInfo::read(const QString &path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("epub"))
        return readEpub(path);
    if (suffix == QLatin1String("pdf"))
        return readPdf(path);
    return std::nullopt;
}

// Reads in blocks of 256 KiB, so memory use doesn't grow with the file. A file of 600 KiB is
// hashed as 256, 256 and 88 KiB, then a read of 0 ends the loop. An empty file still has a hash.
std::optional<QString> sha256OfFile(const QString &path, const std::atomic<bool> *cancelled)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QCryptographicHash hash(QCryptographicHash::Sha256);
    QByteArray buffer(256 * 1024, Qt::Uninitialized);
    for (;;) {
        // Checked before each read, so cancelling takes effect within one block, even after the
        // last data was hashed.
        if (cancelled && cancelled->load())
            return std::nullopt;
        const qint64 n = file.read(buffer.data(), buffer.size());
        if (n < 0)
            return std::nullopt;
        if (n == 0)
            break;
        hash.addData(QByteArrayView(buffer.constData(), n));
    }
    return QString::fromLatin1(hash.result().toHex());
}

} // namespace tessellor
