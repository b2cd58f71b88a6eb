// Whole books from arbitrary bytes: the zip container with its limits and the
// parse of everything in it. Only BookOpenError may come out.
#include "tessellor/books/BookContent.h"

#include <QGuiApplication>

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
        const auto content = tessellor::BookContent::openEpubData(bytes);
        for (const auto &label : content->pageLabels())
            (void)content->pageLabelAt(label.location);
        (void)content->figures();
        (void)content->cover(QSize(64, 64));
    } catch (const tessellor::BookOpenError &) {
    }
    return 0;
}
