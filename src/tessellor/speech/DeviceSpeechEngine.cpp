/*
 * Forwards speech requests to the shared DeviceSpeechService and passes on only the signals that
 * belong to its own utterance. The id returned by say links the two: it is held until the
 * utterance ends or is stopped.
 */
#include "tessellor/speech/DeviceSpeechEngine.h"

#include "tessellor/speech/DeviceSpeechService.h"

namespace tessellor {

DeviceSpeechEngine::DeviceSpeechEngine(QObject *parent) : SpeechEngine(parent)
{
    DeviceSpeechService *service = DeviceSpeechService::instance();
    connect(service, &DeviceSpeechService::voicesChanged, this, &SpeechEngine::voicesChanged);
    connect(service, &DeviceSpeechService::utteranceStarted, this, [this](quint64 utterance) {
        if (utterance == m_utterance)
            emit utteranceStarted();
    });
    connect(service, &DeviceSpeechService::utteranceFinished, this, [this](quint64 utterance) {
        if (utterance != m_utterance)
            return;
        // Cleared before the signal, so that a slot calling say at once does not have its new id
        // overwritten.
        m_utterance = 0;
        emit utteranceFinished();
    });
    connect(service, &DeviceSpeechService::utteranceFailed, this,
            [this](quint64 utterance, const QString &reason) {
                if (utterance != m_utterance)
                    return;
                m_utterance = 0;
                emit utteranceFailed(reason);
            });
}

DeviceSpeechEngine::~DeviceSpeechEngine()
{
    stop();
}

QList<QNSpeechVoice> DeviceSpeechEngine::voices() const
{
    return DeviceSpeechService::instance()->voices();
}

bool DeviceSpeechEngine::setVoice(const QNSpeechVoice &voice)
{
    // Before the service has listed its voices this refuses every voice. A refusal keeps the
    // previous one.
    if (!voice.isDeviceVoice() || !voices().contains(voice))
        return false;
    m_current = voice;
    return true;
}

void DeviceSpeechEngine::say(const QString &text)
{
    m_utterance = DeviceSpeechService::instance()->say(text, m_current, m_rate);
}

void DeviceSpeechEngine::stop()
{
    // The id is zeroed first, so late signals of the stopped utterance are ignored. With nothing
    // spoken, the service is not called.
    if (const quint64 utterance = std::exchange(m_utterance, 0))
        DeviceSpeechService::instance()->stop(utterance);
}

} // namespace tessellor
