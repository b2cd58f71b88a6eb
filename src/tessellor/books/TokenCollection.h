// Items answered about by tokens whose id is the item's index.
#pragma once

#include <QList>

#include <functional>
#include <type_traits>
#include <utility>

namespace tessellor {

template<class Token, class Item>
class TokenCollection
{
public:
    explicit TokenCollection(QList<Item> items = {}) : m_items(std::move(items)) {}

    int count() const { return int(m_items.size()); }
    // Every item's token, in order.
    QList<Token> tokens() const
    {
        QList<Token> out;
        out.reserve(m_items.size());
        for (qint32 id = 0; id < m_items.size(); ++id)
            out.append(Token{id});
        return out;
    }

protected:
    // The item `token` names, or null for an unknown token.
    const Item *item(Token token) const
    {
        return token.id >= 0 && token.id < m_items.size() ? &m_items[token.id] : nullptr;
    }

    // What `read` gives for the item `token` names, or the neutral value for
    // an unknown token.
    template<class Read> auto answer(Token token, Read read) const
    {
        using R = std::decay_t<std::invoke_result_t<Read, const Item &>>;
        const Item *found = item(token);
        return found ? R(std::invoke(read, *found)) : R {};
    }

    QList<Item> m_items;
};

} // namespace tessellor
