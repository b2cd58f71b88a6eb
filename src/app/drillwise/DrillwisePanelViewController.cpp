/*
 * Shows the platform's question pages in a web view built on first use, and reloads what was asked
 * for once the network returns. A request to show a set or the progress list makes the view, notes
 * what is wanted, and either asks the service for an address at once or leaves the wish for the
 * one-second network check. The address comes back through onComplete, which loads it; the load
 * signals then drive the busy dots and the appearance script. In the other direction, calls on the
 * page's window.QNT travel over the web channel to the bridge object, whose signals the controller
 * turns into coordinator actions. Both the navigation check and the request filter rest on the
 * same test of scheme and host.
 */
#include "app/drillwise/DrillwisePanelViewController.h"

#include "app/account/PlatformPageScheme.h"
#include "app/config/clients/OpenURLClient.h"
#include "app/config/dependencies/DependencyValues.h"
#include "app/config/dependencies/NetworkMonitorKey.h"
#include "app/config/logging/LogFunction.h"
#include "app/controls/buttons/CloseButton.h"
#include "app/drillwise/DrillwiseCoordinator.h"
#include "app/reader/TrailingPanelType.h"
#include "app/reader/layout/BookPanelsCoordinator.h"
#include "app/style/AppearanceService.h"
#include "app/style/PaletteColors.h"
#include "app/style/SystemFonts.h"
#include "app/views/basic/BasicView.h"
#include "app/views/progress/ProgressIndicatorViewController.h"

#include "tessellor/annotations/QNDrillwiseEnrichmentCollection.h"
#include "tessellor/platform/DrillwiseService.h"
#include "tessellor/platform/NetworkMonitor.h"
#include "tessellor/platform/PlatformPage.h"

#include <QCoreApplication>
#include <QFile>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <QWebChannel>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineView>

#include <cstdio>

namespace pagemoor {

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("DrillwisePanelViewController", text);
}

// Every request of the panel's pages (pictures, styles, scripts, frames)
// goes to the platform's question pages or nowhere.
class QuestionPagesOnly : public QWebEngineUrlRequestInterceptor
{
public:
    using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;
    // Sees the subresources as well, such as pictures and styles, which never pass through
    // acceptNavigationRequest. An allowed request is logged by its path, a blocked one by its
    // scheme alone.
    void interceptRequest(QWebEngineUrlRequestInfo &info) override
    {
        const bool allowed = DrillwiseWebPage::isQuestionPage(info.requestUrl());
        // The path only: the query holds the ticket.
        PM_LOG(QStringLiteral("drillwise panel: request %1 %2")
                   .arg(allowed ? QStringLiteral("allowed") : QStringLiteral("blocked"),
                        allowed ? info.requestUrl().path() : info.requestUrl().scheme()));
        if (!allowed)
            info.block(true);
    }
};

// Defines window.QNT at once; its calls wait for the channel to the
// application and then go to it.
QString bridgeScript()
{
    // If the resource can't be opened, the script still defines window.QNT, but QWebChannel is
    // then undefined, so the script returns before connecting and calls stay in the waiting list.
    QFile channel(QStringLiteral(":/qtwebchannel/qwebchannel.js"));
    QString script;
    if (channel.open(QIODevice::ReadOnly))
        script = QString::fromUtf8(channel.readAll());
    // The first line makes a second run in the same document harmless. Until the channel answers,
    // call() queues name and arguments: goToCFI('x') becomes ['goToCFI', ['x']]. When bridge is
    // set, splice(0) empties the queue and replays it in the order the page made the calls; later
    // calls go straight through. defineProperty without a writable flag, together with freeze,
    // keeps the page's own scripts from replacing QNT or its functions. The function names must
    // match the invokable methods of DrillwiseBridge.
    script += QStringLiteral(R"((function () {
    if (window.QNT) return;
    var waiting = [], bridge = null;
    function call(name, args) {
        if (bridge) bridge[name].apply(bridge, args);
        else waiting.push([name, args]);
    }
    Object.defineProperty(window, 'QNT', { value: Object.freeze({
        done: function () { call('done', []); },
        showFlashcards: function () { call('showFlashcards', []); },
        goToCFI: function (cfi) { call('goToCFI', [cfi]); }
    }) });
    if (typeof QWebChannel === 'undefined' || !window.qt || !qt.webChannelTransport) return;
    new QWebChannel(qt.webChannelTransport, function (channel) {
        bridge = channel.objects.QNT;
        waiting.splice(0).forEach(function (c) { bridge[c[0]].apply(bridge, c[1]); });
    });
})();)");
    return script;
}

} // namespace

