/*
 * Connects a book's speech controller, the user store and the published values that views watch.
 * The book constructor loads the saved state first and subscribes last; from then on a changed
 * value flows through its subscription to the store and the controller. A device voice and an AI
 * voice are remembered side by side, and a preference flag decides which of them speaks. The
 * m_unpublished copies are what the subscriptions read, so they must be set before the published
 * value that triggers a subscription. Where cloud speech would use a slow or cellular connection,
 * an alert holds the action until handle() receives the answer.
 */
#include "app/readaloud/ReadAloudViewModel.h"

#include "tessellor/annotations/QNBookTextRange.h"
#include "tessellor/books/Book.h"
#include "tessellor/books/QNBookLocation.h"
#include "tessellor/core/StorageEntity.h"

#include "base/PublisherCombining.h"
#include "base/PublisherTiming.h"

#include <QCollator>
#include <QPointer>
#include <QUrl>
#include <QLocale>
#include <QSet>
#include <QThread>

#include <algorithm>
#include <cmath>
#include <chrono>
#include <cstdio>
#include <limits>

namespace pagemoor {

using tessellor::QNCloudSpeechStatusEnum;
using tessellor::QNSpeechVoice;

const QString ReadAloudViewModel::readingSpeedKey = QStringLiteral("readAloud_readingSpeedKey");
const QString ReadAloudViewModel::simplifiedContentFilteringKey = QStringLiteral("readAloud_simplifiedContentFilteringKey");
// These three bases get a language code appended, so "fr" gives readAloud_defaultVoice_fr.
const QString ReadAloudViewModel::perLanguageVoiceKeyBase = QStringLiteral("readAloud_defaultVoice_");
const QString ReadAloudViewModel::perLanguageAIVoiceKeyBase = QStringLiteral("readAloud_defaultAIVoice_");
const QString ReadAloudViewModel::perLanguagePreferAIKeyBase = QStringLiteral("readAloud_defaultPreferAI_");

namespace {

// The first two flags cover starting playback and the other two cover changing the voice, so
// accepting one kind of warning does not silence the other.
const QString lowBandwidthWarningKey = QStringLiteral("readAloud_userHasSeenLowBandwidthWarningKey");
const QString cellularWarningKey = QStringLiteral("readAloud_userHasSeenCellularWarningKey");
const QString changeVoiceLowBandwidthWarningKey = QStringLiteral("readAloud_userHasSeenChangeVoiceLowBandwidthWarningKey");
const QString changeVoiceCellularWarningKey = QStringLiteral("readAloud_userHasSeenChangeVoiceCellularWarningKey");

// Device voices of better quality come first.
int qualityRank(int quality)
{
    // A lower rank sorts earlier, giving the order 2, 1, 3, 0; a quality not listed here goes
    // after them all.
    switch (quality) {
    case 2: return 0;
    case 1: return 1;
    case 3: return 2;
    case 0: return 3;
    default: return std::numeric_limits<int>::max();
    }
}

} // namespace

ReadAloudViewModel::ReadAloudViewModel(QObject *parent) : QObject(parent) { }

ReadAloudViewModel::ReadAloudViewModel(std::shared_ptr<tessellor::Book> book,
                                       std::unique_ptr<tessellor::QNBookSpeechController> speechController,
                                       QObject *parent)
    : QObject(parent)
    , m_book(std::move(book))
    , m_speechController(std::move(speechController))
    , m_live(true)
{
    // Needed before anything else is loaded: the voice keys and the first choice of language are
    // both built from it.
    if (m_speechController)
        m_bookContentLanguage = m_speechController->getContentLanguage();

    loadSimplifiedContent();

    if (m_speechController) {
        m_speechController->setDelegate(this);
        cloudSpeechStatus = m_speechController->cloudSpeechStatus();
        // Speech is set up paused and without following the text; startSpeaking() lifts both on
        // the first play.
        m_speechController->playbackIsInitiallyPaused(true);
        m_speechController->setAutomaticallyScroll(false);
    }

    // Loading comes before subscribe() so that the assignments made while loading do not run the
    // subscriptions, which would write to the store and rebuild the lists halfway through.
    loadReadingSpeed();
    loadSavedVoiceState();
    subscribe();
}

ReadAloudViewModel::~ReadAloudViewModel()
{
    // The subscriptions capture this, so they go first; clearing the delegate then stops the
    // controller from calling a destroyed object.
    m_readerEventSubscriptions.clear();
    m_subscriptions.clear();
    if (m_speechController)
        m_speechController->clearDelegate();
}

// Uses the whole content language, so "fr-CA" and "fr" books keep separate voices here, while the
// per-language defaults go by the first subtag.
QString ReadAloudViewModel::readingVoiceKey() const
{
    return QStringLiteral("readAloud_readingVoiceKey_") + m_bookContentLanguage;
}

QString ReadAloudViewModel::aiReadingVoiceKey() const
{
    return QStringLiteral("readAloud_aiReadingVoiceKey_") + m_bookContentLanguage;
}

QString ReadAloudViewModel::preferAIReadingVoiceKey() const
{
    return QStringLiteral("readAloud_preferAIReadingVoiceKey_") + m_bookContentLanguage;
}

// ---------------------------------------------------------------------------
// Creation

bool ReadAloudViewModel::isPdfBook() const
{
    return m_book && m_book->contentKind() == tessellor::QNContentKind::pdf;
}

// Null without a book and for a PDF, so callers must check it; for those, simplified content loads
// as off and is not saved.
std::shared_ptr<tessellor::StorageEntity> ReadAloudViewModel::bookEntity() const
{
    if (!m_book || isPdfBook())
        return nullptr;
    return m_userStore->getOrCreateChild(m_book->id());
}

void ReadAloudViewModel::loadSimplifiedContent()
{
    const auto entity = bookEntity();
    simplifiedContentFiltering = entity && entity->hasAttribute(simplifiedContentFilteringKey)
        && entity->getBool(simplifiedContentFilteringKey);
}

void ReadAloudViewModel::loadReadingSpeed()
{
    if (!m_userStore->hasAttribute(readingSpeedKey)) {
        readingSpeed = 1.0;
        return;
    }
    double speed = m_userStore->getFloat(readingSpeedKey);
    if (m_speechController) {
        // The limits are narrowed to float before comparing, so a speed held at a maximum of 4.1
        // becomes the float nearest to it, about 4.0999999.
        const double maximum = static_cast<float>(m_speechController->getMaximumSpeechRate());
        const double minimum = static_cast<float>(m_speechController->getMinimumSpeechRate());
        if (speed > maximum)
            speed = maximum;
        else if (speed < minimum)
            speed = minimum;
    }
    readingSpeed = speed;
}

void ReadAloudViewModel::loadSavedVoiceState()
{
    if (m_userStore->hasAttribute(readingVoiceKey()))
        readingVoice = m_userStore->getText(readingVoiceKey());
    if (m_userStore->hasAttribute(aiReadingVoiceKey()))
        aiReadingVoice = m_userStore->getText(aiReadingVoiceKey());
    // With nothing stored, the AI voice is preferred except for a side-loaded book; having no book
    // also counts as preferring it.
    const bool prefer = m_userStore->hasAttribute(preferAIReadingVoiceKey())
        ? m_userStore->getBool(preferAIReadingVoiceKey())
        : !(m_book && m_book->isSideLoaded());
    preferAIReadingVoice = prefer;
    m_unpublishedPreferAIReadingVoice = prefer;
    // Has to come before the lists are built, because rebuildLists(std::nullopt) takes its
    // language from selectedLanguage.
    chooseInitialLanguage();
    rebuildLists(std::nullopt);
}

void ReadAloudViewModel::chooseInitialLanguage()
{
    // The content language may carry a region ("fr-CA"); the language list and
    // the voice lists go by its first subtag.
    const QString contentLanguage = primaryLanguage(m_bookContentLanguage);
    QString code;
    // A "fr-CA" book with no stored device voice starts on "fr". In the other cases the stored
    // device voice decides, and "en" stands when that voice is not in the controller's list.
    if (readingVoice.value().isEmpty() && contentLanguage != QLatin1String("en")) {
        code = contentLanguage;
    } else {
        QString voiceId = readingVoice.value();
        // The stored identifier can carry the device synthesizer's id and a dot in front, while
        // voiceId is compared here without them.
        voiceId.remove(QNSpeechVoice::deviceSynthId() + QLatin1Char('.'));
        code = QStringLiteral("en");
        if (m_speechController) {
            const QList<QNSpeechVoice> voices = m_speechController->listAvailableVoices();
            const auto it = std::find_if(voices.begin(), voices.end(), [&](const QNSpeechVoice &voice) {
                return voice.isDeviceVoice() && voice.voiceId == voiceId;
            });
            if (it != voices.end())
                code = primaryLanguage(it->language);
        }
    }
    selectedLanguage = LanguageItem { code };
    m_unpublishedSelectedLanguage = code;
}

void ReadAloudViewModel::subscribe()
{
    simplifiedContentFiltering.publisher().removeDuplicates().sink([this](const bool &on) {
        if (const auto entity = bookEntity())
            entity->setBool(on, simplifiedContentFilteringKey);
        if (m_speechController)
            m_speechController->setFilterOptions(tessellor::QNBookSpeechFilterOptions::all(on));
    }).store(m_subscriptions);

    // Each new speed is stored and applied at once, so a drag on the slider is heard as it moves;
    // only the analytics subscription below waits for it to settle.
    readingSpeed.publisher().removeDuplicates().sink([this](const double &speed) {
        m_userStore->setFloat(speed, readingSpeedKey);
        if (m_speechController)
            m_speechController->setSpeechRate(speed);
    }).store(m_subscriptions);

    selectedLanguage.publisher().removeDuplicates().dropFirst().sink([this](const LanguageItem &item) {
        // Also for a language assigned directly (the book settings do): later
        // choices are remembered for the language shown.
        m_unpublishedSelectedLanguage = item.code;
        // Passing the code ends a possible loop: setLanguageFromVoice() assigns selectedLanguage,
        // which leads here, and a rebuild that is given a language does not assign it again.
        rebuildLists(item.code);
    }).store(m_subscriptions);

    aiReadingVoice.publisher().dropFirst().sink([this](const QString &identifier) {
        if (identifier.isEmpty())
            return;
        m_userStore->setText(identifier, aiReadingVoiceKey());
        // Reads the plain copy of the preference, so code that switches to an AI voice must set
        // that copy before it assigns aiReadingVoice; otherwise the voice is stored but not handed
        // over.
        if (m_unpublishedPreferAIReadingVoice)
            handVoiceToController(identifier);
    }).store(m_subscriptions);

    // Logs a speed only after a second without further change, so dragging from 1.0 to 2.0 in one
    // go reports 2.0 and not the steps between.
    readingSpeed.publisher().dropFirst().debounce(std::chrono::seconds(1)).sink([this](const double &speed) {
        m_analytics->log(AnalyticsEvent::tts_speed, { { QStringLiteral("selected_speed"), speed } });
    }).store(m_subscriptions);

    // This and the next two subscriptions save under m_unpublishedSelectedLanguage at the moment
    // they run. When the language changes, that field must be set before the voices, or the new
    // language's voice would overwrite the old one's entry.
    readingVoice.publisher().sink([this](const QString &identifier) {
        m_userStore->setText(identifier, perLanguageVoiceKeyBase + m_unpublishedSelectedLanguage);
    }).store(m_subscriptions);

    aiReadingVoice.publisher().sink([this](const QString &identifier) {
        m_userStore->setText(identifier, perLanguageAIVoiceKeyBase + m_unpublishedSelectedLanguage);
    }).store(m_subscriptions);

    preferAIReadingVoice.publisher().sink([this](const bool &prefer) {
        m_userStore->setBool(prefer, perLanguagePreferAIKeyBase + m_unpublishedSelectedLanguage);
    }).store(m_subscriptions);
}

// ---------------------------------------------------------------------------
// Playback

void ReadAloudViewModel::updateIsReading()
{
    Q_ASSERT(QThread::currentThread() == thread());
    // A session can be speaking and paused at once, which counts as not reading. Values are
    // assigned only when they differ, so watchers are not told again of the same state.
    if (m_speechController && m_speechController->isSpeaking()) {
        const bool reading = !m_speechController->isPaused();
        if (isReading.value() != reading)
            isReading = reading;
    } else if (isReading.value()) {
        isReading = false;
    }
}

// Reads m_book without a check, so callers must have made sure there is a book.
void ReadAloudViewModel::logBookEvent(AnalyticsEvent event)
{
    m_analytics->log(event, { { QStringLiteral("fqid"), m_book->id() } });
}

void ReadAloudViewModel::startSpeaking()
{
    if (!m_speechController || !m_book)
        return;
    // Only the first play turns on following the text. Clearing the flag also ends the reaction to
    // location changes set up in bindReaderEvents().
    if (initialBehavior.value()) {
        m_speechController->setAutomaticallyScroll(true);
        initialBehavior = false;
    }
    // Lifted before playing, as the constructor and each pause leave the controller set to begin
    // paused.
    m_speechController->playbackIsInitiallyPaused(false);
    // isSpeaking() holds for a paused session too, so that one resumes where it stopped; without a
    // session, speech starts at the top of the page.
    if (m_speechController->isSpeaking())
        m_speechController->resumeSpeaking();
    else
        m_speechController->playFromPageStart();
    logBookEvent(AnalyticsEvent::tts_play);
}

void ReadAloudViewModel::pauseSpeaking()
{
    if (!m_speechController || !m_book)
        return;
    m_speechController->pauseSpeaking();
    // Makes a session started later by other means, such as a location change, begin paused until
    // playback is asked for again.
    m_speechController->playbackIsInitiallyPaused(true);
    logBookEvent(AnalyticsEvent::tts_pause);
}

void ReadAloudViewModel::playPauseButtonTapHandler()
{
    if (!m_speechController)
        return;
    if (m_speechController->isSpeaking() && !m_speechController->isPaused()) {
        pauseSpeaking();
        return;
    }
    // The data warning concerns cloud speech only, so a person who prefers the device voice starts
    // at once.
    if (!preferAIReadingVoice.value()) {
        startSpeaking();
        return;
    }
    const auto status = aiEnhancedVoiceStatus.value();
    if (status != AIEnhancedVoicesAvailability::slow && status != AIEnhancedVoicesAvailability::cellular) {
        startSpeaking();
        return;
    }
    const bool slow = status == AIEnhancedVoicesAvailability::slow;
    if (flagIsSet(slow ? lowBandwidthWarningKey : cellularWarningKey)) {
        startSpeaking();
        return;
    }
    // Nothing plays yet. If the person accepts, the action comes back through handle(), which
    // records the flag and calls startSpeaking(), so the same question is not asked at the next
    // press.
    publishWarning(slow ? DataUsageAlert::Kind::slowConnection : DataUsageAlert::Kind::cellularData,
                   { slow ? AlertAction::Kind::userHasAcceptedUsingSlowConnection
                          : AlertAction::Kind::userHasAcceptedUsingCellularData,
                     {} });
}

void ReadAloudViewModel::jumpBackButtonTapHandler()
{
    if (m_speechController && m_speechController->isSpeaking())
        m_speechController->skipBack();
}

void ReadAloudViewModel::jumpForwardButtonTapHandler()
{
    if (m_speechController && m_speechController->isSpeaking())
        m_speechController->skipForward();
}

void ReadAloudViewModel::readFromHere()
{
    if (!m_speechController || !m_book)
        return;
    m_speechController->playbackIsInitiallyPaused(false);
    m_speechController->playFromScrollLocation();
    logBookEvent(AnalyticsEvent::tts_play_from_location);
}

void ReadAloudViewModel::recenter()
{
    if (!m_speechController || !m_book)
        return;
    // Brings the spoken text back into view, then resumes following it, which a zoom, a long drag
    // or a page swipe had turned off.
    m_speechController->scrollToHighlight();
    m_speechController->setAutomaticallyScroll(true);
    logBookEvent(AnalyticsEvent::tts_recenter);
}

void ReadAloudViewModel::playFromLocation(const tessellor::QNBookLocation &location)
{
    // Counts as the first play, so the flag is cleared even when there is no controller.
    if (initialBehavior.value()) {
        if (m_speechController)
            m_speechController->setAutomaticallyScroll(true);
        initialBehavior = false;
    }
    if (!m_speechController)
        return;
    m_speechController->playbackIsInitiallyPaused(false);
    m_speechController->playFromLocation(location);
}

void ReadAloudViewModel::bindReaderEvents(const ReaderEvents &events)
{
    // Each binding alone: the bar binds again whenever it is opened for the
    // book, and the earlier reactions would act twice.
    m_readerEventSubscriptions.clear();
    events.willBeginScrollZoom.sink([this](const base::Unit &) {
        if (m_speechController)
            m_speechController->setAutomaticallyScroll(false);
    }).store(m_readerEventSubscriptions);

    events.willBeginScrollDragging.sink([this](const QPointF &start) {
        // A second begin without an end is ignored; recording it would save the following state as
        // already off, and the end of the drag could not restore it.
        if (!m_speechController || scrollingState.value())
            return;
        scrollingState = std::make_pair(start, m_speechController->getAutomaticallyScroll());
        m_speechController->setAutomaticallyScroll(false);
    }).store(m_readerEventSubscriptions);

    events.didEndScrollDragging.sink([this](const std::tuple<QPointF, QSizeF> &end) {
        if (!m_speechController || !scrollingState.value())
            return;
        // Copied by value, because the next line clears the state it is read from.
        const auto [start, wasScrolling] = *scrollingState.value();
        scrollingState = std::nullopt;
        const auto &[point, size] = end;
        // Small drags do not stop following: in a 400 by 800 view the finger must end less than
        // 100 across and less than 200 down from where it began. Both must hold, and following
        // must have been on before the drag.
        if (wasScrolling && std::abs(point.x() - start.x()) < 0.25 * size.width()
            && std::abs(point.y() - start.y()) < 0.25 * size.height())
            m_speechController->setAutomaticallyScroll(true);
    }).store(m_readerEventSubscriptions);

    events.swipedToChangePage.sink([this](const base::Unit &) {
        if (m_speechController && m_speechController->isSpeaking() && m_speechController->getAutomaticallyScroll())
            m_speechController->setAutomaticallyScroll(false);
    }).store(m_readerEventSubscriptions);

    // Until the first play, moving through the book sets the speech position to the newest
    // location, at most once a second. Only a false initialBehavior passes the filter, so the
    // initial true does not end this early.
    events.locationDidChange.throttle(std::chrono::seconds(1), base::ThrottleKeep::latest)
        .withLatestFrom(isReading.publisher())
        .prefixUntilOutputFrom(initialBehavior.publisher().filter([](bool initial) { return !initial; }))
        .sink([this](const std::tuple<tessellor::QNBookLocation, bool> &event) {
            const auto &[location, reading] = event;
            if (!m_speechController || reading)
                return;
            m_speechController->playFromLocation(location);
            m_speechController->setAutomaticallyScroll(false);
        })
        .store(m_readerEventSubscriptions);
}

void ReadAloudViewModel::shutDown()
{
    if (!m_speechController)
        return;
    if (m_speechController->isSpeaking())
        m_speechController->pauseSpeaking();
    // Following is switched off before stopping, and the delegate is cleared last, so it is still
    // in place while the controller pauses and stops.
    m_speechController->setAutomaticallyScroll(false);
    m_speechController->stopSpeaking();
    m_speechController->clearDelegate();
}

void ReadAloudViewModel::turnOff()
{
    // The request below goes out even without a controller, in which case shutDown() does nothing.
    shutDown();
    m_requestingTurnOffReadAloud.send();
}

void ReadAloudViewModel::cloudVoiceLoadingIndicator(bool on)
{
    if (showCloudVoiceLoadingIndicator.value() != on)
        showCloudVoiceLoadingIndicator = on;
}

// ---------------------------------------------------------------------------
// Voices and languages

QString ReadAloudViewModel::primaryLanguage(const QString &tag)
{
    // "fr-CA" gives "fr"; a tag without a hyphen, or an empty one, comes back unchanged.
    const qsizetype hyphen = tag.indexOf(QLatin1Char('-'));
    return hyphen < 0 ? tag : tag.left(hyphen);
}

// The device pass runs before the AI pass, so a preferred AI voice is the last one handed to the
// controller. Without a language, the first pass can move selectedLanguage, and the second then
// builds its list for the new one.
void ReadAloudViewModel::rebuildLists(const std::optional<QString> &language)
{
    updateLanguageList();
    updateVoiceList(true, language);
    updateVoiceList(false, language);
}

void ReadAloudViewModel::updateLanguageList()
{
    if (!m_speechController)
        return;
    QList<LanguageItem> items;
    QSet<QString> seen;
    for (const QNSpeechVoice &voice : m_speechController->listAvailableVoices()) {
        const QString code = primaryLanguage(voice.language);
        // Voices for "en-US" and "en-GB" make a single "en" entry, placed where the first of them
        // appeared.
        if (seen.contains(code))
            continue;
        seen.insert(code);
        items.append(LanguageItem { code });
    }
    const QString bookCode = primaryLanguage(m_bookContentLanguage);
    const auto it = std::find(items.begin(), items.end(), LanguageItem { bookCode });
    if (it != items.end())
        std::rotate(items.begin(), it, it + 1);
    languageList = items;
}

void ReadAloudViewModel::updateVoiceList(bool device, const std::optional<QString> &language)
{
    if (!m_speechController)
        return;
    const QList<QNSpeechVoice> voices = m_speechController->listAvailableVoices();
    QHash<QString, QNSpeechVoice> map;
    for (const QNSpeechVoice &voice : voices) {
        if (!map.contains(voice.identifier()))
            map.insert(voice.identifier(), voice);
    }
    // Holds the voices of all languages and both kinds, so a stored voice is still found when it
    // is not in the list being built. Where identifiers repeat, the first voice wins.
    m_voiceMap = map;

    // The hyphen keeps "fi" from also matching "fil-PH".
    const QString prefix = language.value_or(selectedLanguage.value().code) + QLatin1Char('-');
    QList<QNSpeechVoice> kept;
    for (const QNSpeechVoice &voice : voices) {
        if (voice.isDeviceVoice() == device && voice.language.startsWith(prefix))
            kept.append(voice);
    }
    QStringList tags;
    for (const QNSpeechVoice &voice : kept) {
        if (!tags.contains(voice.language))
            tags.append(voice.language);
    }
    std::sort(tags.begin(), tags.end());

    QCollator collator;
    QList<VoiceListSection> sections;
    for (const QString &tag : tags) {
        VoiceListSection section { tag, {} };
        for (const QNSpeechVoice &voice : kept) {
            if (voice.language == tag)
                section.voices.append(voice);
        }
        const auto byName = [](const QNSpeechVoice &a, const QNSpeechVoice &b) { return a.name < b.name; };
        std::stable_sort(section.voices.begin(), section.voices.end(), byName);
        if (device) {
            // Orders by quality first and by locale-aware name within a quality. As the sort is
            // stable, names that collate as equal keep the plain order from the sort above.
            std::stable_sort(section.voices.begin(), section.voices.end(),
                             [&collator](const QNSpeechVoice &a, const QNSpeechVoice &b) {
                                 const int rankA = qualityRank(a.quality);
                                 const int rankB = qualityRank(b.quality);
                                 if (rankA != rankB)
                                     return rankA < rankB;
                                 return collator.compare(a.name, b.name) < 0;
                             });
        }
        sections.append(section);
    }
    // Only the device list puts "en-US" ahead of the alphabetical order of tags: en-AU, en-GB,
    // en-US becomes en-US, en-AU, en-GB.
    if (device) {
        const auto us = std::find_if(sections.begin(), sections.end(),
                                     [](const VoiceListSection &s) { return s.language == QLatin1String("en-US"); });
        if (us != sections.end())
            std::rotate(sections.begin(), us, us + 1);
        voiceList = sections;
    } else {
        aiVoiceList = sections;
    }

    // Reconcile the stored voice of this kind with the controller.
    const QString stored = device ? readingVoice.value() : aiReadingVoice.value();
    if (!stored.isEmpty() && m_voiceMap.contains(stored)) {
        if (stored == m_speechController->getCurrentVoice().identifier())
            return;
        // The pass for the kind that is not preferred leaves the controller alone, so building the
        // device list does not replace a known AI voice in use.
        const bool active = device ? !preferAIReadingVoice.value() : preferAIReadingVoice.value();
        if (!active)
            return;
        const QNSpeechVoice voice = m_voiceMap.value(stored);
        m_speechController->setVoice(voice);
        // The language the person chose stays chosen: only a rebuild of its
        // own (the model made, the voices changed) takes the voice's language.
        if (!language)
            setLanguageFromVoice(voice);
        return;
    }
    // With no voice of this kind for the language, the stored choice and the controller's voice
    // stay as they are.
    if (sections.isEmpty() || sections.first().voices.isEmpty()) {
        std::fputs("no voice found to default to\n", stdout);
        std::fflush(stdout);
        return;
    }
    const QNSpeechVoice first = sections.first().voices.first();
    if (device) {
        // The default is remembered without clearing the AI preference. If an AI voice is already
        // chosen and preferred, the method ends here, so this device voice does not move the
        // language.
        selectVoice(first.identifier(), false);
        if (preferAIReadingVoice.value() && !aiReadingVoice.value().isEmpty())
            return;
    } else {
        // While the constructor runs there is no subscription to pass this on, which is why a
        // preferred voice is also given to the controller directly below.
        aiReadingVoice = first.identifier();
        if (!preferAIReadingVoice.value())
            return;
    }
    m_speechController->setVoice(first);
    if (!language)
        setLanguageFromVoice(first);
}

void ReadAloudViewModel::setLanguageFromVoice(const QNSpeechVoice &voice)
{
    const QString code = primaryLanguage(voice.language);
    // Once subscribed, this assignment rebuilds the lists for the new code before the method
    // returns.
    selectedLanguage = LanguageItem { code };
    m_unpublishedSelectedLanguage = code;
}

void ReadAloudViewModel::handVoiceToController(const QString &identifier)
{
    if (!m_speechController || identifier.isEmpty())
        return;
    // An identifier missing from the last voice list is ignored and the controller keeps its
    // current voice.
    const auto it = m_voiceMap.constFind(identifier);
    if (it != m_voiceMap.constEnd())
        m_speechController->setVoice(*it);
}

void ReadAloudViewModel::selectVoice(const QString &identifier, bool clearAIPreference)
{
    readingVoice = identifier;
    // When not live, only the published values change; the store and the controller are not
    // touched.
    if (!m_live) {
        if (clearAIPreference) {
            m_unpublishedPreferAIReadingVoice = false;
            preferAIReadingVoice = false;
        }
        return;
    }
    if (identifier.isEmpty())
        return;
    m_userStore->setText(identifier, readingVoiceKey());
    // A voice that is not in the current list is still stored, and updateVoiceList() can take it
    // up if it appears later. Until then neither the AI preference nor the controller changes.
    if (!m_voiceMap.contains(identifier))
        return;
    if (clearAIPreference) {
        m_unpublishedPreferAIReadingVoice = false;
        preferAIReadingVoice = false;
        m_userStore->setBool(false, preferAIReadingVoiceKey());
    }
    handVoiceToController(identifier);
}

void ReadAloudViewModel::selectAIVoice(const QString &identifier)
{
    const QNCloudSpeechStatusEnum status = cloudSpeechStatus.value();
    if (status == QNCloudSpeechStatusEnum::slowConnection || status == QNCloudSpeechStatusEnum::cellular) {
        const bool slow = status == QNCloudSpeechStatusEnum::slowConnection;
        if (!flagIsSet(slow ? changeVoiceLowBandwidthWarningKey : changeVoiceCellularWarningKey)) {
            // The identifier travels with the alert so that handle() can complete the choice.
            // Nothing has changed at this point, so declining keeps the old voice.
            publishWarning(slow ? DataUsageAlert::Kind::slowConnection : DataUsageAlert::Kind::cellularData,
                           { slow ? AlertAction::Kind::userHasAcceptedUsingSlowConnectionWhileChangingVoices
                                  : AlertAction::Kind::userHasAcceptedUsingCellularDataWhileChangingVoices,
                             identifier });
            return;
        }
    }
    // Set before aiReadingVoice, whose subscription hands the voice to the controller only if this
    // is already true.
    m_unpublishedPreferAIReadingVoice = true;
    preferAIReadingVoice = true;
    aiReadingVoice = identifier;
    if (m_live)
        m_userStore->setBool(true, preferAIReadingVoiceKey());
}

void ReadAloudViewModel::selectLanguage(const QString &code)
{
    // Set first, since the voice subscriptions save under this code: choosing "de" then writes the
    // loaded German voices back under "de" and not under the previous language.
    m_unpublishedSelectedLanguage = code;
    if (m_live) {
        if (m_userStore->hasAttribute(perLanguageAIVoiceKeyBase + code))
            aiReadingVoice = m_userStore->getText(perLanguageAIVoiceKeyBase + code);
        if (m_userStore->hasAttribute(perLanguageVoiceKeyBase + code))
            readingVoice = m_userStore->getText(perLanguageVoiceKeyBase + code);
        if (m_userStore->hasAttribute(perLanguagePreferAIKeyBase + code)) {
            const bool prefer = m_userStore->getBool(perLanguagePreferAIKeyBase + code);
            preferAIReadingVoice = prefer;
            m_unpublishedPreferAIReadingVoice = prefer;
        }
    }
    // Assigned last, because its subscription rebuilds the lists and checks the stored voices
    // against the controller, which needs the new language's voices in place.
    selectedLanguage = LanguageItem { code };
}

void ReadAloudViewModel::voiceListUpdated()
{
    // No language is given, so the voice put to use may also change the language shown.
    rebuildLists(std::nullopt);
}

bool ReadAloudViewModel::fallBackToDeviceVoice()
{
    // Returning false means nothing was changed, and callers must not start playback then. The AI
    // preference is left as it is, so the switch lasts only until a voice is handed over again.
    if (!m_speechController || readingVoice.value().isEmpty() || !m_voiceMap.contains(readingVoice.value()))
        return false;
    m_speechController->setVoice(m_voiceMap.value(readingVoice.value()));
    m_speechController->playbackIsInitiallyPaused(false);
    return true;
}

void ReadAloudViewModel::cloudVoiceFailedFromLocation(const std::shared_ptr<tessellor::QNBookLocation> &location)
{
    if (!location || !fallBackToDeviceVoice())
        return;
    m_speechController->playFromLocation(*location);
    // Set again once playback has begun, since fallBackToDeviceVoice() lifted it for this one
    // start.
    m_speechController->playbackIsInitiallyPaused(true);
}

void ReadAloudViewModel::cloudVoiceFailedFromRange(const tessellor::QNBookTextRange &range)
{
    if (!fallBackToDeviceVoice())
        return;
    m_speechController->playTextRange(range);
    m_speechController->playbackIsInitiallyPaused(true);
}

QString ReadAloudViewModel::languageDisplayName(const QString &tag)
{
    // "fr-CA" gives "French (Canada)". Only the second part is tried as a territory, so
    // "zh-Hans-CN" gives just "Chinese"; an unknown language gives an empty string.
    const QStringList parts = tag.split(QLatin1Char('-'));
    const QLocale::Language language = QLocale::codeToLanguage(parts.first());
    if (parts.first().isEmpty() || language == QLocale::AnyLanguage)
        return {};
    const QString name = QLocale::languageToString(language);
    if (parts.size() > 1) {
        const QLocale::Territory territory = QLocale::codeToTerritory(parts.at(1));
        if (territory != QLocale::AnyTerritory)
            return name + QStringLiteral(" (") + QLocale::territoryToString(territory) + QLatin1Char(')');
    }
    return name;
}

// ---------------------------------------------------------------------------
// Cloud status and data-usage warnings

bool ReadAloudViewModel::flagIsSet(const QString &key) const
{
    // A flag that was never stored counts as not set.
    return m_userStore->hasAttribute(key) && m_userStore->getBool(key);
}

void ReadAloudViewModel::publishWarning(DataUsageAlert::Kind kind, AlertAction action)
{
    const bool slow = kind == DataUsageAlert::Kind::slowConnection;
    alert = DataUsageAlert { kind, slow ? QStringLiteral("Slow Connection") : QStringLiteral("Use Cellular Data"),
                             slow ? QStringLiteral("slow_connection_msg") : QStringLiteral("use_cellular_data_msg"),
                             std::move(action) };
}

// Runs when cloud speech becomes fully available, so the next slow or cellular spell asks again
// even if the person accepted before.
void ReadAloudViewModel::resetDataUsageWarnings()
{
    m_userStore->setBool(false, cellularWarningKey);
    m_userStore->setBool(false, lowBandwidthWarningKey);
    m_userStore->setBool(false, changeVoiceCellularWarningKey);
    m_userStore->setBool(false, changeVoiceLowBandwidthWarningKey);
}

void ReadAloudViewModel::cloudSpeechStatusChanged(QNCloudSpeechStatusEnum status)
{
    cloudSpeechStatus = status;
    const QString preferred = preferAIReadingVoice.value() ? aiReadingVoice.value() : readingVoice.value();
    const QString deviceVoice = readingVoice.value();
    // The device voice is the starting choice; only the statuses in which cloud speech can still
    // be used replace it with the preferred one.
    QString voice = deviceVoice;
    switch (status) {
    case QNCloudSpeechStatusEnum::available:
        aiEnhancedVoiceStatus = AIEnhancedVoicesAvailability::enabled;
        voice = preferred;
        break;
    case QNCloudSpeechStatusEnum::offline:
    case QNCloudSpeechStatusEnum::unavailable:
        // The preference survives here, so the AI voice returns as soon as the status is available
        // again.
        aiEnhancedVoiceStatus = AIEnhancedVoicesAvailability::disabled;
        break;
    case QNCloudSpeechStatusEnum::notAllowedForTitle:
    case QNCloudSpeechStatusEnum::notAllowedForTitleByPublisher:
        aiEnhancedVoiceStatus = AIEnhancedVoicesAvailability::disabled;
        // Unlike being offline, a title that does not allow cloud speech turns the preference
        // itself off, so a later status change does not bring the AI voice back.
        m_unpublishedPreferAIReadingVoice = false;
        preferAIReadingVoice = false;
        break;
    case QNCloudSpeechStatusEnum::slowConnection:
        aiEnhancedVoiceStatus = AIEnhancedVoicesAvailability::slow;
        voice = preferred;
        break;
    case QNCloudSpeechStatusEnum::cellular:
        aiEnhancedVoiceStatus = AIEnhancedVoicesAvailability::cellular;
        voice = preferred;
        break;
    }
    if (status == QNCloudSpeechStatusEnum::available)
        resetDataUsageWarnings();
    // The connection got worse in the middle of reading. Speech is paused before the question is
    // shown, and accepting resumes it through handle() and startSpeaking().
    if ((status == QNCloudSpeechStatusEnum::slowConnection || status == QNCloudSpeechStatusEnum::cellular)
        && m_speechController && m_speechController->isSpeaking() && !m_speechController->isPaused()) {
        const bool slow = status == QNCloudSpeechStatusEnum::slowConnection;
        if (!flagIsSet(slow ? lowBandwidthWarningKey : cellularWarningKey)) {
            pauseSpeaking();
            publishWarning(slow ? DataUsageAlert::Kind::slowConnection : DataUsageAlert::Kind::cellularData,
                           { slow ? AlertAction::Kind::userHasAcceptedUsingSlowConnection
                                  : AlertAction::Kind::userHasAcceptedUsingCellularData,
                             {} });
        }
    }
    handVoiceToController(voice);
}

void ReadAloudViewModel::handle(const std::optional<AlertAction> &alertAction)
{
    // Cleared first, so the alert goes away whatever the answer. An empty action means the person
    // did not accept: no flag is stored, and the question can come up again.
    alert = std::nullopt;
    if (!alertAction)
        return;
    switch (alertAction->kind) {
    case AlertAction::Kind::userHasAcceptedUsingCellularDataWhileChangingVoices:
    case AlertAction::Kind::userHasAcceptedUsingSlowConnectionWhileChangingVoices:
        m_userStore->setBool(true, alertAction->kind == AlertAction::Kind::userHasAcceptedUsingCellularDataWhileChangingVoices
                                       ? changeVoiceCellularWarningKey
                                       : changeVoiceLowBandwidthWarningKey);
        // Completes the choice that selectAIVoice() put off, in the same order: preference first,
        // then the voice, so that the subscription hands it over.
        m_unpublishedPreferAIReadingVoice = true;
        preferAIReadingVoice = true;
        aiReadingVoice = alertAction->identifier;
        return;
    case AlertAction::Kind::userHasAcceptedUsingCellularData:
        m_userStore->setBool(true, cellularWarningKey);
        startSpeaking();
        return;
    case AlertAction::Kind::userHasAcceptedUsingSlowConnection:
        m_userStore->setBool(true, lowBandwidthWarningKey);
        startSpeaking();
        return;
    }
}

// ---------------------------------------------------------------------------
// Feedback pages

QCoro::Task<> ReadAloudViewModel::openReadAloudFeedback()
{
    return openFeedback(m_locations.value().getReadAloudFeedbackUrl);
}

QCoro::Task<> ReadAloudViewModel::openCloudReadAloudFeedback()
{
    return openFeedback(m_locations.value().getCloudReadAloudFeedbackUrl);
}

// Takes the operation by value because the coroutine outlives the call: the parameter is kept in
// its frame across the wait.
QCoro::Task<> ReadAloudViewModel::openFeedback(LocationsClient::Operation address)
{
    // The view model may be destroyed while the address is being fetched; the guard is checked
    // before going on, and the opener is copied up front so no member is read after the wait.
    QPointer<ReadAloudViewModel> self(this);
    const OpenURLClient opener = *m_openURLClient;
    std::optional<QString> text;
    if (address)
        text = co_await address();
    if (!self || !text)
        co_return;
    // Only a web page: an address of another kind opens nothing.
    const QUrl url(*text, QUrl::StrictMode);
    // QUrl keeps the scheme in lower case, so "HTTPS" matches as well, and strict mode makes a
    // malformed address invalid instead of repairing it.
    if (!url.isValid() || (url.scheme() != QLatin1String("https") && url.scheme() != QLatin1String("http")))
        co_return;
    if (opener.open)
        opener.open(url);
}

} // namespace pagemoor
