#pragma once

#include "app/workbook/HighlightListSection.h"
#include "base/Reactive.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

class QLabel;
class QMenu;
class QPushButton;
class QStackedWidget;
class QTreeView;

namespace tessellor {
class QNHighlighter;
}

namespace pagemoor {

class AnnotationOutlineModel;
class AnnotationRowDelegate;
class AnnotationsHighlightFilterNullViewController;
class AnnotationsNoteFilterNullViewController;
class AnnotationsNullViewController;
class FiltersViewController;
class HighlightersCoordinator;
class NoteEditor;
class WorkbookAnnotationsViewModel_V2;

// The Highlights & Notes tab: the book's highlights under their chapters,
// with the filter bar, Expand and Collapse, and the empty states. A click
// (or Return) on a highlight moves the book to it and marks it as the
// current page; its menu (right click, the menu key) offers View in Book,
// Add or Edit Note and Delete highlight. Notes are edited in place: nothing
// typed is lost when the editor loses focus or the panel or window closes.
class WorkbookAnnotationsViewController : public QWidget
{
    Q_OBJECT
public:
    explicit WorkbookAnnotationsViewController(QWidget *parent = nullptr);
    ~WorkbookAnnotationsViewController() override;

    // What the tab acts through; set by the coordinator.
    struct Links
    {
        QPointer<WorkbookAnnotationsViewModel_V2> model;
        QPointer<HighlightersCoordinator> highlightersCoordinator;
        std::function<void(const tessellor::QNBookLocation &)> navigate;
        std::function<QString(const tessellor::QNBookLocation &)> pageLabel;
        std::function<void()> showHighlighterPreferences;
        // The book cannot have highlights (a side-loaded book).
        bool unavailable = false;
    };
    void configure(Links links, base::Publisher<base::Unit> clearCurrentPage);

    void setData(QList<HighlightListSection> sections);
    void showAllHighlights();
    void showHighlights(const std::shared_ptr<tessellor::QNHighlighter> &highlighter);
    void showHighlightsWithNotes();
    void clearCurrentPageMarker();
    // The reader finished loading a page: a pending move is done.
    void pageDidLoad();
    // Saves a note being edited (the panel or the window is closing).
    void commitEditing();
    void expandAllChapters();
    void collapseAllChapters();
    // Moves the book to the highlight of a row and marks it.
    void navigateToRow(int row);
    void editNote(qint32 highlightId);
    void deleteHighlight(qint32 highlightId);

    FiltersViewController *filtersVC() const { return m_filters; }
    QTreeView *outlineView() const { return m_outline; }
    AnnotationOutlineModel *outlineModel() const { return m_model; }
    QPushButton *expandButton() const { return m_expandButton; }
    QPushButton *collapseButton() const { return m_collapseButton; }
    // The screen shown in place of the list, or none while the list shows.
    QWidget *shownEmptyState() const;
    bool pageLoadPending() const { return m_pageLoadPending; }
    NoteEditor *noteEditor() const;

signals:
    void currentPageChanged();

protected:
    // The tab, the panel or the window goes away: a note being typed is kept.
    void hideEvent(QHideEvent *event) override;

private:
    void bindViewModel();
    void updateExpandCollapseButtons();
    void showNullView();
    void showList();
    void showMenu(int row, QPoint globalPosition);
    void closeEditor(bool save);
    void saveNote(qint32 highlightId, const QString &text);
    void onClicked(const QModelIndex &index);

    Links m_links;
    QLabel *m_header = nullptr;
    FiltersViewController *m_filters = nullptr;
    QWidget *m_expandCollapseView = nullptr;
    QPushButton *m_expandButton = nullptr;
    QPushButton *m_collapseButton = nullptr;
    QStackedWidget *m_stack = nullptr;
    QTreeView *m_outline = nullptr;
    AnnotationOutlineModel *m_model = nullptr;
    AnnotationRowDelegate *m_delegate = nullptr;
    AnnotationsNullViewController *m_annotationsNullVC = nullptr;
    AnnotationsNoteFilterNullViewController *m_annotationsNoteNullVC = nullptr;
    AnnotationsHighlightFilterNullViewController *m_annotationsHighlightNullVC = nullptr;
    QLabel *m_unavailable = nullptr;
    QPointer<NoteEditor> m_editor;
    QPointer<QMenu> m_menu;
    bool m_isFilteredByNotes = false;
    std::shared_ptr<tessellor::QNHighlighter> m_filteredByHighlight;
    std::optional<qint32> m_currentSelectedItem;
    int m_rowToSelect = -2;
    bool m_pageLoadPending = false;
    int m_pendingGeneration = 0;
    base::CancellableSet m_subscriptions;
};

} // namespace pagemoor
