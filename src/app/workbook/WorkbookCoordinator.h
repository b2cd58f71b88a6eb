#pragma once

#include "app/workbook/WorkbookAnnotationsViewModel_V2.h"
#include "base/Reactive.h"

#include <QObject>
#include <QPointer>

#include <QCoroTask>

#include <memory>

namespace pagemoor {

class BookPanelsCoordinator;
class ReaderCoordinator;
class TabbedViewController;
class ViewController;
class WorkbookAnnotationsViewController;
class WorkbookBookmarksViewController;
class WorkbookViewController;

// The workbook panel of one reader window: the panel, its tabs (Highlights
// & Notes, My Bookmarks; Flashcards stays hidden until flashcards exist)
// and their models. Made the first time the workbook is shown and kept for
// the window's life; closing the panel hides it. It tells the tabs to drop
// their current-page mark when the reader moves, the tab changes or the
// panel shows. GUI thread only.
class WorkbookCoordinator : public QObject
{
    Q_OBJECT
public:
    explicit WorkbookCoordinator(ReaderCoordinator *reader, QObject *parent = nullptr);
    ~WorkbookCoordinator() override;

    // The panel, about to be shown: the tabs drop their marks and a screen
    // reader hears that the panel opens.
    ViewController *workbookPanelForShowing();

    WorkbookViewController *workbookViewController() const { return m_workbookViewController; }
    TabbedViewController *tabbedViewController() const { return m_tabbedViewController; }
    WorkbookAnnotationsViewController *workbookAnnotationsVC() const;
    WorkbookBookmarksViewController *workbookBookmarksVC() const;
    WorkbookAnnotationsViewModel_V2 *annotationsViewModel() const { return m_annotationsViewModel; }

    base::PassthroughSubject<base::Unit> clearCurrentPage;

private:
    void configureWorkbookView();
    void setupTabs();
    void bindViewModels();
    // Moves the book; the navigation this causes keeps the marks.
    void navigate(const QString &cfi);

    QPointer<ReaderCoordinator> m_reader;
    WorkbookViewController *m_workbookViewController = nullptr;
    TabbedViewController *m_tabbedViewController = nullptr;
    QPointer<WorkbookAnnotationsViewController> m_workbookAnnotationsVC;
    QPointer<WorkbookBookmarksViewController> m_workbookBookmarksVC;
    // The reader's model, held as long as the panel: a note being typed is
    // saved through it as the window closes.
    std::shared_ptr<QObject> m_annotationsViewModelHold;
    QPointer<WorkbookAnnotationsViewModel_V2> m_annotationsViewModel;
    // Reports of the reader's own move to a chosen entry, ignored until then.
    qint64 m_ownNavigationUntil = 0;
    base::CancellableSet m_subscriptions;
};

// Gives a reader window its workbook: the right-hand panel's workbook entry,
// made on first use.
void installWorkbook(ReaderCoordinator *reader);

} // namespace pagemoor