DrillwiseWebPage::DrillwiseWebPage(QWebEngineProfile *profile, std::function<void(const QUrl &)> openExternally,
                                   QObject *parent)
    : QWebEnginePage(profile, parent), m_openExternally(std::move(openExternally))
{
}

// Scheme and host must both match; path and query are not looked at. It is static so that the
// request interceptor, which has no page object, applies the very same rule as
// acceptNavigationRequest.
bool DrillwiseWebPage::isQuestionPage(const QUrl &url)
{
    return url.scheme() == QLatin1String(tessellor::kPlatformPageScheme) && url.host() == QLatin1String("drillwise");
}

// Decides for each navigation whether it happens inside the panel; true comes back only for a
// question page in the main frame.
bool DrillwiseWebPage::acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame)
{
    // A question page inside a subframe is refused, so a page can't nest another one.
    if (isQuestionPage(url))
        return isMainFrame;
    // A web link the person clicked opens in the browser; nothing else
    // leaves the platform's pages.
    if ((url.scheme() == QLatin1String("https") || url.scheme() == QLatin1String("http"))
        && type == NavigationTypeLinkClicked && m_openExternally)
        m_openExternally(url);
    // Also reached after a link was handed to the browser: the panel stays on its current page
    // either way.
    return false;
}

// With no page returned, a request for a new window or tab opens nothing.
QWebEnginePage *DrillwiseWebPage::createWindow(WebWindowType)
{
    return nullptr;
}

// Creates no widgets and no web view; it only sets up what must exist before either, namely the
// bridge's connections and the timer's interval. The timer isn't started here, since there is
// nothing to wait for until something is asked for.
DrillwisePanelViewController::DrillwisePanelViewController(DrillwiseCoordinator *coordinator, QObject *parent)
    : ViewController(parent), m_coordinator(coordinator)
{
    m_bridge.setObjectName(QStringLiteral("QNT"));
    m_networkCheckTimer.setInterval(networkCheckMs);
    connect(&m_networkCheckTimer, &QTimer::timeout, this, &DrillwisePanelViewController::checkNetwork);
    // A default that can be replaced from outside: the web page's callback reads this member at
    // the moment of the click, so a new value also counts for a page already made.
    openExternally = [](const QUrl &url) { dependency<OpenURLClient>().open(url); };
    // The page's calls count only while the panel shows it.
    auto shown = [this] { return m_webView && m_webView->isVisible(); };
    // The visibility test runs when the signal arrives, not when it is connected; at this point
    // m_webView is still null.
    connect(&m_bridge, &DrillwiseBridge::doneRequested, this, [this, shown] {
        if (shown())
            closePanel();
    });
    connect(&m_bridge, &DrillwiseBridge::flashcardsRequested, this, [this, shown] {
        if (shown())
            showFlashcards();
    });
    connect(&m_bridge, &DrillwiseBridge::placeRequested, this, [this, shown](const QVariant &cfi) {
        if (shown())
            goTo(cfi);
    });
}

DrillwisePanelViewController::~DrillwisePanelViewController()
{
    // The view and its page end before the profile they use.
    if (m_webView)
        delete m_webView;
}

