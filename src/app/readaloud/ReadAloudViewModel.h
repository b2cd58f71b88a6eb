#pragma once

#include "base/Reactive.h"
#include "tessellor/books/QNBookLocation.h"
#include "tessellor/speech/QNBookSpeechController.h"
#include "tessellor/speech/QNBookSpeechControllerDelegate.h"
#include "tessellor/speech/QNSpeechVoice.h"

#include "app/config/analytics/AnalyticsClient.h"
#include "app/config/clients/LocationsClient.h"
#include "app/config/clients/OpenURLClient.h"
#include "app/config/clients/UserStorageEntityClient.h"
#include "app/config/dependencies/DependencyValues.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointF>
#include <QSizeF>
#include <QString>

#include <QCoroTask>

#include <memory>
#include <optional>

namespace tessellor {
class Book;
}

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

// The read-aloud model of one open book: playback through the book's speech
// controller, the reading speed (one for the signed-in user), simplified
// reading (per book, never for PDF books), the read-aloud languages and voices
// with the user's choices, remembered per content language and per chosen
// language, and the availability of AI-enhanced voices. GUI thread only.
//
// Made with the plain constructor it only holds the published values:
// nothing is read, stored or spoken, and selectVoice() and selectAIVoice()
// change the published values alone.
class ReadAloudViewModel : public QObject, public tessellor::QNBookSpeechControllerDelegate
{
    Q_OBJECT
public:
    enum class AIEnhancedVoicesAvailability { disabled, enabled, slow, cellular };

    // The "Continue" of a data-usage warning.
    struct AlertAction
    {
        enum class Kind {
            userHasAcceptedUsingCellularDataWhileChangingVoices,
            userHasAcceptedUsingSlowConnectionWhileChangingVoices,
            userHasAcceptedUsingCellularData,
            userHasAcceptedUsingSlowConnection,
        };
        Kind kind = Kind::userHasAcceptedUsingCellularData;
        QString identifier; // the AI voice of the voice-change kinds
        friend bool operator==(const AlertAction &, const AlertAction &) = default;
    };

    // A data-usage warning: title and message (localisation keys), "Cancel"
    // without an action and "Continue" with `continueAction`.
    struct DataUsageAlert
    {
        enum class Kind { slowConnection, cellularData };
        Kind kind = Kind::slowConnection;
        QString titleKey;
        QString messageKey;
        AlertAction continueAction;
        friend bool operator==(const DataUsageAlert &, const DataUsageAlert &) = default;
    };

    // Stored keys.
    static const QString readingSpeedKey;
    static const QString simplifiedContentFilteringKey;
    static const QString perLanguageVoiceKeyBase;
    static const QString perLanguageAIVoiceKeyBase;
    static const QString perLanguagePreferAIKeyBase;

    explicit ReadAloudViewModel(QObject *parent = nullptr);
    // The model of an open book over its speech controller (owned from now on).
    // A null controller leaves every command without effect.
    ReadAloudViewModel(std::shared_ptr<tessellor::Book> book,
                       std::unique_ptr<tessellor::QNBookSpeechController> speechController,
                       QObject *parent = nullptr);
    ~ReadAloudViewModel() override;

    base::Published<bool> isReading { false };
    base::Published<bool> simplifiedContentFiltering { false };
    base::Published<double> readingSpeed { 1.0 };
    base::Published<QString> readingVoice;
    base::Published<QString> aiReadingVoice;
    base::Published<bool> preferAIReadingVoice { false };
    base::Published<QList<LanguageItem>> languageList;
    base::Published<LanguageItem> selectedLanguage;
    base::Published<QList<VoiceListSection>> voiceList;
    base::Published<QList<VoiceListSection>> aiVoiceList;
    base::Published<bool> automaticallyScrolls { false };
    base::Published<bool> initialBehavior { true };
    // While the user drags the page: where the drag began and whether the page
    // followed the spoken text then.
    base::Published<std::optional<std::pair<QPointF, bool>>> scrollingState { std::nullopt };
    base::Published<bool> showCloudVoiceLoadingIndicator { false };
    base::Published<tessellor::QNCloudSpeechStatusEnum> cloudSpeechStatus { tessellor::QNCloudSpeechStatusEnum::offline };
    base::Published<AIEnhancedVoicesAvailability> aiEnhancedVoiceStatus { AIEnhancedVoicesAvailability::disabled };
    base::Published<std::optional<DataUsageAlert>> alert { std::nullopt };

    const std::shared_ptr<tessellor::Book> &book() const { return m_book; }
    tessellor::QNBookSpeechController *speechController() const { return m_speechController.get(); }
    QString bookContentLanguage() const { return m_bookContentLanguage; }
    const QHash<QString, tessellor::QNSpeechVoice> &voiceMap() const { return m_voiceMap; }
    // The content-language keys of the voice choices.
    QString readingVoiceKey() const;
    QString aiReadingVoiceKey() const;
    QString preferAIReadingVoiceKey() const;

    // Announces that read aloud is to be turned off (see turnOff()).
    base::Publisher<base::Unit> requestingTurnOffReadAloud() const { return m_requestingTurnOffReadAloud.publisher(); }

