#pragma once

#include "app/windows/WindowContent.h"

#include <QList>
#include <QString>
#include <QUrl>

#include <memory>
#include <optional>

namespace tessellor {
class Book;
}

namespace pagemoor {

// Where a request to open something came from.
enum class OpenSource {
    secondLaunch,
    openPanel,
    dragAndDrop,
    libraryCard,
    recentMenu,
    favoritesMenu,
    notification,
    reopenSession,
    flashcardReview,
    importedBook,
    figureViewer,
};

// One request to open something: book files to import, a link, or a book
// of the library. Every entry point makes one and hands it to the window
// controller's one router.
struct OpenRequest
{
    enum class Kind { files, link, book };

    Kind kind = Kind::book;
    OpenSource source = OpenSource::libraryCard;
    // Book files, as local paths (files).
    QStringList filePaths;
    // A book link (link).
    QUrl link;
    // The book (book): its id, and the book itself when the one asking has
    // it (a library card); otherwise the router looks it up by the id.
    QString bookId;
    std::shared_ptr<tessellor::Book> givenBook;
    // A book that is not on the device: offer its download (asking first),
    // or start it without asking.
    enum class Download { never, ask, start } download = Download::never;
    BookOpenParameters parameters;
    // Separate window (true) or tab (false); none follows the setting.
    std::optional<bool> separateWindow;
    bool isRestoreSession = false;

    static OpenRequest files(QStringList paths, OpenSource source)
    {
        OpenRequest request;
        request.kind = Kind::files;
        request.filePaths = std::move(paths);
        request.source = source;
        return request;
    }

    static OpenRequest forLink(QUrl link, OpenSource source)
    {
        OpenRequest request;
        request.kind = Kind::link;
        request.link = std::move(link);
        request.source = source;
        return request;
    }

    static OpenRequest book(QString fqid, OpenSource source, Download download = Download::never)
    {
        OpenRequest request;
        request.kind = Kind::book;
        request.bookId = std::move(fqid);
        request.source = source;
        request.download = download;
        return request;
    }

    static OpenRequest book(std::shared_ptr<tessellor::Book> book, QString fqid, OpenSource source)
    {
        OpenRequest request = OpenRequest::book(std::move(fqid), source);
        request.givenBook = std::move(book);
        return request;
    }
};

} // namespace pagemoor
