// Printing a book: the pictures of its printed pages from one page label to
// another, and the service that hands them out as files and keeps what each
// person printed of each book.
//
//   PrintService print(folder, userStore);
//   QList<QNPrintPageRecord> pages = co_await print.getPrintData(book, "3", "5");
//   // pages[0].url: file:///…/page-1.png, the page labelled 3
#pragma once

#include <QImage>
#include <QList>
#include <QSize>
#include <QString>

#include <QCoroTask>

#include <memory>

namespace tessellor {

class Book;
class BookContentSource;
class StorageEntity;

// One printed page: the address of its picture (PNG).
struct QNPrintPageRecord
{
    QString url;
};

// A range printed before, by its first and last page label.
struct QNPrintRangeHistoryRecord
{
    QString from;
    QString to;
    bool operator==(const QNPrintRangeHistoryRecord &) const = default;
};

// Draws a book's printed pages, one picture each. A page is what lies from
// its page-list entry to the next entry of another label (the end of its
// section at the latest); consecutive entries of one label are one page.
// Reflowable content is laid out by the web engine on its own page, with the
// book's own styles and none of its scripts, and only the book's own files;
// a page taller than a sheet is scaled down to fit it. A PDF book's pages
// are its own. GUI thread; the pictures are made off it where they can be.
class PrintPageRenderer
{
public:
    // A US Letter sheet at 150 pixels to the inch.
    static constexpr QSize defaultPageSize { 1275, 1650 };

    // The pages from the first entry labelled `from` to the last entry of the
    // first run labelled `to` after it, in reading order. Throws
    // TessellorError: invalidArgument when the book has no such label, or
    // `to` only comes before `from`; taskFailed when the content cannot be
    // laid out.
    static QCoro::Task<QList<QImage>> render(std::shared_ptr<const BookContentSource> source, QString from,
                                             QString to, QSize pageSize = defaultPageSize);
};

// The print service of one signed-in person: page pictures written as files
// under `folder`, its own (each job a folder in it; the oldest go once more
// than a few are kept, and the whole folder goes with the service), and the
// ranges printed, in the person's store, newest last.
class PrintService
{
public:
    // How many jobs' pictures are kept on disk.
    static constexpr int keptJobs = 4;

    PrintService(QString folder, std::shared_ptr<StorageEntity> store);
    ~PrintService();
    PrintService(const PrintService &) = delete;
    PrintService &operator=(const PrintService &) = delete;

    // The pictures of the pages from `from` to `to` (see PrintPageRenderer),
    // as file addresses in print order; the range joins the book's history.
    // Throws TessellorError (see render; storageUnavailable when the
    // pictures cannot be written) or BookOpenError (the book's file).
    QCoro::Task<QList<QNPrintPageRecord>> getPrintData(std::shared_ptr<Book> book, QString from, QString to);
    // The ranges printed of the book, oldest first.
    QCoro::Task<QList<QNPrintRangeHistoryRecord>> getPrintHistory(std::shared_ptr<Book> book);

private:
    QList<QNPrintRangeHistoryRecord> history(const QString &bookId) const;
    void record(const QString &bookId, const QNPrintRangeHistoryRecord &range);
    void dropOldJobs();

    QString m_folder;
    std::shared_ptr<StorageEntity> m_store;
    QStringList m_jobs;
};

} // namespace tessellor
