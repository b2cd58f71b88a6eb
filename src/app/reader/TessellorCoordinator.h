#pragma once

#include "base/Reactive.h"

#include <QObject>
#include <QPointer>
#include <QTimer>

#include <QCoroTask>

#include <memory>
#include <optional>

class QWidget;

namespace tessellor {
class ViewerBookViewController;
}

namespace pagemoor {

class UserViewModel;

class BookReaderDelegate;
class BookState;
class BookViewModel;
class ReaderCoordinator;
class ReaderViewModel;
class ReaderWindowControlling;
class ReadingPosition;

// Opens one book in the book view and keeps the engine's side of a reader
// window together: the book view, the reader view model and the event
// bridge; error messages as notifications, link routing and the periodic
// update check. One per reader window, owned by the reader coordinator.
class TessellorCoordinator : public QObject
{
    Q_OBJECT
public:
    TessellorCoordinator(BookViewModel *bookViewModel, UserViewModel *userViewModel,
                         ReaderWindowControlling *windowController, ReaderCoordinator *readerCoordinator,
                         std::shared_ptr<BookState> bookState, QWidget *parentWindow,
                         double updateCheckInterval = 172800, QObject *parent = nullptr);
    ~TessellorCoordinator() override;

    // The text shown for each kind of failure to open (BookOpenError kinds),
    // and whether it comes as a question offering to download again or, for a
    // book the person added themselves (nothing to download), to remove it.
    struct OpenFailure
    {
        QString message;
        bool offersRedownload = false;
        bool offersRemoval = false;
    };
    static OpenFailure describeOpenFailure(const std::exception_ptr &error, bool sideLoaded = false);

    QCoro::Task<> createTessellorBookVC();
    void makeReaderViewModel();
    void recordReadingActivity();
    void start();
    void tearDown();
    void presentOpenError(const QString &message);
    void checkForBookUpdate(bool periodic);
    // Downloads a damaged book again: its windows close (asked through
    // `reader` while that reader lives), its copy is removed, and only once
    // the removal has succeeded is the book downloaded and then opened.
    static QCoro::Task<> redownload(QPointer<BookViewModel> bookViewModel, QPointer<TessellorCoordinator> reader);
    static QCoro::Task<> remove(QPointer<BookViewModel> bookViewModel, QPointer<TessellorCoordinator> reader);

    tessellor::ViewerBookViewController *tessellorBookVC() const { return m_tessellorBookVC.get(); }
    ReaderViewModel *readerViewModel() const { return m_readerViewModel.get(); }
    BookReaderDelegate *bookReaderDelegate() const { return m_bookReaderDelegate.get(); }
    ReadingPosition *readingPosition() const { return m_readingPosition.get(); }
    QString debugInfo() const { return m_debugInfo; }
    bool isUpdateCheckScheduled() const { return m_updateCheckTimer.isActive(); }

    // Runs a book update check for the library; absent until the library
    // coordinator exists.
    std::function<void(BookViewModel *, bool showErrors)> libraryUpdateCheck;

private:
    void bindErrorMessages();
    void bindReaderDelegate();
    void scheduleUpdateCheckTimer();
    // What shows the error on the next turn, on the window that stays.
    std::function<void()> openErrorPresentation(const QString &message);
    // What asks, on the next turn, what to do with a book that did not open;
    // the first answer runs `act` with the book. Called once the reader's tab
    // has been asked to close, the question comes after the close.
    std::function<void()> askAfterOpenFailure(
        const QString &question, const QString &action, const QString &actionDescription,
        const QString &keepDescription,
        std::function<void(QPointer<BookViewModel>, QPointer<TessellorCoordinator>)> act);

    QPointer<BookViewModel> m_bookViewModel;
    QPointer<UserViewModel> m_userViewModel;
    ReaderWindowControlling *m_windowController = nullptr;
    QPointer<ReaderCoordinator> m_readerCoordinator;
    std::weak_ptr<BookState> m_bookState;
    double m_updateCheckInterval;
    std::unique_ptr<tessellor::ViewerBookViewController> m_tessellorBookVC;
    std::unique_ptr<ReaderViewModel> m_readerViewModel;
    std::unique_ptr<BookReaderDelegate> m_bookReaderDelegate;
    std::unique_ptr<ReadingPosition> m_readingPosition;
    // When the book was read last and how far into it: noted as the place moves.
    base::CancellableSet m_activitySubscriptions;
    bool m_placeReported = false;
    QTimer m_updateCheckTimer;
    QString m_debugInfo;
    base::CancellableSet m_subscriptions;
    QPointer<QWidget> m_parentWindow;
};

} // namespace pagemoor
