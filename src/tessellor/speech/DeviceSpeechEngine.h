#pragma once

#include "tessellor/speech/SpeechEngine.h"

namespace tessellor {

// A speech controller's engine over the process's one synthesiser
// (DeviceSpeechService): its own voice and rate go with each utterance, so
// that controllers of different books never change each other's. Its voices
// are the synthesiser's, known once it has listed them.
class DeviceSpeechEngine : public SpeechEngine
{
    Q_OBJECT
public:
    explicit DeviceSpeechEngine(QObject *parent = nullptr);
    ~DeviceSpeechEngine() override;

    QList<QNSpeechVoice> voices() const override;
    QNSpeechVoice currentVoice() const override { return m_current; }
    bool setVoice(const QNSpeechVoice &voice) override;
    void setRate(double rate) override { m_rate = rate; }
    void say(const QString &text) override;
    void stop() override;

private:
    QNSpeechVoice m_current;
    double m_rate = 1.0;
    quint64 m_utterance = 0; // the one this engine speaks now, 0 for none
};

} // namespace tessellor
