/*
 * Runs the catalogue page inside the library window, from finding its address to acting on the
 * messages it sends. Control starts in configure() and passes through checkNetwork() and
 * updateNetworkStatus() to bindViewModel(), which asks the model for an address and loads it when
 * it is published. In the other direction, a message link is stopped in acceptNavigationRequest(),
 * queued as a signal and judged in handle(). A request for a book the library lacks leaves its id
 * in m_pendingBookToOpen, and onLibraryUpdated() picks it up after the update.
 */
#include "app/library/LibraryWebViewController.h"

#include "app/config/dependencies/DependencyValues.h"
#include "app/config/logging/LogFunction.h"
#include "app/config/dependencies/NetworkMonitorKey.h"
#include "app/library/LibraryCoordinator.h"
#include "app/library/LibraryWebViewModel.h"
#include "app/library/LibraryWindowHost.h"
#include "app/style/AccessibilitySettings.h"
#include "tessellor/platform/LinkFactory.h"
#include "tessellor/platform/NetworkMonitor.h"

#include <QCoreApplication>
#include <QEvent>
#include <QProgressBar>
#include <QVBoxLayout>
#include <QWebEngineLoadingInfo>
#include <QWebEngineView>

namespace pagemoor {

namespace {

// The load was stopped or replaced by another one: no error for the person.
constexpr int kAbortedErrorCode = -3;

} // namespace

bool LibraryWebPage::acceptNavigationRequest(const QUrl &url, NavigationType, bool isMainFrame)
{
    // The scheme is deliberately not registered with the engine: the page's
    // message link is then an outside protocol, which the engine hands here
    // (when the person clicked it) and never loads.
    if (!PageMessage::isMessageUrl(url))
        return true;
    // Decided at once, acted on afterwards: a message is never loaded.
    const QUrl pageUrl = this->url();
    // The page's address is copied before queuing because handle() later checks the origin against
    // it; a navigation in between must not change the answer. With the page as context object, the
    // queued call is dropped if the page is destroyed first.
    QMetaObject::invokeMethod(
        this, [this, url, isMainFrame, pageUrl] { emit messageNavigation(url, isMainFrame, pageUrl); },
        Qt::QueuedConnection);
    return false;
}

LibraryWebViewController::LibraryWebViewController(QObject *parent)
    : ViewController(parent)
{
    // Only the interval is set here. The timer is started by checkNetwork(), so no polling happens
    // before configure() or a Show event leads there.
    m_networkCheckTimer.setInterval(1000);
    connect(&m_networkCheckTimer, &QTimer::timeout, this, &LibraryWebViewController::checkNetwork);
}

LibraryWebViewController::~LibraryWebViewController() = default;

// Builds the widget tree without behaviour; texts, signals and the web view follow in
// viewDidLoad(). The children belong to the root through Qt parenting, and the QPointer members
// turn null when it is deleted.
QWidget *LibraryWebViewController::loadView()
{
    auto *root = new QWidget;
    root->setObjectName(QStringLiteral("libraryWebPage"));
    auto *layout = new QVBoxLayout(root);
    layout->setContentsMargins(0, 0, 0, 0);
    m_progress = new QProgressBar(root);
    m_progress->setObjectName(QStringLiteral("libraryWebProgress"));
    // An equal minimum and maximum of 0 makes Qt draw a busy indicator with no percentage.
    m_progress->setRange(0, 0);
    m_progress->setMaximumHeight(6);
    m_progress->setTextVisible(false);
    m_unavailableHeader = new QLabel(root);
    m_unavailableHeader->setObjectName(QStringLiteral("noInternetHeading"));
    m_retryButton = new QPushButton(root);
    m_retryButton->setObjectName(QStringLiteral("retryButton"));
    m_contentView = new QWidget(root);
    m_contentView->setObjectName(QStringLiteral("libraryWebContent"));
    // This layout has to exist before viewDidLoad(), which adds the web view through
    // m_contentView->layout().
    auto *contentLayout = new QVBoxLayout(m_contentView);
    contentLayout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_progress);
    layout->addStretch();
    layout->addWidget(m_unavailableHeader, 0, Qt::AlignHCenter);
    layout->addWidget(m_retryButton, 0, Qt::AlignHCenter);
    layout->addStretch();
    // The factor of 100 against the stretches' 0 gives the page the spare height while it is
    // visible. Once it is hidden, the two stretches share that height and centre the heading and
    // button.
    layout->addWidget(m_contentView, 100);
    return root;
}

