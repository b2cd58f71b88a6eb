/*
 * Speaks a book through a speech engine one sentence at a time, each step driven by the engine's
 * report that the last one ended. A play command has load() fetch blocks from the text source;
 * begin() takes them, goOn() finds the next sentence and speakCurrent() hands it over.
 * utteranceFinished() moves on and returns to goOn(), until the source has no more blocks and
 * finish() resets the state. m_speaking, m_paused, m_loading and m_uttering gate these steps, and
 * m_generation makes late blocks stale.
 */
#include "tessellor/speech/QNBookSpeechController.h"

#include "tessellor/annotations/QNBookTextRange.h"
#include "tessellor/books/Book.h"
#include "tessellor/books/QNBookLocation.h"
#include "tessellor/speech/DeviceSpeechEngine.h"
#include "tessellor/speech/SpeechSentences.h"

#include <QPointer>
#include <QThread>

#include <algorithm>

namespace tessellor {

namespace {

// A static inside the function is built on first use, so a factory can be set whatever the order
// of static initialisation.
QNBookSpeechController::EngineFactory &engineFactory()
{
    static QNBookSpeechController::EngineFactory factory;
    return factory;
}

// A new rate or voice restarts the sentence once it has stayed that long.
constexpr int restartDelayMs = 150;

} // namespace

QNBookSpeechController::QNBookSpeechController(std::shared_ptr<Book> book,
                                               std::unique_ptr<SpeechEngine> engine,
                                               QObject *parent)
    : QObject(parent), m_book(std::move(book)), m_engine(std::move(engine))
{
    Q_ASSERT(m_engine);
    connect(m_engine.get(), &SpeechEngine::utteranceFinished, this,
            [this] { utteranceFinished(); });
    connect(m_engine.get(), &SpeechEngine::utteranceFailed, this,
            [this](const QString &reason) { utteranceFailed(reason); });
    connect(m_engine.get(), &SpeechEngine::voicesChanged, this, [this] {
        if (m_delegate)
            m_delegate->voiceListUpdated();
    });
    m_engine->setRate(m_rate);
    m_restart.setSingleShot(true);
    m_restart.setInterval(restartDelayMs);
    connect(&m_restart, &QTimer::timeout, this, [this] {
        if (m_uttering && !m_paused) {
            stopUtterance();
            speakCurrent();
        }
    });
}

// The delegate goes first, so nothing the engine reports while stopping can reach it. A load still
// waiting notices the destruction through its QPointer.
QNBookSpeechController::~QNBookSpeechController()
{
    m_delegate = nullptr;
    if (m_uttering)
        m_engine->stop();
    if (m_speaking && m_source)
        m_source->clearSpokenText();
}

std::unique_ptr<QNBookSpeechController> QNBookSpeechController::create(std::shared_ptr<Book> book)
{
    std::unique_ptr<SpeechEngine> engine;
    if (engineFactory())
        engine = engineFactory()();
    // Reached both with no factory set and with one that returned null.
    if (!engine)
        engine = std::make_unique<DeviceSpeechEngine>();
    return std::make_unique<QNBookSpeechController>(std::move(book), std::move(engine));
}

void QNBookSpeechController::setEngineFactory(EngineFactory factory)
{
    engineFactory() = std::move(factory);
}

void QNBookSpeechController::setTextSource(std::shared_ptr<QNSpeechTextSource> source)
{
    m_source = std::move(source);
}

void QNBookSpeechController::playFromPageStart()
{
    play(From::pageStart, nullptr);
}

void QNBookSpeechController::playFromScrollLocation()
{
    play(From::scrollLocation, nullptr);
}

void QNBookSpeechController::playFromLocation(const QNBookLocation &location)
{
    play(From::location, std::make_shared<QNBookLocation>(location));
}

void QNBookSpeechController::playTextRange(const QNBookTextRange &range)
{
    play(From::location, std::make_shared<QNBookLocation>(range.startLocation));
}

void QNBookSpeechController::play(From from, std::shared_ptr<QNBookLocation> location)
{
    Q_ASSERT(QThread::currentThread() == thread());
    // Ends the old sentence while its state is still in place; the resets below then start from an
    // idle engine.
    stopUtterance();
    const bool wasSpeaking = m_speaking;
    const bool wasPaused = m_paused;
    // Speaking from now on: the page's blocks come in a moment, and a pause
    // meanwhile holds.
    m_speaking = true;
    m_paused = m_initiallyPaused;
    m_blocks.clear();
    m_index = 0;
    m_sentences.clear();
    m_sentence = 0;
    // Playing again while already speaking unpaused tells the delegate nothing, since neither
    // state changed.
    if (m_delegate && (!wasSpeaking || wasPaused != m_paused)) {
        if (m_paused)
            m_delegate->speakingPaused();
        else
            m_delegate->speakingStarted();
    }
    // The task is not awaited: a QCoro task starts at once and runs on after its handle is
    // dropped.
    load(from, std::move(location), false);
}

QCoro::Task<> QNBookSpeechController::load(From from, std::shared_ptr<QNBookLocation> location,
                                           bool continuing)
{
    // The controller may be destroyed during a co_await, so `self` must be tested before any
    // member is read afterwards.
    QPointer<QNBookSpeechController> self(this);
    const int generation = ++m_generation;
    m_loading = true;
    QList<QNSpeechTextBlock> blocks;
    if (m_source) {
        // Every argument a named value: temporaries inside an awaited call
        // are not safe with every compiler.
        const std::shared_ptr<QNSpeechTextSource> source = m_source;
        const QNBookSpeechFilterOptions filter = m_filter;
        // When continuing, m_blocks still holds the section just spoken, and its last block tells
        // the source where to go on.
        QNSpeechTextBlock last;
        if (!m_blocks.isEmpty())
            last = m_blocks.last();
        if (continuing)
            blocks = co_await source->blocksAfter(last, filter);
        else if (from == From::pageStart)
            blocks = co_await source->blocksFromPageStart(filter);
        else if (from == From::scrollLocation)
            blocks = co_await source->blocksFromScrollLocation(filter);
        else
            blocks = co_await source->blocksFromLocation(*location, filter);
    }
    // A stale load returns without touching m_loading, which by then belongs to a newer load or
    // was reset by finish().
    if (!self || generation != m_generation || !m_speaking)
        co_return;
    m_loading = false;
    begin(std::move(blocks));
}

// An empty list after a spoken section means the end of the book, reported as finished. After a
// fresh play m_blocks is empty too, so the same result is reported as not finished.
void QNBookSpeechController::begin(QList<QNSpeechTextBlock> blocks)
{
    if (blocks.isEmpty()) {
        // Nothing to say from there to the end: speech ends rather than pretend to go on.
        finish(!m_blocks.isEmpty());
        return;
    }
    m_blocks = std::move(blocks);
    m_index = 0;
    m_sentence = 0;
    m_sentences.clear();
    goOn();
}

bool QNBookSpeechController::enterBlock()
{
    // Three sentences allow indexes 0 to 2. With none, the inner max keeps the upper bound at 0,
    // as std::clamp needs a bound not below the lower one.
    m_sentences = sentenceRanges(m_blocks.at(m_index).text);
    m_sentence = std::clamp(m_sentence, 0, std::max(0, int(m_sentences.size()) - 1));
    return !m_sentences.isEmpty();
}

void QNBookSpeechController::goOn()
{
    // An empty m_sentences means the block is not split yet; a filled one keeps the place within
    // it. Blocks without a sentence are passed over.
    while (m_index < m_blocks.size() && m_sentences.isEmpty() && !enterBlock()) {
        ++m_index;
        m_sentence = 0;
    }
    if (m_index >= m_blocks.size()) {
        load(From::pageStart, nullptr, true);
        return;
    }
    if (m_paused)
        markCurrent(false);
    else
        speakCurrent();
}

std::pair<int, int> QNBookSpeechController::currentSentence() const
{
    if (m_sentence < 0 || m_sentence >= m_sentences.size())
        return { 0, 0 };
    return m_sentences.at(m_sentence);
}

void QNBookSpeechController::markCurrent(bool follow)
{
    if (m_source && m_index < m_blocks.size()) {
        const auto [start, length] = currentSentence();
        m_source->markSpokenText(m_blocks.at(m_index), start, length, follow);
    }
}

void QNBookSpeechController::speakCurrent()
{
    // Resuming during a load stops here; the sentence is spoken when begin() arrives through
    // goOn().
    if (!m_speaking || m_paused || m_loading || m_index >= m_blocks.size() || m_sentences.isEmpty())
        return;
    // A copy, because a delegate callback below may stop or play anew, which clears m_blocks.
    const QNSpeechTextBlock block = m_blocks.at(m_index);
    const auto [start, length] = currentSentence();
    // Set before the callbacks, so that a pause or stop made in one can clear it through
    // stopUtterance().
    m_uttering = true;
    markCurrent(m_automaticallyScroll);
    if (m_delegate) {
        if (m_sentence == 0)
            m_delegate->beginSpeakingTextBlock(block);
        m_delegate->willSpeakTextRangeOfBlock(block, start, length);
    }
    // The delegate may have paused or stopped meanwhile.
    if (m_uttering)
        m_engine->say(block.text.mid(start, length));
}

void QNBookSpeechController::stopUtterance()
{
    m_restart.stop();
    if (m_uttering) {
        // Cleared before the engine is stopped, so an end reported during the stop is not taken
        // for a finished sentence.
        m_uttering = false;
        m_engine->stop();
    }
}

void QNBookSpeechController::utteranceFinished()
{
    if (!m_uttering)
        return;
    m_uttering = false;
    m_restart.stop();
    // With two sentences, the end of sentence 0 moves to 1; the end of 1 closes the block and
    // moves to the next.
    if (m_sentence + 1 < m_sentences.size()) {
        ++m_sentence;
    } else {
        if (m_delegate && m_index < m_blocks.size())
            m_delegate->endSpeakingTextBlock(m_blocks.at(m_index));
        ++m_index;
        m_sentence = 0;
        m_sentences.clear();
    }
    if (m_speaking && !m_paused)
        goOn();
}

void QNBookSpeechController::utteranceFailed(const QString &reason)
{
    if (!m_uttering)
        return;
    qWarning("Read aloud stopped: %s", qUtf8Printable(reason));
    m_uttering = false;
    finish(false);
}

// Callers clear m_uttering first, as it is not reset here. The delegate is told last, so it may
// start a new play from its callback.
void QNBookSpeechController::finish(bool finished)
{
    ++m_generation;
    m_restart.stop();
    m_speaking = false;
    m_paused = false;
    m_loading = false;
    m_blocks.clear();
    m_index = 0;
    m_sentences.clear();
    m_sentence = 0;
    if (m_source)
        m_source->clearSpokenText();
    if (m_delegate)
        m_delegate->speakingStopped(finished);
}

void QNBookSpeechController::pauseSpeaking()
{
    if (!m_speaking || m_paused)
        return;
    // While blocks are loading this flag alone holds the pause: goOn() then only marks the first
    // sentence.
    m_paused = true;
    stopUtterance();
    if (m_delegate)
        m_delegate->speakingPaused();
}

void QNBookSpeechController::resumeSpeaking()
{
    if (!m_speaking || !m_paused)
        return;
    m_paused = false;
    if (m_delegate)
        m_delegate->speakingStarted();
    speakCurrent();
}

void QNBookSpeechController::stopSpeaking()
{
    stopUtterance();
    if (m_speaking)
        finish(false);
}

void QNBookSpeechController::skipForward()
{
    if (!m_speaking || m_loading)
        return;
    stopUtterance();
    // Skipping past the last block makes goOn() load the next section. The skipped block gets no
    // endSpeakingTextBlock().
    ++m_index;
    m_sentence = 0;
    m_sentences.clear();
    goOn();
}

void QNBookSpeechController::skipBack()
{
    if (!m_speaking || m_loading)
        return;
    stopUtterance();
    // Back to the start of the block before that has words, or of this one
    // when it is the first.
    int before = m_index - 1;
    // From block 3, with block 2 wordless, this settles on 1. From block 0 it starts at -1, which
    // is raised to 0 below.
    while (before > 0 && sentenceRanges(m_blocks.at(before).text).isEmpty())
        --before;
    m_index = std::max(0, before);
    m_sentence = 0;
    m_sentences.clear();
    goOn();
}

void QNBookSpeechController::setAutomaticallyScroll(bool on)
{
    m_automaticallyScroll = on;
    if (m_delegate)
        m_delegate->automaticallyScrollChanged(on);
}

void QNBookSpeechController::scrollToHighlight()
{
    if (m_speaking && !m_loading)
        markCurrent(true);
}

void QNBookSpeechController::setSpeechRate(double rate)
{
    m_rate = rate;
    // A rate of 5.0 reaches the engine as 4.0, while speechRate() still returns 5.0.
    m_engine->setRate(std::clamp(rate, getMinimumSpeechRate(), getMaximumSpeechRate()));
    restartSentenceSoon();
}

void QNBookSpeechController::restartSentenceSoon()
{
    // Starting a running timer begins its delay again, so a run of quick changes restarts the
    // sentence once.
    if (m_uttering && !m_paused)
        m_restart.start();
}

QString QNBookSpeechController::getContentLanguage() const
{
    const auto metadata = m_book ? m_book->metadata() : nullptr;
    // A language of blanks only counts as missing.
    const QString language = metadata ? metadata->getLanguage().trimmed() : QString();
    return language.isEmpty() ? QStringLiteral("en") : language;
}

QList<QNSpeechVoice> QNBookSpeechController::listAvailableVoices() const
{
    return m_engine->voices();
}

QNSpeechVoice QNBookSpeechController::getCurrentVoice() const
{
    // m_voice stays empty until setVoice() succeeds; until then the engine's own choice is
    // reported.
    return m_voice.synthId.isEmpty() && m_voice.voiceId.isEmpty() ? m_engine->currentVoice()
                                                                  : m_voice;
}

void QNBookSpeechController::setVoice(const QNSpeechVoice &voice)
{
    // A voice the engine refuses leaves the old one in place and the sentence undisturbed.
    if (voice == m_voice || !m_engine->setVoice(voice))
        return;
    m_voice = voice;
    restartSentenceSoon();
}

} // namespace tessellor
