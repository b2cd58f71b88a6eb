// A book's printed-page labels in book order, as answers about tokens.
#pragma once

#include "tessellor/books/PageLabel.h"
#include "tessellor/books/QNPageLabelToken.h"

#include <QList>

#include <memory>

namespace tessellor {

class QNPageLabelCollection
{
public:
    explicit QNPageLabelCollection(QList<PageLabel> labels);

    int count() const { return int(m_labels.size()); }
    QList<QNPageLabelToken> tokens() const;
    QString getPageLabel(QNPageLabelToken token) const;
    QString getChapterTitle(QNPageLabelToken token) const;
    std::shared_ptr<QNBookLocation> getBookLocation(QNPageLabelToken token) const;
    // The first token whose label equals `label` (as typed by a person), or none.
    std::optional<QNPageLabelToken> tokenForLabel(const QString &label) const;

private:
    const PageLabel *label(QNPageLabelToken token) const;
    QList<PageLabel> m_labels;
};

} // namespace tessellor
