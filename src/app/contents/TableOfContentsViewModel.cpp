#include "app/contents/TableOfContentsViewModel.h"

#include "app/config/dependencies/DependencyValues.h"
#include "app/config/dependencies/UserServiceKey.h"
#include "app/config/logging/LogFunction.h"

#include "tessellor/books/Book.h"
#include "tessellor/platform/UserDataStore.h"
#include "tessellor/platform/UserService.h"

#include <QPointer>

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
        auto root = std::make_shared<TableOfContentsItemViewModel>(collection,
                                                                   tessellor::QNTableOfContentsToken::initWithId(0));
        auto tokens = collection->tokensForLevel(3);
        if (tokens.isEmpty())
            tokens = collection->tokens(1);
        QList<std::shared_ptr<TableOfContentsItemViewModel>> flat;
        flat.reserve(tokens.size());
        for (const auto &token : tokens)
            flat.append(std::make_shared<TableOfContentsItemViewModel>(collection, token));
        _rootItemSubject.send(root);
        _flattenedItemsSubject.send(flat);
    }
    _isLoading.send(false);
}

} // namespace pagemoor