// Builds the frame around the web view, but not the web view itself, which ensureWebView adds to
// m_contentView later. Content and the offline message sit in the same column with equal stretch,
// and updateAvailability shows one and hides the other, so whichever is visible fills the space
// below the top row.
QWidget *DrillwisePanelViewController::loadView()
{
    auto *root = new BasicView;
    root->setObjectName(QStringLiteral("drillwisePanel"));
    auto *outer = new QVBoxLayout(root);
    outer->setContentsMargins(8, 8, 8, 8);
    auto *border = new BasicView(root);
    border->setObjectName(QStringLiteral("drillwisePanelBorder"));
    border->setCornerRadius(8);
    border->setBorderWidth(1);
    border->setShadowOpacity(0.8f);
    border->setShadowRadius(6);
    outer->addWidget(border);
    // The callback can run again on a later appearance change, so it holds guarded pointers and
    // does nothing once either widget is gone.
    onAppearance(root, [root = QPointer<BasicView>(root), border = QPointer<BasicView>(border)] {
        if (!root || !border)
            return;
        root->setBackgroundColor(PaletteColors::tocBackground());
        border->setBackgroundColor(PaletteColors::allOnes());
        border->setBorderColor(PaletteColors::allOnes());
        border->setShadowColor(PaletteColors::dropShadow10());
    });
    auto *column = new QVBoxLayout(border);
    column->setContentsMargins(6, 6, 6, 6);
    auto *top = new QHBoxLayout;
    // The application's busy dots, in the row of the close button: they draw
    // their next frame only after the window showed the last one. A bar busy
    // at full speed beside the web view took the GUI thread from the web
    // engine, and on a busy machine a page stayed blank for half a minute.
    top->addStretch(1);
    m_progressView = new QWidget(border);
    m_progressView->setObjectName(QStringLiteral("drillwisePanelProgress"));
    m_progressView->setFixedSize(120, 24);
    m_progressView->setAttribute(Qt::WA_TransparentForMouseEvents);
    top->addWidget(m_progressView);
    top->addStretch(1);
    m_closeButton = new CloseButton(border);
    m_closeButton->setObjectName(QStringLiteral("drillwisePanelClose"));
    m_closeButton->setFixedSize(24, 24);
    top->addWidget(m_closeButton, 0, Qt::AlignRight);
    column->addLayout(top);
    m_contentView = new QWidget(border);
    m_contentView->setObjectName(QStringLiteral("drillwisePanelContent"));
    auto *contentLayout = new QVBoxLayout(m_contentView);
    contentLayout->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_contentView, 1);
    m_unavailable = new QWidget(border);
    m_unavailable->setObjectName(QStringLiteral("drillwisePanelUnavailable"));
    auto *unavailable = new QVBoxLayout(m_unavailable);
    m_unavailableTitle = new QLabel(m_unavailable);
    m_unavailableTitle->setAlignment(Qt::AlignCenter);
    m_unavailableTitle->setWordWrap(true);
    m_unavailableTitle->setFont(SystemFonts::systemFont(16, QFont::Medium));
    m_unavailableTitle->setText(tr("Drillwise is unavailable at this time."));
    m_unavailableDescription = new QLabel(m_unavailable);
    m_unavailableDescription->setAlignment(Qt::AlignCenter);
    m_unavailableDescription->setWordWrap(true);
    m_unavailableDescription->setFont(SystemFonts::systemFont(13));
    unavailable->addStretch();
    unavailable->addWidget(m_unavailableTitle);
    unavailable->addWidget(m_unavailableDescription);
    unavailable->addStretch();
    column->addWidget(m_unavailable, 1);
    // Hidden is the starting state that updateAvailability compares against: a hidden message
    // counts as online, so a first online result logs no change.
    m_unavailable->hide();
    return root;
}

