/*
 * Cuts the text of PDF pages into paragraphs to be read aloud and shows on the page what is being
 * spoken. pageBlocks() builds and caches the blocks of one page; the coroutines pick a starting
 * page, height or character and hand out the blocks from there to the end of that page, or those
 * of the next page with text when none are left. A block's index is a place in the page's full
 * text, and markSpokenText() depends on it to find the spoken characters again.
 */
#include "tessellor/bookview/PdfSpeechTextSource.h"

#include "tessellor/books/PdfDocument.h"
#include "tessellor/books/QNBookLocation.h"
#include "tessellor/bookview/PdfBookViewController.h"
#include "tessellor/speech/SpeechSentences.h"

#include <QScrollArea>
#include <QScrollBar>

namespace tessellor {

namespace {

// A colon or a closing quotation mark counts too, so a line that introduces a list or closes a
// speech ends its paragraph.
bool endsSentence(QChar c)
{
    return c == QLatin1Char('.') || c == QLatin1Char('!') || c == QLatin1Char('?')
        || c == QLatin1Char(':') || c == QChar(0x201D) || c == QLatin1Char('"');
}

} // namespace

PdfSpeechTextSource::PdfSpeechTextSource(PdfBookViewController *view) : m_view(view) { }

QList<QNSpeechTextBlock> PdfSpeechTextSource::pageBlocks(int page)
{
    if (const auto it = m_pages.constFind(page); it != m_pages.constEnd())
        return *it;
    QList<QNSpeechTextBlock> blocks;
    // The empty answer given here is not cached, so the page is tried again once the view has a
    // document.
    if (!m_view || !m_view->document() || page < 0 || page >= m_view->pageCount())
        return blocks;
    const PdfDocument &document = *m_view->document();
    const QString text = document.getAllText(page).text();
    const double height = document.pagePointSize(page).height();
    // Line ends become spaces of the same length: a block's characters keep
    // their places in the page's text.
    int start = 0;
    // Makes a block of the text from `start` to `end`. `start` moves on even when the stretch is
    // only white space and no block is added.
    const auto close = [&](int end) {
        QString part = text.mid(start, end - start);
        for (QChar &c : part) {
            if (c == QLatin1Char('\r') || c == QLatin1Char('\n'))
                c = QLatin1Char(' ');
        }
        if (!part.trimmed().isEmpty()) {
            double y = 0;
            // The block's height on the page is that of its first character, from 0 at the top to
            // 1 at the bottom; without a box it is 0.
            const QList<QPolygonF> bounds = document.getSelectionAtIndex(page, start, 1).bounds();
            if (!bounds.isEmpty() && height > 0)
                y = std::clamp(bounds.first().boundingRect().top() / height, 0.0, 1.0);
            blocks.append({ part, std::make_shared<QNBookLocation>(page, y, start), page, start });
        }
        start = end;
    };
    // The lines, each with its box on the page.
    struct Line
    {
        int start;
        int end; // after its line break
        QRectF box;
        QString text;
    };
    QList<Line> lines;
    for (int at = 0; at < text.size();) {
        int next = int(text.indexOf(QLatin1Char('\n'), at));
        next = next < 0 ? int(text.size()) : next + 1;
        const QString content = text.mid(at, next - at).trimmed();
        QRectF box;
        if (!content.isEmpty()) {
            for (const QPolygonF &polygon : document.getSelectionAtIndex(page, at, next - at).bounds())
                box = box.united(polygon.boundingRect());
        }
        lines.append({ at, next, box, content });
        at = next;
    }
    // A paragraph ends at a line that ends a sentence, before a blank line,
    // and where the next line stands apart (a gap of most of a line, or
    // letters of another size: a heading).
    for (int i = 0; i < lines.size(); ++i) {
        const Line &line = lines.at(i);
        if (line.text.isEmpty())
            continue;
        const Line *next = i + 1 < lines.size() ? &lines.at(i + 1) : nullptr;
        bool ends = !next || next->text.isEmpty() || endsSentence(line.text.back());
        if (!ends && !line.box.isEmpty() && !next->box.isEmpty()) {
            const double height = line.box.height();
            ends = next->box.top() - line.box.bottom() > 0.8 * height
                || std::abs(next->box.height() - height) > 0.2 * height;
        }
        if (ends)
            close(line.end);
    }
    close(int(text.size()));
    m_pages.insert(page, blocks);
    return blocks;
}

// A negative page starts at the first one. An empty list means that no page from there on has
// text.
QList<QNSpeechTextBlock> PdfSpeechTextSource::blocksFromPage(int page)
{
    if (!m_view)
        return {};
    for (int p = std::max(0, page); p < m_view->pageCount(); ++p) {
        const QList<QNSpeechTextBlock> blocks = pageBlocks(p);
        if (!blocks.isEmpty())
            return blocks;
    }
    return {};
}

QList<QNSpeechTextBlock> PdfSpeechTextSource::blocksFrom(int page, double y, int character)
{
    // A copy of the cached list, so cutting a block below leaves the cache whole.
    QList<QNSpeechTextBlock> blocks = pageBlocks(page);
    for (int i = 0; i < blocks.size(); ++i) {
        QNSpeechTextBlock &block = blocks[i];
        // A character outranks the height. With a block at index 100, character 120 and sentences
        // starting at 0, 15 and 30, the offset is 20, the cut 15, and the block then starts at
        // index 115.
        if (character >= 0) {
            if (character >= block.index + block.text.size())
                continue;
            // From the sentence that holds the character.
            const int offset = std::max(0, character - block.index);
            int cut = 0;
            for (const auto &[start, length] : sentenceRanges(block.text)) {
                if (start <= offset)
                    cut = start;
            }
            block.text = block.text.mid(cut);
            block.index += cut;
            block.location = std::make_shared<QNBookLocation>(
                page, block.location ? block.location->pdfY() : y, block.index);
            return blocks.mid(i);
        }
        // The allowance lets a block at 0.296 match a height of 0.300. A block that starts clearly
        // above y is passed over even if its text runs on below it.
        if (block.location && block.location->pdfY() + 0.005 >= y)
            return blocks.mid(i);
    }
    return blocksFromPage(page + 1);
}

// (Each answer is a named value: temporaries in a coroutine's return are not
// safe with every compiler.)
QCoro::Task<QList<QNSpeechTextBlock>>
PdfSpeechTextSource::blocksFromPageStart(QNBookSpeechFilterOptions)
{
    QList<QNSpeechTextBlock> blocks;
    if (m_view)
        blocks = blocksFrom(m_view->currentPage(), 0, -1);
    co_return blocks;
}

QCoro::Task<QList<QNSpeechTextBlock>>
PdfSpeechTextSource::blocksFromScrollLocation(QNBookSpeechFilterOptions)
{
    QList<QNSpeechTextBlock> blocks;
    if (m_view) {
        const std::optional<BookViewLocation> here = m_view->currentLocation();
        if (here)
            blocks = blocksFrom(here->pdfPageIndex(), here->pdfY(), -1);
        else
            blocks = blocksFrom(m_view->currentPage(), 0, -1);
    }
    co_return blocks;
}

QCoro::Task<QList<QNSpeechTextBlock>>
PdfSpeechTextSource::blocksFromLocation(QNBookLocation location, QNBookSpeechFilterOptions)
{
    QList<QNSpeechTextBlock> blocks;
    if (m_view && location.isPdf())
        blocks = blocksFrom(location.pdfPage(), location.pdfY(), location.pdfCharacter());
    co_return blocks;
}

QCoro::Task<QList<QNSpeechTextBlock>> PdfSpeechTextSource::blocksAfter(QNSpeechTextBlock last,
                                                                       QNBookSpeechFilterOptions)
{
    // The answers of this class run to the end of their page, so what follows the last block
    // begins on a later page.
    const QList<QNSpeechTextBlock> blocks = blocksFromPage(last.section + 1);
    co_return blocks;
}

void PdfSpeechTextSource::markSpokenText(const QNSpeechTextBlock &block, int start, int length,
                                         bool follow)
{
    if (!m_view || !m_view->document())
        return;
    const QList<QPolygonF> bounds
        = m_view->document()
              ->getSelectionAtIndex(block.section, block.index + start, length)
              .bounds();
    m_view->setSpokenMark(block.section, bounds);
    if (!follow || bounds.isEmpty())
        return;
    QRectF box;
    for (const QPolygonF &polygon : bounds)
        box = box.united(polygon.boundingRect());
    // In sight already: the page stays.
    PdfPagesWidget *pages = m_view->pagesWidget();
    // The scroll bars' values give the corner of the visible part in the same coordinates that
    // fromPage() answers in. A sentence only partly in sight also moves the view.
    const QRectF onWidget = pages->fromPage(block.section, box);
    QScrollArea *scroll = m_view->scrollArea();
    const QRectF sight(
        QPointF(scroll->horizontalScrollBar()->value(), scroll->verticalScrollBar()->value()),
        QSizeF(scroll->viewport()->size()));
    if (m_view->visiblePages().contains(block.section) && sight.contains(onWidget))
        return;
    const double height = m_view->document()->pagePointSize(block.section).height();
    // Aims a twentieth of the page above the sentence: on a page 800 high, a sentence at 400 gives
    // 0.5 - 0.05 = 0.45.
    const double y = height > 0 ? std::clamp(box.top() / height - 0.05, 0.0, 1.0) : 0.0;
    m_view->navigate(BookViewLocation::pdfPage(block.section, y));
}

void PdfSpeechTextSource::clearSpokenText()
{
    if (m_view)
        m_view->setSpokenMark(-1, {});
}

} // namespace tessellor
