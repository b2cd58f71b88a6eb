/*
 * Shows a book's accessibility claims page in a web view that is as tall as its content, so that
 * the surrounding panel does the scrolling. configure stores the book and forgets the last network
 * result without loading anything; checkNetwork then has to be called, and a change to online
 * loads the page. A finished load leads to pageLoaded, which measures the height several times and
 * reports changes through onHeightChanged. Each configure raises m_generation, and measurements
 * asked for under an older number are thrown away.
 */
#include "app/library/views/AccessibilityClaimsViewController.h"

#include "app/config/dependencies/DependencyValues.h"
#include "app/config/dependencies/NetworkMonitorKey.h"
#include "app/config/logging/LogFunction.h"
#include "app/config/settings/LanguageCode.h"
#include "app/library/views/AccessibilityClaimsAddress.h"
#include "app/library/views/LibraryColors.h"
#include "app/style/AppearanceService.h"
#include "tessellor/platform/NetworkMonitor.h"

#include <QAbstractScrollArea>
#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>
#include <QWheelEvent>

namespace pagemoor {

namespace {

// The page's height, its shadow-rooted claims panel included.
const char *const kMeasureScript = R"JS(
(function () {
  function n(v) { v = Math.ceil(Number(v)); return isFinite(v) ? v : 0; }
  var d = document, e = d.documentElement, b = d.body, s = d.scrollingElement || e;
  var h = Math.max(n(s && s.scrollHeight),
                   b ? Math.max(n(b.scrollHeight), n(b.offsetHeight), n(b.clientHeight)) : 0,
                   e ? Math.max(n(e.scrollHeight), n(e.offsetHeight), n(e.clientHeight)) : 0);
  var c = d.getElementById('a11y-panel-container');
  if (c && c.shadowRoot) {
    h = Math.max(h, n(c.scrollHeight), n(c.offsetHeight));
    var p = c.shadowRoot.querySelector('.a11y-panel');
    if (p) h = Math.max(h, n(p.scrollHeight), n(p.offsetHeight));
  }
  return h || 0;
})()
)JS";

// Applies the navigation rules to the web view. The base is fetched through a function at each
// request, so a new address from configure counts at once for a page that already exists.
class ClaimsPage : public QWebEnginePage
{
public:
    ClaimsPage(QWebEngineProfile *profile, QObject *parent, std::function<QUrl()> base,
               std::function<void(const QUrl &)> external)
        : QWebEnginePage(profile, parent)
        , m_base(std::move(base))
        , m_external(std::move(external))
    {
    }

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) override
    {
        switch (accessibilityclaims::decide(url, m_base(), isMainFrame, type == NavigationTypeLinkClicked)) {
        case accessibilityclaims::Navigation::allow:
            return true;
        case accessibilityclaims::Navigation::openInBrowser:
            // The link is handed out and still refused here, so the tab keeps showing the claims
            // page.
            if (m_external)
                m_external(url);
            return false;
        case accessibilityclaims::Navigation::block:
            return false;
        }
        return false;
    }
    // New windows are never opened by the page.
    QWebEnginePage *createWindow(WebWindowType) override { return nullptr; }

private:
    std::function<QUrl()> m_base;
    std::function<void(const QUrl &)> m_external;
};

// Hands the wheel to the panel's scroll view: the page itself never scrolls.
QAbstractScrollArea *enclosingScrollArea(QWidget *widget)
{
    // The search starts at the parent, so `widget` itself does not count, and the nearest scroll
    // area wins.
    for (QWidget *w = widget ? widget->parentWidget() : nullptr; w; w = w->parentWidget())
        if (auto *area = qobject_cast<QAbstractScrollArea *>(w))
            return area;
    return nullptr;
}

} // namespace

AccessibilityClaimsViewController::AccessibilityClaimsViewController(QObject *parent)
    : ViewController(parent)
{
    m_networkCheckTimer.setInterval(1000);
    connect(&m_networkCheckTimer, &QTimer::timeout, this, &AccessibilityClaimsViewController::checkNetwork);
}

AccessibilityClaimsViewController::~AccessibilityClaimsViewController()
{
    if (m_webView)
        delete m_webView;
}

