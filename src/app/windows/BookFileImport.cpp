/*
 * Imports a batch of files in one coroutine with three passes. run() first sorts the paths into
 * refused, already held, free name and taken name, then settles the taken names with the person,
 * then copies what is left and has the library import it. A file that fails is noted in the
 * Outcome and the loop goes on, so one bad file does not cost the others. failedNames and
 * failureTexts are filled in pairs and must stay the same length. The object can be destroyed
 * while run() is suspended, so run() checks a QPointer after each co_await before it touches a
 * member again.
 */
#include "app/windows/BookFileImport.h"

#include "app/config/logging/LogFunction.h"
#include "app/shell/questions/QuestionSheet.h"
#include "base/NextSignal.h"
#include "tessellor/books/Book.h"
#include "tessellor/books/BookContent.h"
#include "tessellor/books/BookOpenError.h"
#include "tessellor/books/EpubFileCheck.h"
#include "tessellor/core/PrivateFiles.h"
#include "tessellor/platform/LibraryService.h"
#include "tessellor/platform/SafePath.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTimer>
#include <QUuid>
#include <QtConcurrent/QtConcurrentRun>

#include <qcoro/qcorofuture.h>
#include <qcoro/qcorotask.h>

namespace pagemoor {

BookFileImport::BookFileImport(QString folder, std::shared_ptr<tessellor::LibraryService> library,
                               QWidget *questionParent, BookCloser closeBook, QObject *parent)
    : QObject(parent), m_folder(std::move(folder)), m_library(std::move(library)),
      m_questionParent(questionParent), m_closeBook(std::move(closeBook))
{
}

// Only the last path component is kept: "/tmp/in/Novel.epub" gives "Novel.epub", while "/tmp/in/"
// has an empty file name and gives none. run() drops a path without a usable name in its first
// pass, which is why its later passes dereference the result unchecked.
std::optional<QString> BookFileImport::usableName(const QString &path)
{
    const QString name = QFileInfo(path).fileName();
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..")
        || name.contains(QLatin1Char('/')) || !tessellor::isSafeFileName(name))
        return std::nullopt;
    // Line breaks, tabs and the other control characters are refused, so a name cannot split a log
    // line or a question's text.
    for (const QChar c : name) {
        if (c.category() == QChar::Other_Control)
            return std::nullopt;
    }
    return name;
}

QString BookFileImport::masked(const QString &path)
{
    static const QRegularExpression home(QStringLiteral("^/home/[^/]+/"));
    QString text = path;
    const QString own = QDir::homePath();
    // The slash is part of the comparison so that "/home/me2/x" is not taken for a path below
    // "/home/me". With that home, "/home/me/Books/x.epub" becomes "~/Books/x.epub", and
    // "/home/other/x.epub" falls through to the pattern and becomes "/home/USER/x.epub".
    if (!own.isEmpty() && text.startsWith(own + QLatin1Char('/')))
        return QStringLiteral("~/") + text.mid(own.size() + 1);
    return text.replace(home, QStringLiteral("/home/USER/"));
}

// Returns true only once the file stands under its final name; each failure after the copy began
// removes the partial file. The target name must be free beforehand, because QFile::rename does
// not overwrite.
bool BookFileImport::copyInto(const QString &source, const QString &name)
{
    const auto target = tessellor::resolveInside(m_folder, name);
    if (!target)
        return false;
    // Through a temporary name that the library's scan does not read, so a
    // half-written file is never taken for a book.
    const QString partial = QDir(m_folder).filePath(QStringLiteral(".import-")
                                                    + QUuid::createUuid().toString(QUuid::Id128)
                                                    + QStringLiteral(".part"));
    if (!QFile::copy(source, partial)) {
        QFile::remove(partial);
        return false;
    }
    // QFile::copy carries the source's permissions over, so they are narrowed to the owner while
    // the file still has its temporary name.
    QFile::setPermissions(partial, QFile::ReadOwner | QFile::WriteOwner);
    // Both names lie in the same folder, so this changes a name and does not copy the bytes a
    // second time.
    if (!QFile::rename(partial, *target)) {
        QFile::remove(partial);
        return false;
    }
    return true;
}

