#pragma once

#include <QString>

namespace tessellor {

// How far cloud (AI-enhanced) voices can be used for the open book.
enum class QNCloudSpeechStatusEnum : int {
    available = 0,
    offline = 1,
    notAllowedForTitle = 2,
    notAllowedForTitleByPublisher = 3,
    unavailable = 4,
    slowConnection = 5,
    cellular = 6,
};

// One voice a book can be read with.
struct QNSpeechVoice
{
    QString synthId;  // the synthesiser; device voices share one
    QString voiceId;
    QString name;
    QString language; // a language tag such as "en-US"
    int quality = 0;  // 0 plain, 1 enhanced, 2 premium, 3 AI-enhanced

    // The synthesiser of every device voice (the desktop's speech engine);
    // any other synthesiser is a cloud voice.
    static QString deviceSynthId();

    // synthId "." voiceId; empty when both are empty.
    QString identifier() const;
    bool isDeviceVoice() const { return synthId == deviceSynthId(); }

    friend bool operator==(const QNSpeechVoice &, const QNSpeechVoice &) = default;
};

} // namespace tessellor
