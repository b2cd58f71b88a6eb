// A book's printed-page labels in book order, as answers about tokens.
#pragma once

#include "tessellor/books/PageLabel.h"
#include "tessellor/books/QNPageLabelToken.h"
#include "tessellor/books/TokenCollection.h"

#include <QList>

#include <memory>

namespace tessellor {

class QNPageLabelCollection : public TokenCollection<QNPageLabelToken, PageLabel>
{
public:
    explicit QNPageLabelCollection(QList<PageLabel> labels);

    QString getPageLabel(QNPageLabelToken token) const;
    QString getChapterTitle(QNPageLabelToken token) const;
    std::shared_ptr<QNBookLocation> getBookLocation(QNPageLabelToken token) const;
    // The first token whose label equals `label` (as typed by a person), or none.
    std::optional<QNPageLabelToken> tokenForLabel(const QString &label) const;
};

} // namespace tessellor
