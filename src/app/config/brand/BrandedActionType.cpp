/*
 * Converts tab-bar actions to and from text through one table, indexed by the enum's value one way
 * and searched the other.
 */
#include "app/config/brand/BrandedActionType.h"

#include <QHash>

#include <array>

namespace pagemoor {

namespace {

// Must keep the enumerators' order: notebookRequest has the value 2 and so finds "notebook".
constexpr std::array<const char *, 6> rawValues = {"reader", "contents", "notebook",
                                                   "bookmarks", "figures", "flashcards"};

} // namespace

QString rawValue(BrandedActionType type)
{
    return QString::fromLatin1(rawValues[static_cast<size_t>(type)]);
}

std::optional<BrandedActionType> brandedActionTypeFromRawValue(const QString &text)
{
    for (size_t i = 0; i < rawValues.size(); ++i) {
        if (text == QLatin1String(rawValues[i]))
            return static_cast<BrandedActionType>(i);
    }
    return std::nullopt;
}

size_t qHash(BrandedActionType type, size_t seed)
{
    return ::qHash(rawValue(type), seed);
}

} // namespace pagemoor