// Sizes are compared first, which settles most differing files without reading them. A file that
// cannot be opened counts as different, so run() then asks instead of assuming the book is held.
bool BookFileImport::sameContent(const QString &first, const QString &second)
{
    QFile a(first);
    QFile b(second);
    if (a.size() != b.size() || !a.open(QIODevice::ReadOnly) || !b.open(QIODevice::ReadOnly))
        return false;
    // 65536 bytes at a time keep memory use flat for large books: two files of 150000 bytes are
    // compared in reads of 65536, 65536 and 18928.
    constexpr qint64 chunk = 1 << 16;
    while (!a.atEnd()) {
        const QByteArray left = a.read(chunk);
        // An empty read before the end means the read failed; without this test the loop might
        // never finish.
        if (left.isEmpty() || left != b.read(chunk))
            return false;
    }
    return b.atEnd();
}

// The answer travels through m_answer and the answered() signal, which all questions of this
// object share. Two questions open at once would therefore take each other's answer, so run()
// awaits each before asking the next.
QCoro::Task<bool> BookFileImport::askToReplace(QString name)
{
    QPointer<BookFileImport> self(this);
    m_answer = false;
    askQuestion(
        m_questionParent, tr("Import book"),
        QStringLiteral("File %1 already exists, do you want to overwrite it?").arg(name), tr("Yes"),
        tr("Yes, remove the book and load this one"), tr("No"), tr("No, cancel loading this book"), QImage(),
        [self] {
            // Carried on from the event loop, never within the call that asked.
            QTimer::singleShot(0, self, [self] {
                if (!self)
                    return;
                // Set before the signal, since emitting it can resume the waiting coroutine, which
                // reads m_answer.
                self->m_answer = true;
                emit self->answered();
            });
        },
        [self] {
            // The zero timer also makes sure the coroutine is already waiting for answered() when
            // it is emitted; a signal sent earlier would be missed and the wait would not end.
            // With self as context, the call is dropped if the importer is gone.
            QTimer::singleShot(0, self, [self] {
                if (!self)
                    return;
                self->m_answer = false;
                emit self->answered();
            });
        });
    co_await base::nextSignal(this, &BookFileImport::answered);
    co_return m_answer;
}

// Opens the book on a pool thread and throws the content away: what counts is whether opening
// throws. The path is copied into the task, so the worker uses nothing of the importer.
QCoro::Task<std::optional<QString>> BookFileImport::whyUnopenable(QString path)
{
    QFuture<std::optional<QString>> opening = QtConcurrent::run([path]() -> std::optional<QString> {
        try {
            tessellor::BookContent::openEpub(path);
            return std::nullopt;
        } catch (const tessellor::BookOpenError &error) {
            // The text is fitted in after a colon: "Missing container." becomes "could not be read
            // as a book: missing container". A text of just "." is empty after the chop and gets
            // the general wording.
            QString reason = error.text();
            if (reason.endsWith(QLatin1Char('.')))
                reason.chop(1);
            if (!reason.isEmpty())
                reason[0] = reason[0].toLower();
            return reason.isEmpty() ? tr("could not be read as a book")
                                    : tr("could not be read as a book: %1").arg(reason);
        } catch (const std::exception &) {
            return tr("could not be read as a book");
        }
    });
    co_await opening;
    co_return opening.result();
}

