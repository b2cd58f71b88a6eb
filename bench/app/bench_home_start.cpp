// The library's first page from the process's start, timed from outside: a
// signed-in account of the embedded platform whose library holds --books
// books (catalogue books licensed to it, none of them downloaded yet, so
// that each card shows the library's own deep blue cover), the application
// started on it, and the time from the start to the first change of the
// screen that shows --covers covers, by the X server's reports of its
// drawing (ScreenWatch.h). Each reader named on the command
// line gets a copy of one prepared home for each run, and their runs take
// turns, so that two builds stand side by side in one run:
//
//   bench_home_start --runs 5 --books 1000 \
//       --reader home=/path/to/pagemoor --reader before=/path/to/older/pagemoor
//
// Runs on the X display it is given (xvfb-run).
#include "BenchSupport.h"
#include "ScreenWatch.h"
#include "support/EpubWriter.h"
#include "support/ScreenRegions.h"
#include "support/Waits.h"
#include "support/XInput.h"
#include "windows/StoredSignIn.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

namespace {

struct Reader
{
    QString name;
    QString program;
    QList<double> times;
};

bool copyTree(const QString &from, const QString &to)
{
    QDirIterator it(from, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString target = to + path.mid(from.size());
        if (it.fileInfo().isDir()) {
            if (!QDir().mkpath(target))
                return false;
        } else if (!QFile::copy(path, target)) {
            return false;
        }
    }
    return true;
}

// From the start to the first change after which `covers` covers show; -1 when none did.
double timeToCovers(const Reader &reader, const QString &templateHome, int covers, const QString &shots, int run)
{
    QTemporaryDir home;
    if (!home.isValid() || !copyTree(templateHome, home.path())) {
        std::fprintf(stderr, "no home for %s\n", qPrintable(reader.name));
        return -1;
    }
    const QString frames = home.filePath(QStringLiteral("frames"));
    QDir().mkpath(frames);
    XInput x;
    ScreenWatch::Options options;
    options.framesFolder = frames;
    ScreenWatch watch(options);
    if (!watch.isOpen())
        return -1;
    const QImage before = x.grabScreen();
    QProcess process;
    QProcessEnvironment environment = benchsupport::homeEnvironment(home.path());
    environment.insert("PAGEMOOR_REDUCE_MOTION", "1");
    process.setProcessEnvironment(environment);
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    benchsupport::startsOwnGroup(process);
    QElapsedTimer clock;
    clock.start();
    process.start(reader.program, {});
    if (!process.waitForStarted(10000))
        return -1;
    watch.watch(clock, before, 3000, 60000);
    double found = -1;
    QStringList names = QDir(frames).entryList({QStringLiteral("*.bmp")}, QDir::Files, QDir::Name);
    for (const QString &name : std::as_const(names)) {
        const QImage frame(QDir(frames).filePath(name));
        QList<QRect> shown = testsupport::regionsOf(frame, frame.rect(), benchsupport::isDefaultCover, QSize(80, 100));
        // A cover is no larger than its card.
        shown.removeIf([](const QRect &region) { return region.width() > 300 || region.height() > 460; });
        if (int(shown.size()) >= covers) {
            found = QFileInfo(name).completeBaseName().section(u'-', 1).toDouble();
            if (!shots.isEmpty())
                frame.save(QStringLiteral("%1/%2-%3.png").arg(shots, reader.name).arg(run));
            break;
        }
    }
    benchsupport::endProcessGroup(process);
    return found;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addOptions({{QStringLiteral("runs"), QStringLiteral("Runs of each reader."), QStringLiteral("n"), QStringLiteral("5")},
                       {QStringLiteral("books"), QStringLiteral("Books in the library."), QStringLiteral("n"), QStringLiteral("1000")},
                       {QStringLiteral("covers"), QStringLiteral("Covers that must show."), QStringLiteral("n"), QStringLiteral("2")},
                       {QStringLiteral("reader"), QStringLiteral("name=program"), QStringLiteral("reader")},
                       {QStringLiteral("shots"), QStringLiteral("Folder for the frames found."), QStringLiteral("folder")}});
    parser.process(app);
    QList<Reader> readers;
    for (const QString &spec : parser.values(QStringLiteral("reader")))
        readers.append({spec.section(u'=', 0, 0), spec.section(u'=', 1), {}});
    if (readers.isEmpty()) {
        std::fprintf(stderr, "name a reader: --reader name=program\n");
        return 2;
    }
    const int runs = parser.value(QStringLiteral("runs")).toInt();
    const int books = parser.value(QStringLiteral("books")).toInt();
    const int covers = parser.value(QStringLiteral("covers")).toInt();

    // One prepared home: the catalogue's starter books, the account signed in.
    QTemporaryDir templateHome;
    const QString book = templateHome.filePath(QStringLiteral("book.epub"));
    testsupport::EpubWriter writer;
    writer.setTitle(QStringLiteral("A Book of the Long Shelf")).addSections(2);
    writer.setCoverFile(QStringLiteral("cover.png"), testsupport::EpubWriter::pngImage(300, 450, "#BE141E"),
                        QStringLiteral("image/png"));
    if (!writer.write(book))
        return 1;
    QList<tessellor::CatalogueSeeder::Source> catalogue;
    for (int i = 0; i < books; ++i)
        catalogue.append({book, QStringLiteral("shelf-%1").arg(i, 5, 10, QLatin1Char('0')), true});
    QElapsedTimer seeding;
    seeding.start();
    if (!apptest::storeSignedInAccount(templateHome.path(), QStringLiteral("shelf.reader@example.org"), catalogue)) {
        std::fprintf(stderr, "no signed-in account\n");
        return 1;
    }
    {
        // A new account holds the catalogue's first starter books only: it is given every one.
        tessellor::PlatformBackendOptions options;
        options.dataDir = templateHome.filePath(QStringLiteral("data/Pagemoor/Pagemoor/platform"));
        options.secretBackend = tessellor::SecretStore::Backend::file;
        options.audience = QStringLiteral("pagemoor://pagemoor");
        tessellor::PlatformBackend backend(options);
        const auto account = backend.accounts().findByEmail(QStringLiteral("shelf.reader@example.org"));
        if (!account) {
            std::fprintf(stderr, "no account\n");
            return 1;
        }
        for (const auto &entry : std::as_const(catalogue))
            backend.accounts().grantLicence(account->id, entry.id);
    }
    QFile::remove(book);
    QDir().mkpath(templateHome.filePath(QStringLiteral("config/Pagemoor")));
    QFile config(templateHome.filePath(QStringLiteral("config/Pagemoor/Pagemoor.conf")));
    if (config.open(QIODevice::WriteOnly))
        config.write("[General]\nDefaultEPUBPromptShown=true\n");
    config.close();
    std::printf("a home of %d books made in %lld ms\n", books, seeding.elapsed());

    const QString shots = parser.value(QStringLiteral("shots"));
    for (int run = 0; run < runs; ++run) {
        for (Reader &reader : readers) {
            const double time = timeToCovers(reader, templateHome.path(), covers, shots, run);
            std::printf("%s run %d: %.0f ms\n", qPrintable(reader.name), run + 1, time);
            std::fflush(stdout);
            if (time >= 0)
                reader.times.append(time);
        }
    }
    for (const Reader &reader : std::as_const(readers)) {
        const auto [low, high] = std::minmax_element(reader.times.begin(), reader.times.end());
        std::printf("%s: start to %d covers drawn, median %.0f ms (%.0f-%.0f) of %lld runs\n", qPrintable(reader.name),
                    covers, benchsupport::medianOfRuns(reader.times), reader.times.isEmpty() ? -1.0 : *low,
                    reader.times.isEmpty() ? -1.0 : *high, qlonglong(reader.times.size()));
    }
    return 0;
}
