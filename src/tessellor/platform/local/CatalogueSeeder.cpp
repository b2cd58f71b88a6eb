/*
 * Fills the catalogue with sample books written on the spot and with books found on the system, or
 * with a single given file. Each book passes through two steps: prepare copies it into the store
 * and measures the copy on a pool thread, then enter records it in the catalogue from the
 * coroutine. The pool jobs never touch the catalogue, so they can run side by side while entries
 * are still added in a fixed order.
 */
#include "tessellor/platform/local/CatalogueSeeder.h"

#include "tessellor/platform/LinkFactory.h"
#include "tessellor/platform/local/BookFileInfo.h"
#include "tessellor/platform/local/BookGenerator.h"
#include "tessellor/platform/local/Catalogue.h"
#include "tessellor/platform/local/PlatformBackend.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QTemporaryDir>
#include <QtConcurrent/QtConcurrentRun>

#include <qcoro/qcorofuture.h>

namespace tessellor {

Q_LOGGING_CATEGORY(lcSeeder, "tessellor.platform.seeder")

CatalogueSeeder::CatalogueSeeder(PlatformBackend &backend)
    : m_backend(backend)
{
}

// Returns only the books present as files, in the order of the list, which is also the order in
// which seed() enters them.
QList<CatalogueSeeder::Source> CatalogueSeeder::systemBooks()
{
    // Fixed folders of the Debian packages live-manual-epub and ubuntu-packaging-guide-epub.
    const QList<Source> candidates = {
        {QStringLiteral("/usr/share/doc/live-manual/epub/live-manual.en.epub"), QStringLiteral("debian-live-manual-en"), true},
        {QStringLiteral("/usr/share/doc/ubuntu-packaging-guide-epub/ubuntu-packaging-guide.epub"),
         QStringLiteral("ubuntu-packaging-guide"), false},
        {QStringLiteral("/usr/share/doc/live-manual/epub/live-manual.de.epub"), QStringLiteral("debian-live-manual-de"), false},
        {QStringLiteral("/usr/share/doc/live-manual/epub/live-manual.fr.epub"), QStringLiteral("debian-live-manual-fr"), false},
    };
    QList<Source> present;
    for (const Source &source : candidates) {
        if (QFileInfo(source.path).isFile())
            present << source;
    }
    return present;
}

QCoro::Task<int> CatalogueSeeder::seed()
{
    const QString storeDir = m_backend.catalogue().storeDir();
    // The system's books are read, copied and summed side by side, while
    // the samples are written; the catalogue then takes them in order.
    const QList<Source> system = systemBooks();
    QList<QFuture<Prepared>> systemWork;
    // Started before the samples are written so that both go on at once. Ids must differ between
    // sources, since each job writes the store file named after its id.
    for (const Source &source : system)
        systemWork << QtConcurrent::run(prepare, source, storeDir);
    // Deletes its folder when destroyed, so it must outlive the sample jobs that copy from it; it
    // lives until seed() ends, after every job has been awaited.
    QTemporaryDir scratch;
    QList<Source> samples;
    if (scratch.isValid()) {
        const QString nested = scratch.filePath(QStringLiteral("many-parts.epub"));
        const QString figures = scratch.filePath(QStringLiteral("figures-and-formulas.epub"));
        const QString pdf = scratch.filePath(QStringLiteral("numbered-pages.pdf"));
        QFuture<bool> writing = QtConcurrent::run([nested, figures, pdf] {
            // Stops at the first failure, and then none of the three samples is entered; the
            // system's books still are.
            return BookGenerator::writeEpub(nested, BookGenerator::Sample::nestedContents)
                && BookGenerator::writeEpub(figures, BookGenerator::Sample::figuresAndMath)
                && BookGenerator::writeLabelledPdf(pdf);
        });
        co_await writing;
        if (writing.result()) {
            samples << Source{nested, QStringLiteral("sample-many-parts"), true}
                    << Source{figures, QStringLiteral("sample-figures-and-formulas"), true}
                    << Source{pdf, QStringLiteral("sample-numbered-pages"), true};
        } else {
            qCWarning(lcSeeder) << "The sample books could not be written";
        }
    }
    QList<QFuture<Prepared>> sampleWork;
    for (const Source &source : std::as_const(samples))
        sampleWork << QtConcurrent::run(prepare, source, storeDir);
    const QList<Source> sources = samples + system;
    // Joined in the same order as sources, because the loop pairs a source with its result by
    // index.
    QList<QFuture<Prepared>> work = sampleWork + systemWork;
    int added = 0;
    for (qsizetype i = 0; i < sources.size(); ++i) {
        co_await work[i];
        // A book that could not be prepared is logged and skipped, and does not count towards the
        // total.
        if (enter(sources[i], work[i].result()))
            ++added;
    }
    co_return added;
}

// Reports success through ok, set only after the last step, so enter() turns away whatever an
// early return leaves half done.
CatalogueSeeder::Prepared CatalogueSeeder::prepare(const Source &source, const QString &storeDir)
{
    Prepared result;
    // Checked first because the id becomes part of a file name in the store.
    if (!LinkFactory::isValidBookId(source.id))
        return result;
    const auto info = BookFileInfo::read(source.path);
    if (!info)
        return result;
    result.info = *info;
    // The kind read from the file decides the ending, not the source's name:
    // "sample-numbered-pages" with kind 0 becomes "sample-numbered-pages.pdf".
    result.fileName = source.id + (info->contentKind == 0 ? QStringLiteral(".pdf") : QStringLiteral(".epub"));
    const QString target = QDir(storeDir).filePath(result.fileName);
    // QFile::copy does not overwrite, so an earlier copy has to go first.
    QFile::remove(target);
    if (!QFile::copy(source.path, target))
        return result;
    // The copy takes over the source's permissions, which for system files may lack write access
    // for this user.
    QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // Digest and size are taken from the copy, so they describe what the store really holds.
    const auto digest = sha256OfFile(target);
    if (!digest)
        return result;
    result.sha256 = *digest;
    result.size = QFileInfo(target).size();
    result.ok = true;
    return result;
}

// Takes its arguments by value because the coroutine still needs them after suspending, when the
// caller's own may be gone.
QCoro::Task<bool> CatalogueSeeder::addFile(QString path, QString id, bool starter)
{
    const Source source{path, id, starter};
    if (!LinkFactory::isValidBookId(source.id))
        co_return false;
    QFuture<Prepared> work = QtConcurrent::run(prepare, source, m_backend.catalogue().storeDir());
    co_await work;
    co_return enter(source, work.result());
}

bool CatalogueSeeder::enter(const Source &source, const Prepared &prepared)
{
    if (!prepared.ok) {
        qCWarning(lcSeeder) << "Not a readable book:" << source.path;
        return false;
    }
    CatalogueEntry entry;
    if (const auto existing = m_backend.catalogue().find(source.id)) {
        // Starting from the stored entry keeps the fields not set below, such as the edition and
        // publication date.
        entry = *existing;
        // Only changed content raises the version: an entry at 3 goes to 4 when the digest differs
        // and stays at 3 when it matches. A new entry starts at 1. Cover addresses carry this
        // number, so a changed book also gets a new cover address.
        if (existing->sha256 != prepared.sha256)
            entry.version = existing->version + 1;
    }
    entry.id = source.id;
    entry.title = prepared.info.title;
    entry.titleNoEdition = prepared.info.title;
    entry.author = prepared.info.author;
    entry.publisher = prepared.info.publisher;
    entry.contentKind = prepared.info.contentKind;
    entry.fileName = prepared.fileName;
    entry.size = prepared.size;
    entry.sha256 = prepared.sha256;
    entry.starter = source.starter;
    m_backend.catalogue().upsert(entry);
    return true;
}

} // namespace tessellor
