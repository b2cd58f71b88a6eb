#pragma once

#include <QByteArrayView>

namespace tessellor {

// How a PDF document asks to be laid out (its catalog's /PageLayout entry).
enum class PdfPageLayout {
    unspecified,
    singlePage,
    oneColumn,
    twoColumnLeft, // facing, odd pages on the left: the first page pairs with the second
    twoColumnRight, // facing, odd pages on the right: the first page stands alone
    twoPageLeft,
    twoPageRight,
};

// The layout a document's bytes ask for: the last /PageLayout entry of the
// file (a later update of the file overrides an earlier one); unspecified
// when there is none or it names no known layout.
PdfPageLayout pdfPageLayoutOf(QByteArrayView bytes);

// Whether the first page stands alone when pages face each other: as the
// document asks, and when it asks nothing, as a printed book opens, its
// cover on its own.
bool pdfFirstPageStandsAlone(PdfPageLayout layout);

} // namespace tessellor