QCoro::Task<BookFileImport::Outcome> BookFileImport::run(QStringList paths)
{
    Outcome outcome;
    QPointer<BookFileImport> self(this);
    // A shared pointer of the coroutine's own keeps the library alive across the awaits, even if
    // the importer and its member go away meanwhile.
    const auto library = m_library;
    if (m_folder.isEmpty() || !library) {
        PM_LOG("handleFileURLs - getSideLoadedBooksFolder failed");
        outcome.folderFailed = true;
        co_return outcome;
    }
    // The folder is the person's alone, as every folder of their library.
    if (!tessellor::privatefiles::makeFolder(m_folder)) {
        PM_LOG("failed to createDirectory - " + masked(m_folder));
        outcome.folderFailed = true;
        co_return outcome;
    }
    PM_LOG("handleFileURLs - copying files");
    QStringList toCopy;
    QStringList existing;
    for (const QString &path : std::as_const(paths)) {
        PM_LOG("addSideLoadedBooks " + masked(path) + " to " + masked(m_folder));
        // Taken before the name is judged, so that a refused file can still be reported by name.
        const QString shownName = QFileInfo(path).fileName();
        const auto name = usableName(path);
        if (!name) {
            outcome.failedNames << shownName;
            outcome.failureTexts << tr("has a name that cannot be used");
            continue;
        }
        // The checks run from cheap to costly, and the first to fail gives the reason: a missing
        // file is "not found", not "not an EPUB book".
        const QFileInfo info(path);
        if (!info.exists()) {
            outcome.failedNames << shownName;
            outcome.failureTexts << tr("not found");
            continue;
        }
        if (!info.isFile()) {
            outcome.failedNames << shownName;
            outcome.failureTexts << tr("not a file");
            continue;
        }
        if (QFile file(path); !file.open(QIODevice::ReadOnly)) {
            outcome.failedNames << shownName;
            outcome.failureTexts << tr("could not be read");
            continue;
        }
        if (!tessellor::EpubFileCheck::isEpubFile(path)) {
            outcome.failedNames << shownName;
            outcome.failureTexts << tr("not an EPUB book");
            continue;
        }
        // What the reader would refuse to open (an entry outside the book, a
        // container that expands beyond reason, too many entries) does not
        // come in: it is refused now, with its reason.
        const std::optional<QString> unopenable = co_await whyUnopenable(path);
        if (!self)
            co_return outcome;
        if (unopenable) {
            outcome.failedNames << shownName;
            outcome.failureTexts << *unopenable;
            continue;
        }
        const QString target = QDir(m_folder).filePath(*name);
        if (!QFileInfo::exists(target)) {
            toCopy << path;
            continue;
        }
        // The same file handed over again is the book the library has: it
        // opens as it is, its open windows stay, nothing is asked.
        if (sameContent(path, target)) {
            // Equal bytes alone are not enough: if the library has no book for the name, the file
            // goes on to the question like any other taken name.
            if (const auto book = library->getBookForPath(*name)) {
                PM_LOG(QStringLiteral("%1 is in the library already as %2").arg(*name, book->id()));
                outcome.bookIds << book->id();
                outcome.alreadyInLibrary << *name;
                continue;
            }
        }
        existing << path;
    }
    // One question at a time, in the order of the files.
    for (const QString &path : std::as_const(existing)) {
        const QString name = *usableName(path);
        const QString target = QDir(m_folder).filePath(name);
        const bool replace = co_await askToReplace(name);
        if (!self)
            co_return outcome;
        // A declined file appears in no list of the Outcome, as it neither failed nor was
        // imported.
        if (!replace) {
            PM_LOG("choose to not delete " + masked(target));
            continue;
        }
        // The book being replaced closes first, only once the person said so.
        if (const auto book = library->getBookForPath(name); book && m_closeBook)
            m_closeBook(book);
        PM_LOG("path exists, deleting " + masked(target));
        // The old file has to go here because copyInto() cannot rename onto an existing one.
        if (!QFile::remove(target)) {
            PM_LOG("failed to delete item - " + masked(target));
            outcome.failedNames << name;
            outcome.failureTexts << tr("could not replace the book of that name");
            continue;
        }
        // Replacements queue behind the files whose names were free, so for paths A (taken) and B
        // (free) the import order is B, A.
        toCopy << path;
    }
    for (const QString &path : std::as_const(toCopy)) {
        const QString name = *usableName(path);
        if (!copyInto(path, name)) {
            PM_LOG("copy threw - copying " + masked(path) + " to " + masked(m_folder));
            outcome.failedNames << name;
            outcome.failureTexts << tr("could not be copied into the library");
            continue;
        }
        // Stays null both when the import throws and when it returns no book, so the one test
        // below handles both.
        std::shared_ptr<tessellor::Book> book;
        try {
            book = co_await library->importSideLoadedFile(name);
        } catch (const std::exception &error) {
            PM_LOG(QStringLiteral("⚠️ import failed: ") + QString::fromUtf8(error.what()));
        }
        if (!self)
            co_return outcome;
        if (!book) {
            // A file the library cannot read as a book does not stay behind.
            QFile::remove(QDir(m_folder).filePath(name));
            outcome.failedNames << name;
            outcome.failureTexts << tr("could not be read as a book");
            continue;
        }
        PM_LOG(QStringLiteral("imported %1 as %2").arg(name, book->id()));
        outcome.bookIds << book->id();
        // bookIds also holds the books found in the first pass, so the two lists do not match by
        // index: one held and one new file give two ids and one file name.
        outcome.fileNames << name;
    }
    PM_LOG("handleFileURLs - calling postSideLoading");
    co_return outcome;
}

} // namespace pagemoor