void DrillwisePanelViewController::viewDidLoad()
{
    m_progressIndicatorVC = new ProgressIndicatorViewController(this);
    m_progressIndicatorVC->view();
    m_progressIndicatorVC->setup(m_progressView, std::nullopt, { false, false });
    m_closeButton->setup(tr("Close"));
    m_closeButton->pressed.sink([self = QPointer<DrillwisePanelViewController>(this)](base::Unit) {
        if (self)
            self->closePanel();
    }).store(m_subscriptions);

    // The check runs only after showEnrichment or showProgressList. Both call ensureWebView, and
    // with it view(), before they start the timer; if the view were first loaded after the start,
    // this stop would cancel the check.
    m_networkCheckTimer.stop();
}

// Builds profile, page, channel, scripts and view on the first call and returns early on later
// ones, so signals and scripts are attached once. view() comes first because m_contentView and its
// layout, which loadView makes, have to exist before the web view is put into them.
void DrillwisePanelViewController::ensureWebView()
{
    view();
    if (m_webView)
        return;
    // Made once the panel stands in the reader window, where it stays.
    // A profile of this panel alone, in memory: the platform's pages and
    // nothing else; the page's script reaches only its bridge.
    m_profile = new QWebEngineProfile(this);
    m_profile->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
    m_profile->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
    m_profile->setSpellCheckEnabled(false);
    // The profile takes ownership of neither the interceptor nor the scheme handler when they are
    // set, so both get it as their parent and live as long as it does.
    m_profile->setUrlRequestInterceptor(new QuestionPagesOnly(m_profile));
    m_profile->installUrlSchemeHandler(tessellor::kPlatformPageScheme,
                                       new PlatformPageSchemeHandler([](const QUrl &) { return false; }, m_profile));
    QPointer<DrillwisePanelViewController> self(this);
    auto *page = new DrillwiseWebPage(
        m_profile,
        [self](const QUrl &url) {
            if (self && self->openExternally)
                self->openExternally(url);
        },
        m_profile);
    page->settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
    page->settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    page->settings()->setAttribute(QWebEngineSettings::AutoLoadIconsForPage, false);
    page->settings()->setAttribute(QWebEngineSettings::PluginsEnabled, false);
    auto *channel = new QWebChannel(page);
    // This name is the key under which bridgeScript finds the object, as channel.objects.QNT;
    // renaming one without the other leaves the page's calls with nothing to reach. Channel and
    // script also have to share the main world, where the page's own scripts run and see
    // window.QNT.
    channel->registerObject(QStringLiteral("QNT"), &m_bridge);
    page->setWebChannel(channel, QWebEngineScript::MainWorld);
    QWebEngineScript script;
    script.setName(QStringLiteral("QNT"));
    script.setSourceCode(bridgeScript());
    script.setInjectionPoint(QWebEngineScript::DocumentReady);
    script.setWorldId(QWebEngineScript::MainWorld);
    script.setRunsOnSubFrames(false);
    page->scripts().insert(script);
    page->setBackgroundColor(Qt::transparent);
    m_webView = new QWebEngineView(m_contentView);
    m_webView->setObjectName(QStringLiteral("drillwiseWebView"));
    m_webView->setPage(page);
    m_webView->setContextMenuPolicy(Qt::NoContextMenu);
    // The filter is there for the Show event, which lets logPagePlace report a page that finished
    // loading while the panel was hidden.
    m_webView->installEventFilter(this);
    m_contentView->layout()->addWidget(m_webView);
    connect(page, &QWebEnginePage::loadStarted, this, [self] {
        if (!self)
            return;
        PM_LOG(QStringLiteral("drillwise panel: load started"));
        self->progressOn();
    });
    connect(page, &QWebEnginePage::renderProcessTerminated, this,
            [](QWebEnginePage::RenderProcessTerminationStatus status, int code) {
                PM_LOG(QStringLiteral("drillwise panel: the page's process ended (%1, %2)").arg(int(status)).arg(code));
            });
    // Runs for failed loads too, so the busy dots end in both cases. Only the path is logged,
    // because the query holds the ticket.
    connect(page, &QWebEnginePage::loadFinished, this, [self](bool ok) {
        if (!self)
            return;
        const QString path = self->m_webView ? self->m_webView->url().path() : QString();
        PM_LOG(QStringLiteral("drillwise panel: page %1 %2").arg(path, ok ? QStringLiteral("shown") : QStringLiteral("not shown")));
        // Where the page stands, now or once the panel shows.
        self->logPagePlace();
        self->applyAppearance();
        // The dots stay for another 1500 ms after the load ends. With self as the timer's context,
        // the call is dropped if the controller is destroyed first.
        QTimer::singleShot(progressEndDelayMs, self, [self] {
            if (self)
                self->progressOff();
        });
    });
    onAppearance(m_webView, [self] {
        if (self)
            self->applyAppearance();
    });
}

