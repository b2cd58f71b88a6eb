/*
 * Maps colour values to their texts and carries out a highlighter's changes through the user
 * annotations that own it. A setter checks its value where it has a limit, edits a copy of the
 * data and passes that to the owner, so the object's own fields are not touched here. The owner is
 * held weakly: once it is gone, changes throw while reading still works.
 */
#include "tessellor/annotations/QNHighlighter.h"

#include "tessellor/annotations/UserAnnotations.h"
#include "tessellor/core/TessellorError.h"

#include <array>

namespace tessellor {

namespace {

// Fill and dark colour of each colour value, as the application's colour
// table names them (it compares the fill texts exactly).
constexpr std::array<const char *, 10> fills
    = { "#ffa0ea", "#f4ed75", "#a1ec80", "#80e1fd", "#aca6ff",
        "#ff7979", "#ffc766", "#47e6b4", "#8ac6ff", "#e5be8b" };
// The three tables run parallel: index 3 is "#80e1fd" as fill, "#1A83A1" as dark and "#105062" as
// night colour. A new colour needs an entry in each, and a wider range in isValidColor.
constexpr std::array<const char *, 10> darks
    = { "#ce3eae", "#837900", "#338D0C", "#1A83A1", "#635add",
        "#bc2626", "#A96802", "#05835A", "#2372bc", "#9a713c" };
// Each dark colour, deepened so that the dark page's light text over the
// mark, screened onto the page's ground (#2f2f38, text #e6e6ea), still
// stands out 4.6:1 (the dark colours left it 2.8 to 3.8:1).
constexpr std::array<const char *, 10> nights
    = { "#82276E", "#504A00", "#1F5607", "#105062", "#433D96",
        "#9A1F1F", "#694001", "#03563B", "#174C7E", "#5C4424" };

} // namespace

QString QNHighlighter::hexColor(QNHighlighterColorEnum color)
{
    const int index = int(color);
    // A value outside 0 to 9 reads as entry 0 instead of running past the table: 12 gives
    // "#ffa0ea".
    return QString::fromLatin1(isValidColor(index) ? fills[index] : fills[0]);
}

QString QNHighlighter::darkHexColor(QNHighlighterColorEnum color)
{
    const int index = int(color);
    return QString::fromLatin1(isValidColor(index) ? darks[index] : darks[0]);
}

QString QNHighlighter::nightPageHexColor(QNHighlighterColorEnum color)
{
    const int index = int(color);
    return QString::fromLatin1(isValidColor(index) ? nights[index] : nights[0]);
}

QNHighlighter::QNHighlighter(Passkey, std::weak_ptr<UserAnnotations> owner, QString guid, Data data)
    : m_owner(std::move(owner)), m_guid(std::move(guid)), m_data(std::move(data))
{
}

std::shared_ptr<UserAnnotations> QNHighlighter::owner() const
{
    // The returned shared pointer keeps the owner alive until the caller's whole statement has
    // finished.
    std::shared_ptr<UserAnnotations> owner = m_owner.lock();
    if (!owner)
        throw TessellorError::storageUnavailable(
            QStringLiteral("The highlighter's user is no longer signed in."));
    return owner;
}

bool QNHighlighter::isActive() const
{
    // Locks the owner directly rather than through owner(), so that asking after the user is gone
    // answers false instead of throwing.
    const std::shared_ptr<UserAnnotations> owner = m_owner.lock();
    return owner && !m_deleted && owner->m_active == m_guid;
}

void QNHighlighter::makeActive()
{
    owner()->makeActive(*this);
}

void QNHighlighter::deleteHighlighter()
{
    owner()->remove(*this);
}

void QNHighlighter::setLabel(const QString &label)
{
    // Counted in UTF-16 units: 200 pass, 201 are refused, and a character outside the basic plane
    // counts as two. The check comes before owner(), so a label that is too long is reported as
    // such even without an owner.
    if (label.size() > maxLabelLength)
        throw TessellorError::invalidArgument(
            QStringLiteral("A highlighter's name has at most %1 characters.").arg(maxLabelLength));
    Data data = m_data;
    data.label = label;
    owner()->update(*this, data);
}

void QNHighlighter::setColor(QNHighlighterColorEnum color)
{
    // Unlike the colour lookups, which fall back to entry 0, an invalid value is refused here
    // before it can reach the owner.
    if (!isValidColor(int(color)))
        throw TessellorError::invalidArgument(
            QStringLiteral("A highlighter's colour is a value from 0 to 9."));
    Data data = m_data;
    data.color = color;
    owner()->update(*this, data);
}

void QNHighlighter::setShared(bool shared)
{
    Data data = m_data;
    data.shared = shared;
    owner()->update(*this, data);
}

} // namespace tessellor
