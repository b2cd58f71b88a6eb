#include "tessellor/speech/QNBookSpeechController.h"

#include "tessellor/books/Book.h"
#include "tessellor/books/QNBookLocation.h"
#include "tessellor/speech/DeviceSpeechEngine.h"

#include <QThread>

namespace tessellor {

namespace {

QNBookSpeechController::EngineFactory &engineFactory()
{
    static QNBookSpeechController::EngineFactory factory;
    return factory;
}

} // namespace

QNBookSpeechController::QNBookSpeechController(std::shared_ptr<Book> book, std::unique_ptr<SpeechEngine> engine,
                                               QObject *parent)
    : QObject(parent)
    , m_book(std::move(book))
    , m_engine(std::move(engine))
{
    Q_ASSERT(m_engine);
    connect(m_engine.get(), &SpeechEngine::utteranceFinished, this, [this] { utteranceFinished(); });
    connect(m_engine.get(), &SpeechEngine::utteranceFailed, this, [this] { utteranceFailed(); });
    connect(m_engine.get(), &SpeechEngine::voicesChanged, this, [this] {
        if (m_delegate)
            m_delegate->voiceListUpdated();
    });
    m_engine->setRate(m_rate);
}

QNBookSpeechController::~QNBookSpeechController()
{
    m_delegate = nullptr;
    if (m_uttering)
        m_engine->stop();
}

std::unique_ptr<QNBookSpeechController> QNBookSpeechController::create(std::shared_ptr<Book> book)
{
    std::unique_ptr<SpeechEngine> engine;
    if (engineFactory())
        engine = engineFactory()();
    if (!engine)
        engine = std::make_unique<DeviceSpeechEngine>();
    return std::make_unique<QNBookSpeechController>(std::move(book), std::move(engine));
}

void QNBookSpeechController::setEngineFactory(EngineFactory factory)
{
    engineFactory() = std::move(factory);
}

void QNBookSpeechController::playFromPageStart()
{
    play(m_source ? m_source->blocksFromPageStart(m_filter) : QList<QNSpeechTextBlock>());
}

void QNBookSpeechController::playFromScrollLocation()
{
    play(m_source ? m_source->blocksFromScrollLocation(m_filter) : QList<QNSpeechTextBlock>());
}

void QNBookSpeechController::playFromLocation(const QNBookLocation &location)
{
    play(m_source ? m_source->blocksFromLocation(location, m_filter) : QList<QNSpeechTextBlock>());
}

void QNBookSpeechController::play(QList<QNSpeechTextBlock> blocks)
{
    Q_ASSERT(QThread::currentThread() == thread());
    stopUtterance();
    const bool wasSpeaking = m_speaking;
    m_blocks = std::move(blocks);
    m_index = 0;
    if (m_blocks.isEmpty()) {
        // Nothing to say from there: speech ends rather than pretend to go on.
        m_speaking = false;
        m_paused = false;
        if (wasSpeaking && m_delegate)
            m_delegate->speakingStopped(false);
        return;
    }
    m_speaking = true;
    if (m_initiallyPaused) {
        // Positioned only: speech waits, paused, at the first block.
        m_paused = true;
        emit highlightRequested(m_blocks.at(m_index));
        if (m_delegate)
            m_delegate->speakingPaused();
        return;
    }
    m_paused = false;
    if (m_delegate)
        m_delegate->speakingStarted();
    speakCurrent();
}

void QNBookSpeechController::stopUtterance()
{
    if (m_uttering) {
        m_uttering = false;
        m_engine->stop();
    }
}

void QNBookSpeechController::speakCurrent()
{
    if (!m_speaking || m_index < 0 || m_index >= m_blocks.size())
        return;
    const QNSpeechTextBlock block = m_blocks.at(m_index);
    m_uttering = true;
    emit highlightRequested(block);
    if (m_automaticallyScroll)
        emit scrollToHighlightRequested(block);
    if (m_delegate) {
        m_delegate->beginSpeakingTextBlock(block);
        m_delegate->willSpeakTextRangeOfBlock(block, 0, int(block.text.size()));
    }
    m_engine->say(block.text);
}

void QNBookSpeechController::utteranceFinished()
{
    if (!m_uttering)
        return;
    m_uttering = false;
    if (m_index >= 0 && m_index < m_blocks.size() && m_delegate)
        m_delegate->endSpeakingTextBlock(m_blocks.at(m_index));
    ++m_index;
    if (m_index >= m_blocks.size()) {
        finish(true);
        return;
    }
    if (!m_paused)
        speakCurrent();
}

void QNBookSpeechController::utteranceFailed()
{
    if (!m_uttering)
        return;
    m_uttering = false;
    finish(false);
}

void QNBookSpeechController::finish(bool finished)
{
    m_speaking = false;
    m_paused = false;
    m_blocks.clear();
    m_index = 0;
    if (m_delegate)
        m_delegate->speakingStopped(finished);
}

void QNBookSpeechController::pauseSpeaking()
{
    if (!m_speaking || m_paused)
        return;
    m_paused = true;
    if (m_uttering)
        m_engine->pause();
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
    if (m_uttering)
        m_engine->resume();
    else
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
    if (!m_speaking)
        return;
    stopUtterance();
    if (m_index + 1 >= m_blocks.size()) {
        finish(true);
        return;
    }
    ++m_index;
    moveToCurrent();
}

void QNBookSpeechController::skipBack()
{
    if (!m_speaking)
        return;
    stopUtterance();
    m_index = std::max(0, m_index - 1);
    moveToCurrent();
}

void QNBookSpeechController::moveToCurrent()
{
    if (m_paused)
        emit highlightRequested(m_blocks.at(m_index));
    else
        speakCurrent();
}

void QNBookSpeechController::setAutomaticallyScroll(bool on)
{
    m_automaticallyScroll = on;
    if (m_delegate)
        m_delegate->automaticallyScrollChanged(on);
}

void QNBookSpeechController::scrollToHighlight()
{
    if (m_speaking && m_index >= 0 && m_index < m_blocks.size())
        emit scrollToHighlightRequested(m_blocks.at(m_index));
}

void QNBookSpeechController::setSpeechRate(double rate)
{
    m_rate = rate;
    m_engine->setRate(std::clamp(rate, getMinimumSpeechRate(), getMaximumSpeechRate()));
}

QString QNBookSpeechController::getContentLanguage() const
{
    const auto metadata = m_book ? m_book->metadata() : nullptr;
    const QString language = metadata ? metadata->getLanguage().trimmed() : QString();
    return language.isEmpty() ? QStringLiteral("en") : language;
}

QList<QNSpeechVoice> QNBookSpeechController::listAvailableVoices() const
{
    return m_engine->voices();
}

QNSpeechVoice QNBookSpeechController::getCurrentVoice() const
{
    return m_voice.synthId.isEmpty() && m_voice.voiceId.isEmpty() ? m_engine->currentVoice() : m_voice;
}

void QNBookSpeechController::setVoice(const QNSpeechVoice &voice)
{
    if (m_engine->setVoice(voice))
        m_voice = voice;
}

} // namespace tessellor
