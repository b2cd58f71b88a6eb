/*
 * Serves a book's files from hash tables and its PDF from a byte array, parsing the PDF on the
 * first request and sharing the result until setPdf() replaces the bytes.
 */
#include "tessellor/bookview/MemoryBookSource.h"

#include "tessellor/books/PdfPageLayout.h"

#include <QBuffer>
#include "tessellor/books/PdfDocument.h"

namespace tessellor {

MemoryBookSource::MemoryBookSource(QString bookId, Kind kind) : m_bookId(std::move(bookId)), m_kind(kind) {}

void MemoryBookSource::addFile(const QString &path, const QByteArray &data, const QString &mediaType)
{
    m_files.insert(path, data);
    m_types.insert(path, mediaType);
}

void MemoryBookSource::addSpineItem(const BookSpineItem &item, const QByteArray &data)
{
    m_spine.append(item);
    // Null data lists the item in the spine without a file; empty but non-null data is stored as a
    // file of size 0.
    if (!data.isNull())
        addFile(item.path, data, item.mediaType);
}

qint64 MemoryBookSource::fileSize(const QString &path) const
{
    const auto it = m_files.constFind(path);
    return it == m_files.constEnd() ? -1 : it->size();
}

std::optional<QByteArray> MemoryBookSource::readFile(const QString &path) const
{
    const auto it = m_files.constFind(path);
    if (it == m_files.constEnd())
        return std::nullopt;
    return *it;
}

QString MemoryBookSource::mediaType(const QString &path) const
{
    return m_types.value(path);
}

std::shared_ptr<PdfDocument> MemoryBookSource::pdfDocument() const
{
    QMutexLocker lock(&m_pdfMutex);
    if (m_pdfRead)
        return m_pdfDocument;
    // Set before parsing, so a null result is remembered as well and not tried again at each call.
    m_pdfRead = true;
    if (m_pdf.isEmpty())
        return nullptr;
    m_pdfDocument = PdfDocument::fromData(m_pdf);
    return m_pdfDocument;
}

bool MemoryBookSource::pdfFirstPageStandsAlone() const
{
    // The qualified name is needed: a bare one would find this member, which takes no argument.
    return tessellor::pdfFirstPageStandsAlone(pdfPageLayoutOf(m_pdf));
}

} // namespace tessellor
