#pragma once

#include "base/Reactive.h"
#include "tessellor/speech/QNSpeechVoice.h"

#include <QList>
#include <QObject>
#include <QString>

namespace pagemoor {

// One read-aloud language: a primary language subtag such as "en".
struct LanguageItem
{
    QString code;
    friend bool operator==(const LanguageItem &, const LanguageItem &) = default;
};

// The voices of one full language tag (such as "en-GB"), in display order.
struct VoiceListSection
{
    QString language;
    QList<tessellor::QNSpeechVoice> voices;
    friend bool operator==(const VoiceListSection &, const VoiceListSection &) = default;
};

// The read-aloud model of one open book. GUI thread only.
class ReadAloudViewModel : public QObject
{
    Q_OBJECT
public:
    explicit ReadAloudViewModel(QObject *parent = nullptr) : QObject(parent) { }

    base::Published<bool> simplifiedContentFiltering { false };
    base::Published<double> readingSpeed { 1.0 };
    base::Published<QString> readingVoice;
    base::Published<QString> aiReadingVoice;
    base::Published<bool> preferAIReadingVoice { false };
    base::Published<QList<LanguageItem>> languageList;
    base::Published<LanguageItem> selectedLanguage;
    base::Published<QList<VoiceListSection>> voiceList;
    base::Published<QList<VoiceListSection>> aiVoiceList;
    base::Published<tessellor::QNCloudSpeechStatusEnum> cloudSpeechStatus { tessellor::QNCloudSpeechStatusEnum::offline };

    // Makes `identifier` the device voice (stored for the book's content
    // language); with `clearAIPreference`, device voices speak from now on.
    void selectVoice(const QString &identifier, bool clearAIPreference)
    {
        readingVoice = identifier;
        if (clearAIPreference)
            preferAIReadingVoice = false;
    }
    // Makes `identifier` the AI-enhanced voice and prefers AI voices.
    void selectAIVoice(const QString &identifier)
    {
        aiReadingVoice = identifier;
        preferAIReadingVoice = true;
    }
};

} // namespace pagemoor
