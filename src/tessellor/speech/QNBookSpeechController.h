#pragma once

#include "tessellor/speech/QNBookSpeechControllerDelegate.h"
#include "tessellor/speech/QNSpeechVoice.h"
#include "tessellor/speech/SpeechEngine.h"

#include <QList>
#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

namespace tessellor {

class Book;
class QNBookLocation;

// Speaks one open book: the text blocks of its text source, one utterance a
// block, with the device voice and rate chosen, paused, resumed, skipped by
// block and stopped on command; reports each step to its delegate.
//
// The local platform has no cloud voices: the status is `unavailable` from the
// start and never changes, and only device voices are listed. The controller
// asks the view to follow the spoken text (highlightRequested,
// scrollToHighlightRequested); what the view does with it is the view's.
// GUI thread only.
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
    void setTextSource(std::shared_ptr<QNSpeechTextSource> source) { m_source = std::move(source); }

    // True from the start of speech until it stops, also while paused.
    bool isSpeaking() const { return m_speaking; }
    bool isPaused() const { return m_paused; }

    void playFromPageStart();
    void playFromScrollLocation();
    void playFromLocation(const QNBookLocation &location);
    void pauseSpeaking();
    void resumeSpeaking();
    void stopSpeaking();
    void skipForward();
    void skipBack();
    // True: the play commands only take the place to speak from; the next
    // resume (or play with false) speaks.
    void playbackIsInitiallyPaused(bool paused) { m_initiallyPaused = paused; }
    bool isPlaybackInitiallyPaused() const { return m_initiallyPaused; }

    void setAutomaticallyScroll(bool on);
    bool getAutomaticallyScroll() const { return m_automaticallyScroll; }
    void scrollToHighlight();

    void setSpeechRate(double rate);
    double speechRate() const { return m_rate; }
    double getMinimumSpeechRate() const { return 0.5; }
    double getMaximumSpeechRate() const { return 2.0; }

    void setFilterOptions(const QNBookSpeechFilterOptions &options) { m_filter = options; }
    QNBookSpeechFilterOptions filterOptions() const { return m_filter; }

    // The book's language as its metadata gives it; "en" when it gives none.
    QString getContentLanguage() const;

    QList<QNSpeechVoice> listAvailableVoices() const;
    QNSpeechVoice getCurrentVoice() const;
    void setVoice(const QNSpeechVoice &voice);
    QNCloudSpeechStatusEnum cloudSpeechStatus() const { return QNCloudSpeechStatusEnum::unavailable; }

    // The block being spoken (or to be spoken next), -1 without one.
    int currentBlockIndex() const { return m_speaking ? m_index : -1; }

signals:
    // The block whose words are spoken now; the view marks it.
    void highlightRequested(const tessellor::QNSpeechTextBlock &block);
    // The view brings the spoken block into sight.
    void scrollToHighlightRequested(const tessellor::QNSpeechTextBlock &block);

private:
    void play(QList<QNSpeechTextBlock> blocks);
    void speakCurrent();
    // Speaks the current block, or only marks it while paused.
    void moveToCurrent();
    void stopUtterance();
    void utteranceFinished();
    void utteranceFailed();
    void finish(bool finished);

    std::shared_ptr<Book> m_book;
    std::unique_ptr<SpeechEngine> m_engine;
    QNBookSpeechControllerDelegate *m_delegate = nullptr;
    std::shared_ptr<QNSpeechTextSource> m_source;
    QList<QNSpeechTextBlock> m_blocks;
    int m_index = 0;
    bool m_speaking = false;
    bool m_paused = false;
    bool m_uttering = false; // the engine holds the current block
    bool m_initiallyPaused = false;
    bool m_automaticallyScroll = false;
    double m_rate = 1.0;
    QNBookSpeechFilterOptions m_filter;
    QNSpeechVoice m_voice;
};

} // namespace tessellor
