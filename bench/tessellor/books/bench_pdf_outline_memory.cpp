// The memory a process keeps for the outlines of the PDF files it opened: a
// file is opened as a reader opens it (its contents read, the outline with
// them) again and again, and the process's resident memory is printed as it
// goes. With --copies each round opens a copy of the file under a new name,
// so that every round reads the outline afresh, as every reader did before
// the outlines were kept.
//
//   bench_pdf_outline_memory --rounds 300 [--copies] /usr/share/doc/shared-mime-info/shared-mime-info-spec.pdf
#include "tessellor/books/BookContent.h"

#include <QCommandLineParser>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

#include "support/ProcessMemory.h"

#include <cstdio>

using namespace tessellor;

namespace {

// The process's resident memory in megabytes.
double residentMegabytes()
{
    return double(testsupport::residentBytesOf()) / (1024.0 * 1024.0);
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOption({ "rounds", "Times the file is opened.", "n", "300" });
    parser.addOption({ "copies", "Open a copy of the file under a new name each round." });
    parser.addPositionalArgument("file", "A PDF file.");
    parser.process(app);
    const QString path = parser.positionalArguments().value(0);
    const int rounds = parser.value("rounds").toInt();
    const bool copies = parser.isSet("copies");
    QTemporaryDir dir;
    if (path.isEmpty() || !QFile::exists(path) || !dir.isValid()) {
        std::fprintf(stderr, "no such file: %s\n", qPrintable(path));
        return 1;
    }
    std::printf("%s, %d rounds%s\n", qPrintable(path), rounds, copies ? ", a new copy each round" : "");
    qsizetype entries = 0;
    for (int round = 0; round <= rounds; ++round) {
        if (round % 50 == 0)
            std::printf("round %4d: %7.1f MB resident, %lld entries read\n", round, residentMegabytes(),
                        qlonglong(entries));
        if (round == rounds)
            break;
        QString file = path;
        if (copies) {
            file = dir.filePath(QStringLiteral("copy-%1.pdf").arg(round));
            QFile::copy(path, file);
        }
        const auto content = BookContent::open(file);
        entries += content->tableOfContents().size();
        if (copies)
            QFile::remove(file);
    }
    std::fflush(stdout);
    return 0;
}
