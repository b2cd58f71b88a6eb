#pragma once

#include "tessellor/bookview/BookViewLocation.h"
#include "tessellor/bookview/BookViewSource.h"

#include <QFutureWatcher>
#include <QHash>
#include <QObject>

#include <atomic>
#include <memory>

namespace tessellor {

// Turns the book's own targets (page list, outline) into locations, and
// answers page labels and chapter titles at a location without asking the
// page. Element paths come from the content documents themselves, read once
// on a thread of the pool as soon as the locator is made: a document's
// element steps are kept only while its targets are placed (memory grows
// with the document, not with its depth times its ids), and no path goes
// deeper than the books layer's limit. Until the targets are placed, labels
// and titles are empty; `located` tells when they are not.
class BookLocator : public QObject
{
    Q_OBJECT
public:
    explicit BookLocator(std::shared_ptr<const BookViewSource> book, QObject *parent = nullptr);
    // Stops placing targets; the pool's thread lets go of the book soon after.
    ~BookLocator() override;

    // The spine index of a file: the first that names it (a book may name
    // one file several times, through fragments of its manifest's references).
    int spineIndexOf(const QString &path) const { return m_spineIndex.value(path, -1); }
    // A place under a later reference of a file the spine names more than
    // once, as the same place under its first; any other place as it is.
    BookViewLocation atFirstReference(const BookViewLocation &location) const;
    static BookViewLocation atFirstReference(const QList<BookSpineItem> &spine, const QHash<QString, int> &firstIndex,
                                             const BookViewLocation &location);
    bool isLocated() const { return m_located; }

    QString pageLabel(const BookViewLocation &location) const;
    QString chapterTitle(const BookViewLocation &location) const;
    // Waits for the targets to be placed, when they are not yet: a person
    // asked for the page.
    std::optional<BookViewLocation> locationOfPageLabel(const QString &label) const;

    struct Entry
    {
        BookViewLocation location;
        QString text;
    };
    struct Targets
    {
        QList<Entry> pages; // in book order
        QList<Entry> chapters; // in book order
    };
    // Places the book's page list and contents, reading each content document
    // once; any thread. Stops early, with what it has, once `stop` is set.
    static Targets locateTargets(const BookViewSource &book, const std::atomic<bool> &stop);

signals:
    // The targets are placed: labels and titles answer from now on.
    void located();

private:
    // Takes the placed targets, once they are there.
    void settle() const;
    QString lookup(const QList<Entry> &entries, const BookViewLocation &location) const;

    QHash<QString, int> m_spineIndex; // by path: the first spine index that names it
    QList<BookSpineItem> m_spine;
    QList<bool> m_fixedLayout; // by spine index
    std::shared_ptr<std::atomic<bool>> m_stop;
    mutable QFutureWatcher<Targets> m_watcher;
    mutable Targets m_targets;
    mutable bool m_located = false;
};

} // namespace tessellor