// Called when a load finishes and when the application's appearance changes. It works in two
// parts: a stored script for documents still to come, and a direct call for the document on
// screen.
void DrillwisePanelViewController::applyAppearance()
{
    // The platform's pages take the application's appearance: the page
    // shown now, and each new one as soon as its root stands, before it is
    // first drawn (no light page flashes in the dark).
    if (!m_webView)
        return;
    const QString dark = isDarkMode() ? QStringLiteral("true") : QStringLiteral("false");
    QWebEngineScriptCollection &scripts = m_webView->page()->scripts();
    // The script has dark or light written into its text, so the old one must go before the new
    // one is inserted; otherwise each change would add another and stale ones would still run.
    // find() returns a list of its own, so removing from the collection doesn't disturb the loop.
    for (const QWebEngineScript &old : scripts.find(QStringLiteral("QNTAppearance")))
        scripts.remove(old);
    QWebEngineScript appearance;
    appearance.setName(QStringLiteral("QNTAppearance"));
    // At document creation the root element may not exist yet. apply() then returns false, and an
    // observer on the document tries again at each change of its children until the root is there,
    // then disconnects. The second argument of toggle forces the state, so in dark mode
    // toggle('dark', true) adds the class and running it twice changes nothing.
    appearance.setSourceCode(QStringLiteral(R"((function () {
    function apply() {
        if (!document.documentElement) return false;
        document.documentElement.classList.toggle('dark', %1);
        return true;
    }
    if (apply()) return;
    new MutationObserver(function (changes, observer) { if (apply()) observer.disconnect(); })
        .observe(document, { childList: true });
})();)").arg(dark));
    appearance.setInjectionPoint(QWebEngineScript::DocumentCreation);
    appearance.setWorldId(QWebEngineScript::MainWorld);
    appearance.setRunsOnSubFrames(false);
    scripts.insert(appearance);
    // Stored scripts take effect only with the next document, so the current one is switched
    // directly.
    m_webView->page()->runJavaScript(QStringLiteral("document.documentElement.classList.toggle('dark', %1)").arg(dark));
}

// Without a network monitor the panel counts as online and simply tries.
bool DrillwisePanelViewController::isOnline() const
{
    const auto monitor = dependency<NetworkMonitorKey>();
    return !monitor || monitor->isOnline();
}

// Starting a running QTimer begins its interval anew, so the next check comes a full 1000 ms after
// the latest request.
void DrillwisePanelViewController::restartNetworkCheck()
{
    m_networkCheckTimer.start();
}

// Online, the address is requested at once and the token cleared. Offline, the token stays in
// m_token and checkNetwork picks it up: asked for at 0 ms with the connection back at 2500 ms, the
// set is requested at the tick near 3000 ms.
void DrillwisePanelViewController::showEnrichment(tessellor::QNDrillwiseEnrichmentToken token)
{
    ensureWebView();
    m_token = token;
    // Token and progress wish exclude each other, so the latest request replaces an earlier one
    // still waiting.
    m_wantProgress = false;
    restartNetworkCheck();
    if (isOnline()) {
        progressOn();
        updateAvailability(true);
        if (m_coordinator)
            requestContentURL(token);
        m_token.reset();
    } else {
        updateAvailability(false);
        progressOff();
    }
}

