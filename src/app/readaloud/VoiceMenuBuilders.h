#pragma once

#include "app/readaloud/ReadAloudViewModel.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

class QComboBox;

namespace pagemoor {

// The read-aloud voice pop-ups' menus, shared by every screen that offers a
// choice of voice. Free functions of the GUI thread; they keep nothing.
//
// A menu lists the sections in order: a separator before every section but
// the first, a disabled bold heading (a flag, a space and the language's
// name, or the name alone), then one item per voice whose data
// (Qt::UserRole) is the tessellor::QNSpeechVoice.

// A speed as "1.5x": one fraction digit and an "x".
QString formatReadingSpeed(double speed);

// The flag of a language tag: the two regional-indicator symbols of its
// second subtag (its first when it has only one) when that is two
// characters long, else none. "en-US" gives the US flag, "fr" the French
// one, "zh-Hant-TW" and "yue" none.
std::optional<QString> flagEmoji(const QString &languageCode);
// "English (United Kingdom)": the language's name in the current locale,
// and the region's when the tag names one.
QString languageDisplayName(const QString &languageCode);
// The voice's name and its quality: " (Enhanced)", " (Premium)", " (AI Enhanced)".
QString voiceMenuTitle(const tessellor::QNSpeechVoice &voice);
// The voice behind the pop-up's item `index`, if any.
std::optional<tessellor::QNSpeechVoice> voiceOfItem(const QComboBox *popUp, int index);

// Fills `popUp` with the device voices and selects the model's readingVoice;
// when the menu lacks it, selects the first voice and, unless the model
// prefers AI voices, makes that voice the model's device voice.
void populateDeviceVoiceMenu(const QList<VoiceListSection> &sections,
                             ReadAloudViewModel *readAloudViewModel, QComboBox *popUp);
// Fills `popUp` with the AI-enhanced voices and selects the model's
// aiReadingVoice, else the first voice (the model is left as it is).
void populateAIVoiceMenu(const QList<VoiceListSection> &sections,
                         ReadAloudViewModel *readAloudViewModel, QComboBox *popUp);

// The shared body: `selectedVoice` reads the identifier to select from the
// model, `select` is the selection rule.
using VoiceSelectionRule = std::function<void(const QString &, ReadAloudViewModel *, QComboBox *)>;
void populateVoiceMenu(const QList<VoiceListSection> &sections,
                       ReadAloudViewModel *readAloudViewModel, QComboBox *popUp,
                       const std::function<QString(const ReadAloudViewModel &)> &selectedVoice,
                       const VoiceSelectionRule &select);
void selectDeviceVoiceItem(const QString &identifier, ReadAloudViewModel *readAloudViewModel,
                           QComboBox *popUp);
void selectAIVoiceItem(const QString &identifier, ReadAloudViewModel *readAloudViewModel,
                       QComboBox *popUp);

} // namespace pagemoor
