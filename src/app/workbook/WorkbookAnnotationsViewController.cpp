#include "app/workbook/WorkbookAnnotationsViewController.h"

#include "app/config/logging/LogFunction.h"
#include "app/highlights/HighlightItem.h"
#include "app/highlights/HighlighterListViewModel.h"
#include "app/highlights/HighlightersCoordinator.h"
#include "app/style/PaletteColors.h"
#include "app/workbook/AnnotationOutlineModel.h"
#include "app/workbook/AnnotationRowDelegate.h"
#include "app/workbook/FiltersViewController.h"
#include "app/workbook/WorkbookAnnotationsViewModel_V2.h"
#include "app/workbook/WorkbookEmptyStates.h"

#include "tessellor/annotations/QNHighlightCollection.h"
#include "tessellor/core/TessellorError.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>

namespace pagemoor {

namespace {

// Return, Space and the menu key on the list's rows.
class OutlineKeys : public QObject
{
public:
    std::function<bool(QKeyEvent *)> handle;
    using QObject::QObject;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        return event->type() == QEvent::KeyPress && handle && handle(static_cast<QKeyEvent *>(event));
    }
};

void setBackground(QWidget *widget, const QString &asset)
{
    widget->setAutoFillBackground(true);
    QPalette pal = widget->palette();
    pal.setColor(QPalette::Window, PaletteColors::assetColor(asset));
    pal.setColor(QPalette::Base, PaletteColors::assetColor(asset));
    widget->setPalette(pal);
}

} // namespace