QWidget *AccessibilityClaimsViewController::loadView()
{
    auto *root = new QWidget;
    root->setObjectName(QStringLiteral("accessibilityClaims"));
    m_root = root;
    root->installEventFilter(this);
    auto *layout = new QVBoxLayout(root);
    layout->setContentsMargins(0, 8, 0, 8);
    m_progress = new QProgressBar(root);
    // An empty range makes the bar a busy indicator, as there is no progress figure to show.
    m_progress->setRange(0, 0);
    m_progress->setTextVisible(false);
    m_progress->setMaximumHeight(4);
    m_progress->setToolTip(tr("Please Wait..."));
    m_progress->hide();
    m_unavailableHeader = new QLabel(tr("No internet connection"), root);
    m_unavailableHeader->setObjectName(QStringLiteral("claimsOfflineHeader"));
    m_unavailableHeader->setAlignment(Qt::AlignCenter);
    m_unavailableHeader->setFont(librarycolors::systemFont(15, QFont::DemiBold));
    m_unavailableHeader->setAccessibleName(tr("No internet connection"));
    m_unavailableHeader->setAccessibleDescription(tr("heading level 1"));
    m_retryButton = new QPushButton(tr("Please check your connection or try again later."), root);
    m_retryButton->setObjectName(QStringLiteral("claimsRetryButton"));
    m_retryButton->setFlat(true);
    m_retryButton->setFont(librarycolors::systemFont(13));
    m_retryButton->setMinimumHeight(32);
    m_unavailableHeader->hide();
    m_retryButton->hide();
    m_contentView = new QWidget(root);
    auto *contentLayout = new QVBoxLayout(m_contentView);
    contentLayout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_progress);
    layout->addWidget(m_unavailableHeader);
    layout->addWidget(m_retryButton);
    layout->addWidget(m_contentView);
    layout->addStretch();
    connect(m_retryButton, &QPushButton::clicked, this, &AccessibilityClaimsViewController::checkNetwork);
    // The page's address carries the mode and background colour, so a new appearance needs a new
    // load. Before the first check the optional is empty and does not equal false, so nothing is
    // loaded then.
    connect(&AppearanceService::instance(), &AppearanceService::effectiveAppearanceChanged, this, [this] {
        if (m_networkDownLastCheck == false)
            loadAccessibilityPanel();
    });
    return root;
}

void AccessibilityClaimsViewController::ensureWebView()
{
    // The view is made once, for the first valid address, and is reused for later books.
    if (m_webView)
        return;
    m_webView = new QWebEngineView(m_contentView);
    m_webView->setObjectName(QStringLiteral("claimsWebView"));
    // Off the record: nothing of the page is kept on disk. The profile
    // outlives the view and its page (deleted first, in the destructor).
    auto *profile = new QWebEngineProfile(this);
    // The page's callbacks can be called while the controller is going away; they then get an
    // empty base, which matches no address.
    QPointer<AccessibilityClaimsViewController> self(this);
    auto *page = new ClaimsPage(
        profile, m_webView, [self] { return self ? QUrl(self->m_baseAddress) : QUrl(); },
        [self](const QUrl &url) {
            if (self && self->openInBrowser)
                self->openInBrowser(url);
        });
    m_webView->setPage(page);
    m_webView->setFixedHeight(m_webViewHeight);
    m_contentView->layout()->addWidget(m_webView);
    connect(page, &QWebEnginePage::loadingChanged, this, [this](const QWebEngineLoadingInfo &info) {
        // A load that a newer one stopped is no failure.
        if (info.status() == QWebEngineLoadingInfo::LoadSucceededStatus)
            pageLoaded(true, m_generation);
        else if (info.status() == QWebEngineLoadingInfo::LoadFailedStatus && info.errorCode() != -3)
            pageLoaded(false, m_generation);
    });
    // A dead render process is shown like a lost connection. That records the state as down, so
    // the next check that finds the network up counts as a change and loads the page again.
    connect(m_webView, &QWebEngineView::renderProcessTerminated, this, [this] { updateNetworkStatus(true); });
}

bool AccessibilityClaimsViewController::eventFilter(QObject *watched, QEvent *event)
{
    // Two objects are watched: the root for showing and hiding, and the web view's focus proxy for
    // the wheel. A Show right after configure checks nothing, because the last result is still
    // empty.
    if (watched == m_root) {
        // The network is checked only while the tab is in sight.
        if (event->type() == QEvent::Hide)
            m_networkCheckTimer.stop();
        else if (event->type() == QEvent::Show && !m_fqid.isEmpty() && m_networkDownLastCheck.has_value())
            checkNetwork();
    } else if (event->type() == QEvent::Wheel && m_webView && m_webView->focusProxy() == watched) {
        // Returning true keeps the wheel from the web view once the outer scroll bar has had it.
        // Without a scroll area around the tab the event takes its normal way.
        if (QAbstractScrollArea *area = enclosingScrollArea(m_root)) {
            QCoreApplication::sendEvent(area->verticalScrollBar(), event);
            return true;
        }
    }
    return ViewController::eventFilter(watched, event);
}

void AccessibilityClaimsViewController::configure(const QString &fqid, const QString &baseAddress,
                                                  const QString &brandColorTheme)
{
    view();
    m_fqid = fqid;
    m_baseAddress = baseAddress;
    m_brandColorTheme = brandColorTheme.isEmpty() ? QStringLiteral("ocean") : brandColorTheme;
    // An empty result differs from both true and false, so the next check takes effect even if the
    // network state is the same as for the previous book.
    m_networkDownLastCheck.reset();
    m_webViewHeight = 300;
    // Measurements still pending for the previous book carry the old number and can no longer
    // change the height set here.
    ++m_generation;
    if (m_webView)
        m_webView->setFixedHeight(m_webViewHeight);
}

