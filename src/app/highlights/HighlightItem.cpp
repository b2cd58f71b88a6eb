/*
 * Carries a highlight's handles and judges whether it has a note, and relays the framework's
 * change notices to subscribers through a subject that keeps the latest collection.
 */
#include "app/highlights/HighlightItem.h"

#include "tessellor/annotations/QNHighlightCollection.h"
#include "tessellor/books/Book.h"

namespace pagemoor {

HighlightItem::HighlightItem(tessellor::QNHighlightToken token, std::shared_ptr<tessellor::Book> book,
                             std::shared_ptr<tessellor::QNHighlightCollection> collection, QObject *parent)
    : QObject(parent), token(token), book(std::move(book)), collection(std::move(collection)), id(token.id)
{
}

bool HighlightItem::hasNote() const
{
    QString note;
    // An edited text wins even when it is empty, so a note being cleared already counts as gone.
    if (modifiedNoteText.value())
        note = *modifiedNoteText.value();
    else if (collection)
        note = collection->getNoteText(token);
    // Spaces and tabs only; a line break is content.
    qsizetype start = 0;
    qsizetype end = note.size();
    auto blank = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c.category() == QChar::Separator_Space; };
    while (start < end && blank(note.at(start)))
        ++start;
    // Stops at start, so a text of blanks alone ends with both equal and gives false, while a line
    // break between two spaces remains and gives true.
    while (end > start && blank(note.at(end - 1)))
        --end;
    return end > start;
}

HighlightEventsObserver::HighlightEventsObserver(std::shared_ptr<tessellor::Book> book) : book(std::move(book)) { }

void HighlightEventsObserver::notifyChanged(const std::shared_ptr<tessellor::QNHighlightCollection> &collection)
{
    _highlightsSubject.send(collection);
}

base::Publisher<std::shared_ptr<tessellor::QNHighlightCollection>> HighlightEventsObserver::highlights() const
{
    // The subject starts out null; the filter keeps that value from early subscribers.
    return _highlightsSubject.publisher().filter(
        [](const std::shared_ptr<tessellor::QNHighlightCollection> &collection) { return collection != nullptr; });
}

} // namespace pagemoor
