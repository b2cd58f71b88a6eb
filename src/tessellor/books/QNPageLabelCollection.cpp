#include "tessellor/books/QNPageLabelCollection.h"

namespace tessellor {

QNPageLabelCollection::QNPageLabelCollection(QList<PageLabel> labels) : m_labels(std::move(labels)) {}

const PageLabel *QNPageLabelCollection::label(QNPageLabelToken token) const
{
    return token.id >= 0 && token.id < m_labels.size() ? &m_labels[token.id] : nullptr;
}

QList<QNPageLabelToken> QNPageLabelCollection::tokens() const
{
    QList<QNPageLabelToken> out;
    out.reserve(m_labels.size());
    for (qint32 id = 0; id < m_labels.size(); ++id)
        out.append(QNPageLabelToken{id});
    return out;
}

QString QNPageLabelCollection::getPageLabel(QNPageLabelToken token) const
{
    const PageLabel *l = label(token);
    return l ? l->label : QString();
}

QString QNPageLabelCollection::getChapterTitle(QNPageLabelToken token) const
{
    const PageLabel *l = label(token);
    return l ? l->chapterTitle : QString();
}

std::shared_ptr<QNBookLocation> QNPageLabelCollection::getBookLocation(QNPageLabelToken token) const
{
    const PageLabel *l = label(token);
    return l ? std::make_shared<QNBookLocation>(l->location) : nullptr;
}

std::optional<QNPageLabelToken> QNPageLabelCollection::tokenForLabel(const QString &text) const
{
    const QString wanted = text.trimmed();
    for (qint32 id = 0; id < m_labels.size(); ++id) {
        if (m_labels[id].label.compare(wanted, Qt::CaseInsensitive) == 0)
            return QNPageLabelToken{id};
    }
    return std::nullopt;
}

} // namespace tessellor
