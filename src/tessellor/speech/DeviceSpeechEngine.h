#pragma once

#include "tessellor/speech/SpeechEngine.h"

#include <QHash>
#include <QLocale>
#include <QVoice>

class QTextToSpeech;

namespace tessellor {

// The desktop's speech synthesiser through Qt TextToSpeech. The flite engine
// is preferred (it needs no service running), then speech-dispatcher, then
// whatever engine is installed. Without any engine the voice list is empty
// and every utterance fails at once.
class DeviceSpeechEngine : public SpeechEngine
{
    Q_OBJECT
public:
    explicit DeviceSpeechEngine(QObject *parent = nullptr);
    ~DeviceSpeechEngine() override;

    // A voice's language tag with its region ("en-US"): the voice lists group and filter by it.
    static QString languageTag(const QLocale &locale);

    // The engine name in use, empty without one.
    QString engineName() const { return m_engineName; }

    QList<QNSpeechVoice> voices() const override { return m_voices; }
    QNSpeechVoice currentVoice() const override { return m_current; }
    bool setVoice(const QNSpeechVoice &voice) override;
    void setRate(double rate) override;
    void say(const QString &text) override;
    void pause() override;
    void resume() override;
    void stop() override;

private:
    void loadVoices();
    void stateChanged(int state);

    QTextToSpeech *m_speech = nullptr;
    QString m_engineName;
    QList<QNSpeechVoice> m_voices;
    QHash<QString, std::pair<QLocale, QVoice>> m_qtVoices; // by voiceId
    QNSpeechVoice m_current;
    bool m_speaking = false;
    bool m_stopping = false;
};

} // namespace tessellor
