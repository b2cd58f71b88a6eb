/*
 * Opens the print sheet, starts a job for the chosen range and keeps the page labels, the history
 * and the reading place that the sheet needs. start() subscribes to the label relay and then
 * launches coroutines that publish what they load into the subjects; the arrival of labels is what
 * switches canPrint. showPrintPage() builds a fresh sheet from that state. printPages() gives the
 * job to a toast controller, which reports back through printJobEnded(), and that reloads the
 * history. Work that finishes later holds the coordinator by QPointer and checks it, since the
 * window may have closed in between.
 */
#include "app/print/PrintCoordinator.h"

#include "app/bookmodel/BookViewModel.h"
#include "app/config/clients/UserStorageEntityClient.h"
#include "app/config/dependencies/DependencyValues.h"
#include "app/config/dependencies/NetworkMonitorKey.h"
#include "app/config/dependencies/UserServiceKey.h"
#include "app/config/logging/LogFunction.h"
#include "app/print/PercentBasedPrintViewController.h"
#include "app/print/PrintToastViewController.h"
#include "app/shell/errors/LocalizedKey.h"
#include "app/shell/errors/PresentError.h"
#include "app/shell/sheets/SheetTitlebarViewController.h"
#include "tessellor/books/Book.h"
#include "tessellor/books/QNPageLabelCollection.h"
#include "tessellor/bookview/ViewerBookViewController.h"
#include "tessellor/platform/NetworkMonitor.h"
#include "tessellor/platform/UserService.h"

#include <QDir>
#include <QStandardPaths>
#include <QTimer>
#include <QUuid>
#include <QWidget>

#include <QCoroTask>

#include <iostream>