WorkbookAnnotationsViewController::WorkbookAnnotationsViewController(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("WorkbookAnnotationsViewController"));
    setBackground(this, QStringLiteral("PaletteTOCBackground"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_header = new QLabel(tr("Highlights & Notes"), this);
    m_header->setTextFormat(Qt::PlainText);
    QFont headerFont = m_header->font();
    headerFont.setPointSizeF(17 * 0.75);
    headerFont.setBold(true);
    m_header->setFont(headerFont);
    m_header->setContentsMargins(16, 10, 16, 10);
    m_header->setAccessibleName(tr("Highlights & Notes"));
    m_header->setAccessibleDescription(tr("heading level 2"));
    setBackground(m_header, QStringLiteral("PaletteDefaultBackground"));
    layout->addWidget(m_header);

    m_filters = new FiltersViewController(this);
    setBackground(m_filters, QStringLiteral("PaletteAllOnes"));
    layout->addWidget(m_filters);

    m_expandCollapseView = new QWidget(this);
    setBackground(m_expandCollapseView, QStringLiteral("PaletteAllOnes"));
    auto *buttons = new QHBoxLayout(m_expandCollapseView);
    buttons->setContentsMargins(12, 2, 12, 2);
    m_expandButton = new QPushButton(tr("Expand"), m_expandCollapseView);
    m_collapseButton = new QPushButton(tr("Collapse"), m_expandCollapseView);
    for (QPushButton *b : { m_expandButton, m_collapseButton }) {
        b->setFlat(true);
        b->setToolTip(b->text());
        buttons->addWidget(b);
    }
    buttons->addStretch(1);
    connect(m_expandButton, &QPushButton::clicked, this, [this] {
        expandAllChapters();
        m_expandButton->setFocus(Qt::OtherFocusReason);
    });
    connect(m_collapseButton, &QPushButton::clicked, this, [this] {
        collapseAllChapters();
        m_collapseButton->setFocus(Qt::OtherFocusReason);
    });
    layout->addWidget(m_expandCollapseView);

    m_stack = new QStackedWidget(this);
    layout->addWidget(m_stack, 1);
    m_model = new AnnotationOutlineModel(this);
    m_delegate = new AnnotationRowDelegate(m_model, this);
    m_outline = new QTreeView(m_stack);
    m_outline->setObjectName(QStringLiteral("annotationsOutline"));
    m_outline->setAccessibleName(tr("Highlights & Notes"));
    m_outline->setHeaderHidden(true);
    m_outline->setRootIsDecorated(false);
    m_outline->setIndentation(0);
    m_outline->setUniformRowHeights(false);
    m_outline->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    m_outline->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_outline->setSelectionMode(QAbstractItemView::SingleSelection);
    m_outline->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_outline->setContextMenuPolicy(Qt::CustomContextMenu);
    m_outline->setModel(m_model);
    m_outline->setItemDelegate(m_delegate);
    m_outline->setFrameShape(QFrame::NoFrame);
    setBackground(m_outline, QStringLiteral("PaletteAllOnes"));
    m_stack->addWidget(m_outline);
    m_annotationsNullVC = new AnnotationsNullViewController(m_stack);
    m_annotationsNoteNullVC = new AnnotationsNoteFilterNullViewController(m_stack);
    m_annotationsHighlightNullVC = new AnnotationsHighlightFilterNullViewController(m_stack);
    m_unavailable = new QLabel(tr("Highlights and notes are unavailable for this book."), m_stack);
    m_unavailable->setTextFormat(Qt::PlainText);
    m_unavailable->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_unavailable->setWordWrap(true);
    m_unavailable->setContentsMargins(16, 24, 16, 16);
    for (QWidget *w : { static_cast<QWidget *>(m_annotationsNullVC), static_cast<QWidget *>(m_annotationsNoteNullVC),
                        static_cast<QWidget *>(m_annotationsHighlightNullVC), static_cast<QWidget *>(m_unavailable) })
        m_stack->addWidget(w);
    m_annotationsNoteNullVC->clearFiltersMethod = [this] { m_filters->clearFilters(); };
    m_annotationsHighlightNullVC->clearFiltersMethod = [this] { m_filters->clearFilters(); };

    m_filters->showAllHighlights = [this] { showAllHighlights(); };
    m_filters->showHighlights = [this](const auto &h) { showHighlights(h); };
    m_filters->showHighlightsWithNotes = [this] { showHighlightsWithNotes(); };

    connect(m_outline, &QTreeView::clicked, this, &WorkbookAnnotationsViewController::onClicked);
    connect(m_outline, &QTreeView::customContextMenuRequested, this, [this](const QPoint &at) {
        const QModelIndex index = m_outline->indexAt(at);
        if (index.isValid())
            showMenu(index.row(), m_outline->viewport()->mapToGlobal(at));
    });
    auto *keys = new OutlineKeys(this);
    keys->handle = [this](QKeyEvent *event) {
        const QModelIndex index = m_outline->currentIndex();
        if (!index.isValid())
            return false;
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space) {
            onClicked(index);
            return true;
        }
        if (event->key() == Qt::Key_Menu || (event->key() == Qt::Key_F10 && event->modifiers() & Qt::ShiftModifier)) {
            showMenu(index.row(), m_outline->viewport()->mapToGlobal(m_outline->visualRect(index).center()));
            return true;
        }
        return false;
    };
    m_outline->installEventFilter(keys);
    m_delegate->editorMade = [this](NoteEditor *editor) {
        m_editor = editor;
        editor->finished = [this](NoteEditor *done, bool save) {
            // Saved at once; the editor goes away on the next turn, not inside
            // its own event handler.
            if (save)
                saveNote(done->highlightId, done->toPlainText());
            QPointer<NoteEditor> finished(done);
            QTimer::singleShot(0, this, [this, finished] {
                if (finished && finished == m_editor)
                    closeEditor(false);
            });
        };
    };
    updateExpandCollapseButtons();
    m_stack->setCurrentWidget(m_annotationsNullVC);
    m_filters->hide();
}

WorkbookAnnotationsViewController::~WorkbookAnnotationsViewController()
{
    commitEditing();
    m_subscriptions.clear();
}

NoteEditor *WorkbookAnnotationsViewController::noteEditor() const
{
    return m_editor.data();
}

void WorkbookAnnotationsViewController::hideEvent(QHideEvent *event)
{
    commitEditing();
    QWidget::hideEvent(event);
}

