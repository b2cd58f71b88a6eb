/*
 * Builds the voice pop-ups from voices grouped by language and then moves the selection to the
 * voice the model names. populateDeviceVoiceMenu and populateAIVoiceMenu share populateVoiceMenu
 * and differ in the model value they read and in the rule that runs after filling. Voice items
 * carry their QNSpeechVoice as item data, and voices are found again through that data rather than
 * by text or position, so headings and separators are passed over. Only the device rule can write
 * a voice back to the model.
 */
#include "app/readaloud/VoiceMenuBuilders.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QLocale>
#include <QStandardItemModel>
#include <QThread>

namespace pagemoor {

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("VoiceMenuBuilders", text);
}

// The small system font size of menu headings.
constexpr qreal headingPointSize = 11;

void addHeading(QComboBox *popUp, const QString &languageCode)
{
    const QString name = languageDisplayName(languageCode);
    const auto flag = flagEmoji(languageCode);
    popUp->addItem(flag ? *flag + QLatin1Char(' ') + name : name);
    const int index = popUp->count() - 1;
    QFont font = popUp->font();
    font.setPointSizeF(headingPointSize);
    font.setBold(true);
    popUp->setItemData(index, font, Qt::FontRole);
    // Disabling an item needs the standard item model, which a QComboBox has by default; with
    // another model the heading would stay selectable.
    if (auto *model = qobject_cast<QStandardItemModel *>(popUp->model()))
        model->item(index)->setEnabled(false);
}

// The index of the first voice item that `matches`, or -1.
int firstVoiceItem(const QComboBox *popUp,
                   const std::function<bool(const tessellor::QNSpeechVoice &)> &matches)
{
    // Headings and separators hold no voice but still count as positions: with one heading and two
    // voices the first voice is at index 1. If a voice is listed twice, the earlier item wins.
    for (int i = 0; i < popUp->count(); ++i)
        if (const auto voice = voiceOfItem(popUp, i); voice && matches(*voice))
            return i;
    return -1;
}

// Selects the voice `identifier`, else the first voice; returns the voice
// selected when it was not a match.
std::optional<tessellor::QNSpeechVoice> selectVoiceItem(const QString &identifier, QComboBox *popUp)
{
    const int match = firstVoiceItem(
        popUp, [&](const auto &voice) { return voice.identifier() == identifier; });
    // An empty result means there is nothing to adopt, either because the wanted voice was found
    // or because the menu has no voice at all. In the second case the current index is left
    // untouched.
    if (match >= 0) {
        popUp->setCurrentIndex(match);
        return std::nullopt;
    }
    const int first = firstVoiceItem(popUp, [](const auto &) { return true; });
    if (first < 0)
        return std::nullopt;
    popUp->setCurrentIndex(first);
    return voiceOfItem(popUp, first);
}

} // namespace

QString formatReadingSpeed(double speed)
{
    // The decimal sign follows the default locale, so 1.5 reads "1.5x" in English and "1,5x" in
    // German.
    return QLocale().toString(speed, 'f', 1) + QLatin1Char('x');
}

std::optional<QString> flagEmoji(const QString &languageCode)
{
    Q_ASSERT(QThread::currentThread() == qApp->thread());
    const QStringList parts = languageCode.split(QLatin1Char('-'), Qt::SkipEmptyParts);
    if (parts.isEmpty())
        return std::nullopt;
    const QString region = (parts.size() >= 2 ? parts.at(1) : parts.at(0)).toUpper();
    if (region.size() != 2)
        return std::nullopt;
    QString flag;
    for (const QChar c : region) {
        // A to Z land on the regional indicator symbols.
        const char32_t scalar = char32_t(c.unicode()) + 0x1F1A5;
        // The symbols lie above 0xFFFF and so need a conversion from UCS-4: "U" is 0x55, and 0x55
        // + 0x1F1A5 gives 0x1F1FA. Each one takes two QChars, which makes a whole flag four QChars
        // long.
        flag += QString::fromUcs4(&scalar, 1);
    }
    return flag;
}

QString languageDisplayName(const QString &languageCode)
{
    const QLocale locale(languageCode);
    // QLocale falls back to the C locale for a tag it does not recognise; the tag itself is then
    // shown.
    if (locale.language() == QLocale::C || languageCode.isEmpty())
        return languageCode;
    QString name = QLocale::languageToString(locale.language());
    // A region only when the tag names one (the last subtag after the language, two letters or
    // three digits).
    const QStringList parts = languageCode.split(QLatin1Char('-'), Qt::SkipEmptyParts);
    // QLocale fills in a likely territory even for a bare "en", so the tag has to be checked
    // first. "en-US" and "es-419" get a region, "en" and "zh-Hant" do not.
    if (parts.size() >= 2) {
        const QString last = parts.last();
        const bool regionTag = (last.size() == 2 && last.at(0).isLetter())
            || (last.size() == 3 && last.at(0).isDigit());
        if (regionTag && locale.territory() != QLocale::AnyTerritory)
            name += QStringLiteral(" (%1)").arg(QLocale::territoryToString(locale.territory()));
    }
    return name;
}

