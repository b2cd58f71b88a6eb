/*
 * Declares the adapter that shares ownership of a parsed book and answers the view's questions
 * from lists its constructor prepared, or from the book itself for files and PDF data.
 */
#pragma once

#include "tessellor/bookview/BookViewSource.h"

namespace tessellor {

class BookContent;

// The book view's reading of a parsed book of the books layer.
class BookContentSource : public BookViewSource
{
public:
    BookContentSource(QString bookId, std::shared_ptr<const BookContent> content);

    QString bookId() const override { return m_bookId; }
    Kind kind() const override { return m_kind; }
    std::optional<QByteArray> readFile(const QString &path) const override;
    std::unique_ptr<QIODevice> openFile(const QString &path) const override;
    qint64 fileSize(const QString &path) const override;
    QString mediaType(const QString &path) const override;
    QList<BookSpineItem> spine() const override { return m_spine; }
    bool rightToLeft() const override { return m_rightToLeft; }
    QList<BookTarget> pageList() const override { return m_pageList; }
    QList<BookTarget> contents() const override { return m_contents; }
    std::shared_ptr<PdfDocument> pdfDocument() const override;
    bool pdfFirstPageStandsAlone() const override;

    // Copying the returned pointer keeps the book alive beyond this source; the reference itself
    // lasts only as long as the source does.
    const std::shared_ptr<const BookContent> &content() const { return m_content; }

private:
    QString m_bookId;
    std::shared_ptr<const BookContent> m_content;
    Kind m_kind = Kind::epub;
    // The constructor fills these lists and the const methods leave them as they are, so the
    // getters' copies are cheap, implicitly shared ones.
    QList<BookSpineItem> m_spine;
    bool m_rightToLeft = false;
    QList<BookTarget> m_pageList;
    QList<BookTarget> m_contents;
};

} // namespace tessellor
