#pragma once

#include "tessellor/speech/QNSpeechVoice.h"

#include <QList>
#include <QObject>
#include <QString>

class QThread;

namespace tessellor {

class DeviceSpeechWorker;

// The desktop's synthesiser, one for the process: Qt's text to speech over
// the desktop's speech service (speech-dispatcher and its voices), else
// flite, else any engine Qt has. It lives on a thread of its own: connecting
// to the speech service can take seconds (it may start the service, which
// starts its voices), and every question about voices is a round trip to it.
// The GUI thread never waits for it.
//
// Utterances go to the synthesiser one at a time, whoever asks: a new one
// ends the one before. Each is spoken with the voice and rate it is given.
// The interface and the signals are the GUI thread's.
class DeviceSpeechService : public QObject
{
    Q_OBJECT
public:
    // Made, and its thread started, on first use; it lasts as long as the
    // application (its thread ends before the application object goes).
    static DeviceSpeechService *instance();

    // Whether the synthesiser has listed its voices (voicesChanged() follows
    // the list), and the list: empty without a synthesiser.
    bool voicesLoaded() const { return m_voicesLoaded; }
    QList<QNSpeechVoice> voices() const { return m_voices; }
    // The engine in use ("speechd", "flite"), empty without one.
    QString engineName() const { return m_engineName; }

    // Speaks `text` with the voice (an empty voice: the synthesiser's own)
    // at the rate multiplier; the number returned names it in the signals.
    quint64 say(const QString &text, const QNSpeechVoice &voice, double rate);
    // Ends the utterance if it is the one spoken now; nothing follows.
    void stop(quint64 utterance);

    // A voice's language tag with its region ("en-US"): the voice lists
    // group and filter by it.
    static QString languageTag(const QLocale &locale);
    // Qt's rate (-1 slowest, 0 normal, 1 fastest) for a rate multiplier of
    // the controller's range, 0.5 to 4.
    static double qtRate(double multiplier);

signals:
    void voicesChanged();
    void utteranceStarted(quint64 utterance);
    void utteranceFinished(quint64 utterance);
    void utteranceFailed(quint64 utterance, const QString &reason);

private:
    DeviceSpeechService();
    void voicesFound(const QList<tessellor::QNSpeechVoice> &voices, const QString &engine);
    void shutDown();

    QThread *m_thread = nullptr;
    DeviceSpeechWorker *m_worker = nullptr;
    bool m_voicesLoaded = false;
    QList<QNSpeechVoice> m_voices;
    QString m_engineName;
    quint64 m_nextUtterance = 1;
};

} // namespace tessellor