namespace pagemoor {

PrintCoordinator::PrintCoordinator(Context context, QObject *parent) : QObject(parent), m_context(std::move(context))
{
}

PrintCoordinator::~PrintCoordinator() = default;

PercentBasedPrintViewController *PrintCoordinator::percentPrintPageVC() const
{
    return m_percentPrintPageVC;
}

QString PrintCoordinator::notAvailableText()
{
    return tr("This book cannot be printed");
}

QString PrintCoordinator::disclaimerFor(const QString &firstName, const QString &lastName, const QString &email)
{
    // The name's two parts always stand one space apart, either one empty or not.
    const QString name = firstName + u' ' + lastName;
    // The two-argument arg() fills both places in one pass, so a "%2" inside the person's name
    // stays as typed and is not replaced by the email.
    return localizedKey("PrintCoordinator", "PrintDisclaimer",
                        "Printed by %1 (%2) for personal use only. This copy may not be shared, sold or copied.")
        .arg(name, email);
}

tessellor::UserService *PrintCoordinator::userService() const
{
    // The lookup happens on first need and is kept in the context, which owns the handle behind
    // the raw pointer returned. The cast is there because filling this cache happens in a const
    // method.
    if (!m_context.userService)
        const_cast<Context &>(m_context).userService = dependency<UserServiceKey>();
    return m_context.userService.get();
}

tessellor::NetworkMonitor *PrintCoordinator::networkMonitor() const
{
    if (!m_context.networkMonitor)
        const_cast<Context &>(m_context).networkMonitor = dependency<NetworkMonitorKey>();
    return m_context.networkMonitor.get();
}

std::shared_ptr<tessellor::PrintService> PrintCoordinator::printServiceHandle()
{
    // Made once and then kept, so the history loads and the jobs of this coordinator share one
    // service.
    if (!m_context.printService) {
        // The person's history in their own store; the pictures in a folder
        // of this window's own, gone with it.
        const QString cache = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
        // The random name keeps two coordinators from writing to the same folder. With no cache
        // location the folder goes under the temporary directory, as print/ plus the UUID.
        const QString folder = QDir(cache.isEmpty() ? QDir::tempPath() : cache)
                                   .filePath(QStringLiteral("print/") + QUuid::createUuid().toString(QUuid::WithoutBraces));
        m_context.printService = std::make_shared<tessellor::PrintService>(
            folder, dependency<QuenlowUserStorageEntityClient>().getOrCreateChild(QStringLiteral("PrintHistory")));
    }
    return m_context.printService;
}

QStringList PrintCoordinator::pageLabels() const
{
    // Stays empty until a collection has reached the relay. The tokens' order is kept, because the
    // sheet addresses labels by their index in this list.
    QStringList labels;
    if (const auto collection = pageLabelRelay.value())
        for (const tessellor::QNPageLabelToken &token : collection->tokens())
            labels.append(collection->getPageLabel(token));
    return labels;
}

QString PrintCoordinator::pageLabel(const std::optional<tessellor::BookViewLocation> &location) const
{
    if (!location || !m_context.tessellorBookVC)
        return QString();
    return m_context.tessellorBookVC->pageLabel(*location);
}

void PrintCoordinator::start()
{
    if (m_context.bookViewModel)
        loadPrintHistory();
    BookViewModel *book = m_context.bookViewModel;
    printTooltip.send(notAvailableText());
    // A missing view model or book counts as side-loaded, which also guards the next condition:
    // book is dereferenced there only when it is not null.
    const bool sideLoaded = !book || !book->book() || book->book()->isSideLoaded();
    if (!sideLoaded && book->hasPageLabels()) {
        QPointer<PrintCoordinator> self(this);
        // Subscribed before loadPageLabels() starts, so the arrival cannot be missed. The relay
        // begins with null, which the sink ignores, leaving canPrint false and the tooltip at its
        // "cannot be printed" text.
        pageLabelRelay.publisher()
            .sink([self](const std::shared_ptr<tessellor::QNPageLabelCollection> &collection) {
                if (!self || !collection)
                    return;
                const bool any = collection->count() > 0;
                // canPrint still holds its old value here, so the log line is written only on the
                // change from false to true and not for a later collection.
                if (any && !self->canPrint.value() && self->m_context.bookViewModel && self->m_context.bookViewModel->book())
                    PM_LOG(QStringLiteral("printing available for ") + self->m_context.bookViewModel->book()->id());
                self->canPrint.send(any);
                self->printTooltip.send(any ? tr("Printing Available") : notAvailableText());
            })
            .store(m_subscriptions);
        loadPageLabels();
    }
    bindLastLocation();
}

void PrintCoordinator::loadPrintHistory()
{
    QPointer<PrintCoordinator> self(this);
    std::shared_ptr<tessellor::Book> book = m_context.bookViewModel ? m_context.bookViewModel->book() : nullptr;
    std::shared_ptr<tessellor::PrintService> service = printServiceHandle();
    if (!book || !service)
        return;
    // The coroutine takes its values as parameters, not captures: parameters are copied into the
    // coroutine's frame, while the lambda object itself is gone at the end of this statement. The
    // shared pointers keep the service and the book alive during the wait.
    [](QPointer<PrintCoordinator> self, std::shared_ptr<tessellor::PrintService> service,
       std::shared_ptr<tessellor::Book> book) -> QCoro::Task<> {
        QList<tessellor::QNPrintRangeHistoryRecord> history;
        try {
            history = co_await service->getPrintHistory(book);
        } catch (const std::exception &error) {
            // A failed load sends nothing, so printHistory keeps the list it had.
            std::cout << "getPrintHistory - error: " << error.what() << std::endl;
            co_return;
        }
        if (self)
            self->printHistory.send(history);
    }(self, service, book);
}

void PrintCoordinator::loadPageLabels()
{
    QPointer<PrintCoordinator> self(this);
    std::shared_ptr<tessellor::Book> book = m_context.bookViewModel ? m_context.bookViewModel->book() : nullptr;
    if (!book)
        return;
    [](QPointer<PrintCoordinator> self, std::shared_ptr<tessellor::Book> book) -> QCoro::Task<> {
        std::shared_ptr<tessellor::QNPageLabelCollection> labels;
        try {
            labels = co_await book->getPageLabels();
        } catch (const std::exception &) {
            co_return; // left as it was
        }
        // Null labels are not sent on, so they cannot replace a collection that arrived earlier.
        if (self && labels)
            self->pageLabelRelay.send(labels);
    }(self, book);
}

void PrintCoordinator::bindLastLocation()
{
    QPointer<PrintCoordinator> self(this);
    // Scrolling and jumping write the same field, so the latest event of either kind decides where
    // the sheet's range starts.
    for (const auto &locations : { m_context.scrolledLocations, m_context.navigatedLocations }) {
        if (!locations)
            continue;
        locations->sink([self](const tessellor::BookViewLocation &location) {
                if (self)
                    self->m_lastLocation = location;
            })
            .store(m_subscriptions);
    }
}

void PrintCoordinator::showPrintPage(QWidget *parentWindow)
{
    BookViewModel *book = m_context.bookViewModel;
    if (!book || !book->book())
        return;
    PM_LOG(QStringLiteral("PrintCoordinator::showPrintPage()"));
    if (!m_context.tessellorBookVC)
        return;
    m_context.tessellorBookVC->clearTextSelection();
    QPointer<QWidget> parent(parentWindow);
    if (!book->book()->containsPageLabels()) {
        // The alert waits for the next turn of the event loop, after the command that asked for it
        // has returned. With this as the timer's context it is dropped if the coordinator goes
        // first, and the QPointer becomes null if the window does.
        QTimer::singleShot(0, this, [parent] {
            presentError(parent, tr("Printing is not available"),
                         tr("This book has no page numbers of its printed edition, so its pages cannot be printed."));
        });
        return;
    }
    // Without a network monitor the check is passed over and the sheet opens as if online.
    if (tessellor::NetworkMonitor *network = networkMonitor(); network && !network->isOnline()) {
        QTimer::singleShot(0, this, [parent] {
            presentError(parent, localizedKey("PrintCoordinator", "print_title", "Print"),
                         tr("You need to be online to use the Print service. Please connect to a network and try again"));
        });
        return;
    }
    preparePrintSheet();
    PercentBasedPrintViewController *sheet = m_percentPrintPageVC;
    sheet->populate(m_lastLocation, book, this, pageLabels());
    QPointer<PercentBasedPrintViewController> weakSheet(sheet);
    // The callback may run after this sheet has been replaced by a newer one, hence the weak
    // pointer.
    sheet->sheetTitlebarViewController()->show(parentWindow, sheet, [weakSheet] {
        if (weakSheet)
            weakSheet->closeSheet();
    });
}

void PrintCoordinator::preparePrintSheet()
{
    // isViewLoaded() is asked first because view() would otherwise load a view just to find that
    // it is not on screen.
    if (m_percentPrintPageVC && m_percentPrintPageVC->isViewLoaded() && m_percentPrintPageVC->view()->window()
        && m_percentPrintPageVC->view()->window()->isVisible())
        m_percentPrintPageVC->closeSheet();
    // release() gives up ownership before deleteLater() takes over, so the sheet is deleted once,
    // and only after events now being handled are done with it.
    if (m_ownedSheet)
        m_ownedSheet.release()->deleteLater();
    m_ownedSheet = std::make_unique<PercentBasedPrintViewController>();
    m_ownedSheet->view();
    m_percentPrintPageVC = m_ownedSheet.get();
}

void PrintCoordinator::printPages(const QString &fromPage, const QString &toPage)
{
    BookViewModel *book = m_context.bookViewModel;
    if (!book)
        return;
    PM_LOG(QStringLiteral("PrintCoordinator:printPages()"));
    tessellor::UserService *user = userService();
    const QString disclaimer = disclaimerFor(user ? user->firstName() : QString(), user ? user->lastName() : QString(),
                                             user ? user->email() : QString());
    auto *toast = new PrintToastViewController(this);
    toast->view();
    // Listed before the job starts, because a job can fail inside startPrintJob() and
    // printJobEnded() then looks for the toast here.
    m_printToastVCs.append(toast);
    PrintToastViewController::startPrintJob(fromPage, toPage, book, disclaimer, this, toast);
}

// Called once per job, either on its first failure or when its pictures are all in and the print
// dialog is about to open. Taking the toast off the list does not delete it; the toast sees to
// that itself.
void PrintCoordinator::printJobEnded(PrintToastViewController *toast)
{
    if (m_context.bookViewModel)
        loadPrintHistory();
    if (!toast)
        return;
    const auto at = std::find_if(m_printToastVCs.begin(), m_printToastVCs.end(),
                                 [toast](const QPointer<PrintToastViewController> &t) { return t == toast; });
    if (at != m_printToastVCs.end())
        m_printToastVCs.erase(at);
}

void PrintCoordinator::showPrintFailedAlert(const QString &message, ViewController *viewController)
{
    QPointer<QWidget> parent = viewController && viewController->isViewLoaded() ? viewController->view()->window()
                                                                               : nullptr;
    // Tells two null parents apart: with no controller given the alert still goes out, without a
    // parent, but when a controller was given and its window is missing or has since closed, the
    // alert is dropped.
    const bool hadController = viewController != nullptr;
    QTimer::singleShot(0, this, [parent, hadController, message] {
        if (hadController && !parent)
            return;
        presentError(parent, tr("Printing failed"), message);
    });
}

} // namespace pagemoor
