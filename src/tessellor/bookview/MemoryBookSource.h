/*
 * Keeps a book's files, spine, targets and PDF bytes as plain members that setters fill and the
 * BookViewSource overrides read back. Files and their media types sit in two tables under the same
 * path. The parsed PDF is a cache: setPdf() clears it and the const pdfDocument() fills it, both
 * under m_pdfMutex.
 */
#pragma once

#include "tessellor/bookview/BookViewSource.h"

#include <QHash>
#include <QMutex>

namespace tessellor {

// A book held in memory: generated content, previews and tests.
class MemoryBookSource : public BookViewSource
{
public:
    explicit MemoryBookSource(QString bookId, Kind kind = Kind::epub);

    void addFile(const QString &path, const QByteArray &data, const QString &mediaType);
    void addSpineItem(const BookSpineItem &item, const QByteArray &data);
    void setPageList(QList<BookTarget> list) { m_pageList = std::move(list); }
    void setContents(QList<BookTarget> contents) { m_contents = std::move(contents); }
    void setPdf(QByteArray data)
    {
        // Bytes, flag and document change under one lock, so pdfDocument() can't pair new bytes
        // with the old document. A caller that still holds the old shared pointer keeps that
        // document alive.
        QMutexLocker lock(&m_pdfMutex);
        m_pdf = std::move(data);
        m_pdfRead = false;
        m_pdfDocument.reset();
    }
    void setRightToLeft(bool rightToLeft) { m_rightToLeft = rightToLeft; }

    QString bookId() const override { return m_bookId; }
    Kind kind() const override { return m_kind; }
    std::optional<QByteArray> readFile(const QString &path) const override;
    qint64 fileSize(const QString &path) const override;
    QString mediaType(const QString &path) const override;
    QList<BookSpineItem> spine() const override { return m_spine; }
    bool rightToLeft() const override { return m_rightToLeft; }
    QList<BookTarget> pageList() const override { return m_pageList; }
    QList<BookTarget> contents() const override { return m_contents; }
    std::shared_ptr<PdfDocument> pdfDocument() const override;
    bool pdfFirstPageStandsAlone() const override;

private:
    QString m_bookId;
    Kind m_kind;
    QHash<QString, QByteArray> m_files;
    QHash<QString, QString> m_types;
    QList<BookSpineItem> m_spine;
    QList<BookTarget> m_pageList;
    QList<BookTarget> m_contents;
    QByteArray m_pdf;
    mutable QMutex m_pdfMutex;
    mutable std::shared_ptr<PdfDocument> m_pdfDocument;
    // Tells a PDF not yet tried from one that gave no document; m_pdfDocument is null in both
    // cases.
    mutable bool m_pdfRead = false;
    bool m_rightToLeft = false;
};

} // namespace tessellor
