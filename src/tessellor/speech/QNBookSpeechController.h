#pragma once

#include "tessellor/speech/QNBookSpeechControllerDelegate.h"
#include "tessellor/speech/QNSpeechTextSource.h"
#include "tessellor/speech/QNSpeechVoice.h"
#include "tessellor/speech/SpeechEngine.h"

#include <QList>
#include <QObject>
#include <QTimer>

#include <QCoroTask>

#include <functional>
#include <memory>

namespace tessellor {

class Book;
class QNBookLocation;
class QNBookTextRange;

// Speaks one open book: the text blocks of its text source in reading order,
// one sentence an utterance, with the device voice and rate chosen; marks
// each sentence on the page as it is spoken (the page following it while
// automatic scrolling is on) and goes on into the next section at the end of
// one. Paused, resumed, skipped by block and stopped on command; reports
// each step to its delegate.
//
// A pause ends the sentence being spoken; resuming speaks it again from its
// start. A new rate or voice while a sentence is spoken starts it again with
// them, a moment later (so that a dragged speed slider is not heard at every
// step). Commands act at once: the blocks come from the page in a few
// milliseconds, and until they do the controller already counts as speaking.
//
// The local platform has no cloud voices: the status is `unavailable` from the
// start and never changes, and only device voices are listed. GUI thread only.
class QNBookSpeechController : public QObject
{
    Q_OBJECT
public:
    using EngineFactory = std::function<std::unique_ptr<SpeechEngine>()>;

    QNBookSpeechController(std::shared_ptr<Book> book, std::unique_ptr<SpeechEngine> engine,
                           QObject *parent = nullptr);
    ~QNBookSpeechController() override;

    // A controller for `book` over the engine of the engine factory (the
    // desktop's synthesiser unless replaced).
    static std::unique_ptr<QNBookSpeechController> create(std::shared_ptr<Book> book);
    // Replaces the engine that create() uses; an empty factory restores the
    // desktop's. For tests, which must not speak aloud.
    static void setEngineFactory(EngineFactory factory);

    const std::shared_ptr<Book> &book() const { return m_book; }
    SpeechEngine *engine() const { return m_engine.get(); }

    void setDelegate(QNBookSpeechControllerDelegate *delegate) { m_delegate = delegate; }
    void clearDelegate() { m_delegate = nullptr; }
    void setTextSource(std::shared_ptr<QNSpeechTextSource> source);
    const std::shared_ptr<QNSpeechTextSource> &textSource() const { return m_source; }

    // True from the start of speech until it stops, also while paused.
    bool isSpeaking() const { return m_speaking; }
    bool isPaused() const { return m_paused; }

    void playFromPageStart();
    void playFromScrollLocation();
    void playFromLocation(const QNBookLocation &location);
    // From the start of the range (its text as the source has it there).
    void playTextRange(const QNBookTextRange &range);
    void pauseSpeaking();
    void resumeSpeaking();
    void stopSpeaking();
    void skipForward();
    void skipBack();
    // True: the play commands only take the place to speak from (marked,
    // paused); the next resume (or play with false) speaks.
    void playbackIsInitiallyPaused(bool paused) { m_initiallyPaused = paused; }
    bool isPlaybackInitiallyPaused() const { return m_initiallyPaused; }

    void setAutomaticallyScroll(bool on);
    bool getAutomaticallyScroll() const { return m_automaticallyScroll; }
    // Brings the page to the text spoken now.
    void scrollToHighlight();

    // 1.0 normal; held between the minimum and the maximum for the engine.
    void setSpeechRate(double rate);
    double speechRate() const { return m_rate; }
    double getMinimumSpeechRate() const { return 0.5; }
    double getMaximumSpeechRate() const { return 4.0; }

    void setFilterOptions(const QNBookSpeechFilterOptions &options) { m_filter = options; }
    QNBookSpeechFilterOptions filterOptions() const { return m_filter; }

    // The book's language as its metadata gives it; "en" when it gives none.
    QString getContentLanguage() const;

    QList<QNSpeechVoice> listAvailableVoices() const;
    QNSpeechVoice getCurrentVoice() const;
    void setVoice(const QNSpeechVoice &voice);
    QNCloudSpeechStatusEnum cloudSpeechStatus() const
    {
        return QNCloudSpeechStatusEnum::unavailable;
    }

    // The block being spoken (or to be spoken next), -1 without one; the
    // sentence of it, (start, length).
    int currentBlockIndex() const { return m_speaking && !m_loading ? m_index : -1; }
    std::pair<int, int> currentSentence() const;

private:
    enum class From { pageStart, scrollLocation, location };
    void play(From from, std::shared_ptr<QNBookLocation> location);
    QCoro::Task<> load(From from, std::shared_ptr<QNBookLocation> location, bool continuing);
    void begin(QList<QNSpeechTextBlock> blocks);
    // The block at m_index from its sentence m_sentence: spoken, or only
    // marked while paused; past the last block, the next section's.
    void goOn();
    void speakCurrent();
    void markCurrent(bool follow);
    bool enterBlock(); // splits the current block; false when it has no sentence
    void stopUtterance();
    void utteranceFinished();
    void utteranceFailed(const QString &reason);
    void finish(bool finished);
    void restartSentenceSoon();

    std::shared_ptr<Book> m_book;
    std::unique_ptr<SpeechEngine> m_engine;
    QNBookSpeechControllerDelegate *m_delegate = nullptr;
    std::shared_ptr<QNSpeechTextSource> m_source;
    QList<QNSpeechTextBlock> m_blocks;
    int m_index = 0;
    QList<std::pair<int, int>> m_sentences; // of the current block
    int m_sentence = 0;
    int m_generation = 0; // a play or stop makes the blocks still coming stale
    bool m_loading = false;
    bool m_speaking = false;
    bool m_paused = false;
    bool m_uttering = false; // the engine holds the current sentence
    bool m_initiallyPaused = false;
    bool m_automaticallyScroll = false;
    double m_rate = 1.0;
    QNBookSpeechFilterOptions m_filter;
    QNSpeechVoice m_voice;
    QTimer m_restart;
};

} // namespace tessellor
