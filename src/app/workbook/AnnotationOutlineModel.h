#pragma once

#include "app/workbook/HighlightListSection.h"

#include <QAbstractListModel>
#include <QHash>

#include <functional>
#include <optional>

namespace pagemoor {

// The Highlights & Notes outline as the list view shows it: each section's
// row, followed by its highlights' rows while it is expanded. It keeps the
// expansion of each section by the section's id across reloads. GUI thread only.
class AnnotationOutlineModel : public QAbstractListModel
{
    Q_OBJECT
public:
    enum Role {
        IsSectionRole = Qt::UserRole + 1,
        ExpandedRole,
        SectionIdRole,
        HighlightIdRole,
        CurrentPageRole,
        PageLabelRole,
    };

    using QAbstractListModel::QAbstractListModel;

    // Replaces the sections; a section keeps its recorded expansion, a new
    // one opens.
    void setSections(QList<HighlightListSection> sections);
    const QList<HighlightListSection> &sections() const { return m_sections; }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;

    // The section and, for a highlight row, the highlight of a row.
    const HighlightListSection *sectionAt(int row) const;
    AnnotationEntry entryAt(int row) const;
    int rowOfSection(qint32 sectionId) const;
    int rowOfHighlight(qint32 highlightId) const;

    bool isExpanded(qint32 sectionId) const { return m_expanded.value(sectionId, true); }
    void setExpanded(qint32 sectionId, bool expanded);
    void setAllExpanded(bool expanded);
    // How many sections are open, of how many.
    std::pair<int, int> expandedCount() const;

    // The highlight the reader was last moved to: rows at its place show
    // the current-page mark.
    void setCurrentPage(std::optional<tessellor::QNBookLocation> location);
    bool isCurrentPage(const AnnotationEntry &entry) const;

    // A highlight's date as its row shows it.
    static QString dateText(const QDateTime &date);
    // What a screen reader says of a highlight's row.
    QString spokenText(const AnnotationEntry &entry, const QString &pageLabel) const;

    // Gives the page label of a place; asked once per highlight shown.
    std::function<QString(const tessellor::QNBookLocation &)> pageLabelOf;

private:
    struct Row
    {
        int section = 0;
        int item = -1; // -1: the section's own row
    };
    void rebuildRows();

    QList<HighlightListSection> m_sections;
    QList<Row> m_rows;
    QHash<qint32, bool> m_expanded;
    std::optional<tessellor::QNBookLocation> m_currentPage;
    mutable QHash<qint32, QString> m_pageLabels;
};

} // namespace pagemoor
