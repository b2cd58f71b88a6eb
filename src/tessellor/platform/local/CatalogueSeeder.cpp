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

namespace {

struct Prepared
{
    bool ok = false;
    BookFileInfo info;
    qint64 size = 0;
    QString sha256;
    QString fileName;
};

} // namespace

CatalogueSeeder::CatalogueSeeder(PlatformBackend &backend)
    : m_backend(backend)
{
}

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
    int added = 0;
    QTemporaryDir scratch;
    QList<Source> sources;
    if (scratch.isValid()) {
        const QString nested = scratch.filePath(QStringLiteral("many-parts.epub"));
        const QString figures = scratch.filePath(QStringLiteral("figures-and-formulas.epub"));
        const QString pdf = scratch.filePath(QStringLiteral("numbered-pages.pdf"));
        QFuture<bool> writing = QtConcurrent::run([nested, figures, pdf] {
            return BookGenerator::writeEpub(nested, BookGenerator::Sample::nestedContents)
                && BookGenerator::writeEpub(figures, BookGenerator::Sample::figuresAndMath)
                && BookGenerator::writeLabelledPdf(pdf);
        });
        co_await writing;
        const bool written = writing.result();
        if (written) {
            sources << Source{nested, QStringLiteral("sample-many-parts"), true}
                    << Source{figures, QStringLiteral("sample-figures-and-formulas"), true}
                    << Source{pdf, QStringLiteral("sample-numbered-pages"), true};
        } else {
            qCWarning(lcSeeder) << "The sample books could not be written";
        }
    }
    sources << systemBooks();
    for (const Source &source : std::as_const(sources)) {
        const QString path = source.path;
        const QString id = source.id;
        if (co_await addFile(path, id, source.starter))
            ++added;
    }
    co_return added;
}

QCoro::Task<bool> CatalogueSeeder::addFile(QString path, QString id, bool starter)
{
    const Source source{path, id, starter};
    if (!LinkFactory::isValidBookId(source.id))
        co_return false;
    const QString storeDir = m_backend.catalogue().storeDir();
    QFuture<Prepared> work = QtConcurrent::run([source, storeDir] {
        Prepared result;
        const auto info = BookFileInfo::read(source.path);
        if (!info)
            return result;
        result.info = *info;
        result.fileName = source.id + (info->contentKind == 0 ? QStringLiteral(".pdf") : QStringLiteral(".epub"));
        const QString target = QDir(storeDir).filePath(result.fileName);
        QFile::remove(target);
        if (!QFile::copy(source.path, target))
            return result;
        QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        const auto digest = sha256OfFile(target);
        if (!digest)
            return result;
        result.sha256 = *digest;
        result.size = QFileInfo(target).size();
        result.ok = true;
        return result;
    });
    co_await work;
    const Prepared prepared = work.result();
    if (!prepared.ok) {
        qCWarning(lcSeeder) << "Not a readable book:" << source.path;
        co_return false;
    }
    CatalogueEntry entry;
    if (const auto existing = m_backend.catalogue().find(source.id)) {
        entry = *existing;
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
    co_return true;
}

} // namespace tessellor
