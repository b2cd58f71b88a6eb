#pragma once

#include "app/config/analytics/AnalyticsLoggerType.h"

#include <QString>

namespace pagemoor {

// The limits of the analytics service, counted in user-perceived characters
// (a letter with its combining marks, an emoji sequence: one each).
class AnalyticsLimits
{
public:
    static constexpr int maxParameters = 25;
    static constexpr int maxNameLength = 40;
    static constexpr int maxValueLength = 100;
    static constexpr int maxUserPropertyValueLength = 24;
    static constexpr int maxUserPropertyNameLength = 36;

    // The first `maxCharacters` user-perceived characters of the text.
    static QString truncated(const QString &text, int maxCharacters);

    // At most 25 entries taken in the map's order, keys cut to 40 and text
    // values to 100 characters; a later key that cuts to an earlier one's
    // text replaces its value.
    static AnalyticsParameters limitedParameters(const AnalyticsParameters &parameters);

    // "[key: value, ...]" with every entry, uncut.
    static QString describe(const AnalyticsParameters &parameters);
    static QString describe(const QVariant &value);
};

} // namespace pagemoor
