#pragma once

#include "app/config/clients/UserStorageEntityClient.h"
#include "app/config/dependencies/DependencyValues.h"
#include "app/windows/SecondaryWindowStateManager.h"

#include <QCoroTask>
#include <QObject>
#include <QList>
#include <QPointer>
#include <QTimer>

#include <memory>
#include <vector>

namespace pagemoor {

class BookHistory;
class WindowManager;

// What is kept from one run to the next: the recent and open books, the
// book that had the focus, the frames of the library window and of the
// windows beside it, and the reopening, once per library start, of the
// books, figure viewers and flashcard reviews that were open when the
// application last ended. GUI thread only.
class SessionRestore : public QObject
{
    Q_OBJECT

public:
    static constexpr const char *bookRecentHistoryEntityName = "BookRecentHistoryEntity";
    static constexpr const char *bookOpenHistoryEntityName = "BookOpenHistoryEntity";
    // The delay before the last session's books reopen once the library's books are known.
    static constexpr int reopenDelayMs = 1000;

    explicit SessionRestore(WindowManager &manager);
    ~SessionRestore() override;

    SecondaryWindowStateManager &windowState() { return m_windowState; }
    BookHistory *recentHistory() const { return m_recentHistory.get(); }
    BookHistory *openHistory() const { return m_openHistory.get(); }
    bool reopenedBooksFromLastSession() const { return m_reopenedBooks; }
    // Whether, while the last session's books reopen, the person is at work
    // in the library window: they pressed a key or a button there, and the
    // keyboard is still in it or in a panel it put up. The books reopen
    // behind their work then.
    bool personAtWorkInLibrary() const;

    // A library starts: the histories of the anonymous user's store, and
    // nothing reopened yet.
    void startLibrary();
    // The library ends (sign-out, the end of the application).
    void stopLibrary();
    // Reopens the last session's books once, a moment after the library's
    // first list.
    void scheduleReopen();

    QCoro::Task<> reopenBooks();
    // The application ends before the last session's books were reopened:
    // the books the person opened meanwhile join the ones still waiting in
    // the open history, so that the next start brings back both.
    void keepBooksOpenedBeforeReopen();
    // `atWork`: the person was at work in the library window as the books reopened.
    QCoro::Task<> restoreSecondaryWindows(bool atWork);
    // Whether the last session left a book on this device to reopen.
    bool hasBooksToReopen() const;

    // Window frames: saved as the person moves and resizes the windows,
    // once the library window has its saved frame.
    void startFrameSaving();
    void stopFrameSaving();
    void frameChanged(QWidget *window);
    void saveAllWindowStates();
    void saveWindowFrame(QWidget *window);
    void restoreSavedWindowSize();
    // The book in front, for the next run.
    void updateFocusedBook();

signals:
    void reopenFinished();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::vector<WindowSnapshotEntry> snapshot() const;
    // Notes, from the library's start until its books are reopened, whether
    // the person pressed a key or a button in the library window.
    void watchLibraryInput(bool watch);

    WindowManager &m_manager;
    Dependency<AnonymousUserStorageEntityClient> m_store;
    SecondaryWindowStateManager m_windowState;
    std::unique_ptr<BookHistory> m_recentHistory;
    std::unique_ptr<BookHistory> m_openHistory;
    QTimer m_frameSaveTimer;
    QList<QPointer<QWidget>> m_framesToSave;
    bool m_reopenedBooks = false;
    bool m_reopenScheduled = false;
    bool m_windowSizeRestored = false;
    bool m_saveWindowResizes = false;
    bool m_watchingLibraryInput = false;
    bool m_libraryInputSeen = false;
};

} // namespace pagemoor
