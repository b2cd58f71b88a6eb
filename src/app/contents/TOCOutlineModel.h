#pragma once

#include "app/controls/buttons/TOCButton.h"

#include "tessellor/bookview/BookViewLocation.h"

#include <QAbstractItemModel>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace pagemoor {

// One line of the contents outline, fixed when the outline is built.
struct TOCViewModel
{
    QString title;
    std::optional<tessellor::BookViewLocation> location;
    std::vector<std::unique_ptr<TOCViewModel>> children;
    QString pageLabel;
    // 1 for the top level, 2 to 4 below, 5 for every entry deeper than 4.
    int level = 1;
    // Where the line stands: its parent line (none at the top level) and
    // its row among its siblings.
    TOCViewModel *parent = nullptr;
    int row = 0;
    // The row height last measured, and the width it was measured at.
    mutable int measuredHeight = 0;
    mutable int measuredWidth = -1;
    // The title and the page label on one line, as TOCButton::oneLine finds
    // them, once measured (none yet): a row of short texts is measured
    // again at a new width without laying its texts out.
    mutable std::optional<TOCButton::OneLine> titleLine;
    mutable std::optional<TOCButton::OneLine> labelLine;
    // Whether measuredHeight is an estimate (a long text not laid out), to
    // be measured exactly once the row shows.
    mutable bool estimated = false;
};

// The outline's lines as the outline view reads them: one column, each
// index standing for its TOCViewModel. The lines belong to the panel; the
// model only walks them. GUI thread only.
class TOCOutlineModel : public QAbstractItemModel
{
    Q_OBJECT
public:
    using Lines = std::vector<std::unique_ptr<TOCViewModel>>;

    explicit TOCOutlineModel(QObject *parent = nullptr);

    // Shows `lines` (kept by the caller for as long as they are shown).
    void setLines(const Lines *lines);
    static TOCViewModel *line(const QModelIndex &index);
    QModelIndex indexOf(const TOCViewModel *line) const;
    // The row of `line` is drawn again.
    void reload(const TOCViewModel *line);

    QModelIndex index(int row, int column, const QModelIndex &parent = {}) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    bool hasChildren(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

private:
    const Lines *childrenOf(const QModelIndex &parent) const;

    const Lines *m_lines = nullptr;
};

} // namespace pagemoor
