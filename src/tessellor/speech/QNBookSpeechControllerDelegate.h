#pragma once

#include "tessellor/speech/QNSpeechVoice.h"

#include <QString>

#include <memory>

namespace tessellor {

class QNBookLocation;

// One block of a book's text as the speech controller speaks it: a paragraph,
// a heading, an item, with the place where it starts.
struct QNSpeechTextBlock
{
    QString text;
    std::shared_ptr<QNBookLocation> location;
};

// What a speech controller tells its delegate, on the GUI thread. Every
// callback does nothing unless overridden.
class QNBookSpeechControllerDelegate
{
public:
    virtual ~QNBookSpeechControllerDelegate() = default;

    virtual void beginSpeakingTextBlock(const QNSpeechTextBlock &) { }
    // The part of the block (start, length in characters) about to be spoken.
    virtual void willSpeakTextRangeOfBlock(const QNSpeechTextBlock &, int /*start*/, int /*length*/) { }
    virtual void endSpeakingTextBlock(const QNSpeechTextBlock &) { }
    virtual void speakingStarted() { }
    // `finished`: the text came to its end (not stopped by a command).
    virtual void speakingStopped(bool /*finished*/) { }
    virtual void speakingPaused() { }
    virtual void automaticallyScrollChanged(bool) { }
    virtual void cloudVoiceLoadingIndicator(bool) { }
    virtual void cloudSpeechStatusChanged(QNCloudSpeechStatusEnum) { }
    virtual void voiceListUpdated() { }
    // A cloud voice could not speak from that place (null when unknown).
    virtual void cloudVoiceFailedFromLocation(const std::shared_ptr<QNBookLocation> &) { }
};

// Where the words that a controller speaks come from: the book view of the
// open book hands out the blocks from the top of the page it shows, from the
// place the user scrolled to, or from a location, with the controller's
// filter applied. Blocks are spoken in the order given.
struct QNBookSpeechFilterOptions
{
    bool filterImageAltText = false;
    bool filterFigures = false;
    bool filterTables = false;
    bool filterCitations = false;
    bool filterHyperlinks = false;
    bool filterMath = false;

    static QNBookSpeechFilterOptions all(bool on) { return { on, on, on, on, on, on }; }
    friend bool operator==(const QNBookSpeechFilterOptions &, const QNBookSpeechFilterOptions &) = default;
};

class QNSpeechTextSource
{
public:
    virtual ~QNSpeechTextSource() = default;
    virtual QList<QNSpeechTextBlock> blocksFromPageStart(const QNBookSpeechFilterOptions &filter) = 0;
    virtual QList<QNSpeechTextBlock> blocksFromScrollLocation(const QNBookSpeechFilterOptions &filter) = 0;
    virtual QList<QNSpeechTextBlock> blocksFromLocation(const QNBookLocation &location,
                                                        const QNBookSpeechFilterOptions &filter) = 0;
};

} // namespace tessellor
