#pragma once

#include "tessellor/books/QNTableOfContentsToken.h"

#include <QList>
#include <QString>

#include <memory>

namespace pagemoor {

class FigureViewModel;

// A contents entry as the figure lists name it: its title and token.
struct TableOfContentsItemViewModel
{
    QString title;
    tessellor::QNTableOfContentsToken token;
    qint32 tokenID = 0;
};

// One contents entry (a chapter) with its figures, in book order.
struct FiguresInTOCItem
{
    TableOfContentsItemViewModel tocItem;
    QList<std::shared_ptr<FigureViewModel>> figures;
};

} // namespace pagemoor
