#pragma once

#include "base/Reactive.h"

#include "tessellor/annotations/QNHighlightEventsDelegate.h"
#include "tessellor/annotations/QNHighlightToken.h"

#include <QHash>
#include <QObject>
#include <QString>

#include <memory>
#include <optional>

namespace tessellor {
class Book;
class QNHighlightCollection;
}

namespace pagemoor {

// One highlight of a book as lists, cards and menus pass it around: the
// framework's token with the collection that holds it and the book. Two
// items are the same highlight when their ids (the token's id, read once)
// agree. The text, note and colour are read from the collection on demand.
class HighlightItem : public QObject
{
    Q_OBJECT
public:
    HighlightItem(tessellor::QNHighlightToken token, std::shared_ptr<tessellor::Book> book,
                  std::shared_ptr<tessellor::QNHighlightCollection> collection, QObject *parent = nullptr);

    const tessellor::QNHighlightToken token;
    const std::shared_ptr<tessellor::Book> book;
    const std::shared_ptr<tessellor::QNHighlightCollection> collection;
    const qint32 id;
    // A note text that stands in for the stored one while it is being edited.
    base::Published<std::optional<QString>> modifiedNoteText { std::nullopt };

    // Whether the highlight carries a note: the edited or stored note text
    // holds more than spaces and tabs.
    bool hasNote() const;

    friend bool operator==(const HighlightItem &a, const HighlightItem &b) { return a.id == b.id; }
};

inline size_t qHash(const HighlightItem &item, size_t seed = 0)
{
    return ::qHash(item.id, seed);
}

// Tells its subscribers the current highlights of one book: the framework
// calls notifyChanged() with the book's collection whenever its highlights
// change; a later subscriber receives the last collection at once, and none
// before the first notification.
class HighlightEventsObserver : public tessellor::QNHighlightEventsDelegate
{
public:
    explicit HighlightEventsObserver(std::shared_ptr<tessellor::Book> book);

    const std::shared_ptr<tessellor::Book> book;

    void notifyChanged(const std::shared_ptr<tessellor::QNHighlightCollection> &collection) override;
    // Every reported collection, the last one first.
    base::Publisher<std::shared_ptr<tessellor::QNHighlightCollection>> highlights() const;

private:
    base::CurrentValueSubject<std::shared_ptr<tessellor::QNHighlightCollection>> _highlightsSubject { nullptr };
};

} // namespace pagemoor
