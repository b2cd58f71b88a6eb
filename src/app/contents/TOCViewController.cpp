/*
 * Builds the rows of a book's contents outline, measures them, and keeps the entry at the reader's
 * place marked. `outlineOf` turns the contents tree into `Entry` objects, `loadOutline` takes them
 * over once and hands the model a pointer to them, and the outline view's rows are then filled by
 * `configureRow`, whose callbacks lead back to `activate`, `toggleEntry` and the keyboard methods.
 * Model, rows and mark refer to entries by raw pointer, so `m_topTOCData` must outlive those uses.
 * `maybeLocation` and `showsLastScreen` have to be written before `markCurrentPage`, which reads
 * both. Measured heights are cached in the entries themselves, per outline width.
 */
#include "app/contents/TOCViewController.h"

#include "app/config/analytics/AnalyticsClient.h"
#include "app/config/analytics/AnalyticsEvent.h"
#include "app/config/dependencies/Dependencies.h"
#include "app/config/logging/LogFunction.h"
#include "app/contents/TOCItemCellView.h"
#include "app/contents/TOCMenuCoordinator.h"
#include "app/contents/TableOfContentsItemViewModel.h"
#include "app/controls/buttons/DisclosureButton.h"
#include "app/controls/buttons/TOCButton.h"
#include "app/controls/text/NoGrowWrappingTextField.h"
#include "app/style/AccessibilitySettings.h"
#include "app/style/SystemFonts.h"
#include "app/views/lists/BasicOutlineView.h"

#include "tessellor/books/Book.h"
#include "tessellor/books/TableOfContentsItem.h"

#include <QApplication>
#include <QRawFont>
#include <QItemSelectionModel>
#include <QLabel>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTimer>

#include <functional>

