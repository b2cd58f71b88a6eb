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
//
// An engine need not pause: the controller pauses by stopping the utterance
// and speaks it again from its start when speech resumes.
class SpeechEngine : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    // The engine's voices, every one with QNSpeechVoice::deviceSynthId();
    // empty until the engine knows them (voicesChanged() follows then).
    virtual QList<QNSpeechVoice> voices() const = 0;
    // The voice the next utterance is spoken with (empty before any was set
    // and when the engine has none).
    virtual QNSpeechVoice currentVoice() const = 0;
    // False when the engine does not have the voice; the voice stays.
    virtual bool setVoice(const QNSpeechVoice &voice) = 0;
    // The rate multiplier, 1.0 normal, within the controller's range; it
    // applies from the next utterance on.
    virtual void setRate(double rate) = 0;

    // Speaks `text`: utteranceStarted() once the synthesiser speaks it, then
    // utteranceFinished() when it has been spoken to its end, or
    // utteranceFailed(); neither follows stop().
    virtual void say(const QString &text) = 0;
    virtual void stop() = 0;

signals:
    void utteranceStarted();
    void utteranceFinished();
    // The utterance could not be spoken (no synthesiser, an engine error).
    void utteranceFailed(const QString &reason);
    void voicesChanged();
};

} // namespace tessellor
