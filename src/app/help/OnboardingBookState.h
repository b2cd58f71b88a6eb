#pragma once

#include <QString>

namespace pagemoor {

// The per-book flags the reader's onboarding reads and writes, as the
// book's stored state keeps them (the reader's BookState). GUI thread only.
class OnboardingBookState
{
public:
    static inline const QString userHasSeenAIVoicesOnboardingKey = QStringLiteral("UserHasSeenAIVoicesOnboarding");
    static inline const QString userHasSeenAIVoicesEnabledKey = QStringLiteral("UserHasSeenAIVoicesEnabled");
    static inline const QString userHasSeenDrillwiseAAPopoverKey = QStringLiteral("UserHasSeenDrillwiseAAPopover");

    virtual ~OnboardingBookState() = default;
    // The flag, or `defaultValue` when the book has none stored.
    virtual bool getBool(const QString &key, bool defaultValue) const = 0;
    virtual void setBool(bool value, const QString &key) = 0;
};

} // namespace pagemoor
