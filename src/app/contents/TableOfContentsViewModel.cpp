#include "app/contents/TableOfContentsViewModel.h"

#include "app/config/dependencies/DependencyValues.h"
#include "app/config/dependencies/UserServiceKey.h"
#include "app/config/logging/LogFunction.h"

#include "tessellor/books/Book.h"
#include "tessellor/platform/UserDataStore.h"
#include "tessellor/platform/UserService.h"

#include <QCoroFuture>
#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>

#include <functional>

namespace pagemoor {

TableOfContentsViewModel::TableOfContentsViewModel(std::shared_ptr<tessellor::Book> book, QObject *parent)
    : QObject(parent)
    , book(std::move(book))
{
    const auto users = dependency<UserServiceKey>();
    const auto store = users ? users->dataStore() : nullptr;
    const QStringList recent = store ? store->recentTocSearches(recentTOCSearchesLimit) : QStringList();
    _recentTOCSearches.send(recent);
    _filteredRecentTOCSearches.send(recent);
    load();
}

QCoro::Task<> TableOfContentsViewModel::load()
{
    QPointer<TableOfContentsViewModel> self(this);
    const auto loaded = book;
    if (!loaded)
        co_return;
    _isLoading.send(true);
    std::shared_ptr<tessellor::QNTableOfContentsCollection> collection;
    try {
        collection = co_await loaded->loadTableOfContents();
    } catch (const std::exception &error) {
        PM_LOG(QStringLiteral("Unable to load table of contents: %1").arg(QString::fromUtf8(error.what())));
        if (self)
            self->_isLoading.send(false);
        co_return;
    }
    if (!self)
        co_return;
    if (collection) {
        // Every entry is made on a worker, so that a contents of any size
        // reaches the window without holding it: the GUI thread gets the
        // whole tree and the flat list of the same entries.
        using Entry = std::shared_ptr<TableOfContentsItemViewModel>;
        struct Made
        {
            Entry root;
            QList<Entry> flat;
        };
        // GCC 12 mishandles temporaries inside co_await full-expressions: await named values.
        QFuture<Made> making = QtConcurrent::run([collection] {
            Made out;
            out.root = std::make_shared<TableOfContentsItemViewModel>(collection,
                                                                      tessellor::QNTableOfContentsToken::initWithId(0));
            out.root->makeWhole();
            // The entries down to the third level, in outline order.
            out.flat.reserve(collection->count());
            const std::function<void(const Entry &, int)> walk = [&](const Entry &parent, int depth) {
                for (const Entry &child : parent->children()) {
                    out.flat.append(child);
                    if (depth < 3)
                        walk(child, depth + 1);
                }
            };
            walk(out.root, 1);
            return out;
        });
        Made made = co_await making;
        if (!self)
            co_return;
        _rootItemSubject.send(made.root);
        _flattenedItemsSubject.send(made.flat);
    }
    _isLoading.send(false);
}

} // namespace pagemoor
