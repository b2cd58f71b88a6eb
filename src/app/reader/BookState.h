#pragma once

#include "app/config/clients/UserStorageEntityClient.h"
#include "app/help/OnboardingBookState.h"
#include "app/reader/TrailingPanelType.h"

#include <QString>

#include <memory>
#include <optional>

namespace tessellor {
class StorageEntity;
}

namespace pagemoor {

// The interface state of one book from one opening to the next, kept in the
// anonymous user's store under "BookStateEntity_<id>". Nothing is cached:
// every read and write goes to the store, so any number of instances for one
// book see the same values at once. GUI thread only.
class BookState : public OnboardingBookState
{
public:
    explicit BookState(std::optional<QString> isbn);

    const std::optional<QString> &isbn() const { return m_isbn; }
    // A store used instead of the injected one (tests, previews).
    void setOverrideStore(std::optional<AnonymousUserStorageEntityClient> store) { m_overrideStore = std::move(store); }

    // Key names of the general accessors.
    static inline const QString openPanelKey = QStringLiteral("OpenPanelKey");
    static inline const QString bookScaleKey = QStringLiteral("BookScaleKey");
    static inline const QString bookFitWidthKey = QStringLiteral("BookFitWidthKey");
    static inline const QString bookFitHeightKey = QStringLiteral("BookFitHeightKey");
    static inline const QString tocWidthKey = QStringLiteral("tocWidthKey");
    static inline const QString gutterExpandedKey = QStringLiteral("gutterExpandedKey");
    static inline const QString panelWidthKey = QStringLiteral("panelWidthKey");
    static inline const QString showTOCOnOpenEntity = QStringLiteral("ShowTOCOnOpen");
    static inline const QString recentSearchesEntity = QStringLiteral("RecentSearches");

    // The right-hand panel to reopen; the practice-question panel is stored as none.
    TrailingPanelType getOpenPanel() const;
    void setOpenPanel(TrailingPanelType panel);

    // The zoom scale; none while a fit mode is chosen or nothing is stored.
    std::optional<double> getScale() const;
    void setScale(std::optional<double> scale);
    void setFitWidth();
    void setFitHeight();
    std::optional<bool> getFitWidth() const;
    std::optional<bool> getFitHeight() const;

    // Seconds since 1970 of the book's last update check; 0 when none.
    double lastCheckForUpdatedBook() const;

    bool showDrillwiseNudgeForEachQuestion() const;
    void setShowDrillwiseNudgeForEachQuestion(bool value);
    bool userHasSeenBookmarkTooltip() const;
    void setUserHasSeenBookmarkTooltip(bool value);
    bool gutterExpanded() const;
    void setGutterExpanded(bool value);
    bool showTOCOnOpen() const;
    void setShowTOCOnOpen(bool value);
    bool userHasSeenDrillwiseAAPopover() const;
    void setUserHasSeenDrillwiseAAPopover(bool value);
    bool userHasSeenDrillwiseGutterCard() const;
    void setUserHasSeenDrillwiseGutterCard(bool value);
    bool userHasSeenDrillwiseDisabledByPub() const;
    void setUserHasSeenDrillwiseDisabledByPub(bool value);
    bool showDrillwiseInReader() const;
    void setShowDrillwiseInReader(bool value);
    bool followDisplayForBackgroundColor() const;
    void setFollowDisplayForBackgroundColor(bool value);
    bool userHasSeenAIVoicesOnboarding() const;
    void setUserHasSeenAIVoicesOnboarding(bool value);
    bool userHasSeenAIVoicesEnabled() const;
    void setUserHasSeenAIVoicesEnabled(bool value);
    QString recentSearches() const;
    void setRecentSearches(const QString &value);

    qint64 getInt(const QString &key, qint64 defaultValue) const;
    void setInt(qint64 value, const QString &key);
    bool getBool(const QString &key, bool defaultValue) const override;
    void setBool(bool value, const QString &key) override;
    QString getText(const QString &key, const QString &defaultValue) const;
    void setText(const QString &value, const QString &key);

private:
    const AnonymousUserStorageEntityClient &store() const;
    std::shared_ptr<tessellor::StorageEntity> entity() const;
    std::optional<double> getFloat(const QString &key) const;
    void setFloat(double value, const QString &key);

    AnonymousUserStorageEntityClient m_dependencyStore;
    std::optional<AnonymousUserStorageEntityClient> m_overrideStore;
    std::optional<QString> m_isbn;
};

} // namespace pagemoor
