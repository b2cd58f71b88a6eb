#pragma once

#include "tessellor/speech/QNSpeechVoice.h"

#include <QString>

#include <memory>

namespace tessellor {

class QNBookLocation;
class QNBookTextRange;

// One block of a book's text as the speech controller speaks it: a paragraph,
// a heading, an item, with the place where it starts. `section` and `index`
// are its text source's own: which part of the book it came from and its
// place there, by which the source marks it.
struct QNSpeechTextBlock
{
    QString text;
    std::shared_ptr<QNBookLocation> location;
    int section = -1;
    int index = -1;
};

// What a speech controller tells its delegate, on the GUI thread. Every
// callback does nothing unless overridden.
class QNBookSpeechControllerDelegate
{
public:
    virtual ~QNBookSpeechControllerDelegate() = default;

    virtual void beginSpeakingTextBlock(const QNSpeechTextBlock &) { }
    // The part of the block (start, length in characters) about to be spoken.
    virtual void willSpeakTextRangeOfBlock(const QNSpeechTextBlock &, int /*start*/, int /*length*/)
    {
    }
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
    virtual void cloudVoiceFailedFromRange(const QNBookTextRange &) { }
};

// What the speech controller leaves out of the text it speaks.
struct QNBookSpeechFilterOptions
{
    bool filterImageAltText = false;
    bool filterFigures = false;
    bool filterTables = false;
    bool filterCitations = false;
    bool filterHyperlinks = false;
    bool filterMath = false;

    static QNBookSpeechFilterOptions all(bool on) { return { on, on, on, on, on, on }; }
    friend bool operator==(const QNBookSpeechFilterOptions &, const QNBookSpeechFilterOptions &)
        = default;
};

} // namespace tessellor
