#pragma once

#include <QVariant>

namespace pagemoor {

class BasicTableView;
class BasicTableCellView;

// Makes the row views of a BasicTableView. The table does not own its data
// source; the data source owns nothing of the table but the cells it returns,
// which the table takes over.
class BasicTableViewDataSource
{
public:
    virtual ~BasicTableViewDataSource() = default;
    virtual BasicTableCellView *cellView(BasicTableView *tableView, int row, const QVariant &item) = 0;
};

} // namespace pagemoor
