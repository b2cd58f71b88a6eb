/*
 * Keeps the reader's settings for one book as attributes of a storage entity named after the
 * book's ISBN. The named accessors at the end go through typed get and set helpers, which look the
 * entity up on each call. Reading falls back to a default when there is no ISBN, no entity or no
 * such attribute, and writing without an entity does nothing. Zoom and fit are three attributes
 * written together, so that only one of them is in force.
 */
#include "app/reader/BookState.h"

#include "app/config/dependencies/DependencyValues.h"

#include "tessellor/core/StorageEntity.h"

namespace pagemoor {

namespace {
// These strings name attributes in stored data. Changing one leaves the saved value unread, and
// its getter returns the default again.
const QString nudgeForEachQuestionKey = QStringLiteral("UserShowDrillwiseNudgeForEachQuestion");
const QString showInReaderKey = QStringLiteral("UserShowDrillwiseInReader");
const QString seenAAPopoverKey = QStringLiteral("UserHasSeenDrillwiseAAPopover");
const QString seenGutterCardKey = QStringLiteral("UserHasSeenDrillwiseGutterCard");
const QString seenDisabledByPubKey = QStringLiteral("UserHasSeenDrillwiseDisabledByPub");
const QString seenBookmarkTooltipKey = QStringLiteral("UserHasSeenBookmarkTooltip");
const QString followDisplayKey = QStringLiteral("followDisplayForBackgroundColor");
const QString seenAIVoicesOnboardingKey = QStringLiteral("UserHasSeenAIVoicesOnboarding");
const QString seenAIVoicesEnabledKey = QStringLiteral("UserHasSeenAIVoicesEnabled");
// Serves both as the name of the entity shared by the books and as the start of each book's
// attribute name in it.
const QString lastCheckEntity = QStringLiteral("LastCheckForUpdatedBookKey");
} // namespace

// Without an ISBN the object still works, but it returns defaults and keeps nothing.
BookState::BookState(std::optional<QString> isbn)
    : m_dependencyStore(dependency<AnonymousUserStorageEntityClient>())
    , m_isbn(std::move(isbn))
{
}

const AnonymousUserStorageEntityClient &BookState::store() const
{
    // An override, when set, replaces the injected store for reads and writes alike.
    return m_overrideStore ? *m_overrideStore : m_dependencyStore;
}

std::shared_ptr<tessellor::StorageEntity> BookState::entity() const
{
    if (!m_isbn)
        return nullptr;
    // For ISBN 123 the entity is BookStateEntity_123. Reads use the same get-or-create call as
    // writes.
    return store().getOrCreateChild(QStringLiteral("BookStateEntity_") + *m_isbn);
}

TrailingPanelType BookState::getOpenPanel() const
{
    const auto entity = this->entity();
    if (!entity || !entity->hasAttribute(openPanelKey))
        return TrailingPanelType::none;
    // A stored number that matches no panel is read as none.
    return trailingPanelType(entity->getInt(openPanelKey)).value_or(TrailingPanelType::none);
}

void BookState::setOpenPanel(TrailingPanelType panel)
{
    // The drillwise panel is saved as none, so it is not restored when the book is next opened.
    const TrailingPanelType stored = panel == TrailingPanelType::drillwise ? TrailingPanelType::none : panel;
    // The enum's number is what gets stored, so renumbering the panels would change the meaning of
    // saved values.
    setInt(static_cast<int>(stored), openPanelKey);
}

// Returns an empty optional rather than a default, so callers can tell a missing value from a
// stored 0.
std::optional<double> BookState::getFloat(const QString &key) const
{
    const auto entity = this->entity();
    if (!entity || !entity->hasAttribute(key))
        return std::nullopt;
    return entity->getFloat(key);
}

void BookState::setFloat(double value, const QString &key)
{
    if (const auto entity = this->entity())
        entity->setFloat(value, key);
}

std::optional<double> BookState::getScale() const
{
    const auto scale = getFloat(bookScaleKey);
    // Rejects 0 and the -1.0 that the fit setters write. The negated test also rejects NaN, which
    // a plain "<= 0" would let through.
    if (!scale || !(*scale > 0))
        return std::nullopt;
    return scale;
}

void BookState::setScale(std::optional<double> scale)
{
    // An empty scale leaves the stored zoom and fit as they are; it doesn't clear them.
    if (!scale)
        return;
    // Both fits are switched off first, or an old fit would stay in force beside the new scale.
    // After setFitWidth(), setScale(1.5) turns width true to false, keeps height false and turns
    // -1.0 into 1.5.
    setBool(false, bookFitWidthKey);
    setBool(false, bookFitHeightKey);
    setFloat(*scale, bookScaleKey);
}

void BookState::setFitWidth()
{
    setBool(true, bookFitWidthKey);
    setBool(false, bookFitHeightKey);
    // A scale of -1.0 marks that a fit is in force: getScale() then returns empty.
    setFloat(-1.0, bookScaleKey);
}

void BookState::setFitHeight()
{
    // Mirrors setFitWidth(): the other fit must be cleared, or both getters would return true.
    setBool(false, bookFitWidthKey);
    setBool(true, bookFitHeightKey);
    setFloat(-1.0, bookScaleKey);
}

// Empty means no zoom or fit was ever stored for the book; false means another choice was made.
std::optional<bool> BookState::getFitWidth() const
{
    const auto entity = this->entity();
    if (!entity || !entity->hasAttribute(bookFitWidthKey))
        return std::nullopt;
    return entity->getBool(bookFitWidthKey);
}

std::optional<bool> BookState::getFitHeight() const
{
    const auto entity = this->entity();
    if (!entity || !entity->hasAttribute(bookFitHeightKey))
        return std::nullopt;
    return entity->getBool(bookFitHeightKey);
}

double BookState::lastCheckForUpdatedBook() const
{
    if (!m_isbn)
        return 0;
    // Not the book's own entity: one entity holds the times, with one attribute per book. For ISBN
    // 123 the attribute is LastCheckForUpdatedBookKey123.
    const auto entity = store().getOrCreateChild(lastCheckEntity);
    return entity ? entity->getFloat(lastCheckEntity + *m_isbn) : 0;
}

// The default stands in for a missing ISBN, entity or attribute, and the caller can't tell which.
qint64 BookState::getInt(const QString &key, qint64 defaultValue) const
{
    const auto entity = this->entity();
    if (!entity || !entity->hasAttribute(key))
        return defaultValue;
    return entity->getInt(key);
}

void BookState::setInt(qint64 value, const QString &key)
{
    if (const auto entity = this->entity())
        entity->setInt(value, key);
}

bool BookState::getBool(const QString &key, bool defaultValue) const
{
    const auto entity = this->entity();
    if (!entity || !entity->hasAttribute(key))
        return defaultValue;
    return entity->getBool(key);
}

void BookState::setBool(bool value, const QString &key)
{
    // Without an entity the value is dropped silently, so a later getBool() still returns its
    // default.
    if (const auto entity = this->entity())
        entity->setBool(value, key);
}

QString BookState::getText(const QString &key, const QString &defaultValue) const
{
    const auto entity = this->entity();
    if (!entity || !entity->hasAttribute(key))
        return defaultValue;
    return entity->getText(key);
}

void BookState::setText(const QString &value, const QString &key)
{
    if (const auto entity = this->entity())
        entity->setText(value, key);
}

// Defaults decide what a book with no stored state does: the settings that show or follow
// something start true, while the "has seen" flags start false, so that each hint counts as
// unseen.
bool BookState::showDrillwiseNudgeForEachQuestion() const { return getBool(nudgeForEachQuestionKey, true); }
void BookState::setShowDrillwiseNudgeForEachQuestion(bool value) { setBool(value, nudgeForEachQuestionKey); }
bool BookState::userHasSeenBookmarkTooltip() const { return getBool(seenBookmarkTooltipKey, false); }
void BookState::setUserHasSeenBookmarkTooltip(bool value) { setBool(value, seenBookmarkTooltipKey); }
bool BookState::gutterExpanded() const { return getBool(gutterExpandedKey, false); }
void BookState::setGutterExpanded(bool value) { setBool(value, gutterExpandedKey); }
bool BookState::showTOCOnOpen() const { return getBool(showTOCOnOpenEntity, true); }
void BookState::setShowTOCOnOpen(bool value) { setBool(value, showTOCOnOpenEntity); }
bool BookState::userHasSeenDrillwiseAAPopover() const { return getBool(seenAAPopoverKey, false); }
void BookState::setUserHasSeenDrillwiseAAPopover(bool value) { setBool(value, seenAAPopoverKey); }
bool BookState::userHasSeenDrillwiseGutterCard() const { return getBool(seenGutterCardKey, false); }
void BookState::setUserHasSeenDrillwiseGutterCard(bool value) { setBool(value, seenGutterCardKey); }
bool BookState::userHasSeenDrillwiseDisabledByPub() const { return getBool(seenDisabledByPubKey, false); }
void BookState::setUserHasSeenDrillwiseDisabledByPub(bool value) { setBool(value, seenDisabledByPubKey); }
bool BookState::showDrillwiseInReader() const { return getBool(showInReaderKey, true); }
void BookState::setShowDrillwiseInReader(bool value) { setBool(value, showInReaderKey); }
bool BookState::followDisplayForBackgroundColor() const { return getBool(followDisplayKey, true); }
void BookState::setFollowDisplayForBackgroundColor(bool value) { setBool(value, followDisplayKey); }
bool BookState::userHasSeenAIVoicesOnboarding() const { return getBool(seenAIVoicesOnboardingKey, false); }
void BookState::setUserHasSeenAIVoicesOnboarding(bool value) { setBool(value, seenAIVoicesOnboardingKey); }
bool BookState::userHasSeenAIVoicesEnabled() const { return getBool(seenAIVoicesEnabledKey, false); }
void BookState::setUserHasSeenAIVoicesEnabled(bool value) { setBool(value, seenAIVoicesEnabledKey); }
// Stored as one text and returned as is; splitting or joining searches is left to the caller.
QString BookState::recentSearches() const { return getText(recentSearchesEntity, QString()); }
void BookState::setRecentSearches(const QString &value) { setText(value, recentSearchesEntity); }

} // namespace pagemoor