QString voiceMenuTitle(const tessellor::QNSpeechVoice &voice)
{
    // Only the suffix goes through translation. A quality outside 1 to 3 shows the bare name.
    switch (voice.quality) {
    case 1:
        return voice.name + QLatin1Char(' ') + tr("(Enhanced)");
    case 2:
        return voice.name + QLatin1Char(' ') + tr("(Premium)");
    case 3:
        return voice.name + QLatin1Char(' ') + tr("(AI Enhanced)");
    default:
        return voice.name;
    }
}

std::optional<tessellor::QNSpeechVoice> voiceOfItem(const QComboBox *popUp, int index)
{
    const QVariant data = popUp->itemData(index, Qt::UserRole);
    // The exact type is required because canConvert() alone would also accept a different type
    // that converts. Headings, separators and index -1 (no current item) give no voice, so callers
    // can pass currentIndex() unchecked.
    if (index < 0 || !data.canConvert<tessellor::QNSpeechVoice>()
        || data.metaType() != QMetaType::fromType<tessellor::QNSpeechVoice>())
        return std::nullopt;
    return data.value<tessellor::QNSpeechVoice>();
}

void populateVoiceMenu(const QList<VoiceListSection> &sections,
                       ReadAloudViewModel *readAloudViewModel, QComboBox *popUp,
                       const std::function<QString(const ReadAloudViewModel &)> &selectedVoice,
                       const VoiceSelectionRule &select)
{
    if (!popUp)
        return;
    // Held until the function returns, so that neither the refill nor the selection below emits
    // the pop-up's change signals.
    const QSignalBlocker blocker(popUp);
    popUp->clear();
    for (const VoiceListSection &section : sections) {
        // Separators take up an index too: two sections of two voices give heading 0, voices 1 and
        // 2, separator 3, heading 4, voices 5 and 6.
        if (popUp->count() > 0)
            popUp->insertSeparator(popUp->count());
        addHeading(popUp, section.language);
        for (const tessellor::QNSpeechVoice &voice : section.voices)
            popUp->addItem(voiceMenuTitle(voice), QVariant::fromValue(voice));
    }
    // Qt makes the first item added to an empty combo box current, and here that is a heading.
    // Without a model the pop-up stays with no selection.
    popUp->setCurrentIndex(-1);
    if (!readAloudViewModel)
        return;
    select(selectedVoice(*readAloudViewModel), readAloudViewModel, popUp);
}

void selectDeviceVoiceItem(const QString &identifier, ReadAloudViewModel *readAloudViewModel,
                           QComboBox *popUp)
{
    const auto adopted = selectVoiceItem(identifier, popUp);
    // The model is written only after a fallback to the first voice, when AI voices are not
    // preferred and the model holds another identifier. Refilling a menu that still has the
    // model's voice therefore writes nothing.
    if (!adopted || !readAloudViewModel || readAloudViewModel->preferAIReadingVoice.value())
        return;
    if (readAloudViewModel->readingVoice.value() != adopted->identifier())
        readAloudViewModel->selectVoice(adopted->identifier(), true);
}

void selectAIVoiceItem(const QString &identifier, ReadAloudViewModel *, QComboBox *popUp)
{
    // The returned fallback voice is dropped on purpose of the rule: it is shown in the pop-up,
    // while the model keeps its own identifier.
    selectVoiceItem(identifier, popUp);
}

void populateDeviceVoiceMenu(const QList<VoiceListSection> &sections,
                             ReadAloudViewModel *readAloudViewModel, QComboBox *popUp)
{
    populateVoiceMenu(
        sections, readAloudViewModel, popUp,
        [](const ReadAloudViewModel &model) { return model.readingVoice.value(); },
        selectDeviceVoiceItem);
}

void populateAIVoiceMenu(const QList<VoiceListSection> &sections,
                         ReadAloudViewModel *readAloudViewModel, QComboBox *popUp)
{
    populateVoiceMenu(
        sections, readAloudViewModel, popUp,
        [](const ReadAloudViewModel &model) { return model.aiReadingVoice.value(); },
        selectAIVoiceItem);
}

} // namespace pagemoor
