#pragma once

#include "tessellor/speech/QNBookSpeechControllerDelegate.h"

#include <QList>

#include <QCoroTask>

namespace tessellor {

class QNBookLocation;

// Where the words that a speech controller speaks come from, and where they
// are shown as they are spoken: the book view of the open book. It hands
// out the text in blocks, in reading order, leaving out what the reader
// cannot see and what the filter names; it marks the text spoken now on the
// page and, when asked to follow it, turns the page (and the section) to
// it. GUI thread only; the lists come back on the GUI thread.
class QNSpeechTextSource
{
public:
    virtual ~QNSpeechTextSource() = default;

    // The blocks from the top of the page shown, from the first text in
    // sight, or from a location, to the end of their section, or from the
    // next section that has text when there is none left there. Empty: there
    // is nothing to speak from there to the end of the book.
    virtual QCoro::Task<QList<QNSpeechTextBlock>>
    blocksFromPageStart(QNBookSpeechFilterOptions filter) = 0;
    virtual QCoro::Task<QList<QNSpeechTextBlock>>
    blocksFromScrollLocation(QNBookSpeechFilterOptions filter) = 0;
    virtual QCoro::Task<QList<QNSpeechTextBlock>>
    blocksFromLocation(QNBookLocation location, QNBookSpeechFilterOptions filter) = 0;
    // The blocks of the next section with text after the block's; empty at
    // the end of the book. The view shows that section once it is spoken.
    virtual QCoro::Task<QList<QNSpeechTextBlock>> blocksAfter(QNSpeechTextBlock last,
                                                              QNBookSpeechFilterOptions filter)
        = 0;

    // Marks the characters [start, start + length) of the block as spoken
    // now, in place of any mark before; with `follow`, the page shows them.
    virtual void markSpokenText(const QNSpeechTextBlock &block, int start, int length, bool follow)
        = 0;
    virtual void clearSpokenText() = 0;
};

} // namespace tessellor
