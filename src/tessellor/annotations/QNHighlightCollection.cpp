/*
 * Reads and changes highlights by token, while the shared book object holds the data. A getter
 * looks its token up anew, so it shows the present state and answers empty once the highlight is
 * gone. The two setters follow one path: check the arguments, copy the stored highlight, leave if
 * nothing differs, stamp the time, store, then signal.
 */
#include "tessellor/annotations/QNHighlightCollection.h"

#include "tessellor/annotations/BookAnnotations.h"
#include "tessellor/annotations/QNHighlightCollectionSorter.h"
#include "tessellor/annotations/QNHighlighter.h"
#include "tessellor/annotations/UserAnnotations.h"
#include "tessellor/core/TessellorError.h"

namespace tessellor {

QNHighlightCollection::QNHighlightCollection(std::shared_ptr<BookAnnotations> book,
                                             QList<QNBookTextRange> ranges)
    : m_book(std::move(book)), m_ranges(std::move(ranges))
{
}

QList<QNHighlightToken> QNHighlightCollection::tokens() const
{
    return m_book->highlightTokens(m_ranges);
}

bool QNHighlightCollection::contains(QNHighlightToken token) const
{
    return m_book->findHighlight(token) != nullptr;
}

QString QNHighlightCollection::getSelectionText(QNHighlightToken token) const
{
    const auto *h = m_book->findHighlight(token);
    return h ? h->range.text : QString();
}

QString QNHighlightCollection::getNoteText(QNHighlightToken token) const
{
    const auto *h = m_book->findHighlight(token);
    return h ? h->note : QString();
}

void QNHighlightCollection::setNoteText(QNHighlightToken token, const QString &note)
{
    if (note.size() > maxNoteLength)
        throw TessellorError::invalidArgument(QStringLiteral("The note is too long."));
    // Works on a copy, because snapshots share the stored highlight and must keep reading it
    // unchanged; storeHighlight() then replaces it.
    BookAnnotations::Highlight changed = m_book->ownHighlight(token);
    // An unchanged note keeps its modified date and sends no signal.
    if (changed.note == note)
        return;
    changed.note = note;
    changed.modified = QDateTime::currentDateTimeUtc();
    m_book->storeHighlight(token, changed);
    // Not reached when storeHighlight() throws, so listeners are not told of a change that was not
    // stored.
    emit m_book->highlightsChanged();
}

std::shared_ptr<QNHighlighter> QNHighlightCollection::getHighlighter(QNHighlightToken token) const
{
    const auto *h = m_book->findHighlight(token);
    return h ? m_book->user()->highlighter(h->highlighter) : nullptr;
}

void QNHighlightCollection::setHighlighter(QNHighlightToken token,
                                           const std::shared_ptr<QNHighlighter> &highlighter)
{
    // Null is tested first, as the later tests call through the pointer. The lookup compares
    // objects, not GUIDs, so the highlighter must be the very one this user's annotations hold.
    if (!highlighter || highlighter->isDeleted()
        || m_book->user()->highlighter(highlighter->getGUID()) != highlighter)
        throw TessellorError::invalidArgument(QStringLiteral("The highlighter was deleted."));
    if (highlighter->isSubscribed())
        throw TessellorError::invalidArgument(
            QStringLiteral("A highlighter of another user cannot be used here."));
    BookAnnotations::Highlight changed = m_book->ownHighlight(token);
    // The color counts as well as the GUID: setting the same highlighter again after it went from
    // yellow to another color still stores the new color.
    if (changed.highlighter == highlighter->getGUID() && changed.color == highlighter->getColor())
        return;
    changed.highlighter = highlighter->getGUID();
    changed.color = highlighter->getColor();
    changed.modified = QDateTime::currentDateTimeUtc();
    m_book->storeHighlight(token, changed);
    emit m_book->highlightsChanged();
}

// The three hex getters differ only in the function they pass, and so share one rule for choosing
// the color.
QString QNHighlightCollection::colorText(QNHighlightToken token, QString (*text)(QNHighlighterColorEnum)) const
{
    const auto *h = m_book->findHighlight(token);
    if (!h)
        return {};
    const auto highlighter = m_book->user()->highlighter(h->highlighter);
    // The live highlighter wins: a highlight stored as yellow shows the highlighter's new color at
    // once. The stored color serves only when no highlighter is found for the GUID.
    return text(highlighter ? highlighter->getColor() : h->color);
}

QString QNHighlightCollection::getHexColor(QNHighlightToken token) const
{
    return colorText(token, &QNHighlighter::hexColor);
}

QString QNHighlightCollection::getDarkHexColor(QNHighlightToken token) const
{
    return colorText(token, &QNHighlighter::darkHexColor);
}

QString QNHighlightCollection::getNightPageHexColor(QNHighlightToken token) const
{
    return colorText(token, &QNHighlighter::nightPageHexColor);
}

bool QNHighlightCollection::isSubscribed(QNHighlightToken token) const
{
    const auto highlighter = getHighlighter(token);
    // A missing highlight and a missing highlighter both arrive as null, and count as not
    // subscribed.
    return highlighter && highlighter->isSubscribed();
}

QString QNHighlightCollection::publishedBy(QNHighlightToken token) const
{
    const auto highlighter = getHighlighter(token);
    return highlighter ? highlighter->publishedBy() : QString();
}

std::optional<QNBookLocation> QNHighlightCollection::getBookLocation(QNHighlightToken token) const
{
    const auto *h = m_book->findHighlight(token);
    return h ? std::optional<QNBookLocation>(h->range.startLocation) : std::nullopt;
}

std::optional<QNBookTextRange> QNHighlightCollection::getTextRange(QNHighlightToken token) const
{
    const auto *h = m_book->findHighlight(token);
    return h ? std::optional<QNBookTextRange>(h->range) : std::nullopt;
}

QDateTime QNHighlightCollection::getCreatedDate(QNHighlightToken token) const
{
    const auto *h = m_book->findHighlight(token);
    return h ? h->created : QDateTime();
}

QDateTime QNHighlightCollection::getModifiedDate(QNHighlightToken token) const
{
    const auto *h = m_book->findHighlight(token);
    return h ? h->modified : QDateTime();
}

void QNHighlightCollection::deleteHighlight(QNHighlightToken token)
{
    m_book->deleteHighlight(token);
}

std::shared_ptr<QNHighlightCollectionSorter> QNHighlightCollection::getSorter() const
{
    // The sorter gets the same book and ranges, not a list of the present tokens.
    return std::make_shared<QNHighlightCollectionSorter>(m_book, m_ranges);
}

} // namespace tessellor
