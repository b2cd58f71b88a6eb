/*
 * Takes one book file through inspection, a duplicate check, a copy and a library scan, and
 * reports how it ended as a Result. importFile is a coroutine: inspect and copyInto do the file
 * work on pool threads while it waits, and the library is asked in between by the coroutine
 * itself. A step that fails ends the import with its own outcome, which failureText can turn into
 * a message. The name chosen before the copy is also the key by which the book is looked up
 * afterwards.
 */
#include "app/shell/launch/SideLoadedImport.h"

#include "app/config/logging/LogFunction.h"
#include "tessellor/books/Book.h"
#include "tessellor/books/EpubFileCheck.h"
#include "tessellor/platform/BookFileInfo.h"
#include "tessellor/platform/LibraryService.h"
#include "tessellor/platform/SafePath.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimer>
#include <QUuid>
#include <QtConcurrent/QtConcurrentRun>

#include <qcoro/qcorofuture.h>
#include <qcoro/qcorotimer.h>

namespace pagemoor {

namespace {

// The class is not a QObject and has no tr of its own, so the context is given by hand;
// translations are found only under this same context name.
QString tr(const char *text)
{
    return QCoreApplication::translate("SideLoadedImport", text);
}

// What is learnt from the handed-over file off the GUI thread.
struct Inspection
{
    SideLoadedImport::Result::Outcome outcome = SideLoadedImport::Result::Outcome::imported;
    QString bookId;
    QString title;
};

Inspection inspect(const QString &path)
{
    using Outcome = SideLoadedImport::Result::Outcome;
    Inspection result;
    // Checked first, so that a file of another format is reported as notEpub and not as
    // unreadable.
    if (!tessellor::EpubFileCheck::isEpubFile(path)) {
        result.outcome = Outcome::notEpub;
        return result;
    }
    const auto info = tessellor::BookFileInfo::read(path);
    // The digest is needed for the id alone: its first 24 characters follow the prefix, so the
    // same content under two file names gets one id.
    const auto digest = tessellor::sha256OfFile(path);
    if (!info || !digest) {
        result.outcome = Outcome::unreadable;
        return result;
    }
    // The library names side-loaded books after their content.
    result.bookId = QStringLiteral("sideloaded-") + digest->left(24);
    result.title = info->title;
    return result;
}

// Copies through a temporary name that the library's scan does not read,
// so that a half-written file is never taken for a book.
bool copyInto(const QString &source, const QString &folder, const QString &name)
{
    // The partial file lies in the destination folder itself, so the final step is a rename within
    // one folder. The random part keeps imports running side by side from sharing a name.
    const QString partial = QDir(folder).filePath(
        QStringLiteral(".import-") + QUuid::createUuid().toString(QUuid::Id128) + ".part");
    if (!QFile::copy(source, partial)) {
        QFile::remove(partial);
        return false;
    }
    // QFile::copy also copies the source's permissions; a read-only source would otherwise give a
    // read-only book.
    QFile::setPermissions(partial, QFile::ReadOwner | QFile::WriteOwner);
    // QFile::rename does not overwrite. If the name was taken after freeFileName looked, this
    // fails, the partial file is removed and the import ends as copyFailed.
    if (!QFile::rename(partial, QDir(folder).filePath(name))) {
        QFile::remove(partial);
        return false;
    }
    return true;
}

} // namespace

QString SideLoadedImport::Result::failureText() const
{
    switch (outcome) {
    case Outcome::imported:
    case Outcome::alreadyInLibrary:
        return QString();
    case Outcome::notEpub:
        return tr("“%1” is not an EPUB book.").arg(sourceName);
    case Outcome::unreadable:
        return tr("“%1” could not be read as a book.").arg(sourceName);
    case Outcome::copyFailed:
        return tr("“%1” could not be copied into the library.").arg(sourceName);
    case Outcome::notFound:
        return tr("“%1” was copied but the library did not take it in.").arg(sourceName);
    }
    return QString();
}

QString SideLoadedImport::usableFileName(const QString &sourceName)
{
    // As an example, "..\notes.txt" becomes ".._notes.txt", loses its dots to give "_notes.txt",
    // and ends as "_notes.txt.epub" if isSafeFileName accepts it.
    QString name;
    for (const QChar c : sourceName) {
        const bool unsafe = c.category() == QChar::Other_Control || c == QLatin1Char('/')
            || c == QLatin1Char('\\');
        name += unsafe ? QLatin1Char('_') : c;
    }
    while (name.startsWith(QLatin1Char('.')))
        name.remove(0, 1);
    name = name.trimmed();
    if (!name.endsWith(QLatin1String(".epub"), Qt::CaseInsensitive))
        name += QStringLiteral(".epub");
    // 195 characters and the five of ".epub" make exactly 200.
    if (name.size() > 200)
        name = name.left(195) + QStringLiteral(".epub");
    // Runs last because the steps above change the name. A source of "..." loses all its dots,
    // becomes ".epub" and ends as "book.epub".
    if (name == QLatin1String(".epub") || !tessellor::isSafeFileName(name))
        name = QStringLiteral("book.epub");
    return name;
}

QString SideLoadedImport::freeFileName(const QString &folder, const QString &name)
{
    const QDir dir(folder);
    if (!QFileInfo::exists(dir.filePath(name)))
        return name;
    // Cuts five characters, so the name has to end in ".epub" in some letter case, as
    // usableFileName makes sure. A taken "tale.epub" leads to "tale (2).epub".
    const QString stem = name.left(name.size() - 5);
    for (int n = 2;; ++n) {
        const QString candidate = QStringLiteral("%1 (%2).epub").arg(stem).arg(n);
        if (!QFileInfo::exists(dir.filePath(candidate)))
            return candidate;
    }
}

// The parameters are taken by value because the coroutine can outlive the caller's arguments; the
// shared pointer keeps the library alive across the waits.
QCoro::Task<SideLoadedImport::Result>
SideLoadedImport::importFile(QString sourcePath, QString folder,
                             std::shared_ptr<tessellor::LibraryService> library)
{
    Result result;
    result.sourceName = QFileInfo(sourcePath).fileName();
    const QString path = sourcePath;
    QFuture<Inspection> inspecting = QtConcurrent::run([path] { return inspect(path); });
    co_await inspecting;
    const Inspection inspection = inspecting.result();
    if (inspection.outcome != Result::Outcome::imported) {
        result.outcome = inspection.outcome;
        co_return result;
    }
    result.bookId = inspection.bookId;
    result.title = inspection.title;
    // Asked before anything is written, so a duplicate leaves no copy. A known book with this id
    // that is not side-loaded does not stop the import.
    if (const auto known = library->getBook(inspection.bookId); known && known->isSideLoaded()) {
        result.outcome = Result::Outcome::alreadyInLibrary;
        co_return result;
    }

    const QString name = freeFileName(folder, usableFileName(result.sourceName));
    const QString target = folder;
    QFuture<bool> copying
        = QtConcurrent::run([path, target, name] { return copyInto(path, target, name); });
    co_await copying;
    if (!copying.result()) {
        result.outcome = Result::Outcome::copyFailed;
        co_return result;
    }
    result.fileName = name;

    // A scan that is running already may have missed the new file: look again.
    for (int attempt = 0; attempt < 5; ++attempt) {
        // Up to five scans, each miss followed by a 200 ms pause, so about one second of pauses
        // passes before the outcome is notFound.
        co_await library->scanForSideLoadedBooks();
        if (const auto book = library->getBookForPath(name)) {
            // The library's own id replaces the one worked out from the content.
            result.bookId = book->id();
            result.outcome = Result::Outcome::imported;
            co_return result;
        }
        QTimer pause;
        pause.setSingleShot(true);
        pause.start(200);
        co_await pause;
    }
    result.outcome = Result::Outcome::notFound;
    co_return result;
}

} // namespace pagemoor
