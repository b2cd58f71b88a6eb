#pragma once

#include "app/workbook/HighlightListSection.h"
#include "base/Reactive.h"

#include <QHash>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

class QLabel;
class QPushButton;
class QStackedWidget;
class QToolButton;
class QTreeView;
class QVariantAnimation;

namespace tessellor {
class QNHighlighter;
}

namespace pagemoor {

class AnnotationItemCellView;
class AnnotationMenuCoordinator;
class AnnotationOutlineModel;
class AnnotationRowDelegate;
class AnnotationsHighlightFilterNullViewController;
class AnnotationsNoteFilterNullViewController;
class AnnotationsNullViewController;
class FiltersViewController;
class HighlightItem;
class HighlightersCoordinator;
class NoteEditor;
class NoteEditorBox;
class ProgressIndicatorViewController;
class WorkbookAnnotationsViewModel_V2;

// The Highlights & Notes tab: the book's highlights under their chapters,
// with the filter bar, Expand and Collapse, and the empty states. A click
// (or Return) on a highlight moves the book to it and marks it as the
// current page; its action menu (its More Options button, a right click,
// the menu key) offers View in Book, Delete highlight and Add or Edit Note. Notes are
// edited in place, with Save and Cancel: nothing typed is lost when the
// editor loses focus or the panel or window closes. A five-dot indicator
// shows while the list is first made and while the book moves to a
// highlight.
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
    // Marks a highlight's row as the reader's current page.
    void showCurrentPageMarker(qint32 highlightId);
    // The highlight as the store holds it now, or none.
    std::shared_ptr<HighlightItem> highlightItem(qint32 highlightId) const;
    // The row of a listed highlight whose menu was opened, or none.
    AnnotationItemCellView *annotationItemCell(qint32 highlightId) const { return m_cells.value(highlightId); }
    // The action menu on the screen, or none.
    AnnotationMenuCoordinator *shownAnnotationMenu() const;

    FiltersViewController *filtersVC() const { return m_filters; }
    QTreeView *outlineView() const { return m_outline; }
    AnnotationRowDelegate *rowDelegate() const { return m_delegate; }
    AnnotationOutlineModel *outlineModel() const { return m_model; }
    QPushButton *expandButton() const { return m_expandButton; }
    QPushButton *collapseButton() const { return m_collapseButton; }
    // The screen shown in place of the list, or none while the list shows.
    QWidget *shownEmptyState() const;
    bool pageLoadPending() const { return m_pageLoadPending; }
    NoteEditor *noteEditor() const;
    NoteEditorBox *noteEditorBox() const;
    // The More Options button of the highlight row under the pointer, or of
    // the list's current row while the list or the button has the keyboard.
    QToolButton *moreOptionsButton() const { return m_moreOptionsButton; }
    // The row it stands on (-1: hidden).
    int moreOptionsRow() const { return m_moreOptionsRow; }
    ProgressIndicatorViewController *progressIndicatorVC() const { return m_progressIndicatorVC; }
    // Whether a chapter's chevron is turning.
    bool isChevronTurning(qint32 sectionId) const;

signals:
    void currentPageChanged();

protected:
    // The tab, the panel or the window goes away: a note being typed is kept.
    void hideEvent(QHideEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void bindViewModel();
    void updateExpandCollapseButtons();
    void showNullView();
    void showList();
    // Opens the action menu of a highlight's row: below its More Options
    // button, or at `globalPosition` (a right click).
    void showMenu(int row, std::optional<QPoint> globalPosition = std::nullopt);
    void annotationMenuClosed(qint32 highlightId, bool keysOnButton);
    AnnotationItemCellView *cellFor(qint32 highlightId);
    void closeEditor(bool save);
    void saveNote(qint32 highlightId, const QString &text);
    void onClicked(const QModelIndex &index);
    void toggleChapter(qint32 sectionId);
    void placeMoreOptionsButton();
    void placeMoreOptionsButtonLater();
    void showProgress(bool on);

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
    QPointer<NoteEditorBox> m_editorBox;
    QToolButton *m_moreOptionsButton = nullptr;
    int m_moreOptionsRow = -1;
    std::optional<QPoint> m_hoverPoint;
    // Where the last press on the list was, for the click it makes.
    std::optional<QPoint> m_pressPoint;
    bool m_placingLater = false;
    QWidget *m_progressView = nullptr;
    ProgressIndicatorViewController *m_progressIndicatorVC = nullptr;
    // The chevrons turning now, by section id, with their angles.
    QHash<qint32, QPointer<QVariantAnimation>> m_chevrons;
    // The rows whose menu was opened, by highlight id.
    QHash<qint32, AnnotationItemCellView *> m_cells;
    QPointer<AnnotationItemCellView> m_menuCell;
    // The list's next context-menu request comes from the pointer.
    bool m_contextMenuAtPointer = false;
    bool m_isFilteredByNotes = false;
    std::shared_ptr<tessellor::QNHighlighter> m_filteredByHighlight;
    std::optional<qint32> m_currentSelectedItem;
    int m_rowToSelect = -2;
    bool m_pageLoadPending = false;
    int m_pendingGeneration = 0;
    base::CancellableSet m_subscriptions;
};

} // namespace pagemoor
