#include "app/reader/TessellorCoordinator.h"

#include "app/config/dependencies/DependencyValues.h"
#include "app/config/dependencies/SessionKey.h"
#include "app/config/logging/LogFunction.h"
#include "app/config/clients/OpenURLClient.h"
#include "app/reader/BookContainerViewController.h"
#include "app/reader/BookReaderDelegate.h"
#include "app/reader/BookState.h"
#include "app/bookmodel/BookViewModel.h"
#include "app/bookmodel/ReadingActivity.h"
#include "app/reader/ReaderCoordinator.h"
#include "app/reader/ReaderViewModel.h"
#include "app/reader/ReaderWindowControlling.h"
#include "app/reader/ReadingPosition.h"
#include "app/shell/notifications/MyNotificationCategories.h"
#include "app/shell/notifications/Notifications.h"
#include "app/shell/errors/PresentError.h"
#include "app/shell/questions/QuestionSheet.h"
#include "app/account/UserViewModel.h"

#include "tessellor/annotations/UserAnnotations.h"
#include "tessellor/books/Book.h"
#include "tessellor/books/BookOpenError.h"
#include "tessellor/bookview/ViewerBookViewController.h"
#include "tessellor/core/Session.h"
#include "tessellor/platform/QNLink.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QUrl>
#include <QWidget>

#include <limits>

