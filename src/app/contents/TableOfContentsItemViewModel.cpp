/*
 * Wraps a collection's tokens as entries that build their children on demand. children() fills a
 * cache that makeWhole() and description() walk down, while bookLocation() and hasChildren() ask
 * the collection each time. A null collection gives an entry with an empty title, no place and no
 * children.
 */
#include "app/contents/TableOfContentsItemViewModel.h"

namespace pagemoor {

namespace {

std::optional<tessellor::BookViewLocation> placeOf(const tessellor::QNTableOfContentsCollection *collection,
                                                   tessellor::QNTableOfContentsToken token)
{
    const auto location = collection ? collection->getBookLocation(token) : nullptr;
    return location ? tessellor::BookViewLocation::fromCfi(location->getCFI()) : std::nullopt;
}

} // namespace

// The title reads the parameter before the move empties it; the place is set after the move and so
// reads the member. Both rely on the declaration order of the fields.
TableOfContentsItemViewModel::TableOfContentsItemViewModel(
    std::shared_ptr<tessellor::QNTableOfContentsCollection> collection, tessellor::QNTableOfContentsToken token)
    : title(collection ? collection->getTitle(token) : QString())
    , token(token)
    , collection(std::move(collection))
    , tokenID(token.id)
    , place(token.id == 0 ? std::nullopt : placeOf(this->collection.get(), token))
{
}

void TableOfContentsItemViewModel::makeWhole() const
{
    // Calling children() is what fills the cache, for leaves too, so later reads write nothing.
    for (const auto &child : children())
        child->makeWhole();
}

const QList<std::shared_ptr<TableOfContentsItemViewModel>> &TableOfContentsItemViewModel::children() const
{
    if (!m_children) {
        QList<std::shared_ptr<TableOfContentsItemViewModel>> made;
        if (collection && collection->hasChildren(token)) {
            const auto tokens = collection->getChildren(token);
            made.reserve(tokens.size());
            for (const auto &child : tokens)
                made.append(std::make_shared<TableOfContentsItemViewModel>(collection, child));
        }
        m_children = std::move(made);
    }
    return *m_children;
}

bool TableOfContentsItemViewModel::hasChildren() const
{
    return collection && collection->hasChildren(token);
}

std::shared_ptr<tessellor::QNBookLocation> TableOfContentsItemViewModel::bookLocation() const
{
    return collection ? collection->getBookLocation(token) : nullptr;
}

QString TableOfContentsItemViewModel::description(int level) const
{
    // An entry "A" with one child "B" gives "A:\n\tB:\n" at level 0.
    QString text = QString(level, QLatin1Char('\t')) + title + QStringLiteral(":\n");
    for (const auto &child : children())
        text += child->description(level + 1);
    return text;
}

} // namespace pagemoor
