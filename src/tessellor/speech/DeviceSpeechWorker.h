#pragma once

#include "tessellor/speech/QNSpeechVoice.h"

#include <QHash>
#include <QLocale>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QVoice>

class QTextToSpeech;

namespace tessellor {

// The side of DeviceSpeechService on its own thread: the one QTextToSpeech
// of the process, asked for its voices once, then speaking one utterance at
// a time. Every slot runs on that thread.
class DeviceSpeechWorker : public QObject
{
    Q_OBJECT
public:
    DeviceSpeechWorker();
    ~DeviceSpeechWorker() override;

public slots:
    // Finds an engine with voices and lists them (voicesFound follows).
    void start();
    void speak(quint64 utterance, const QString &text, const QString &voiceId, double qtRate);
    void stop(quint64 utterance);
    void shutDown();

signals:
    void voicesFound(const QList<tessellor::QNSpeechVoice> &voices, const QString &engine);
    void started(quint64 utterance);
    void finished(quint64 utterance);
    void failed(quint64 utterance, const QString &reason);

private:
    void stateChanged(int state);
    void useVoice(const QString &voiceId);
    void end(bool spoken, const QString &reason = {});

    QTextToSpeech *m_speech = nullptr;
    QHash<QString, std::pair<QLocale, QVoice>> m_qtVoices; // by voiceId
    QString m_voiceInUse;
    double m_rateInUse = 0;
    quint64 m_current = 0; // the utterance spoken now, 0 for none
    bool m_begun = false; // the engine has reported it speaking
    // A synthesiser that cannot play (no sound output) may never report the
    // end of an utterance; after a generous time it counts as failed.
    QTimer *m_watchdog = nullptr; // made on the worker's thread
};

} // namespace tessellor
