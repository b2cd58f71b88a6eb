/*
 * Supplies the synthesiser name that device voices share and joins synthesiser and voice into one
 * identifier.
 */
#include "tessellor/speech/QNSpeechVoice.h"

namespace tessellor {

QString QNSpeechVoice::deviceSynthId()
{
    return QStringLiteral("DeviceSpeech");
}

QString QNSpeechVoice::identifier() const
{
    if (synthId.isEmpty() && voiceId.isEmpty())
        return {};
    return synthId + QLatin1Char('.') + voiceId;
}

} // namespace tessellor
