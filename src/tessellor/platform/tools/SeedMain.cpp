// pagemoor-seed: fills the local platform's catalogue with the sample books and
// the EPUB manuals installed on the system, plus any book files named on the
// command line.
#include "tessellor/platform/LinkFactory.h"
#include "tessellor/platform/local/Catalogue.h"
#include "tessellor/platform/local/CatalogueSeeder.h"
#include "tessellor/platform/local/PlatformBackend.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>
#include <QRegularExpression>

#include <QCoroTask>

#include <cstdio>

using namespace tessellor;

namespace {

// Derives the id from the file name alone, without folder or last extension, so the same name
// gives the same id on each run. "My Book (2).epub" becomes "my book (2)", then "my-book-2-" as
// each run of other characters turns into one hyphen, and finally "local-my-book-2-".
QString idForFile(const QString &path)
{
    QString id = QFileInfo(path).completeBaseName().toLower();
    id.replace(QRegularExpression(QStringLiteral("[^a-z0-9._-]+")), QStringLiteral("-"));
    id = QStringLiteral("local-") + id;
    // The limit includes the six characters of the prefix, which leaves 114 for the name.
    return id.left(120);
}

// The parameters are taken by value so that the coroutine keeps its own copies while it is
// suspended.
QCoro::Task<int> run(QString dataDir, QStringList files, bool starter)
{
    PlatformBackendOptions options;
    options.dataDir = dataDir;
    // The seeder needs no secrets; never probe the keyring from a tool.
    options.secretBackend = SecretStore::Backend::file;
    PlatformBackend backend(options);
    CatalogueSeeder seeder(backend);
    int added = co_await seeder.seed();
    int failed = 0;
    for (const QString &file : files) {
        const QString id = idForFile(file);
        // An id that fails the check never reaches addFile(). Either failure is reported and
        // counted, and the remaining files are still tried.
        if (!LinkFactory::isValidBookId(id) || !co_await seeder.addFile(file, id, starter)) {
            std::fprintf(stderr, "Not a readable book: %s\n", qPrintable(file));
            ++failed;
            continue;
        }
        ++added;
    }
    std::printf("The catalogue in %s holds %d books (%d added or updated).\n",
                qPrintable(backend.catalogue().storeDir()), int(backend.catalogue().entries().size()), added);
    // One failed file is enough for exit status 1, even when others were added.
    co_return failed == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Pagemoor"));
    QCoreApplication::setApplicationName(QStringLiteral("Pagemoor"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Fills the local platform's book catalogue."));
    parser.addHelpOption();
    parser.addOption({QStringLiteral("data-dir"), QStringLiteral("The platform's data folder."), QStringLiteral("folder")});
    parser.addOption({QStringLiteral("starter"), QStringLiteral("New accounts start with the named files licensed.")});
    parser.addPositionalArgument(QStringLiteral("files"), QStringLiteral("EPUB or PDF files to add."), QStringLiteral("[files...]"));
    // Ends the program itself on --help or an unknown option, so nothing is seeded then.
    parser.process(app);

    // Runs an event loop until the coroutine finishes, which is why app.exec() is not called.
    // Without --data-dir the folder passed on is empty.
    return QCoro::waitFor(run(parser.value(QStringLiteral("data-dir")), parser.positionalArguments(),
                              parser.isSet(QStringLiteral("starter"))));
}