void LibraryWebViewController::viewDidLoad()
{
    m_webView = new QWebEngineView(m_contentView);
    m_page = new LibraryWebPage(m_webView);
    m_webView->setPage(m_page);
    m_contentView->layout()->addWidget(m_webView);
    // The task returned by handle() is dropped on purpose: a QCoro task starts running at once and
    // goes on without being awaited. Its outcome is reported by messageHandled.
    connect(m_page, &LibraryWebPage::messageNavigation, this,
            [this](const QUrl &url, bool isMainFrame, const QUrl &pageUrl) { handle(url, isMainFrame, pageUrl); });
    connect(m_page, &QWebEnginePage::loadingChanged, this, [this](const QWebEngineLoadingInfo &info) {
        switch (info.status()) {
        case QWebEngineLoadingInfo::LoadSucceededStatus:
            QTimer::singleShot(1500, this, [this] { showProgress(false); });
            break;
        case QWebEngineLoadingInfo::LoadFailedStatus: {
            if (info.errorCode() == kAbortedErrorCode)
                break;
            PM_LOG(QStringLiteral("didFail navigation: ") + info.errorString());
            if (m_coordinator)
                m_coordinator->ui().presentError(tr("Navigation failed"), tr("Navigation failed with error “%1” (%2)")
                                                                              .arg(info.errorString())
                                                                              .arg(info.errorCode()));
            break;
        }
        default:
            break;
        }
    });

    QFont heading = m_unavailableHeader->font();
    heading.setPointSize(15);
    heading.setBold(true);
    m_unavailableHeader->setFont(heading);
    m_unavailableHeader->setText(tr("No internet connection"));
    m_unavailableHeader->setAlignment(Qt::AlignCenter);
    m_unavailableHeader->setAccessibleName(tr("No internet connection"));
    m_unavailableHeader->setAccessibleDescription(tr("heading level 1"));
    m_unavailableHeader->hide();
    m_retryButton->setText(tr("Please connect to a network..."));
    m_retryButton->setFlat(true);
    m_retryButton->setMinimumHeight(32);
    m_retryButton->hide();
    connect(m_retryButton, &QPushButton::clicked, this, &LibraryWebViewController::checkNetwork);
    showProgress(false);
    // The network is checked while the page is shown, and not after.
    view()->installEventFilter(this);
}

bool LibraryWebViewController::eventFilter(QObject *watched, QEvent *event)
{
    // Until configure() has supplied a model there is nothing to load, so showing the view starts
    // no check. Events are only observed here and still go to the base class.
    if (watched == view() && m_model) {
        if (event->type() == QEvent::Show && !m_networkCheckTimer.isActive())
            checkNetwork();
        else if (event->type() == QEvent::Hide)
            m_networkCheckTimer.stop();
    }
    return ViewController::eventFilter(watched, event);
}

void LibraryWebViewController::configure(std::shared_ptr<LibraryWebViewModel> model, LibraryCoordinator *coordinator)
{
    // Called for its effect, not its result: the widgets must be in place before checkNetwork()
    // below reaches updateNetworkStatus(), which uses them.
    view();
    m_model = std::move(model);
    m_coordinator = coordinator;
    m_brandProtocol = m_model ? m_model->brandedProtocol() : QStringLiteral("fqk://");
    // Forgetting the last state makes the next check count as a change, so a newly configured
    // model is loaded even if the network state is the same as before.
    m_networkDownLastCheck.reset();
    checkNetwork();
}

void LibraryWebViewController::checkNetwork()
{
    const auto network = dependency<NetworkMonitorKey>();
    // Without a network monitor the page counts as online. Starting an active timer restarts it,
    // so a press of the retry button puts the next automatic check a full second away.
    updateNetworkStatus(network && !network->isOnline());
    m_networkCheckTimer.start();
}

bool LibraryWebViewController::isProgressShowing() const
{
    return m_progress && !m_progress->isHidden();
}

void LibraryWebViewController::showProgress(bool show)
{
    if (m_progress)
        m_progress->setVisible(show);
}

void LibraryWebViewController::updateNetworkStatus(bool networkDown)
{
    // Acts on changes only. After configure() the stored state is empty, so a first result of
    // false differs and loads the page; a second later false equals false and returns, which keeps
    // the page from reloading at every tick.
    if (m_networkDownLastCheck == networkDown)
        return;
    m_networkDownLastCheck = networkDown;
    // Window activation and focus are taken only if the page is on screen, so a network change
    // does not pull the person away from another page.
    const bool shown = view()->isVisible();
    if (networkDown) {
        m_unavailableHeader->show();
        m_retryButton->show();
        m_progress->setToolTip(tr("Please connect to a network..."));
        showProgress(true);
        // After an outage the content stays hidden until the subscription in bindViewModel()
        // receives an address and shows it again.
        m_contentView->hide();
        if (shown) {
            m_retryButton->window()->activateWindow();
            m_retryButton->setFocus(Qt::OtherFocusReason);
        }
        // Empties the document left from before the outage; coming back online loads the address
        // afresh.
        if (m_page)
            m_page->runJavaScript(QStringLiteral("document.body && document.body.remove()"));
        return;
    }
    m_progress->setToolTip(QString());
    showProgress(true);
    m_unavailableHeader->hide();
    m_retryButton->hide();
    if (shown)
        m_contentView->window()->activateWindow();
    bindViewModel();
    if (AccessibilitySettings::instance().isFullKeyboardAccessEnabled()) {
        // Visibility is tested when the delay ends, because the address may not have arrived by
        // then or the page may have been left.
        QTimer::singleShot(500, this, [this] {
            if (m_contentView && m_contentView->isVisible())
                m_contentView->setFocus(Qt::OtherFocusReason);
        });
    }
}