namespace pagemoor {

namespace {

// A line is measured in whole 18-point lines of text.
constexpr qreal lineUnit = 18;

// Outlines of up to this many lines have every row laid out exactly.
constexpr qsizetype exactOutlineRows = 2000;

// Where an entry lies against the reader's place. A place that names a
// whole document of the reading order (a fixed-layout page, "/6/10" without
// a step into the document) holds every place inside that document.
tessellor::BookViewLocation::Comparison compareToPlace(const tessellor::BookViewLocation &entry,
                                                       const tessellor::BookViewLocation &place)
{
    using Comparison = tessellor::BookViewLocation::Comparison;
    // Containment matters just for an entry that compares as `after`; the other answers go back
    // unchanged.
    const Comparison comparison = entry.compare(place);
    if (comparison != Comparison::after)
        return comparison;
    // Bracketed assertions such as "[ch5]" in "/6/10[ch5]" are annotations on a step. They are cut
    // from both CFIs, so the prefix test below compares steps alone.
    static const QRegularExpression assertions(QStringLiteral("\\[[^\\]]*\\]"));
    QString at = place.getCFI();
    // A place with "!" already steps into a document, so it names no whole document and the plain
    // comparison stands.
    if (!at.startsWith(QLatin1String("epubcfi(")) || at.contains(QLatin1Char('!')))
        return comparison;
    at.remove(assertions);
    QString inside = entry.getCFI();
    inside.remove(assertions);
    // With the place "epubcfi(/6/10)" the prefix becomes "epubcfi(/6/10!". The entry
    // "epubcfi(/6/10!/4/2)" starts with it and counts as `same`; "epubcfi(/6/100!/4)" does not,
    // because the "!" closes the step.
    return inside.startsWith(at.chopped(1) + QLatin1Char('!')) ? Comparison::same : comparison;
}

} // namespace

// Defined here because the header merely declares TOCMenuCoordinator, and the `unique_ptr` to it
// needs the complete type wherever it may be destroyed.
TOCViewController::TOCViewController() = default;

// `m_topTOCData` is destroyed after this body has run. The QPointer is null when the view was
// never made or is already gone.
TOCViewController::~TOCViewController()
{
    // The rows' callbacks go before the lines they point at.
    if (m_outlineView)
        m_outlineView->setModel(nullptr);
}

// Level 5, which flattened entries carry, takes the default of 64. `measureRow` subtracts the same
// indent from the title's width, so a change here also changes where titles wrap.
int TOCViewController::indentOf(int level)
{
    switch (level) {
    case 1: return 0;
    case 2: return 16;
    case 3: return 32;
    case 4: return 46;
    default: return 64;
    }
}

// Recurses down to level 4 and leaves the new entry's `row` to the caller, which knows its
// position among its siblings. The raw `parent` pointers stay good while the vectors grow, since
// each entry has its own heap allocation and just the `unique_ptr`s move.
std::unique_ptr<TOCViewController::Entry> TOCViewController::makeEntry(const TableOfContentsItemViewModel &item,
                                                                       int level, Entry *parent)
{
    auto entry = std::make_unique<Entry>();
    entry->title = item.title;
    entry->location = item.place;
    entry->pageLabel = item.collection ? item.collection->getPageLabel(item.token) : QString();
    entry->level = level;
    entry->parent = parent;
    if (level < 4) {
        for (const auto &child : item.children()) {
            entry->children.push_back(makeEntry(*child, level + 1, entry.get()));
            entry->children.back()->row = int(entry->children.size()) - 1;
        }
    } else {
        // Below the fourth level every descendant is listed flat.
        flattenedEntries(item, entry->children, entry.get());
    }
    return entry;
}

// Walks the tree depth first, so descendants directly follow their ancestor. Children A (with a
// child A1) and B become rows 0, 1 and 2, all with level 5 and the same `parent`.
void TOCViewController::flattenedEntries(const TableOfContentsItemViewModel &item,
                                         std::vector<std::unique_ptr<Entry>> &into, Entry *parent)
{
    for (const auto &child : item.children()) {
        auto entry = std::make_unique<Entry>();
        entry->title = child->title;
        entry->location = child->place;
        entry->pageLabel = child->collection ? child->collection->getPageLabel(child->token) : QString();
        entry->level = 5;
        entry->parent = parent;
        // Read before the push, so the size is the index this entry is about to get.
        entry->row = int(into.size());
        into.push_back(std::move(entry));
        if (child->hasChildren())
            flattenedEntries(*child, into, parent);
    }
}

// The root itself gets no line; its children are the level 1 lines.
std::shared_ptr<TOCViewController::Outline> TOCViewController::outlineOf(const TableOfContentsItemViewModel &root,
                                                                         const QFont &titleFont,
                                                                         const QFont &labelFont)
{
    auto outline = std::make_shared<Outline>();
    using Kind = tessellor::TableOfContentsItem::Kind;
    for (const auto &child : root.children()) {
        // An entry without a collection counts as a chapter, so it is listed and never taken for
        // the header.
        const int kind = child->collection ? child->collection->getKind(child->token) : int(Kind::chapter);
        // At most one entry can go to the header, and it must come before any listed line. For a
        // cover, a title page and a chapter, the cover goes to the header, and the title page and
        // chapter become rows 0 and 1.
        if (outline->lines.empty() && !outline->titleLocation && kind != int(Kind::chapter) && kind != int(Kind::part)
            && !child->hasChildren()) {
            // A first childless entry that the book marks as no chapter or
            // part (its cover, its title page) is what the header stands
            // for: the header's cover and title go there. A chapter is
            // listed, as is an entry without a place.
            outline->titleLocation = child->place;
            if (outline->titleLocation)
                continue;
        }
        outline->lines.push_back(makeEntry(*child, 1, nullptr));
        outline->lines.back()->row = int(outline->lines.size()) - 1;
    }
    // The texts' widths on one line, in fonts of this thread's own: the
    // rows' heights then need no layout of a short text, at any width.
    const QRawFont titleRaw = QRawFont::fromFont(titleFont);
    const QRawFont labelRaw = QRawFont::fromFont(labelFont);
    // A `std::function` because the lambda calls itself for the children. Entries below closed
    // chapters are measured too, so opening one later finds its widths ready.
    const std::function<void(const std::vector<std::unique_ptr<Entry>> &)> measure
        = [&](const std::vector<std::unique_ptr<Entry>> &lines) {
              for (const auto &line : lines) {
                  line->titleLine = TOCButton::oneLine(line->title, titleFont, titleRaw);
                  line->labelLine = TOCButton::oneLine(line->pageLabel, labelFont, labelRaw);
                  measure(line->children);
              }
          };
    measure(outline->lines);
    return outline;
}

// `outlineOf` must be given this same font: `measureRow` relies on the stored one-line widths as
// widths of text in `m_titleAttributes`.
QFont TOCViewController::titleFont() const
{
    return m_titleAttributes.font.value_or(SystemFonts::system16());
}

QFont TOCViewController::labelFont() const
{
    return m_pageLabelAttributes.font.value_or(SystemFonts::system16());
}

// A null root does not use up the single load, so a later call can still fill the outline. The
// tree is built and measured on the calling thread; `outlineOf` followed by `loadOutline` lets
// that work happen elsewhere.
void TOCViewController::loadContents(const std::shared_ptr<TableOfContentsItemViewModel> &root)
{
    view();
    if (m_loaded || !root)
        return;
    loadOutline(outlineOf(*root, titleFont(), labelFont()));
}

void TOCViewController::loadOutline(std::shared_ptr<Outline> outline)
{
    // Comes before anything else because the model, label and outline view are used below without
    // a null check.
    view();
    if (m_loaded || !outline)
        return;
    m_loaded = true;
    // The model and the mark let go of the old entries before the assignment to `m_topTOCData`
    // destroys them.
    m_model->setLines(nullptr);
    m_markedCurrentPage = nullptr;
    // Moved, not copied: other holders of the shared outline find its `lines` empty afterwards.
    m_topTOCData = std::move(outline->lines);
    m_titleLocation = outline->titleLocation;
    // A long outline lays out only the long texts of the rows it shows.
    qsizetype count = 0;
    const std::function<void(const std::vector<std::unique_ptr<Entry>> &)> counted
        = [&](const std::vector<std::unique_ptr<Entry>> &lines) {
              count += qsizetype(lines.size());
              for (const auto &line : lines)
                  counted(line->children);
          };
    counted(m_topTOCData);
    // Entries at every depth count, open or not: 2000 are still exact, 2001 are estimated. Set
    // before the model gets its lines, because `rowHeight` reads it.
    m_estimateLongRows = count > exactOutlineRows;
    // The model keeps its null lines and the label takes the outline's place. `m_loaded` stays
    // true, so a later load changes nothing.
    if (m_topTOCData.empty()) {
        showOutline(false);
        return;
    }
    m_model->setLines(&m_topTOCData);
    showOutline(true);
    m_outlineView->selectionModel()->clearSelection();
    updateExpandCollapseButtons();
}

void TOCViewController::showOutline(bool shown)
{
    m_noTOCLabel->setVisible(!shown);
    m_outlineView->setVisible(shown);
    updateExpandCollapseButtons();
}

// The cached height is good for one width. After a resize each row is measured again when its
// height is next asked for.
int TOCViewController::rowHeight(const Entry &entry) const
{
    const int width = m_outlineView ? m_outlineView->viewport()->width() : 0;
    if (entry.measuredWidth == width)
        return entry.measuredHeight;
    return measureRow(entry, width, !m_estimateLongRows);
}

// Writes the height, its width and whether it was estimated into the entry, although both are
// const here. The title or the page label, whichever takes more lines, decides the height.
int TOCViewController::measureRow(const Entry &entry, int width, bool exact) const
{
    const qreal indent = indentOf(entry.level);
    // Measured as the row's title button measures them: most titles of
    // most books fit one line and are not laid out, and their width on one
    // line is found once for every width. In a long outline, a longer text
    // of a row not shown is counted in lines of its width on one line, and
    // laid out once the row shows.
    bool estimated = false;
    const auto lines = [&](const QString &text, std::optional<TOCButton::OneLine> &line,
                           const TextAttributes &attributes, qreal at, qreal lineHeight, qreal emptyHeight) {
        if (text.isEmpty())
            return std::trunc(emptyHeight / lineUnit);
        // Fills in the one-line width for an entry that did not get it from `outlineOf`.
        if (!line)
            line = TOCButton::oneLine(text, attributes);
        // Without `ownFont` the stored width does not settle the question, and the text goes on to
        // be laid out or estimated.
        if (line->ownFont && line->width <= at)
            return std::trunc(lineHeight / lineUnit);
        if (exact)
            return std::trunc(TOCButton::measureText(text, attributes, at) / lineUnit);
        estimated = true;
        // A text 700 wide in a column of 300 counts as ceil(2.33) = 3 lines, and each line break
        // adds one more. The lower bound of `lineUnit` keeps a very narrow panel from dividing by
        // zero or a negative width.
        const qreal count = std::ceil(line->width / std::max(at, lineUnit)) + text.count(QLatin1Char('\n'));
        return std::trunc(std::max<qreal>(1, count) * lineHeight / lineUnit);
    };
    // At level 2 in an outline 400 wide, the title has 400 - 53 - (16 + 60) = 271 to wrap in.
    const qreal titleLines = lines(entry.title, entry.titleLine, m_titleAttributes, width - 53 - (indent + 60),
                                   m_titleLineHeight, m_titleEmptyHeight);
    const qreal labelLines
        = lines(entry.pageLabel, entry.labelLine, m_pageLabelAttributes, 55, m_labelLineHeight, m_labelEmptyHeight);
    // Never lower than one line of a chapter row with its chevron.
    const int height = std::max(40, int((std::max(titleLines, labelLines) - 1) * 16 + 40));
    entry.estimated = estimated;
    entry.measuredWidth = width;
    entry.measuredHeight = height;
    return height;
}

// Does nothing for a height that is already exact, or that belongs to another width and will be
// measured anew anyway.
void TOCViewController::measureShownRow(const Entry &entry)
{
    const int width = m_outlineView->viewport()->width();
    if (!entry.estimated || entry.measuredWidth != width)
        return;
    const int estimate = entry.measuredHeight;
    // `measureRow` stands first in the condition on purpose: the exact height is stored even when
    // a relayout is already queued, so that relayout picks it up.
    if (measureRow(entry, width, true) == estimate || m_relayoutQueued)
        return;
    // The outline places its rows again, by the heights it has.
    m_relayoutQueued = true;
    QPointer<TOCViewController> self(this);
    // Rows corrected before the timer fires share this one layout.
    QTimer::singleShot(0, this, [self] {
        if (!self)
            return;
        self->m_relayoutQueued = false;
        self->m_outlineView->doItemsLayout();
    });
}

bool TOCViewController::isCurrentEntry(const Entry *entry) const
{
    // Nothing is current while nothing is marked; an entry without a place
    // is never the current one.
    if (!entry || !m_markedCurrentPage || !entry->location || !m_markedCurrentPage->location)
        return false;
    // Places are compared as well as pointers, so a part and its first chapter that begin at the
    // same place are both drawn as current.
    return entry == m_markedCurrentPage || *entry->location == *m_markedCurrentPage->location;
}

void TOCViewController::configureRow(BasicTableCellView *cell, const QModelIndex &index)
{
    auto *row = qobject_cast<TOCItemCellView *>(cell);
    const Entry *entry = TOCOutlineModel::line(index);
    if (!row || !entry)
        return;
    row->setDark(m_dark);
    // Has to run before `rowHeight` below, so that the cell is given the exact height and not the
    // estimate.
    measureShownRow(*entry);
    const bool current = isCurrentEntry(entry);
    // Stays empty for an entry without children, which is neither open nor closed.
    std::optional<bool> expanded;
    if (!entry->children.empty())
        expanded = m_outlineView->isExpanded(index);
    // Guards the callbacks against a controller that is gone. The captured `entry` has no such
    // guard and relies on `m_topTOCData` staying as it is.
    QPointer<TOCViewController> self(this);
    row->configure(entry->title, current ? m_titleAttributesBold : m_titleAttributes, entry->pageLabel,
                   current ? m_pageLabelAttributesBold : m_pageLabelAttributes, indentOf(entry->level),
                   rowHeight(*entry), current, expanded,
                   [self, entry] {
                       if (self)
                           self->activate(entry);
                   },
                   [self, entry](DisclosureButton *button) {
                       if (self)
                           self->toggleEntry(entry, button);
                   },
                   [self] {
                       if (self)
                           self->tabOutOfRow();
                   },
                   [self] {
                       if (self)
                           self->backtabOutOfRow();
                   },
                   [self] {
                       if (self)
                           self->selectNextRow();
                   },
                   [self] {
                       if (self)
                           self->selectPreviousRow();
                   });
}

// An entry without a place does nothing. The mark does not move here; it follows when
// `markCurrentPage` is next called with the new place.
void TOCViewController::activate(const Entry *entry)
{
    if (entry && entry->location && m_goToPageMethod) {
        PM_LOG(QStringLiteral("contents: chose %1").arg(rowPath(entry)));
        m_goToPageMethod(*entry->location);
    }
}

void TOCViewController::toggleEntry(const Entry *entry, DisclosureButton *button)
{
    if (!button || !entry)
        return;
    const QModelIndex index = m_model->indexOf(entry);
    // Read before the toggle, since the log entries and the chevron's angle all depend on the
    // state being left.
    const bool wasExpanded = m_outlineView->isExpanded(index);
    dependency<AnalyticsClient>().log(wasExpanded ? AnalyticsEvent::toc_collapse : AnalyticsEvent::toc_expand,
                                      { { QStringLiteral("fqid"), m_book ? m_book->id() : QStringLiteral("nil") } });
    PM_LOG(QStringLiteral("contents: %1 %2").arg(wasExpanded ? QStringLiteral("collapse") : QStringLiteral("expand"),
                                                 rowPath(entry)));
    // The chevron turns itself, to the state it took already; the outline
    // only opens or closes the chapter.
    const float angle = wasExpanded ? 0 : 180;
    if (AccessibilitySettings::instance().shouldReduceMotion())
        button->setAngle(angle);
    else
        button->animateAngle(angle, 500);
    QPointer<TOCViewController> self(this);
    QPointer<BasicOutlineView> outline(m_outlineView);
    // The pointers and index are parameters, not captures: a coroutine keeps its parameters in its
    // own frame, while captures would die with the temporary lambda at the first suspension.
    [](QPointer<TOCViewController> self, QPointer<BasicOutlineView> outline, QModelIndex index) -> QCoro::Task<> {
        co_await outline->toggleItem(index, nullptr);
        // The controller may be gone once the toggle finishes. Marking again moves the mark up to
        // a chapter that just closed over the current entry, or down into one that just opened.
        if (self)
            self->markCurrentPage(false);
    }(self, outline, index);
}

// Finds the last entry that begins at or before the place, then looks for a closer one among its
// children. For entries at 10, 20 and 30 and a place at 25, the answer is the one at 20. Entries
// must be in reading order, since the first one `after` the place ends the search.
TOCViewController::Entry *TOCViewController::findCurrentEntry(const Location &location,
                                                              const std::vector<std::unique_ptr<Entry>> &entries,
                                                              bool expand)
{
    Entry *candidate = nullptr;
    for (const auto &entry : entries) {
        // An entry without a place is passed over together with its children.
        if (!entry->location)
            continue;
        // No comparison is made here: each entry with a place replaces the one before, so the last
        // one wins at every level searched.
        if (showsLastScreen) {
            candidate = entry.get();
            continue;
        }
        const auto comparison = compareToPlace(*entry->location, location);
        // An exact hit returns at once, without opening or searching the entry's own children.
        if (comparison == Location::Comparison::same)
            return entry.get();
        if (comparison == Location::Comparison::after)
            break;
        if (comparison == Location::Comparison::before)
            candidate = entry.get();
    }
    if (!candidate)
        return nullptr;
    if (!candidate->children.empty()) {
        const QModelIndex index = m_model->indexOf(candidate);
        if (expand && !m_outlineView->isExpanded(index))
            m_outlineView->expandItem(index, nullptr);
        // Children of a closed chapter are not searched, so the chapter itself carries the mark.
        // It also does when the place lies before its first child.
        if (m_outlineView->isExpanded(index)) {
            if (Entry *child = findCurrentEntry(location, candidate->children, expand))
                return child;
        }
    }
    return candidate;
}

void TOCViewController::markCurrentPage(bool expand)
{
    if (!isViewLoaded())
        return;
    if (!maybeLocation) {
        // The mark is cleared before the reload, because the row decides whether it is bold
        // through `isCurrentEntry`, which reads the mark.
        if (const Entry *old = std::exchange(m_markedCurrentPage, nullptr)) {
            m_model->reload(old);
            PM_LOG(QStringLiteral("contents: current entry none"));
        }
        return;
    }
    const Entry *found = findCurrentEntry(*maybeLocation, m_topTOCData, expand);
    // Compared by place, not by entry. Two empty places are equal as well, so nothing happens when
    // there was no mark and none is found.
    const std::optional<Location> foundAt = found ? found->location : std::nullopt;
    const std::optional<Location> markedAt = m_markedCurrentPage ? m_markedCurrentPage->location : std::nullopt;
    if (foundAt == markedAt) {
        // The mark stays where it is. Its own row shows it already: made
        // again at every page turn, it would only draw the same row again
        // in the frame that brings the page.
        if (found && found != m_markedCurrentPage)
            m_model->reload(found);
        return;
    }
    if (const Entry *old = std::exchange(m_markedCurrentPage, nullptr))
        m_model->reload(old);
    // Set before `found` is reloaded, so that the row finds itself current.
    m_markedCurrentPage = found;
    PM_LOG(QStringLiteral("contents: current entry %1").arg(rowPath(found)));
    if (!found) {
        m_outlineView->viewport()->update();
        return;
    }
    m_model->reload(found);
    const QModelIndex index = m_model->indexOf(found);
    const int row = m_outlineView->rowForItem(index);
    if (row >= 0 && row < m_outlineView->numberOfRows())
        m_outlineView->scrollTo(index);
}

// Climbs the parents and puts each number in front: the third child of the second chapter gives
// "2.3".
QString TOCViewController::rowPath(const Entry *entry)
{
    if (!entry)
        return QStringLiteral("none");
    QStringList rows;
    for (const Entry *at = entry; at; at = at->parent)
        rows.prepend(QString::number(at->row + 1));
    return rows.join(QLatin1Char('.'));
}

// --- keyboard ------------------------------------------------------------------

int TOCViewController::selectedOrFocusedRow() const
{
    // The selection wins over the keyboard focus. Callers treat a negative row as none.
    const int selected = m_outlineView->selectedRow();
    if (selected >= 0)
        return selected;
    return m_outlineView->rowForView(QApplication::focusWidget());
}

// Tab visits the row's remaining controls first. After the last one it leaves the whole outline
// instead of entering the next row.
void TOCViewController::tabOutOfRow()
{
    const int row = selectedOrFocusedRow();
    if (row >= 0 && row < m_outlineView->numberOfRows()) {
        if (BasicTableCellView *cell = m_outlineView->viewAtRow(row, true)) {
            if (cell->focusNextItemResponder(true))
                return;
            cell->setCurrentResponder(std::nullopt);
        }
    }
    focusBesideOutline(true);
}

void TOCViewController::backtabOutOfRow()
{
    const int row = selectedOrFocusedRow();
    if (row >= 0 && row < m_outlineView->numberOfRows()) {
        if (BasicTableCellView *cell = m_outlineView->viewAtRow(row, true)) {
            if (cell->focusPreviousItemResponder())
                return;
            cell->setCurrentResponder(std::nullopt);
        }
    }
    focusBesideOutline(false);
}

// The keyboard leaves the outline for the control after (or before) it in
// the window's Tab order.
void TOCViewController::focusBesideOutline(bool forward)
{
    QWidget *outline = m_outlineView;
    QWidget *at = outline;
    // Qt's focus chain is a ring, so coming back to the outline means no other widget can take the
    // keyboard. The count bounds the walk in any case.
    for (int i = 0; i < 2000; ++i) {
        at = forward ? at->nextInFocusChain() : at->previousInFocusChain();
        if (!at || at == outline)
            return;
        // The rows' own controls are in the chain too and would keep the keyboard inside the
        // outline.
        if (outline->isAncestorOf(at))
            continue;
        if ((at->focusPolicy() & Qt::TabFocus) && at->isVisible() && at->isEnabled()) {
            at->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return;
        }
    }
}

void TOCViewController::selectNextRow()
{
    const int row = selectedOrFocusedRow();
    const int count = m_outlineView->numberOfRows();
    // With no row to start from, the last one is chosen. Of 5 rows, row 4 gives target 5, which is
    // rejected, so the selection stays; an empty outline gives -1 and is rejected too.
    const int target = row < 0 ? count - 1 : row + 1;
    if (target >= 0 && target < count)
        m_outlineView->selectRow(target);
}

void TOCViewController::selectPreviousRow()
{
    const int row = selectedOrFocusedRow();
    // Row 1, row 0 and no row at all lead to the first row; row 3 leads to 2.
    m_outlineView->selectRow(row <= 1 ? 0 : row - 1);
}

void TOCViewController::rowFocused(TOCItemCellView *cell, const QString &control)
{
    const int row = m_outlineView->rowForView(cell);
    const QModelIndex index = m_outlineView->itemAtRow(row);
    if (!index.isValid())
        return;
    // The row whose control has the keyboard is the selected one.
    if (m_outlineView->selectedRow() != row)
        m_outlineView->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect
                                                                    | QItemSelectionModel::Rows);
    const Entry *entry = TOCOutlineModel::line(index);
    PM_LOG(QStringLiteral("contents focus: %1 %2 %3").arg(rowPath(entry), control, entry ? entry->title : QString()));
}

