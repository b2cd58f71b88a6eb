#pragma once

#include "app/contents/TableOfContentsItemViewModel.h"

#include <QList>

#include <memory>

namespace pagemoor {

class FigureViewModel;

// One contents entry (a chapter) with its figures, in book order.
struct FiguresInTOCItem
{
    std::shared_ptr<TableOfContentsItemViewModel> tocItem;
    QList<std::shared_ptr<FigureViewModel>> figures;
};

} // namespace pagemoor
