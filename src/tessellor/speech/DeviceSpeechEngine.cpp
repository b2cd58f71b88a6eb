#include "tessellor/speech/DeviceSpeechEngine.h"

#include <QTextToSpeech>

#include <algorithm>
#include <cmath>

namespace tessellor {

namespace {

QString chooseEngine()
{
    const QStringList engines = QTextToSpeech::availableEngines();
    for (const char *preferred : { "flite", "speechd" }) {
        if (engines.contains(QLatin1String(preferred)))
            return QLatin1String(preferred);
    }
    return engines.isEmpty() ? QString() : engines.first();
}

} // namespace

DeviceSpeechEngine::DeviceSpeechEngine(QObject *parent) : SpeechEngine(parent), m_engineName(chooseEngine())
{
    if (m_engineName.isEmpty())
        return;
    m_speech = new QTextToSpeech(m_engineName, this);
    if (m_speech->state() == QTextToSpeech::Error) {
        delete m_speech;
        m_speech = nullptr;
        m_engineName.clear();
        return;
    }
    connect(m_speech, &QTextToSpeech::stateChanged, this, [this](QTextToSpeech::State state) { stateChanged(state); });
    loadVoices();
}

DeviceSpeechEngine::~DeviceSpeechEngine() = default;

QString DeviceSpeechEngine::languageTag(const QLocale &locale)
{
    QString tag = locale.name();
    tag.replace(QLatin1Char('_'), QLatin1Char('-'));
    return tag;
}

void DeviceSpeechEngine::loadVoices()
{
    m_voices.clear();
    m_qtVoices.clear();
    const QLocale initial = m_speech->locale();
    const QVoice initialVoice = m_speech->voice();
    for (const QLocale &locale : m_speech->availableLocales()) {
        m_speech->setLocale(locale);
        for (const QVoice &voice : m_speech->availableVoices()) {
            // The full tag (en-US, not the bcp47Name's bare "en"): voices are listed by language and region.
            const QString tag = languageTag(locale);
            const QString voiceId = tag + QLatin1Char(':') + voice.name();
            if (m_qtVoices.contains(voiceId))
                continue;
            m_qtVoices.insert(voiceId, { locale, voice });
            m_voices.append({ QNSpeechVoice::deviceSynthId(), voiceId, voice.name(), tag, 0 });
        }
    }
    m_speech->setLocale(initial);
    if (!initialVoice.name().isEmpty())
        m_speech->setVoice(initialVoice);
    emit voicesChanged();
}

bool DeviceSpeechEngine::setVoice(const QNSpeechVoice &voice)
{
    const auto it = m_qtVoices.constFind(voice.voiceId);
    if (!m_speech || !voice.isDeviceVoice() || it == m_qtVoices.constEnd())
        return false;
    m_speech->setLocale(it->first);
    m_speech->setVoice(it->second);
    m_current = voice;
    return true;
}

void DeviceSpeechEngine::setRate(double rate)
{
    if (!m_speech || !(rate > 0))
        return;
    // Qt's rate is -1 (half as fast) .. 0 (normal) .. 1 (twice as fast).
    m_speech->setRate(std::clamp(std::log2(rate), -1.0, 1.0));
}

void DeviceSpeechEngine::say(const QString &text)
{
    if (!m_speech) {
        emit utteranceFailed(QStringLiteral("no speech engine is installed"));
        return;
    }
    m_stopping = false;
    m_speaking = true;
    m_speech->say(text);
}

void DeviceSpeechEngine::pause()
{
    if (m_speech)
        m_speech->pause();
}

void DeviceSpeechEngine::resume()
{
    if (m_speech)
        m_speech->resume();
}

void DeviceSpeechEngine::stop()
{
    if (!m_speech)
        return;
    m_stopping = m_speaking;
    m_speaking = false;
    m_speech->stop();
}

void DeviceSpeechEngine::stateChanged(int state)
{
    switch (static_cast<QTextToSpeech::State>(state)) {
    case QTextToSpeech::Ready:
        if (m_stopping) {
            m_stopping = false;
            return;
        }
        if (m_speaking) {
            m_speaking = false;
            emit utteranceFinished();
        }
        return;
    case QTextToSpeech::Error:
        if (m_speaking || m_stopping) {
            m_speaking = false;
            m_stopping = false;
            emit utteranceFailed(m_speech->errorString());
        }
        return;
    default:
        return;
    }
}

} // namespace tessellor
