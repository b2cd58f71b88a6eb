/*
 * Cuts names, keys and text values to the analytics limits and renders parameters as text. Cuts
 * fall on grapheme boundaries, not UTF-16 code units, so a surrogate pair or a letter with its
 * combining marks is never split.
 */
#include "app/config/analytics/AnalyticsLimits.h"

#include <QJsonDocument>
#include <QStringList>
#include <QTextBoundaryFinder>

namespace pagemoor {

QString AnalyticsLimits::truncated(const QString &text, int maxCharacters)
{
    if (text.size() <= maxCharacters)
        return text; // never more characters than code units
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int count = 0;
    qsizetype position = 0;
    // Example: "e", a combining accent, "b", "c" is four code units. With a limit of 2 the
    // boundaries are 2 and 3, so left(3) keeps the accented letter and "b".
    while (count < maxCharacters) {
        const qsizetype next = finder.toNextBoundary();
        // No boundary is left, so the text has fewer characters than the limit despite its many
        // code units.
        if (next < 0)
            return text;
        position = next;
        ++count;
    }
    return text.left(position);
}

AnalyticsParameters AnalyticsLimits::limitedParameters(const AnalyticsParameters &parameters)
{
    AnalyticsParameters limited;
    for (auto it = parameters.cbegin(); it != parameters.cend(); ++it) {
        // Tests the result's size, so keys that become equal when cut count once and leave room
        // for another entry.
        if (limited.size() >= maxParameters)
            break;
        QVariant value = it.value();
        if (value.typeId() == QMetaType::QString)
            value = truncated(value.toString(), maxValueLength);
        limited.insert(truncated(it.key(), maxNameLength), value);
    }
    return limited;
}

QString AnalyticsLimits::describe(const QVariant &value)
{
    if (!value.isValid())
        return QStringLiteral("nil");
    // A string list counts as convertible to QString, but the conversion only keeps a list of one
    // element; the JSON below keeps them all.
    if (value.canConvert<QString>() && value.typeId() != QMetaType::QVariantList
        && value.typeId() != QMetaType::QVariantMap && value.typeId() != QMetaType::QStringList)
        return value.toString();
    const QJsonDocument json = QJsonDocument::fromVariant(value);
    if (!json.isNull())
        return QString::fromUtf8(json.toJson(QJsonDocument::Compact));
    return QString::fromLatin1(value.typeName());
}

QString AnalyticsLimits::describe(const AnalyticsParameters &parameters)
{
    QStringList entries;
    for (auto it = parameters.cbegin(); it != parameters.cend(); ++it)
        entries.append(it.key() + QStringLiteral(": ") + describe(it.value()));
    return QLatin1Char('[') + entries.join(QStringLiteral(", ")) + QLatin1Char(']');
}

} // namespace pagemoor