void TOCViewController::focusOutline()
{
    if (!isViewLoaded() || m_topTOCData.empty())
        return;
    if (!m_outlineView->isVisible()) {
        // The panel is still opening.
        m_focusWhenShown = true;
        return;
    }
    // A marked entry without a row in the outline falls back to the first row, as does having no
    // mark.
    int row = m_markedCurrentPage ? m_outlineView->rowForItem(m_model->indexOf(m_markedCurrentPage)) : -1;
    if (row < 0)
        row = 0;
    m_outlineView->selectRow(row);
}

bool TOCViewController::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_outlineView && event->type() == QEvent::Show && m_focusWhenShown) {
        m_focusWhenShown = false;
        // A filter sees the event before the widget does, so the focus waits until the Show event
        // has been fully delivered. `focusOutline` then checks visibility again.
        QTimer::singleShot(0, this, &TOCViewController::focusOutline);
    }
    // The size of the title's font depends on how many lines it takes, and so on its width.
    if (watched == m_bookTitle && event->type() == QEvent::Resize)
        layoutBookTitle();
    return ViewController::eventFilter(watched, event);
}

void TOCViewController::showPanel(bool shown)
{
    if (!isViewLoaded())
        return;
    m_headerView->setVisible(shown);
    // Closing drops a focus request still waiting, so a later opening does not take the keyboard
    // unasked.
    if (!shown)
        m_focusWhenShown = false;
    m_outlineView->setVisible(shown && m_loaded && !m_noTOCLabel->isVisible() && !m_topTOCData.empty());
}

} // namespace pagemoor
