// A speech engine that speaks nothing: it lists the voices a test gives it,
// keeps what it was told to say, and ends or fails an utterance when the
// test says so. The speech controller's own interface, SpeechEngine.
#pragma once

#include "tessellor/speech/SpeechEngine.h"

#include <QStringList>

namespace testsupport {

class SilentSpeechEngine : public tessellor::SpeechEngine
{
public:
    explicit SilentSpeechEngine(QList<tessellor::QNSpeechVoice> voices = {}) : m_voices(std::move(voices)) { }

    QList<tessellor::QNSpeechVoice> voices() const override { return m_voices; }
    tessellor::QNSpeechVoice currentVoice() const override { return m_current; }
    bool setVoice(const tessellor::QNSpeechVoice &voice) override
    {
        if (!m_voices.contains(voice))
            return false;
        m_current = voice;
        voicesSet.append(voice.identifier());
        return true;
    }
    void setRate(double value) override { rate = value; }
    void say(const QString &text) override
    {
        said.append(text);
        emit utteranceStarted();
    }
    void stop() override { ++stops; }

    void setVoices(QList<tessellor::QNSpeechVoice> voices)
    {
        m_voices = std::move(voices);
        emit voicesChanged();
    }
    void finishUtterance() { emit utteranceFinished(); }
    void failUtterance() { emit utteranceFailed(QStringLiteral("broken")); }

    QStringList said;
    QStringList voicesSet;
    double rate = 0;
    int stops = 0;

private:
    QList<tessellor::QNSpeechVoice> m_voices;
    tessellor::QNSpeechVoice m_current;
};

} // namespace testsupport