void WorkbookAnnotationsViewController::configure(Links links, base::Publisher<base::Unit> clearCurrentPage)
{
    m_links = std::move(links);
    m_subscriptions.clear();
    m_model->pageLabelOf = m_links.pageLabel;
    m_annotationsNullVC->showDisplayPreferencesMethod = m_links.showHighlighterPreferences;
    m_annotationsHighlightNullVC->showDisplayPreferencesMethod = m_links.showHighlighterPreferences;
    QPointer<WorkbookAnnotationsViewController> self(this);
    clearCurrentPage
        .sink([self](base::Unit) {
            if (self)
                self->clearCurrentPageMarker();
        })
        .store(m_subscriptions);
    if (m_links.model && m_links.highlightersCoordinator)
        m_filters->bind(m_links.highlightersCoordinator->highlighterListViewModel,
                        m_links.model->highlighterGUIDsInBook.publisher());
    bindViewModel();
}

void WorkbookAnnotationsViewController::bindViewModel()
{
    if (m_links.unavailable) {
        m_header->hide();
        m_filters->hide();
        m_expandCollapseView->hide();
        m_stack->setCurrentWidget(m_unavailable);
        return;
    }
    m_header->show();
    if (!m_links.model) {
        showNullView();
        return;
    }
    QPointer<WorkbookAnnotationsViewController> self(this);
    m_links.model->sortedAndFilteredItemsForDisplay2.publisher()
        .dropFirst()
        .sink([self](const QList<AnnotationRowType> &rows) {
            // On the next turn, as a list of many rows waits for the view.
            QTimer::singleShot(0, self, [self, rows] {
                if (self)
                    self->setData(sectionsFromRows(rows));
            });
        })
        .store(m_subscriptions);
    m_links.model->isActive.send(true);
}

void WorkbookAnnotationsViewController::setData(QList<HighlightListSection> sections)
{
    if (sections.isEmpty()) {
        m_rowToSelect = -2;
        closeEditor(true);
        m_model->setSections({});
        PM_LOG(QStringLiteral("setData - no items"));
        showNullView();
        return;
    }
    showList();
    int highlights = 0, notes = 0;
    for (const auto &section : std::as_const(sections)) {
        highlights += int(section.items.size());
        for (const auto &item : section.items)
            notes += tessellor::QNHighlightSnapshot::hasNote(item->note()) ? 1 : 0;
    }
    PM_LOG(QStringLiteral("workbook rows: %1 chapters, %2 highlights, %3 with notes")
               .arg(sections.size())
               .arg(highlights)
               .arg(notes));
    // Keep the place: the first row shown, found again by its id.
    std::optional<qint32> topHighlight, topSection;
    const QModelIndex top = m_outline->indexAt(QPoint(1, 1));
    if (top.isValid()) {
        if (const AnnotationEntry entry = m_model->entryAt(top.row()))
            topHighlight = entry->token.id;
        else
            topSection = top.data(AnnotationOutlineModel::SectionIdRole).toInt();
    }
    // A note being edited stays open with what was typed.
    std::optional<std::pair<qint32, QString>> draft;
    if (m_editor && !m_editor->isFinished())
        draft = std::make_pair(m_editor->highlightId, m_editor->toPlainText());
    if (m_editor) {
        m_editor->finished = nullptr;
        if (const int row = m_model->rowOfHighlight(m_editor->highlightId); row >= 0)
            m_outline->closePersistentEditor(m_model->index(row));
        delete m_editor.data();
        m_delegate->editingId = 0;
    }
    m_delegate->forgetHeights();
    m_model->setSections(std::move(sections));
    const int restored = topHighlight ? m_model->rowOfHighlight(*topHighlight)
                                      : (topSection ? m_model->rowOfSection(*topSection) : -1);
    if (restored >= 0)
        m_outline->scrollTo(m_model->index(restored), QAbstractItemView::PositionAtTop);
    if (m_rowToSelect != -2) {
        int row = m_rowToSelect;
        if (row < 0 || row >= m_model->rowCount())
            row = m_model->rowCount() - 1;
        m_outline->setCurrentIndex(m_model->index(row));
        m_outline->setFocus(Qt::OtherFocusReason);
        m_rowToSelect = -2;
    }
    if (draft) {
        editNote(draft->first);
        if (m_editor) {
            m_editor->setPlainText(draft->second);
            m_editor->moveCursor(QTextCursor::End);
        }
    }
    updateExpandCollapseButtons();
}

void WorkbookAnnotationsViewController::showList()
{
    m_stack->setCurrentWidget(m_outline);
    m_filters->show();
    m_expandCollapseView->show();
}

