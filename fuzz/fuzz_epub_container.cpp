// Whole books from arbitrary bytes: the zip container with its limits, its
// entries read as streams (the same bytes as read whole), and the parse of
// everything in it. Only BookOpenError may come out.
#include "tessellor/books/BookContent.h"
#include "tessellor/books/EpubArchive.h"

#include <QGuiApplication>

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static int argc = 1;
    static char name[] = "fuzz";
    static char *argv[] = {name, nullptr};
    static QGuiApplication *app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QGuiApplication(argc, argv);
    }();
    (void)app;
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    try {
        const auto archive = tessellor::EpubArchive::fromData(bytes);
        for (const QString &name : archive.entryNames()) {
            QByteArray whole;
            try {
                whole = archive.read(name);
            } catch (const tessellor::BookOpenError &) {
                continue;
            }
            // In pieces of an odd size, as a parser takes them.
            const auto stream = archive.openEntry(name);
            QByteArray streamed;
            char piece[977];
            for (qint64 n; (n = stream->read(piece, sizeof piece)) > 0;)
                streamed.append(piece, n);
            if (streamed != whole)
                std::abort();
        }
    } catch (const tessellor::BookOpenError &) {
    }
    try {
        const auto content = tessellor::BookContent::openEpubData(bytes);
        for (const auto &label : content->pageLabels())
            (void)content->pageLabelAt(label.location);
        (void)content->figures();
        (void)content->cover(QSize(64, 64));
    } catch (const tessellor::BookOpenError &) {
    }
    return 0;
}