void AccessibilityClaimsViewController::checkNetwork()
{
    // The timer is stopped and started anew, so the next check comes a full interval after this
    // one, also when the retry button called it.
    m_networkCheckTimer.stop();
    const auto network = dependency<NetworkMonitorKey>();
    // Having no network monitor counts as being offline.
    updateNetworkStatus(!(network && network->isOnline()));
    if (view()->isVisible())
        m_networkCheckTimer.start();
}

void AccessibilityClaimsViewController::updateNetworkStatus(bool down)
{
    // Only changes get past this line. For the results up, up, down, up after configure, the first
    // loads the page, the second does nothing, the third shows the message and the fourth loads
    // again. Without it the check would reload the page every second.
    if (m_networkDownLastCheck == down)
        return;
    m_networkDownLastCheck = down;
    const bool inSight = view()->isVisible();
    if (down) {
        m_unavailableHeader->show();
        m_retryButton->show();
        m_progress->hide();
        m_contentView->hide();
        // The focus moves only while the person sees the tab.
        if (inSight && view()->window()->isActiveWindow())
            m_retryButton->setFocus(Qt::OtherFocusReason);
        // The loaded page is emptied while it is hidden, so its old content does not reappear when
        // the content view is shown for the next load. The script tests for a body first, as a
        // page may have none.
        if (m_webView)
            m_webView->page()->runJavaScript(QStringLiteral("document.body && document.body.remove()"));
        return;
    }
    m_unavailableHeader->hide();
    m_retryButton->hide();
    loadAccessibilityPanel();
}

void AccessibilityClaimsViewController::loadAccessibilityPanel()
{
    view();
    m_progress->show();
    if (m_fqid.isEmpty())
        return;
    const auto address = accessibilityclaims::pageAddress(
        m_baseAddress, m_fqid, dependency<LanguageCode>().getCurrent(), m_brandColorTheme, isDarkMode(),
        librarycolors::named("PaletteAllOnes", "#FFFFFF"));
    if (!address)
        return;
    ensureWebView();
    m_requested = *address;
    m_webView->load(*address);
    // Going offline hid the content view; a new load has to bring it back.
    m_contentView->show();
}

void AccessibilityClaimsViewController::pageLoaded(bool ok, quint64 generation)
{
    // A result that belongs to an earlier configure must not touch the state of the current book.
    if (generation != m_generation)
        return;
    if (!ok) {
        // Only the host is logged, which leaves out the book's identifier in the query.
        PM_LOG(QStringLiteral("didFailProvisionalNavigation navigation: ") + m_requested.host());
        // Otherwise the next check would find the network up, take that for a change and load the
        // failing page again, every second. The retry button or showing the tab again starts the
        // checks anew.
        m_networkCheckTimer.stop();
        updateNetworkStatus(true);
        m_progress->hide();
        return;
    }
    // The focus proxy is the child widget that gets the wheel events, and it may be a different
    // one after a load. Installing the same filter again on the same object does not double it.
    if (m_webView && m_webView->focusProxy())
        m_webView->focusProxy()->installEventFilter(this);
    m_progress->hide();
    // The panel scrolls the page, never the page itself.
    m_webView->page()->runJavaScript(QStringLiteral("document.documentElement.style.overflow = 'hidden';"));
    measure(generation);
    QPointer<AccessibilityClaimsViewController> self(this);
    // The panel may go on filling in after the load is reported, so the height is taken at once
    // and again after 1, 2.5 and 4 seconds.
    for (int delay : {1000, 2500, 4000}) {
        QTimer::singleShot(delay, this, [self, generation] {
            if (self)
                self->measure(generation);
        });
    }
}

void AccessibilityClaimsViewController::measure(quint64 generation)
{
    // The delayed calls arrive here too, possibly after configure has moved on to another book.
    if (!m_webView || generation != m_generation)
        return;
    QPointer<AccessibilityClaimsViewController> self(this);
    // The script answers later, so the generation is checked a second time in the callback. A
    // script that fails gives no number and leaves the height as it is.
    m_webView->page()->runJavaScript(QString::fromLatin1(kMeasureScript), [self, generation](const QVariant &result) {
        bool ok = false;
        const double height = result.toDouble(&ok);
        // A result of an earlier book, or no number, changes nothing.
        if (!self || generation != self->m_generation || !ok || height <= 0)
            return;
        const int measured = int(std::ceil(height));
        // Repeated measurements mostly find the same height; leaving here spares the listener a
        // needless layout.
        if (measured == self->m_webViewHeight)
            return;
        self->m_webViewHeight = measured;
        // The view is resized before the callback, so a listener that lays out the panel already
        // finds the new height.
        if (self->m_webView)
            self->m_webView->setFixedHeight(measured);
        if (self->onHeightChanged)
            self->onHeightChanged();
    });
}

} // namespace pagemoor
