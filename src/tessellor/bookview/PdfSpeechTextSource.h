#pragma once

#include "tessellor/speech/QNSpeechTextSource.h"

#include <QHash>
#include <QPointer>

namespace tessellor {

class PdfBookViewController;

// The text a PDF book is read aloud from, and where it is marked: a page is
// a section, its paragraphs (lines up to one that ends a sentence, or up to
// a blank line) are the blocks, a block's index its first character in the
// page's text. The sentence spoken is tinted on the page; following it, the
// view goes to the page and brings the sentence near its top when it is not
// in sight. A PDF has no hidden text and no content kinds to filter: the
// filter is not used.
class PdfSpeechTextSource : public QNSpeechTextSource
{
public:
    explicit PdfSpeechTextSource(PdfBookViewController *view);

    QCoro::Task<QList<QNSpeechTextBlock>>
    blocksFromPageStart(QNBookSpeechFilterOptions filter) override;
    QCoro::Task<QList<QNSpeechTextBlock>>
    blocksFromScrollLocation(QNBookSpeechFilterOptions filter) override;
    QCoro::Task<QList<QNSpeechTextBlock>>
    blocksFromLocation(QNBookLocation location, QNBookSpeechFilterOptions filter) override;
    QCoro::Task<QList<QNSpeechTextBlock>> blocksAfter(QNSpeechTextBlock last,
                                                      QNBookSpeechFilterOptions filter) override;
    void markSpokenText(const QNSpeechTextBlock &block, int start, int length,
                        bool follow) override;
    void clearSpokenText() override;

    // The blocks of one page, in order (cached).
    QList<QNSpeechTextBlock> pageBlocks(int page);
    // The page's blocks from the block holding `character` (cut to its
    // sentence) or from the first at or below `y` (a share of the page).
    QList<QNSpeechTextBlock> blocksFrom(int page, double y, int character);
    // From `page` on, the first page with text.
    QList<QNSpeechTextBlock> blocksFromPage(int page);

private:
    QPointer<PdfBookViewController> m_view;
    QHash<int, QList<QNSpeechTextBlock>> m_pages;
};

} // namespace tessellor
