#pragma once

#include "base/CurrentValueSubject.h"
#include "base/CancellableSet.h"
#include "base/Publisher.h"
#include "tessellor/bookview/BookViewLocation.h"
#include "tessellor/bookview/PrintPages.h"

#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QString>

#include <memory>
#include <optional>

class QWidget;

namespace tessellor {
class NetworkMonitor;
class QNPageLabelCollection;
class UserService;
class ViewerBookViewController;
} // namespace tessellor

namespace pagemoor {

class BookViewModel;
class PercentBasedPrintViewController;
class PrintToastViewController;
class ViewController;

// The printing of one reader window: whether its book can be printed, the
// print sheet where a range of page labels is chosen, one print job with its
// corner toast for every range sent, and the book's print history (kept by
// the framework's print service; reloaded as the coordinator starts and
// after every job). Made on first use by the reader, for the window's life.
// Main thread only.
class PrintCoordinator : public QObject
{
    Q_OBJECT

public:
    // What the reader window hands over. Every reference may be gone; the
    // step that needs it is then left out.
    struct Context
    {
        QPointer<BookViewModel> bookViewModel;
        QPointer<tessellor::ViewerBookViewController> tessellorBookVC;
        // The reader's places as it scrolls and as it jumps.
        std::optional<base::Publisher<tessellor::BookViewLocation>> scrolledLocations;
        std::optional<base::Publisher<tessellor::BookViewLocation>> navigatedLocations;
        // The signed-in person (the disclaimer names them) and the network
        // state; from the dependencies when not given.
        std::shared_ptr<tessellor::UserService> userService;
        std::shared_ptr<tessellor::NetworkMonitor> networkMonitor;
        // Renders the pages and keeps the history; a service of the
        // person's own is made when none is given.
        std::shared_ptr<tessellor::PrintService> printService;
        // The reader window, whose sheets and toasts these are.
        std::function<QWidget *()> readerWindow;
    };

    explicit PrintCoordinator(Context context, QObject *parent = nullptr);
    ~PrintCoordinator() override;

    // False until the book's page labels have arrived with at least one;
    // never true for a side-loaded book or one without page labels.
    base::CurrentValueSubject<bool> canPrint { false };
    // The More menu's Print tooltip.
    base::CurrentValueSubject<QString> printTooltip { QString() };
    base::CurrentValueSubject<QList<tessellor::QNPrintRangeHistoryRecord>> printHistory { {} };
    base::CurrentValueSubject<std::shared_ptr<tessellor::QNPageLabelCollection>> pageLabelRelay { nullptr };

    static QString notAvailableText();
    // The disclaimer line for a person.
    static QString disclaimerFor(const QString &firstName, const QString &lastName, const QString &email);

    std::optional<tessellor::BookViewLocation> lastLocation() const { return m_lastLocation; }
    void setLastLocation(const tessellor::BookViewLocation &location) { m_lastLocation = location; }
    // The labels the sheet offers, in book order.
    QStringList pageLabels() const;
    // The label of the page holding `location`; empty when none.
    QString pageLabel(const std::optional<tessellor::BookViewLocation> &location) const;
    const QList<QPointer<PrintToastViewController>> &printToastVCs() const { return m_printToastVCs; }
    PercentBasedPrintViewController *percentPrintPageVC() const;
    const Context &context() const { return m_context; }
    // The service the jobs ask for their pages (made on first use).
    std::shared_ptr<tessellor::PrintService> printServiceHandle();

    // Loads the history, decides whether printing is possible and follows the
    // reader's place. Run once, by the reader, right after making it.
    void start();
    // The print command: the sheet on `parentWindow`, or the sheet telling
    // why not (offline, no page labels).
    void showPrintPage(QWidget *parentWindow);
    // Starts one print job for the range of page labels.
    void printPages(const QString &fromPage, const QString &toPage);
    // A job has printed or failed.
    void printJobEnded(PrintToastViewController *toast);
    // The "Printing failed" sheet, on the window of `viewController`'s view.
    void showPrintFailedAlert(const QString &message, ViewController *viewController);

private:
    void loadPrintHistory();
    void loadPageLabels();
    void bindLastLocation();
    void preparePrintSheet();
    tessellor::UserService *userService() const;
    tessellor::NetworkMonitor *networkMonitor() const;

    Context m_context;
    std::optional<tessellor::BookViewLocation> m_lastLocation;
    QList<QPointer<PrintToastViewController>> m_printToastVCs;
    QPointer<PercentBasedPrintViewController> m_percentPrintPageVC;
    std::unique_ptr<PercentBasedPrintViewController> m_ownedSheet;
    base::CancellableSet m_subscriptions;
};

} // namespace pagemoor