// The counterpart of showEnrichment for the book's progress, with m_wantProgress as the waiting
// mark in place of the token.
void DrillwisePanelViewController::showProgressList()
{
    ensureWebView();
    m_token.reset();
    m_wantProgress = true;
    restartNetworkCheck();
    if (isOnline()) {
        progressOn();
        updateAvailability(true);
        requestProgressList();
        m_wantProgress = false;
    } else {
        updateAvailability(false);
        progressOff();
    }
}

// Runs on every timer tick and keeps going after the connection is back, so a later loss shows the
// offline message too. With nothing waiting, a tick only updates which of the two views is shown.
void DrillwisePanelViewController::checkNetwork()
{
    if (!isOnline()) {
        updateAvailability(false);
        progressOff();
        return;
    }
    updateAvailability(true);
    if (m_token) {
        progressOn();
        if (m_coordinator)
            requestContentURL(*m_token);
        // Cleared as soon as the request is made; left in place, it would be sent again on each
        // tick, once a second.
        m_token.reset();
    } else if (m_wantProgress) {
        progressOn();
        m_wantProgress = false;
        requestProgressList();
    }
}

void DrillwisePanelViewController::updateAvailability(bool online)
{
    // Logs changes only, not every tick. The message being hidden stands for online, so hidden
    // with online false is a change, while hidden with online true is not. isHidden() reads the
    // widget's own flag, so the comparison also holds while the whole panel is out of view.
    if (m_unavailable->isHidden() != online)
        PM_LOG(online ? QStringLiteral("drillwise panel: online") : QStringLiteral("drillwise panel: offline"));
    m_contentView->setVisible(online);
    m_unavailable->setVisible(!online);
    if (!online)
        m_unavailableDescription->setText(
            tr("You need to be online to use Drillwise. Please connect to a network and try again"));
}

// Turns the token into the id the service knows, using the view model's current collection.
// Without a coordinator, model, collection or service it does nothing. Passing this as the
// delegate is what brings the answer to onComplete.
void DrillwisePanelViewController::requestContentURL(tessellor::QNDrillwiseEnrichmentToken token)
{
    DrillwiseViewModel *model = m_coordinator ? m_coordinator->drillwiseViewModel() : nullptr;
    const auto enrichments = model ? model->enrichments() : nullptr;
    if (!enrichments)
        return;
    const QString id = enrichments->getId(token);
    if (const auto service = model->drillwiseService())
        service->getContentURL(model->bookId(), id, this);
}

// Uses the same delegate as requestContentURL; onComplete doesn't distinguish the two and loads
// whichever address it is given.
void DrillwisePanelViewController::requestProgressList()
{
    DrillwiseViewModel *model = m_coordinator ? m_coordinator->drillwiseViewModel() : nullptr;
    if (const auto service = model ? model->drillwiseService() : nullptr)
        service->getProgressListUrl(model->bookId(), this);
}

// Receives the address as text. On an error, or when the text is no valid URL, the view keeps the
// page it has.
void DrillwisePanelViewController::onComplete(const QString &text, const tessellor::QNTaskError &error)
{
    if (!error.noError()) {
        // An error may come without details; the code and domain are then printed as 0 and the
        // text as empty.
        const auto &e = error.error();
        PM_LOG(QStringLiteral("drillwise panel: the platform gave no address (%1)").arg(e ? int(e->code()) : 0));
        std::printf("error message: %s code: %d domain: %d\n", qPrintable(e ? e->text() : QString()),
                    e ? int(e->code()) : 0, e ? int(e->domain()) : 0);
        std::fflush(stdout);
        return;
    }
    // Strict mode rejects malformed text instead of repairing it, and an empty text is invalid as
    // well, so neither reaches load().
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || !m_webView)
        return;
    PM_LOG(QStringLiteral("drillwise panel: loading %1").arg(url.path()));
    m_webView->load(url);
}

