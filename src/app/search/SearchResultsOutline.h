// A result tab's outline: entries under group headings ("Chapter 3 (12)"),
// each entry a snippet with its match marked, as a person scans a list of
// hits. A click or Return on an entry chooses it; the entry chosen last is the
// current page until `clearCurrentPage()`. Painting asks nothing of the
// framework: a list of ten thousand hits is as quick to show as a short one.
#pragma once

#include "app/search/SearchHits.h"
#include "tessellor/books/QNBookLocation.h"

#include <QAbstractItemModel>
#include <QStyledItemDelegate>
#include <QTreeView>

#include <optional>

namespace pagemoor {

struct SearchResultEntry
{
    QString text;
    qsizetype matchStart = 0;
    qsizetype matchLength = 0;
    std::optional<tessellor::QNBookLocation> location;
    int resultIndex = 0;
};

struct SearchResultGroup
{
    QString title;   // empty: entries without a heading
    QList<SearchResultEntry> entries;

    // The groups of an outline's rows: one per heading with the hits under
    // it; hits before any heading go into a group without a title.
    static QList<SearchResultGroup> ofRows(const QList<SearchResultRow> &rows);
};

class SearchResultsModel : public QAbstractItemModel
{
    Q_OBJECT
public:
    enum Role { matchStartRole = Qt::UserRole + 1, matchLengthRole, isHeadingRole, isCurrentRole };

    using QAbstractItemModel::QAbstractItemModel;

    void setGroups(QList<SearchResultGroup> groups);
    const QList<SearchResultGroup> &groups() const { return m_groups; }
    // The entry of an index; null for a heading.
    const SearchResultEntry *entry(const QModelIndex &index) const;
    void setCurrent(std::optional<int> resultIndex);
    std::optional<int> current() const { return m_current; }
    // The first entry's index, or an invalid one.
    QModelIndex firstEntry() const;

    QModelIndex index(int row, int column, const QModelIndex &parent = {}) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override { Q_UNUSED(parent); return 1; }
    QVariant data(const QModelIndex &index, int role) const override;

private:
    bool headed() const { return !(m_groups.size() == 1 && m_groups.first().title.isEmpty()); }

    QList<SearchResultGroup> m_groups;
    std::optional<int> m_current;
};

class SearchResultDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    static constexpr int snippetLines = 3;
    QColor matchColor;

    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};

class SearchResultsOutline : public QTreeView
{
    Q_OBJECT
public:
    explicit SearchResultsOutline(QWidget *parent = nullptr);

    SearchResultsModel *resultsModel() const { return m_model; }
    void setGroups(QList<SearchResultGroup> groups);
    void clearCurrentPage() { m_model->setCurrent(std::nullopt); }

signals:
    void entryChosen(const pagemoor::SearchResultEntry &entry);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void choose(const QModelIndex &index);

    SearchResultsModel *m_model;
};

} // namespace pagemoor
