// The XML parsers of an EPUB on arbitrary documents: container.xml, the package
// document, the navigation document, the NCX and content documents. Only
// BookOpenError may come out.
#include "tessellor/books/BookImages.h"
#include "tessellor/books/BookOpenError.h"
#include "tessellor/books/EpubContentScanner.h"
#include "tessellor/books/EpubNavigation.h"
#include "tessellor/books/EpubPackage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    using namespace tessellor;
    try {
        EpubPackage::parseContainer(bytes);
    } catch (const BookOpenError &) {
    }
    try {
        const EpubPackage package = EpubPackage::parse(bytes, QStringLiteral("OEBPS/content.opf"));
        for (int i = 0; i < package.spine.size(); ++i)
            (void)package.spineIndexOf(package.spinePath(i));
    } catch (const BookOpenError &) {
    }
    try {
        EpubNavigation::parseNavDocument(bytes, QStringLiteral("OEBPS/nav.xhtml"));
    } catch (const BookOpenError &) {
    }
    try {
        EpubNavigation::parseNcx(bytes, QStringLiteral("OEBPS/toc.ncx"));
    } catch (const BookOpenError &) {
    }
    const EpubContentScan scan = EpubContentScan::scan(bytes, true);
    for (const auto &figure : scan.figures)
        (void)scan.idPath(figure.id);
    // Drawings as covers are rewritten to refer to nothing outside themselves.
    (void)bookimages::selfContainedSvg(bytes, [](const QString &) { return std::optional<QByteArray>(); });
    return 0;
}