void WorkbookAnnotationsViewController::showNullView()
{
    if (m_isFilteredByNotes) {
        m_stack->setCurrentWidget(m_annotationsNoteNullVC);
        m_filters->show();
    } else if (m_filteredByHighlight) {
        m_stack->setCurrentWidget(m_annotationsHighlightNullVC);
        m_filters->show();
    } else {
        m_stack->setCurrentWidget(m_annotationsNullVC);
        m_filters->hide();
    }
    m_expandCollapseView->hide();
}

QWidget *WorkbookAnnotationsViewController::shownEmptyState() const
{
    return m_stack->currentWidget() == m_outline ? nullptr : m_stack->currentWidget();
}

void WorkbookAnnotationsViewController::updateExpandCollapseButtons()
{
    const auto [open, all] = m_model->expandedCount();
    m_expandButton->setVisible(all > 0);
    m_collapseButton->setVisible(all > 0);
    m_expandButton->setEnabled(open != all);
    m_collapseButton->setEnabled(open > 0);
}

void WorkbookAnnotationsViewController::expandAllChapters()
{
    m_model->setAllExpanded(true);
    updateExpandCollapseButtons();
}

void WorkbookAnnotationsViewController::collapseAllChapters()
{
    closeEditor(true);
    m_model->setAllExpanded(false);
    updateExpandCollapseButtons();
}

void WorkbookAnnotationsViewController::onClicked(const QModelIndex &index)
{
    if (!index.isValid())
        return;
    if (index.data(AnnotationOutlineModel::IsSectionRole).toBool()) {
        const qint32 id = index.data(AnnotationOutlineModel::SectionIdRole).toInt();
        const bool open = m_model->isExpanded(id);
        if (open)
            closeEditor(true);
        m_model->setExpanded(id, !open);
        m_outline->setCurrentIndex(m_model->index(m_model->rowOfSection(id)));
        updateExpandCollapseButtons();
        return;
    }
    navigateToRow(index.row());
}

void WorkbookAnnotationsViewController::navigateToRow(int row)
{
    const AnnotationEntry entry = m_model->entryAt(row);
    if (!entry)
        return;
    m_pageLoadPending = true;
    const int generation = ++m_pendingGeneration;
    QTimer::singleShot(3000, this, [this, generation] {
        if (generation == m_pendingGeneration)
            m_pageLoadPending = false;
    });
    PM_LOG(QStringLiteral("workbook: visiting a highlight"));
    if (m_links.navigate)
        m_links.navigate(entry->range().startLocation);
    clearCurrentPageMarker();
    m_currentSelectedItem = entry->token.id;
    m_model->setCurrentPage(entry->range().startLocation);
    emit currentPageChanged();
}

void WorkbookAnnotationsViewController::pageDidLoad()
{
    m_pageLoadPending = false;
}

void WorkbookAnnotationsViewController::clearCurrentPageMarker()
{
    // Cleared whether or not its row is on the screen, so that a row drawn
    // later does not show a place the reader has left.
    if (!m_currentSelectedItem)
        return;
    m_currentSelectedItem.reset();
    m_model->setCurrentPage(std::nullopt);
    emit currentPageChanged();
}

void WorkbookAnnotationsViewController::showAllHighlights()
{
    m_isFilteredByNotes = false;
    m_filteredByHighlight = nullptr;
    if (m_links.model)
        m_links.model->filterViewModel.clear();
}

void WorkbookAnnotationsViewController::showHighlightsWithNotes()
{
    m_isFilteredByNotes = true;
    m_filteredByHighlight = nullptr;
    if (m_links.model)
        m_links.model->filterViewModel.showHighlightsWithNotes();
}

void WorkbookAnnotationsViewController::showHighlights(const std::shared_ptr<tessellor::QNHighlighter> &highlighter)
{
    m_isFilteredByNotes = false;
    m_filteredByHighlight = highlighter;
    if (m_links.model)
        m_links.model->filterViewModel.filter.send(AnnotationsFilter::byHighlighter(highlighter));
}