namespace pagemoor {

namespace {

// The platform's own link of an address (another book of the account), or
// none for web, mail and every other address.
std::shared_ptr<tessellor::QNLink> platformLink(const QUrl &url)
{
    const tessellor::Session *session = dependency<SessionKey>();
    auto link = session ? session->createLink(url.toString(QUrl::FullyEncoded)) : nullptr;
    return link && !link->isSystemLink() ? link : nullptr;
}

QString tr(const char *text)
{
    return QCoreApplication::translate("TessellorCoordinator", text);
}

QString openErrorTitle(BookViewModel *bookViewModel)
{
    // A book whose metadata could not be read is named by its file.
    QString title = bookViewModel ? bookViewModel->displayTitle() : QString();
    if (title.isEmpty() && bookViewModel && bookViewModel->book())
        title = bookViewModel->book()->title();
    return tr("The book “%1” could not be opened.").arg(title);
}

} // namespace

TessellorCoordinator::TessellorCoordinator(BookViewModel *bookViewModel, UserViewModel *userViewModel,
                                           ReaderWindowControlling *windowController,
                                           ReaderCoordinator *readerCoordinator, std::shared_ptr<BookState> bookState,
                                           QWidget *parentWindow, double updateCheckInterval, QObject *parent)
    : QObject(parent)
    , m_bookViewModel(bookViewModel)
    , m_userViewModel(userViewModel)
    , m_windowController(windowController)
    , m_readerCoordinator(readerCoordinator)
    , m_bookState(bookState)
    , m_updateCheckInterval(updateCheckInterval)
    , m_parentWindow(parentWindow)
{
    m_updateCheckTimer.setSingleShot(true);
    connect(&m_updateCheckTimer, &QTimer::timeout, this, [this] { checkForBookUpdate(true); });
}

TessellorCoordinator::~TessellorCoordinator()
{
    PM_LOG(QStringLiteral("Deinit of TessellorCoordinator for ") + m_debugInfo);
    tearDown();
}

TessellorCoordinator::OpenFailure TessellorCoordinator::describeOpenFailure(const std::exception_ptr &error,
                                                                           bool sideLoaded)
{
    using Kind = tessellor::BookOpenError::Kind;
    try {
        std::rethrow_exception(error);
    } catch (const tessellor::BookOpenError &failure) {
        // A book the person added has no copy to download again: what is
        // wrong with its file is said, and it may leave the library.
        if (sideLoaded && (failure.kind() == Kind::corruptContent || failure.kind() == Kind::formatNoLongerSupported)) {
            const QString reason = failure.text().isEmpty()
                ? (failure.kind() == Kind::corruptContent ? tr("The file is damaged.")
                                                          : tr("The file's format is not supported."))
                : failure.text();
            return { tr("This book cannot be opened. %1 Would you like to remove it from your library?").arg(reason),
                     false, true };
        }
        switch (failure.kind()) {
        case Kind::notOnDevice:
        case Kind::fileMissing:
            return { tr("The book was not on the device."), false };
        case Kind::formatNoLongerSupported:
            return { tr("This format is no longer supported. Would you like me to delete the downloaded version of "
                        "the book and download it again for you?"),
                     true };
        case Kind::appTooOld:
            return { tr("You need to update this app in order to view this."), false };
        case Kind::appTooOldForVersion:
            return { tr("You need to update this app in order to view this version."), false };
        case Kind::corruptContent:
            return { tr("This content is corrupted. Would you like me to delete the downloaded version of the book "
                        "and download it again for you?"),
                     true };
        case Kind::other:
            return { tr("Something went wrong. Please try again later. (%1)").arg(failure.text()), false };
        }
    } catch (...) {
    }
    return { tr("Something went wrong. Please try again later."), false };
}

QCoro::Task<> TessellorCoordinator::createTessellorBookVC()
{
    QPointer<TessellorCoordinator> self(this);
    if (!m_bookViewModel) {
        if (m_readerCoordinator)
            m_readerCoordinator->initFailure();
        co_return;
    }
    auto book = m_bookViewModel->book();
    PM_LOG(QStringLiteral("Attempting to open ") + m_bookViewModel->formatDescription() + QStringLiteral(" Book ")
           + m_bookViewModel->id() + QStringLiteral(" '") + m_bookViewModel->displayTitle() + QStringLiteral("'"));
    m_readingPosition = std::make_unique<ReadingPosition>(m_bookViewModel->id());
    const auto startAt = m_readingPosition->stored();
    PM_LOG(QStringLiteral("opening ") + m_bookViewModel->id() + QStringLiteral(" at ")
           + (startAt ? startAt->getCFI() : QStringLiteral("its start")));
    // The book view is handed the signed-in reader's highlights and bookmarks in this book.
    std::shared_ptr<tessellor::BookAnnotations> annotations;
    if (book) {
        if (tessellor::Session *session = dependency<SessionKey>()) {
            if (const auto user = tessellor::UserAnnotations::forSession(*session))
                annotations = user->book(book->id());
        }
    }
    std::unique_ptr<tessellor::ViewerBookViewController> controller;
    std::exception_ptr failure;
    try {
        // GCC 12 mishandles temporaries inside co_await full-expressions (the
        // copies of the book and its annotations handed to the opening, when
        // the opening throws): await a named task.
        auto opening = tessellor::ViewerBookViewController::open(book, m_parentWindow, startAt,
                                                                 std::move(annotations), false);
        controller = co_await std::move(opening);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (controller) {
        m_tessellorBookVC = std::move(controller);
        // Links of the platform (another book of the account) leave the book
        // for the library, besides web and mail addresses.
        m_tessellorBookVC->setOwnLinkCheck([](const QUrl &url) { return platformLink(url) != nullptr; });
        makeReaderViewModel();
        if (book && book->contentKind() == tessellor::QNContentKind::epub)
            m_tessellorBookVC->setOverscrollPercentage(0.4);
        // The reader's settings (made with its view model above), the
        // continuous scrolling and the colours the book container gives the
        // view are there before the first section's load, which carries them:
        // the section is laid out once, not again as the reader sets up.
        if (m_readerViewModel && m_readerViewModel->bookContinuousScrolling()
            && m_tessellorBookVC->canSetContinuousScroll())
            m_tessellorBookVC->setContinuousScroll(true);
        if (tessellor::QNAppearance *appearance = m_tessellorBookVC->appearance())
            BookContainerViewController::customizeAppearance(*appearance);
        m_tessellorBookVC->setSectionEndRoom(BookContainerViewController::sectionEndRoom());
        m_tessellorBookVC->start(startAt);
        if (m_readerCoordinator)
            m_readerCoordinator->initSuccess();
        co_return;
    }
    const OpenFailure described = describeOpenFailure(
        failure, m_bookViewModel && m_bookViewModel->book() && m_bookViewModel->book()->isSideLoaded());
    // The reader's tab closes first (its close is queued now) and the message
    // after it, on the window that stays: shown before, the closing tab handed
    // the keyboard to the library behind the question. Closing may end this
    // coordinator: what the message needs is taken before.
    std::function<void()> tell;
    if (described.offersRemoval)
        tell = askAfterOpenFailure(described.message, tr("Remove"), tr("Yes, remove this book and its file."),
                                   tr("No, keep it."), [](auto book, auto reader) { remove(book, reader); });
    else if (described.offersRedownload)
        tell = askAfterOpenFailure(described.message, tr("Download again"),
                                   tr("Yes, remove and re-download this book."), tr("No, I'll handle it."),
                                   [](auto book, auto reader) { redownload(book, reader); });
    else
        tell = openErrorPresentation(described.message);
    if (QPointer<ReaderCoordinator> reader = m_readerCoordinator)
        reader->initFailure();
    tell();
}

void TessellorCoordinator::presentOpenError(const QString &message)
{
    openErrorPresentation(message)();
}

std::function<void()> TessellorCoordinator::openErrorPresentation(const QString &message)
{
    const QString title = openErrorTitle(m_bookViewModel);
    QPointer<QWidget> window = m_windowController ? m_windowController->errorPresentationWindow() : nullptr;
    return [window, title, message] {
        QTimer::singleShot(0, qApp, [window, title, message] { presentError(window.data(), title, message); });
    };
}

std::function<void()> TessellorCoordinator::askAfterOpenFailure(
    const QString &question, const QString &action, const QString &actionDescription,
    const QString &keepDescription,
    std::function<void(QPointer<BookViewModel>, QPointer<TessellorCoordinator>)> act)
{
    const QString title = openErrorTitle(m_bookViewModel);
    const QString cancel = tr("Cancel");
    QPointer<QWidget> window = m_windowController ? m_windowController->errorPresentationWindow() : nullptr;
    QPointer<BookViewModel> bookViewModel = m_bookViewModel;
    QPointer<TessellorCoordinator> self(this);
    return [=] {
        QTimer::singleShot(0, qApp, [=] {
            askQuestion(window.data(), title, question, action, actionDescription, cancel, keepDescription,
                        QImage(), [act, bookViewModel, self] { act(bookViewModel, self); }, {});
        });
    };
}

QCoro::Task<> TessellorCoordinator::remove(QPointer<BookViewModel> bookViewModel, QPointer<TessellorCoordinator> reader)
{
    if (!bookViewModel)
        co_return;
    if (reader && reader->m_windowController)
        reader->m_windowController->close(bookViewModel);
    co_await bookViewModel->removeFromDevice();
}

QCoro::Task<> TessellorCoordinator::redownload(QPointer<BookViewModel> bookViewModel,
                                               QPointer<TessellorCoordinator> reader)
{
    if (!bookViewModel)
        co_return;
    // The question is answered after the reader's window has closed: the
    // window management is asked through the reader only while it lives.
    if (reader && reader->m_windowController)
        reader->m_windowController->close(bookViewModel);
    // The new copy is fetched only once the damaged one is gone.
    const bool removed = co_await bookViewModel->removeFromDevice();
    if (!removed || !bookViewModel)
        co_return;
    co_await bookViewModel->downloadAsset();
    if (!bookViewModel || !bookViewModel->book() || !bookViewModel->book()->isDownloaded())
        co_return;
    if (reader && reader->m_windowController)
        co_await reader->m_windowController->openBook(bookViewModel);
    else
        bookViewModel->onOpenBookRequest(bookViewModel);
}

void TessellorCoordinator::makeReaderViewModel()
{
    if (!m_bookViewModel || !m_userViewModel || !m_tessellorBookVC)
        return;
    m_readerViewModel = std::make_unique<ReaderViewModel>(m_bookViewModel, m_tessellorBookVC.get());
    m_bookReaderDelegate = std::make_unique<BookReaderDelegate>(m_readerViewModel.get(), m_tessellorBookVC.get());
    m_tessellorBookVC->setBookReaderDelegate(m_bookReaderDelegate.get());
    // The reader's place is kept as it changes, from the first report on.
    m_readingPosition->follow(m_bookReaderDelegate->locationDidChange());
    // So is when it was read and how far: how much of the book's text lies
    // before the place, as the book view reckons it at each report (a second
    // later at the most). The slider's position is not that share: without
    // page labels it counts contents entries, and the last chapter's first
    // page stands at its end.
    QPointer<TessellorCoordinator> self(this);
    m_activitySubscriptions.clear();
    m_bookReaderDelegate->locationDidChange()
        .throttle(std::chrono::seconds(1), base::ThrottleKeep::latest)
        .sink([self](const tessellor::BookViewLocation &) {
            if (self) {
                self->m_placeReported = true;
                self->recordReadingActivity();
            }
        })
        .store(m_activitySubscriptions);
}

void TessellorCoordinator::recordReadingActivity()
{
    if (!m_bookViewModel || !m_tessellorBookVC || !m_placeReported)
        return;
    // While no place shows (a section loading), the share stored stays.
    const auto share = m_tessellorBookVC->shareRead();
    ReadingActivity().record(m_bookViewModel->id(), share.value_or(std::numeric_limits<double>::quiet_NaN()),
                             QDateTime::currentMSecsSinceEpoch() / 1000.0);
    if (share)
        PM_LOG(QStringLiteral("read share of %1: %2%").arg(m_bookViewModel->id()).arg(*share * 100, 0, 'f', 1));
}

void TessellorCoordinator::start()
{
    m_subscriptions.clear();
    if (!m_tessellorBookVC)
        return;
    if (m_readerViewModel && m_readerViewModel->bookContinuousScrolling() && m_tessellorBookVC->canSetContinuousScroll())
        m_tessellorBookVC->setContinuousScroll(true);
    bindErrorMessages();
    bindReaderDelegate();
    if (!m_bookViewModel)
        return;
    m_debugInfo = m_bookViewModel->formatDescription() + QLatin1Char(' ') + m_bookViewModel->id()
        + QStringLiteral(" '") + m_bookViewModel->displayTitle() + QLatin1Char('\'');
    PM_LOG(QStringLiteral("End of Init of TessellorCoordinator for ") + m_debugInfo);
}

void TessellorCoordinator::bindErrorMessages()
{
    if (!m_readerViewModel)
        return;
    QPointer<TessellorCoordinator> self(this);
    m_readerViewModel->_errorMessages.publisher()
        .compactMap([](const std::optional<QString> &text) { return text; })
        .sink([self](const QString &text) {
            if (!self)
                return;
            Notifications::showNotification(MyNotificationCategories::bookTextMsg, tr("Error"), text);
        })
        .store(m_subscriptions);
}

void TessellorCoordinator::bindReaderDelegate()
{
    if (!m_bookReaderDelegate)
        return;
    QPointer<TessellorCoordinator> self(this);
    // Highlight taps and selections open the context menu of the highlights
    // subsystem; until it exists a selection has no menu to open or close.
    m_bookReaderDelegate->openURLSubject.publisher().sink([self](const QUrl &url) {
        if (!self || !self->m_userViewModel)
            return;
        if (const auto link = platformLink(url)) {
            // A link of the platform (another book of the account) is
            // followed by the library: it opens or offers that book.
            PM_LOG(QStringLiteral("book link for the library: ") + link->toString());
            if (self->m_windowController)
                self->m_windowController->followLink(link);
            return;
        }
        // Only web and mail addresses reach the desktop.
        dependency<OpenURLClient>().open(url);
    }).store(m_subscriptions);
}

void TessellorCoordinator::tearDown()
{
    if (m_readingPosition)
        m_readingPosition->flush();
    recordReadingActivity();
    m_activitySubscriptions.clear();
    if (m_tessellorBookVC)
        m_tessellorBookVC->setBookReaderDelegate(nullptr);
    m_bookReaderDelegate.reset();
    m_updateCheckTimer.stop();
    m_subscriptions.clear();
    m_tessellorBookVC.reset();
}

void TessellorCoordinator::scheduleUpdateCheckTimer()
{
    m_updateCheckTimer.stop();
    m_updateCheckTimer.start(std::chrono::milliseconds(qint64(m_updateCheckInterval * 1000)));
}

void TessellorCoordinator::checkForBookUpdate(bool periodic)
{
    if (!libraryUpdateCheck || !m_bookViewModel)
        return;
    m_updateCheckTimer.stop();
    const auto state = m_bookState.lock();
    const double last = state ? state->lastCheckForUpdatedBook() : 0;
    const double now = QDateTime::currentMSecsSinceEpoch() / 1000.0;
    if (!periodic || now - last >= m_updateCheckInterval)
        libraryUpdateCheck(m_bookViewModel, !periodic);
    scheduleUpdateCheckTimer();
}

} // namespace pagemoor