void LibraryWebViewController::bindViewModel()
{
    // Dropping the earlier subscription first keeps a single one alive; otherwise each rebinding
    // would add another load for the same address.
    m_viewModelSubscriptions.clear();
    if (!m_model)
        return;
    showProgress(true);
    // Delivery passes through the main loop and may come after the controller is gone, hence the
    // guarded pointer.
    QPointer<LibraryWebViewController> self(this);
    m_model->urls.publisher()
        .filter([](const std::optional<QUrl> &url) { return url.has_value(); })
        .receiveOnMain()
        .sink([self](const std::optional<QUrl> &url) {
            if (!self || !self->m_webView)
                return;
            self->m_webView->load(*url);
            self->m_contentView->show();
        })
        .store(m_viewModelSubscriptions);
    // Requested after subscribing, so the sink is in place when the address is published.
    m_model->loadUrls();
}

// Compares scheme, host and port with the published address and ignores path and query.
// QUrl::port() is -1 when no port is written, so a URL spelling out 443 does not match one that
// omits it. With no address known, nothing matches.
bool LibraryWebViewController::isOwnOrigin(const QUrl &pageUrl) const
{
    const auto address = m_model ? m_model->urls.value() : std::nullopt;
    if (!address || !pageUrl.isValid())
        return false;
    return pageUrl.scheme() == address->scheme() && pageUrl.host() == address->host()
        && pageUrl.port() == address->port();
}

std::optional<QUrl> LibraryWebViewController::bookLink(const QString &fqid) const
{
    if (!tessellor::LinkFactory::isValidBookId(fqid))
        return std::nullopt;
    // The prefix from configure() already ends in "://", so only the id is appended. Strict mode
    // rejects malformed text instead of repairing it.
    const QUrl url(m_brandProtocol + fqid, QUrl::StrictMode);
    if (!url.isValid())
        return std::nullopt;
    return url;
}

// Parameters are taken by value because the coroutine can outlive its caller's arguments. Each
// outcome emits messageHandled with the same flag it returns; a well-formed message with an
// unknown name is logged and still yields true.
QCoro::Task<bool> LibraryWebViewController::handle(QUrl url, bool isMainFrame, QUrl pageUrl)
{
    const auto message = PageMessage::parse(url);
    if (!message) {
        emit messageHandled(QString(), false);
        co_return false;
    }
    // Only the catalogue page itself may speak to the application.
    if (!isMainFrame || !isOwnOrigin(pageUrl)) {
        PM_LOG(QStringLiteral("Ignored page message from another origin or frame"));
        emit messageHandled(message->message, false);
        co_return false;
    }
    QPointer<LibraryWebViewController> self(this);
    if (message->message == QLatin1String("open:book")) {
        if (!message->isbn || !tessellor::LinkFactory::isValidBookId(*message->isbn)) {
            emit messageHandled(message->message, false);
            co_return false;
        }
        if (m_coordinator)
            m_coordinator->showMyLibrary();
        co_await handleLibraryChange(*message->isbn);
        // The controller may have been destroyed while the book was opening, so the signal needs
        // this check.
        if (self)
            emit messageHandled(message->message, true);
        co_return true;
    }
    if (message->message == QLatin1String("user:signout")) {
        bindViewModel();
        emit messageHandled(message->message, true);
        co_return true;
    }
    PM_LOG(QStringLiteral("Unhandled message: ") + PageMessage::loggable(message->message));
    emit messageHandled(message->message, true);
    co_return true;
}

QCoro::Task<> LibraryWebViewController::handleLibraryChange(QString fqid)
{
    if (!m_coordinator) {
        m_pendingBookToOpen = fqid;
        co_return;
    }
    if (m_coordinator->libraryContainsBook(fqid)) {
        const auto link = bookLink(fqid);
        if (!link)
            co_return;
        PM_LOG(QStringLiteral("processing ") + link->toString());
        QList<QUrl> urls;
        urls << *link;
        if (LibraryWindowHost *host = m_coordinator->windowHost())
            co_await host->openFiles(urls);
        co_return;
    }
    // The id is stored before the update starts because onLibraryUpdated() does nothing without
    // one. There is a single slot: a later request replaces an earlier one.
    m_pendingBookToOpen = fqid;
    m_coordinator->registerWebPage(this);
    m_coordinator->startLibraryUpdate();
}

QCoro::Task<> LibraryWebViewController::onLibraryUpdated()
{
    if (!m_pendingBookToOpen)
        co_return;
    const auto link = bookLink(*m_pendingBookToOpen);
    // Cleared before the await, so another call arriving while the book opens finds nothing
    // pending and does not open it twice.
    m_pendingBookToOpen.reset();
    if (!link)
        co_return;
    PM_LOG(QStringLiteral("processing ") + link->toString());
    QList<QUrl> urls;
    urls << *link;
    if (m_coordinator && m_coordinator->windowHost())
        co_await m_coordinator->windowHost()->openFiles(urls);
}

} // namespace pagemoor