// Acts only while the indicator is hidden. A load usually follows a request that already turned
// the dots on, and the second call from loadStarted then leaves the running animation alone.
void DrillwisePanelViewController::progressOn()
{
    if (m_progressView && m_progressView->isHidden()) {
        m_progressIndicatorVC->setVisible(true);
        m_progressIndicatorVC->startAnimation();
    }
}

void DrillwisePanelViewController::progressOff()
{
    if (m_progressIndicatorVC)
        m_progressIndicatorVC->animate(false);
}

// Only watches: the event always goes on to the base class, so the web view still gets its Show
// event.
bool DrillwisePanelViewController::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_webView && event->type() == QEvent::Show) {
        logPagePlace();
    }
    return ViewController::eventFilter(watched, event);
}

// Called both at the end of a load and when the view is shown, and silent until a page is there
// and visible. For a page that finished while hidden, the first call returns early and the Show
// event does the logging. Position is in screen coordinates.
void DrillwisePanelViewController::logPagePlace()
{
    if (!m_webView || !m_webView->isVisible() || m_webView->url().path().isEmpty())
        return;
    const QRect shown(m_webView->mapToGlobal(QPoint(0, 0)), m_webView->size());
    PM_LOG(QStringLiteral("drillwise panel page at %1 %2 %3 %4")
               .arg(shown.x()).arg(shown.y()).arg(shown.width()).arg(shown.height()));
}

// Empties the document by removing its body; the view, its address and the stored scripts remain.
// If no web view was made yet, none is created for this.
void DrillwisePanelViewController::clearPage()
{
    view();
    if (m_webView)
        m_webView->page()->runJavaScript(QStringLiteral("document.body && document.body.remove()"));
}

// Stops the network check first, so no tick requests a page for a panel that is going away, then
// closes the trailing panel and updates the coordinator once that is done.
void DrillwisePanelViewController::closePanel()
{
    m_networkCheckTimer.stop();
    // The lambda captures nothing on purpose. It is a temporary that is gone after the first
    // suspension, and captures would go with it, whereas parameters are copied into the
    // coroutine's own frame.
    [](QPointer<DrillwisePanelViewController> self) -> QCoro::Task<> {
        if (!self || !self->m_coordinator)
            co_return;
        // Taken before the wait, because the controller may be destroyed while the panel closes;
        // nothing after the co_await touches self.
        QPointer<DrillwiseCoordinator> coordinator = self->m_coordinator;
        if (BookPanelsCoordinator *panels = coordinator->bookPanelsCoordinator())
            co_await panels->setTrailingVC(TrailingPanelType::none, true, false, false);
        // The coordinator too can disappear during the wait, so it is tested again before use.
        if (!coordinator)
            co_return;
        coordinator->drillwiseViewModel()->refreshEnrichmentStatus();
        coordinator->setPanelOpen(false);
    }(this);
}

void DrillwisePanelViewController::showFlashcards()
{
    m_networkCheckTimer.stop();
    // Gets only the coordinator, so the task doesn't depend on this controller while the panels
    // change.
    [](QPointer<DrillwiseCoordinator> coordinator) -> QCoro::Task<> {
        if (coordinator && coordinator->bookPanelsCoordinator())
            co_await coordinator->bookPanelsCoordinator()->showFlashcardsPanel();
    }(m_coordinator);
}

void DrillwisePanelViewController::goTo(const QVariant &cfi)
{
    // The person is leaving for a place in the book, so the panel stops polling the network.
    m_networkCheckTimer.stop();
    // Only a text names a place; anything else the page sends is ignored.
    if (cfi.typeId() != QMetaType::QString)
        return;
    // The text is passed by value: the reference given to goTo may be gone by the time the
    // coroutine resumes.
    [](QPointer<DrillwiseCoordinator> coordinator, QString cfi) -> QCoro::Task<> {
        if (coordinator && coordinator->bookPanelsCoordinator())
            co_await coordinator->bookPanelsCoordinator()->gotoLocation(cfi);
    }(m_coordinator, cfi.toString());
}

} // namespace pagemoor
