#pragma once

#include "tessellor/speech/QNSpeechVoice.h"

#include <QList>
#include <QObject>
#include <QString>

namespace tessellor {

// The synthesiser behind a speech controller: it speaks one utterance at a
// time with the device voices it lists. The desktop's engine is
// DeviceSpeechEngine; tests put an engine of their own in its place, so that
// nothing depends on an audio device or on the voices a machine has.
class SpeechEngine : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    // The engine's voices, every one with QNSpeechVoice::deviceSynthId().
    virtual QList<QNSpeechVoice> voices() const = 0;
    // The voice the next utterance is spoken with (empty before any was set
    // and when the engine has none).
    virtual QNSpeechVoice currentVoice() const = 0;
    // False when the engine does not have the voice; the voice stays.
    virtual bool setVoice(const QNSpeechVoice &voice) = 0;
    // The rate multiplier, 1.0 normal, within the controller's range.
    virtual void setRate(double rate) = 0;

    // Speaks `text`; utteranceFinished() follows when it has been spoken to
    // its end (never after stop()).
    virtual void say(const QString &text) = 0;
    virtual void pause() = 0;
    virtual void resume() = 0;
    virtual void stop() = 0;

signals:
    void utteranceFinished();
    // The utterance could not be spoken (no audio output, an engine error).
    void utteranceFailed(const QString &reason);
    void voicesChanged();
};

} // namespace tessellor
