#pragma once

#include <QString>

#include <QCoroTask>

#include <memory>

namespace tessellor {
class LibraryService;
}

namespace pagemoor {

// Importing one book file handed to the application: the file is checked to
// be an EPUB book that can be read, copied (under a name of its own, never
// over another file) into the side-loaded folder and found by the library's
// scan. The handed-over file itself is only read; a file that is refused
// leaves nothing behind in the folder.
class SideLoadedImport
{
public:
    struct Result
    {
        enum class Outcome {
            imported = 0,
            // The same book (same content) is in the library already.
            alreadyInLibrary = 1,
            notEpub = 2,
            unreadable = 3,
            copyFailed = 4,
            notFound = 5,
        };
        Outcome outcome = Outcome::notFound;
        // The handed-over file's name, for messages.
        QString sourceName;
        // The book's name in the side-loaded folder and its library id.
        QString fileName;
        QString bookId;
        QString title;

        bool succeeded() const
        {
            return outcome == Outcome::imported || outcome == Outcome::alreadyInLibrary;
        }
        // What went wrong, for the person; empty on success.
        QString failureText() const;
    };

    static QCoro::Task<Result> importFile(QString sourcePath, QString folder,
                                          std::shared_ptr<tessellor::LibraryService> library);

    // A name for the file in the folder: the source's, made safe (no path
    // parts, no leading dots, no control characters) and ending in ".epub".
    static QString usableFileName(const QString &sourceName);
    // `name`, or "name (2).epub", "name (3).epub", ... whichever is free in `folder`.
    static QString freeFileName(const QString &folder, const QString &name);
};

} // namespace pagemoor
