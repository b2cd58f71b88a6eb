#pragma once

#include "app/library/PageMessage.h"
#include "app/views/containers/ViewController.h"
#include "base/Reactive.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <QCoroTask>

#include <memory>
#include <optional>

class QProgressBar;
class QWebEngineView;

namespace pagemoor {

class LibraryCoordinator;
class LibraryWebViewModel;

// The page object of a library web page: page messages are never loaded;
// each is cancelled at once and handed on, with whether it came from the
// main frame and the address the page showed at that moment.
class LibraryWebPage : public QWebEnginePage
{
    Q_OBJECT

public:
    using QWebEnginePage::QWebEnginePage;

signals:
    void messageNavigation(const QUrl &url, bool isMainFrame, const QUrl &pageUrl);

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) override;
};

// One library web page (the catalogue) in the library window: loads the
// page's address under a progress indicator, replaces it with "No internet
// connection" and a Retry button while offline (checked every second while
// it is shown), reports failed loads, and acts on the page's messages:
// "open:book" opens a book of the library (after the next library update
// when the library does not list it yet), "user:signout" loads the page
// again. Messages count only from the page's own origin and main frame.
class LibraryWebViewController : public ViewController
{
    Q_OBJECT

public:
    explicit LibraryWebViewController(QObject *parent = nullptr);
    ~LibraryWebViewController() override;

    void configure(std::shared_ptr<LibraryWebViewModel> model, LibraryCoordinator *coordinator);
    void checkNetwork();
    void updateNetworkStatus(bool networkDown);
    void bindViewModel();
    // True when the URL was a page message that was acted on.
    QCoro::Task<bool> handle(QUrl url, bool isMainFrame, QUrl pageUrl);
    QCoro::Task<> handleLibraryChange(QString fqid);
    // Called once after the next book list when this page waits for one.
    QCoro::Task<> onLibraryUpdated();

    std::optional<QString> pendingBookToOpen() const { return m_pendingBookToOpen; }
    std::optional<bool> networkDownLastCheck() const { return m_networkDownLastCheck; }
    QWebEngineView *webView() const { return m_webView; }
    LibraryWebPage *page() const { return m_page; }
    QWidget *contentView() const { return m_contentView; }
    QLabel *unavailableHeader() const { return m_unavailableHeader; }
    QPushButton *retryButton() const { return m_retryButton; }
    bool isProgressShowing() const;
    bool isCheckingNetwork() const { return m_networkCheckTimer.isActive(); }
    // The book link the page asks for: the brand's scheme, "://" and the id.
    std::optional<QUrl> bookLink(const QString &fqid) const;

signals:
    void messageHandled(const QString &message, bool actedOn);

protected:
    QWidget *loadView() override;
    void viewDidLoad() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool isOwnOrigin(const QUrl &pageUrl) const;
    void showProgress(bool show);

    std::shared_ptr<LibraryWebViewModel> m_model;
    QPointer<LibraryCoordinator> m_coordinator;
    QPointer<QWidget> m_contentView;
    QPointer<QWebEngineView> m_webView;
    QPointer<LibraryWebPage> m_page;
    QPointer<QLabel> m_unavailableHeader;
    QPointer<QPushButton> m_retryButton;
    QPointer<QProgressBar> m_progress;
    QString m_brandProtocol = QStringLiteral("fqk");
    std::optional<QString> m_pendingBookToOpen;
    std::optional<bool> m_networkDownLastCheck;
    QTimer m_networkCheckTimer;
    base::CancellableSet m_viewModelSubscriptions;
};

} // namespace pagemoor