void WorkbookAnnotationsViewController::showMenu(int row, QPoint globalPosition)
{
    const AnnotationEntry entry = m_model->entryAt(row);
    if (!entry)
        return;
    // One menu at a time: the menu key reaches the list both as a key and
    // as the context-menu request the platform makes of it.
    if (m_menu && m_menu->isVisible())
        return;
    const qint32 id = entry->token.id;
    const bool editable = !entry->subscribed;
    auto *menu = new QMenu(this);
    m_menu = menu;
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->setAccessibleName(tr("Annotation action menu"));
    connect(menu, &QMenu::hovered, menu, [](QAction *action) {
        PM_LOG(QStringLiteral("menu item: ") + action->text().remove(QLatin1Char('&')));
    });
    QPointer<WorkbookAnnotationsViewController> self(this);
    menu->addAction(tr("&View in Book"), this, [self, id] {
        if (self)
            self->navigateToRow(self->m_model->rowOfHighlight(id));
    });
    if (editable) {
        const bool hasNote = tessellor::QNHighlightSnapshot::hasNote(entry->note());
        menu->addAction(hasNote ? tr("&Edit Note") : tr("&Add Note"), this, [self, id] {
            if (self)
                self->editNote(id);
        });
        menu->addAction(tr("&Delete highlight"), this, [self, id] {
            if (self)
                self->deleteHighlight(id);
        });
    }
    menu->popup(globalPosition);
}

void WorkbookAnnotationsViewController::editNote(qint32 highlightId)
{
    const int row = m_model->rowOfHighlight(highlightId);
    if (row < 0)
        return;
    if (m_editor && m_editor->highlightId == highlightId) {
        m_editor->setFocus(Qt::OtherFocusReason);
        return;
    }
    closeEditor(true);
    const QModelIndex index = m_model->index(row);
    m_delegate->editingId = highlightId;
    // The row grows to hold the editor before the editor takes its place.
    m_outline->doItemsLayout();
    m_outline->setCurrentIndex(index);
    m_outline->openPersistentEditor(index);
    m_outline->scrollTo(index);
    // What the store holds now: the row may still show an older list.
    if (const auto item = m_links.model ? m_links.model->highlightItem(highlightId) : nullptr; item && m_editor)
        m_editor->setPlainText(item->collection->getNoteText(item->token));
    if (m_editor) {
        m_editor->moveCursor(QTextCursor::End);
        m_editor->setFocus(Qt::OtherFocusReason);
    }
}

void WorkbookAnnotationsViewController::closeEditor(bool save)
{
    if (!m_editor)
        return;
    const qint32 id = m_editor->highlightId;
    const QString text = m_editor->toPlainText();
    m_editor->finished = nullptr;
    const int row = m_model->rowOfHighlight(id);
    const bool hadFocus = m_editor->hasFocus();
    m_delegate->editingId = 0;
    if (row >= 0)
        m_outline->closePersistentEditor(m_model->index(row));
    m_outline->doItemsLayout();
    delete m_editor.data();
    if (save)
        saveNote(id, text);
    if (hadFocus && row >= 0) {
        m_outline->setCurrentIndex(m_model->index(row));
        m_outline->setFocus(Qt::OtherFocusReason);
    }
}

void WorkbookAnnotationsViewController::commitEditing()
{
    closeEditor(true);
}

void WorkbookAnnotationsViewController::saveNote(qint32 highlightId, const QString &text)
{
    if (!m_links.model)
        return;
    const auto item = m_links.model->highlightItem(highlightId);
    if (!item || !item->collection || item->collection->isSubscribed(item->token))
        return;
    if (item->collection->getNoteText(item->token) == text)
        return;
    item->modifiedNoteText.set(text);
    try {
        item->collection->setNoteText(item->token, text);
    } catch (const tessellor::TessellorError &e) {
        PM_LOG(QStringLiteral("⚠️ The note could not be saved: ") + QString::fromUtf8(e.what()));
    }
}

void WorkbookAnnotationsViewController::deleteHighlight(qint32 highlightId)
{
    if (!m_links.model || !m_links.highlightersCoordinator)
        return;
    const auto item = m_links.model->highlightItem(highlightId);
    if (!item)
        return;
    if (m_editor && m_editor->highlightId == highlightId)
        closeEditor(false);
    m_rowToSelect = m_model->rowOfHighlight(highlightId);
    m_links.highlightersCoordinator->deleteHighlight(item, true);
}

} // namespace pagemoor
