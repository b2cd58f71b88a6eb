/*
 * Answers questions about printed-page labels by token and finds the token for a typed label.
 */
#include "tessellor/books/QNPageLabelCollection.h"

namespace tessellor {

QNPageLabelCollection::QNPageLabelCollection(QList<PageLabel> labels)
    : TokenCollection(std::move(labels))
{
}

QString QNPageLabelCollection::getPageLabel(QNPageLabelToken token) const
{
    return answer(token, &PageLabel::label);
}

QString QNPageLabelCollection::getChapterTitle(QNPageLabelToken token) const
{
    return answer(token, &PageLabel::chapterTitle);
}

std::shared_ptr<QNBookLocation> QNPageLabelCollection::getBookLocation(QNPageLabelToken token) const
{
    const PageLabel *l = item(token);
    return l ? std::make_shared<QNBookLocation>(l->location) : nullptr;
}

std::optional<QNPageLabelToken> QNPageLabelCollection::tokenForLabel(const QString &text) const
{
    // The typed text is trimmed and case is ignored, so " XII " finds "xii"; the stored label is
    // not trimmed. The index of the match is the token's id.
    const QString wanted = text.trimmed();
    for (qint32 id = 0; id < m_items.size(); ++id) {
        if (m_items[id].label.compare(wanted, Qt::CaseInsensitive) == 0)
            return QNPageLabelToken{id};
    }
    return std::nullopt;
}

} // namespace tessellor
