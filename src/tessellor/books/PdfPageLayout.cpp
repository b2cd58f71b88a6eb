/*
 * Scans a PDF's raw bytes for its page layout instead of parsing objects, so a key inside a
 * compressed stream goes unseen.
 */
#include "tessellor/books/PdfPageLayout.h"

#include <cctype>

namespace tessellor {

PdfPageLayout pdfPageLayoutOf(QByteArrayView bytes)
{
    static constexpr QByteArrayView key("/PageLayout");
    // Incremental updates append newer objects to the file, so the last match is the one to read.
    const qsizetype at = bytes.lastIndexOf(key);
    if (at < 0)
        return PdfPageLayout::unspecified;
    qsizetype i = at + key.size();
    // PDF white space, including comments' line ends, may stand before the value.
    while (i < bytes.size() && std::isspace(static_cast<unsigned char>(bytes[i])))
        ++i;
    if (i >= bytes.size() || bytes[i] != '/')
        return PdfPageLayout::unspecified;
    const qsizetype start = ++i;
    // Stops at the first non-letter or after 32 letters, so "/TwoPageLeft>>" yields TwoPageLeft.
    while (i < bytes.size() && i - start < 32 && std::isalpha(static_cast<unsigned char>(bytes[i])))
        ++i;
    const QByteArrayView name = bytes.sliced(start, i - start);
    if (name == "SinglePage")
        return PdfPageLayout::singlePage;
    if (name == "OneColumn")
        return PdfPageLayout::oneColumn;
    if (name == "TwoColumnLeft")
        return PdfPageLayout::twoColumnLeft;
    if (name == "TwoColumnRight")
        return PdfPageLayout::twoColumnRight;
    if (name == "TwoPageLeft")
        return PdfPageLayout::twoPageLeft;
    if (name == "TwoPageRight")
        return PdfPageLayout::twoPageRight;
    return PdfPageLayout::unspecified;
}

bool pdfFirstPageStandsAlone(PdfPageLayout layout)
{
    // The two left layouts put odd pages on the left, pairing page 1 with page 2; every other
    // value, unspecified included, gives true.
    return layout != PdfPageLayout::twoColumnLeft && layout != PdfPageLayout::twoPageLeft;
}

} // namespace tessellor