    // Playback.
    void playPauseButtonTapHandler();
    void startSpeaking();
    void pauseSpeaking();
    void jumpBackButtonTapHandler();
    void jumpForwardButtonTapHandler();
    void readFromHere();
    void recenter();
    void playFromLocation(const tessellor::QNBookLocation &location);
    // The events of the reader that shows the book (publishers left empty send
    // nothing): zooming and swiping turn automatic scrolling off, a drag turns
    // it off and back on when it ends within a quarter of the view, and
    // until speech is first started, navigation (at most once a second) moves
    // the place speech will start from. A new binding replaces the one before.
    struct ReaderEvents
    {
        base::Publisher<base::Unit> willBeginScrollZoom;
        base::Publisher<QPointF> willBeginScrollDragging;
        base::Publisher<std::tuple<QPointF, QSizeF>> didEndScrollDragging;
        base::Publisher<base::Unit> swipedToChangePage;
        base::Publisher<tessellor::QNBookLocation> locationDidChange;
    };
    void bindReaderEvents(const ReaderEvents &events);
    // Stops speech and lets go of the controller's callbacks; may run twice.
    void shutDown();
    // shutDown(), then the event on requestingTurnOffReadAloud().
    void turnOff();

    // Voices and languages.
    // Makes `identifier` the device voice (stored for the book's content
    // language); with `clearAIPreference`, device voices speak from now on.
    void selectVoice(const QString &identifier, bool clearAIPreference);
    // Makes `identifier` the AI-enhanced voice and prefers AI voices (after a
    // data-usage warning over a slow or cellular connection).
    void selectAIVoice(const QString &identifier);
    void selectLanguage(const QString &code);
    void updateLanguageList();
    void updateVoiceList(bool device, const std::optional<QString> &language = std::nullopt);

    // Data-usage warnings.
    void handle(const std::optional<AlertAction> &alertAction);
    void resetDataUsageWarnings();

    // The read-aloud and the AI-voice feedback pages, opened in the browser
    // when the platform gives their web addresses.
    QCoro::Task<> openReadAloudFeedback();
    QCoro::Task<> openCloudReadAloudFeedback();

    // "English (United Kingdom)" for en-GB; the language alone without a known
    // region; empty for a language without a name.
    static QString languageDisplayName(const QString &tag);
    // The first subtag of a language tag ("en" of "en-GB").
    static QString primaryLanguage(const QString &tag);

    // tessellor::QNBookSpeechControllerDelegate (the controller's callbacks)
    void beginSpeakingTextBlock(const tessellor::QNSpeechTextBlock &) override { updateIsReading(); }
    void willSpeakTextRangeOfBlock(const tessellor::QNSpeechTextBlock &, int, int) override { updateIsReading(); }
    void endSpeakingTextBlock(const tessellor::QNSpeechTextBlock &) override { updateIsReading(); }
    void speakingStarted() override { updateIsReading(); }
    void speakingStopped(bool) override { updateIsReading(); }
    void speakingPaused() override { updateIsReading(); }
    void automaticallyScrollChanged(bool on) override { automaticallyScrolls = on; }
    void cloudVoiceLoadingIndicator(bool on) override;
    void cloudSpeechStatusChanged(tessellor::QNCloudSpeechStatusEnum status) override;
    void voiceListUpdated() override;
    void cloudVoiceFailedFromLocation(const std::shared_ptr<tessellor::QNBookLocation> &location) override;
    void cloudVoiceFailedFromRange(const tessellor::QNBookTextRange &range) override;

private:
    void updateIsReading();
    void loadSimplifiedContent();
    void loadReadingSpeed();
    void loadSavedVoiceState();
    void chooseInitialLanguage();
    void rebuildLists(const std::optional<QString> &language);
    void setLanguageFromVoice(const tessellor::QNSpeechVoice &voice);
    void handVoiceToController(const QString &identifier);
    std::shared_ptr<tessellor::StorageEntity> bookEntity() const;
    bool isPdfBook() const;
    bool flagIsSet(const QString &key) const;
    void publishWarning(DataUsageAlert::Kind kind, AlertAction action);
    void subscribe();
    void logBookEvent(AnalyticsEvent event);
    QCoro::Task<> openFeedback(LocationsClient::Operation address);
    // The device voice, spoken from where a cloud voice failed.
    bool fallBackToDeviceVoice();

    Dependency<AnalyticsClient> m_analytics;
    Dependency<QuenlowUserStorageEntityClient> m_userStore;
    Dependency<LocationsClient> m_locations;
    Dependency<OpenURLClient> m_openURLClient;
    std::shared_ptr<tessellor::Book> m_book;
    std::unique_ptr<tessellor::QNBookSpeechController> m_speechController;
    base::PassthroughSubject<base::Unit> m_requestingTurnOffReadAloud;
    QString m_bookContentLanguage;
    QHash<QString, tessellor::QNSpeechVoice> m_voiceMap;
    QString m_unpublishedSelectedLanguage;
    bool m_unpublishedPreferAIReadingVoice = false;
    bool m_live = false; // made for a book: reads, stores and drives the controller
    base::CancellableSet m_subscriptions;
    base::CancellableSet m_readerEventSubscriptions;
};

} // namespace pagemoor
