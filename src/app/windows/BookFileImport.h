#pragma once

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <QCoroTask>

#include <functional>
#include <memory>



namespace tessellor {
class Book;
class LibraryService;
} // namespace tessellor

namespace pagemoor {

// Imports book files handed to the application as side-loaded books: each
// file is checked to be there, readable and an EPUB book, copied from its
// own path, as it is, into the side-loaded folder under its own name (which
// must be one plain file name, so that the copy cannot land outside the
// folder), and the library takes it in and answers with its book. A file
// the folder holds already, byte for byte, is that book again: nothing is
// copied or asked. Another file of a name in the folder replaces it only
// when the person says so, one question at a time; the replaced book's
// windows close then. The handed-over files themselves are only read.
class BookFileImport : public QObject
{
    Q_OBJECT

public:
    struct Outcome
    {
        // The books the import gives (taken in now or held already), and the
        // file names in the folder of those taken in now.
        QStringList bookIds;
        QStringList fileNames;
        // The names of the files the folder held already, byte for byte:
        // their books are the library's, nothing was copied.
        QStringList alreadyInLibrary;
        // The names of the files that could not be imported, and why, one
        // short reason for each ("not found").
        QStringList failedNames;
        QStringList failureTexts;
        // The import could not start at all (no folder).
        bool folderFailed = false;
    };

    // Closes the windows of a book whose file is about to be replaced.
    using BookCloser = std::function<void(const std::shared_ptr<tessellor::Book> &)>;

    BookFileImport(QString folder, std::shared_ptr<tessellor::LibraryService> library, QWidget *questionParent,
                   BookCloser closeBook, QObject *parent = nullptr);

    // The name a file would have in the folder, when it is usable: one
    // plain path component, neither "." nor "..", without control characters.
    static std::optional<QString> usableName(const QString &path);
    // A path for the log with the user's home folder masked.
    static QString masked(const QString &path);
    // Whether the two files hold the same bytes.
    static bool sameContent(const QString &first, const QString &second);
    // Why the books layer would refuse to open the EPUB file, read off the
    // GUI thread; none when it opens.
    static QCoro::Task<std::optional<QString>> whyUnopenable(QString path);

    QCoro::Task<Outcome> run(QStringList paths);

signals:
    // Internal: the person answered the replace question.
    void answered();

private:
    QCoro::Task<bool> askToReplace(QString name);
    bool copyInto(const QString &source, const QString &name);

    QString m_folder;
    std::shared_ptr<tessellor::LibraryService> m_library;
    QPointer<QWidget> m_questionParent;
    BookCloser m_closeBook;
    bool m_answer = false;
};

} // namespace pagemoor
