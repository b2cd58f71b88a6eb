/*
 * Flattens sections and their highlights into one list of rows, so that a plain list view can show
 * a two-level outline. m_rows is derived from m_sections and m_expanded and holds indexes into the
 * sections, so a change to either is followed by rebuildRows() within a model reset or a row
 * insertion or removal. Lookups by row go through sectionAt() and entryAt(), and data() builds its
 * answers on them.
 */
#include "app/workbook/AnnotationOutlineModel.h"

#include "app/controls/text/PlainToolTip.h"

#include <QLocale>

#include <unicode/datefmt.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <memory>

namespace pagemoor {

void AnnotationOutlineModel::setSections(QList<HighlightListSection> sections)
{
    beginResetModel();
    m_sections = std::move(sections);
    // Only ids in the new list are carried over, so a section absent from one reload is open again
    // when it returns. This must come before rebuildRows(), which reads the expansion.
    QHash<qint32, bool> kept;
    for (const auto &section : std::as_const(m_sections))
        kept.insert(section.id, m_expanded.value(section.id, true));
    m_expanded = kept;
    // Labels are cached by highlight id and would otherwise outlast the sections they were asked
    // for.
    m_pageLabels.clear();
    rebuildRows();
    endResetModel();
}

// Two sections with 2 and 3 highlights, the second collapsed, give {0,-1}, {0,0}, {0,1}, {1,-1}.
// Callers announce the change to the view, as this sends no signals.
void AnnotationOutlineModel::rebuildRows()
{
    m_rows.clear();
    for (int s = 0; s < m_sections.size(); ++s) {
        m_rows.append({ s, -1 });
        if (isExpanded(m_sections[s].id)) {
            for (int i = 0; i < m_sections[s].items.size(); ++i)
                m_rows.append({ s, i });
        }
    }
}

int AnnotationOutlineModel::rowCount(const QModelIndex &parent) const
{
    // A list has no children below its rows, so a valid parent gives 0.
    return parent.isValid() ? 0 : int(m_rows.size());
}

const HighlightListSection *AnnotationOutlineModel::sectionAt(int row) const
{
    return row >= 0 && row < m_rows.size() ? &m_sections[m_rows[row].section] : nullptr;
}

// Null means either a section's own row or a row out of range; sectionAt() tells the two apart,
// being null only for the latter.
AnnotationEntry AnnotationOutlineModel::entryAt(int row) const
{
    if (row < 0 || row >= m_rows.size() || m_rows[row].item < 0)
        return nullptr;
    return m_sections[m_rows[row].section].items[m_rows[row].item];
}

int AnnotationOutlineModel::rowOfSection(qint32 sectionId) const
{
    for (int r = 0; r < m_rows.size(); ++r) {
        if (m_rows[r].item < 0 && m_sections[m_rows[r].section].id == sectionId)
            return r;
    }
    // Section rows are listed even when collapsed, so -1 means that the id is unknown.
    return -1;
}

// Searches the listed rows only: a highlight in a collapsed section gives -1 until that section is
// expanded.
int AnnotationOutlineModel::rowOfHighlight(qint32 highlightId) const
{
    for (int r = 0; r < m_rows.size(); ++r) {
        const AnnotationEntry entry = entryAt(r);
        if (entry && entry->token.id == highlightId)
            return r;
    }
    return -1;
}

QVariant AnnotationOutlineModel::data(const QModelIndex &index, int role) const
{
    const HighlightListSection *section = sectionAt(index.row());
    if (!section)
        return {};
    const AnnotationEntry entry = entryAt(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return entry ? entry->range().text : section->header;
    case Qt::ToolTipRole:
        // The chapter's title, the highlighter's name, the highlighted
        // words and the note as they stand, markup-like or not.
        return plainToolTip(data(index, Qt::AccessibleTextRole).toString());
    case Qt::AccessibleTextRole:
        // A chapter says whether it is open and what a click does; one
        // without highlights has nothing to open.
        if (entry)
            return spokenText(entry, data(index, PageLabelRole).toString());
        // Asking through the role rather than pageLabelOf directly shares the label cache.
        if (section->items.isEmpty())
            return section->header;
        return isExpanded(section->id) ? tr("%1, Expanded, click to collapse").arg(section->header)
                                       : tr("%1, Collapsed, click to expand").arg(section->header);
    case IsSectionRole:
        return !entry;
    case ExpandedRole:
        return isExpanded(section->id);
    case SectionIdRole:
        return section->id;
    case HighlightIdRole:
        return entry ? QVariant(entry->token.id) : QVariant();
    case CurrentPageRole:
        return isCurrentPage(entry);
    case PageLabelRole: {
        if (!entry || !pageLabelOf)
            return QString();
        // An empty label is cached too, so it is not asked for again before the next
        // setSections().
        auto it = m_pageLabels.constFind(entry->token.id);
        if (it == m_pageLabels.constEnd())
            it = m_pageLabels.insert(entry->token.id, pageLabelOf(entry->range().startLocation));
        return *it;
    }
    default:
        return {};
    }
}

QString AnnotationOutlineModel::dateText(const QDateTime &date)
{
    // The locale's medium date without the time ("Dec 18, 2026"), by one
    // formatter per thread for as long as the locale stays.
    struct Formatter
    {
        QString locale;
        std::unique_ptr<icu::DateFormat> format;
    };
    static thread_local Formatter formatter;
    const QString locale = QLocale().name();
    // Creating a formatter is the costly step, so it is repeated only when the default locale's
    // name changes, or when the last attempt gave none.
    if (!formatter.format || formatter.locale != locale) {
        formatter.locale = locale;
        formatter.format.reset(
            icu::DateFormat::createDateInstance(icu::DateFormat::kMedium, icu::Locale(locale.toLatin1().constData())));
    }
    if (!formatter.format)
        return QLocale().toString(date.toLocalTime().date(), QLocale::ShortFormat);
    icu::UnicodeString text;
    // UDate counts milliseconds since the epoch, as toMSecsSinceEpoch() does, so no conversion is
    // needed.
    formatter.format->format(static_cast<UDate>(date.toMSecsSinceEpoch()), text);
    // Both strings are UTF-16. The length is passed because the ICU buffer need not end in a null,
    // and QString copies the text before the local one goes.
    return QString(reinterpret_cast<const QChar *>(text.getBuffer()), text.length());
}

QString AnnotationOutlineModel::spokenText(const AnnotationEntry &entry, const QString &pageLabel) const
{
    // Each text is filled in one pass: the book's text and the note are
    // never read for further places to fill.
    const QString &name = entry->highlighterLabel;
    const QString date = dateText(entry->modified());
    const QString &text = entry->range().text;
    const bool note = tessellor::QNHighlightSnapshot::hasNote(entry->note());
    QString spoken;
    if (note && !pageLabel.isEmpty())
        spoken = tr("%1 Highlight, page %2, created on: %3, highlighted text: %4, note text: %5")
                     .arg(name, pageLabel, date, text, entry->note());
    else if (note)
        spoken = tr("%1 Highlight, created on: %2, highlighted text: %3, note text: %4").arg(name, date, text, entry->note());
    else if (!pageLabel.isEmpty())
        spoken = tr("%1 Highlight, page %2, created on: %3, highlighted text: %4").arg(name, pageLabel, date, text);
    else
        spoken = tr("%1 Highlight, created on: %2, highlighted text: %3").arg(name, date, text);
    // The page mark is added after the filling, around the finished sentence.
    return isCurrentPage(entry) ? QStringLiteral("%1 - %2").arg(spoken, tr("Current Page")) : spoken;
}

void AnnotationOutlineModel::setExpanded(qint32 sectionId, bool expanded)
{
    const int row = rowOfSection(sectionId);
    if (row < 0 || isExpanded(sectionId) == expanded)
        return;
    const HighlightListSection &section = *sectionAt(row);
    const int count = int(section.items.size());
    // Without highlights no rows come or go, and the range row + 1 to row + 0 would be invalid for
    // beginInsertRows(), so only the section's row is refreshed.
    if (count == 0) {
        m_expanded[sectionId] = expanded;
        emit dataChanged(index(row), index(row));
        return;
    }
    // The range is announced before m_rows changes, as Qt requires. Expanding a section at row 3
    // with 2 highlights inserts rows 4 to 5; collapsing it removes the same two.
    if (expanded)
        beginInsertRows({}, row + 1, row + count);
    else
        beginRemoveRows({}, row + 1, row + count);
    m_expanded[sectionId] = expanded;
    rebuildRows();
    if (expanded)
        endInsertRows();
    else
        endRemoveRows();
    // The section's own row stays in place, but its expanded state and spoken text have changed.
    emit dataChanged(index(row), index(row));
}

void AnnotationOutlineModel::setAllExpanded(bool expanded)
{
    // Many sections may change at once, so one reset replaces a row signal for each; views drop
    // their selection and current row with it.
    beginResetModel();
    for (auto it = m_expanded.begin(); it != m_expanded.end(); ++it)
        it.value() = expanded;
    rebuildRows();
    endResetModel();
}

// Counts recorded section ids, including sections without highlights.
std::pair<int, int> AnnotationOutlineModel::expandedCount() const
{
    int open = 0;
    for (const bool e : m_expanded)
        open += e ? 1 : 0;
    return { open, int(m_expanded.size()) };
}

void AnnotationOutlineModel::setCurrentPage(std::optional<tessellor::QNBookLocation> location)
{
    m_currentPage = std::move(location);
    // The mark may leave one row and appear on another, so the whole list is refreshed for this
    // role. An empty list has no last row to name.
    if (!m_rows.isEmpty())
        emit dataChanged(index(0), index(int(m_rows.size()) - 1), { CurrentPageRole });
}

// Compares places, not ids, so several highlights starting at the same location are all marked.
// Null entries, as section rows give, are never current.
bool AnnotationOutlineModel::isCurrentPage(const AnnotationEntry &entry) const
{
    return entry && m_currentPage && m_currentPage->isEqual(entry->range().startLocation);
}

} // namespace pagemoor
