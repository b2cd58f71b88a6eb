#pragma once

#include <QHash>
#include <QString>

#include <array>
#include <cstddef>
#include <optional>

namespace pagemoor {

// Enumerations whose cases 0..N-1 are named by a table of N names.

// The name of `value`, or empty text for a value outside the table.
template<class Enum, std::size_t N>
QString enumName(const std::array<const char *, N> &names, Enum value)
{
    const auto index = static_cast<std::size_t>(value);
    return index < names.size() ? QString::fromLatin1(names[index]) : QString();
}

// The case named exactly `text`, or none.
template<class Enum, std::size_t N>
std::optional<Enum> enumFromName(const std::array<const char *, N> &names, const QString &text)
{
    static const QHash<QString, Enum> table = [&names] {
        QHash<QString, Enum> made;
        for (std::size_t i = 0; i < names.size(); ++i)
            made.insert(QString::fromLatin1(names[i]), static_cast<Enum>(i));
        return made;
    }();
    const auto it = table.constFind(text);
    if (it == table.constEnd())
        return std::nullopt;
    return it.value();
}

} // namespace pagemoor
