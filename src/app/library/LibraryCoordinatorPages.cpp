// Web pages in the browser, the account, sign-out, feature blocks and the
// import of book files.
#include "app/library/LibraryCoordinator.h"

#include "app/config/settings/AppConfigKey.h"
#include "app/config/settings/AppConfiguration.h"

#include "app/config/analytics/AnalyticsClient.h"
#include "app/config/analytics/AnalyticsEvent.h"
#include "app/config/dependencies/DependencyValues.h"
#include "app/config/dependencies/LibraryServiceKey.h"
#include "app/config/clients/LocationsClient.h"
#include "app/config/logging/LogFunction.h"
#include "app/config/dependencies/NetworkMonitorKey.h"
#include "app/config/dependencies/UserServiceKey.h"
#include "app/library/LibraryWindowHost.h"
#include "tessellor/books/Book.h"
#include "tessellor/platform/LibraryService.h"
#include "tessellor/platform/NetworkMonitor.h"
#include "tessellor/platform/SafePath.h"
#include "tessellor/platform/UserService.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QTimer>
#include <QUrlQuery>

namespace pagemoor {

namespace {

// Hosts of the fixed pages; settings of the build.
const QString kStoreHost = QStringLiteral("store.pagemoor.example");
const QString kSupportHost = QStringLiteral("support.pagemoor.example");
const QString kAccessibilityHost = QStringLiteral("accessibility.pagemoor.example");
const QString kAccountHost = QStringLiteral("account.pagemoor.example");

// Gives callers one test for each way an address can fail: absent text, empty text, text that
// strict parsing rejects and a URL that isWebAddress refuses all come back as nullopt. For example
// "store/page" parses as a relative URL but has no scheme or host, so it yields nullopt.
std::optional<QUrl> webAddress(const std::optional<QString> &text)
{
    if (!text || text->isEmpty())
        return std::nullopt;
    // By default QUrl repairs some malformed input, such as a bare percent sign. Strict mode marks
    // it invalid instead, and the check below then drops it.
    const QUrl url(*text, QUrl::StrictMode);
    if (!LibraryUi::isWebAddress(url))
        return std::nullopt;
    return url;
}

} // namespace

// Builds the root page of the store host with the query
// utm_source=pagemoor-desktop&utm_medium=app. openStoreInBrowser falls back to it when the
// locations client gives no usable address.
QUrl LibraryCoordinator::storeFallbackUrl()
{
    QUrl url;
    url.setScheme(QStringLiteral("https"));
    url.setHost(kStoreHost);
    url.setPath(QStringLiteral("/"));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("utm_source"), QStringLiteral("pagemoor-desktop"));
    query.addQueryItem(QStringLiteral("utm_medium"), QStringLiteral("app"));
    url.setQuery(query);
    return url;
}

QUrl LibraryCoordinator::supportHomeFallbackUrl()
{
    return QUrl(QStringLiteral("https://") + kSupportHost + QStringLiteral("/hc/en-us"));
}

QUrl LibraryCoordinator::supportRequestFallbackUrl()
{
    return QUrl(QStringLiteral("https://") + kSupportHost + QStringLiteral("/hc/en-us/requests/new"));
}

QUrl LibraryCoordinator::accessibilityStatementFallbackUrl()
{
    return QUrl(QStringLiteral("https://") + kAccessibilityHost
                + QStringLiteral("/hc/en-us/articles/22080464497559-Accessibility-Statement-for-the-Quenlow-Platform"));
}

// Not opened directly: showMyAccount passes it to ssoRedirect as the page to reach and opens the
// address that comes back.
QUrl LibraryCoordinator::accountPageUrl()
{
    return QUrl(QStringLiteral("https://") + kAccountHost + QStringLiteral("/?brand=native"));
}

// Common last step of the store, help and accessibility pages: a usable address wins, otherwise
// the fallback opens. The log line is written only on the fallback path, and an empty one keeps
// that path silent. The arguments are taken by value, so the coroutine owns its copies. It awaits
// nothing itself, so a caller's check that the coordinator is alive still holds while m_ui is
// used.
QCoro::Task<> LibraryCoordinator::openPage(std::optional<QString> address, QUrl fallback, QString logLine)
{
    if (const auto url = webAddress(address)) {
        m_ui.openURL(*url);
        co_return;
    }
    if (!logLine.isEmpty())
        PM_LOG(logLine);
    // A default-constructed QUrl is invalid, so passing one means that nothing opens when the
    // address is unusable.
    if (fallback.isValid())
        m_ui.openURL(fallback);
}

QCoro::Task<> LibraryCoordinator::openStoreInBrowser(bool mainPage)
{
    // The coordinator may be destroyed while the request is pending. The QPointer turns null then,
    // and it has to be tested after the await before a member is touched; the other coroutines
    // here follow the same pattern.
    QPointer<LibraryCoordinator> self(this);
    const auto locations = dependency<LocationsClient>();
    // Named, not a conditional inside co_await: GCC 12 destroys such a task twice.
    const LocationsClient::Operation operation = mainPage ? locations.getStoreMainUrl : locations.getStoreToolbarUrl;
    // The request is a named local, so it lives in the coroutine frame until the await below has
    // finished.
    LocationsClient::Result request = operation();
    const auto address = co_await request;
    if (self)
        co_await openPage(address, storeFallbackUrl(), QString());
}

QCoro::Task<> LibraryCoordinator::showHelpInBrowser()
{
    QPointer<LibraryCoordinator> self(this);
    const auto address = co_await dependency<LocationsClient>().getSupportUrl();
    if (self)
        co_await openPage(address, supportHomeFallbackUrl(), QStringLiteral("showHelp locations is nil"));
}

// Leads to the same page as showHelpInBrowser, with the same fallback and log line, so a change
// there changes this one too.
QCoro::Task<> LibraryCoordinator::showSupportArticlesInBrowser()
{
    co_await showHelpInBrowser();
}

QCoro::Task<> LibraryCoordinator::showEmailSupportInBrowser()
{
    QPointer<LibraryCoordinator> self(this);
    const auto address = co_await dependency<LocationsClient>().getContactSupportUrl();
    if (self)
        co_await openPage(address, supportRequestFallbackUrl(), QStringLiteral("showEmailSupportInBrowser locations is nil"));
}

QCoro::Task<> LibraryCoordinator::showAccessibilityCommitmentInBrowser()
{
    QPointer<LibraryCoordinator> self(this);
    const auto address = co_await dependency<LocationsClient>().getAccessibilityStatementUrl();
    if (self)
        co_await openPage(address, accessibilityStatementFallbackUrl(), QString());
}

// Asks for a connection before the account page is tried. Each Retry runs this method again from
// the top, so the question returns for as long as the monitor reports offline, and the analytics
// event is logged only on the pass that goes on to the page.
void LibraryCoordinator::openMyAccount()
{
    const auto network = dependency<NetworkMonitorKey>();
    // Without a network monitor the state is unknown and counts as online, so a missing service
    // does not block the account page.
    if (!network || network->isOnline()) {
        dependency<AnalyticsClient>().log(AnalyticsEvent::main_menu_my_account, {});
        // The task is not awaited: this method may return while the address is still being
        // fetched.
        showMyAccount();
        return;
    }
    QPointer<LibraryCoordinator> self(this);
    m_ui.askQuestion(tr("You are offline"), tr("Please connect to a network and try again."), tr("Retry"),
                     tr("My Account"), tr("Close"), tr("Close error message"), QImage(),
                     [self] {
                         // The retry waits for the next pass of the event loop, so a new question
                         // is not raised from inside the answer to the old one.
                         QTimer::singleShot(0, self, [self] {
                             if (self)
                                 self->openMyAccount();
                         });
                     },
                     {});
}

// Tries two sources in turn: the address from the locations client, then a single sign-on redirect
// from the user service to the account page. The redirect is requested only if the first address
// is missing or unusable. If the second source fails as well, nothing opens.
QCoro::Task<> LibraryCoordinator::showMyAccount()
{
    QPointer<LibraryCoordinator> self(this);
    const auto address = co_await dependency<LocationsClient>().getMyAccountUrl();
    if (!self)
        co_return;
    if (const auto url = webAddress(address)) {
        m_ui.openURL(*url);
        co_return;
    }
    PM_LOG(QStringLiteral("showMyAccount locations failure"));
    const auto users = dependency<UserServiceKey>();
    if (!users)
        co_return;
    QString redirect;
    try {
        // A second suspension point, so the earlier check of self no longer counts and the
        // coordinator is tested again before m_ui is used.
        redirect = co_await users->ssoRedirect(accountPageUrl().toString());
    } catch (const std::exception &) {
        // A failed redirect ends the attempt without a message to the person; the line logged
        // above is the trace that remains.
        co_return;
    }
    // The address may carry a sign-in token: it is opened, never logged.
    if (const auto url = webAddress(redirect); self && url)
        m_ui.openURL(*url);
}

// Signs out only after the person confirms. The question is raised on the next pass of the event
// loop, after the caller has returned, and cancelling has no handler, so it changes nothing.
void LibraryCoordinator::confirmSignOut()
{
    QPointer<LibraryCoordinator> self(this);
    // With this as the context object, Qt drops the call if the coordinator is destroyed before
    // the timer fires.
    QTimer::singleShot(0, this, [self] {
        if (!self)
            return;
        self->m_ui.askQuestion(tr("Sign Out"), tr("Are you sure you want to Sign Out?"), tr("Sign Out"),
                               tr("Yes, sign out of my account"), tr("Cancel"), tr("Cancel and remain signed in"),
                               QImage(),
                               [self] {
                                   // Logged on confirmation, before the host is told, so merely
                                   // opening the question does not count as a sign-out.
                                   dependency<AnalyticsClient>().log(AnalyticsEvent::main_menu_sign_out, {});
                                   // The answer can come long after the question was shown, so
                                   // both the coordinator and its window host are checked again
                                   // here.
                                   if (self && self->m_windowHost)
                                       self->m_windowHost->onSignOut(true);
                               },
                               {});
    });
}

// Blocks fall into two groups. Those that name a tab select it and return at once, without a
// request. The three help blocks fetch an address, leave the switch and share the opening step at
// the end. Unlike openPage there is no fallback: without a usable address nothing opens.
QCoro::Task<> LibraryCoordinator::handleFeatureBlock(FeatureBlocks block)
{
    QPointer<LibraryCoordinator> self(this);
    const auto select = [self](const Tab &tab) {
        if (self && self->m_libraryViewModel)
            self->m_libraryViewModel->setSelectedTab(tab);
    };
    const auto locations = dependency<LocationsClient>();
    std::optional<QString> address;
    switch (block.kind) {
    case FeatureBlocks::Kind::explore:
        select(Tab::explore(m_brand.exploreName));
        co_return;
    case FeatureBlocks::Kind::search:
        select(Tab::search());
        co_return;
    case FeatureBlocks::Kind::myLibraryQuenlow:
    case FeatureBlocks::Kind::myLibraryBranded:
        select(Tab::myLibrary());
        co_return;
    case FeatureBlocks::Kind::favorites:
        select(Tab::favorites());
        co_return;
    case FeatureBlocks::Kind::learnWhileYouListen:
        address = co_await locations.getReadAloudSupportUrl();
        break;
    case FeatureBlocks::Kind::studyYourWay:
        address = co_await locations.getMarginNotesSupportUrl();
        break;
    case FeatureBlocks::Kind::customizeExperience:
        address = co_await locations.getReaderPrefsSupportUrl();
        break;
    }
    // After a help request the coordinator may be gone, so self is tested before m_ui is reached.
    if (const auto url = webAddress(address); self && url)
        m_ui.openURL(*url);
}

// The first non-empty name wins: the brand's own, then the one in the app configuration, then
// "ocean". With an empty brand name and a configuration that says "forest", the result is
// "forest".
QString LibraryCoordinator::brandColorTheme() const
{
    if (!m_brand.brandColorTheme.isEmpty())
        return m_brand.brandColorTheme;
    // The cast gives null for a missing configuration or one of another type, and both then fall
    // through to the default.
    if (const auto config = std::dynamic_pointer_cast<AppConfiguration>(dependency<AppConfigKey>());
        config && !config->brandColorTheme().isEmpty())
        return config->brandColorTheme();
    return QStringLiteral("ocean");
}

// Import.

void LibraryCoordinator::removeSideloadedFile(const QString &name, const QString &folder)
{
    // Only a bare name inside the folder, never a path that leads out of it.
    const auto path = tessellor::resolveInside(folder, name);
    if (!path) {
        PM_LOG(QStringLiteral("failed to remove side loaded book file(s) - not a file of the folder"));
        return;
    }
    // A file that is already gone counts as removed; only a removal that fails is logged.
    if (QFileInfo::exists(*path) && !QFile::remove(*path))
        PM_LOG(QStringLiteral("failed to remove side loaded book file(s) - %1").arg(name));
}

// Reports the outcome of an import after the files have been handled. It sorts the names into five
// lists by asking the library for a book at each one, then either opens the single book or shows
// the summary. Problems with the folder end it early with an error sheet.
void LibraryCoordinator::postSideLoading(const QStringList &newFiles, const QStringList &failedToDelete,
                                         const QStringList &failureReasons, const QStringList &alreadyInLibrary)
{
    QPointer<LibraryCoordinator> self(this);
    const auto importError = [self](const QString &text) {
        // The sheet is put off to the next pass of the event loop, so this method has returned
        // before it appears.
        QTimer::singleShot(0, self, [self, text] {
            if (self)
                self->m_ui.presentError(tr("Import Book"), text);
        });
    };
    const QString folder = m_brand.sideLoadedBooksFolder;
    const QFileInfo folderInfo(folder);
    // An empty or relative folder is refused before a file is touched, since a relative one would
    // depend on the current directory.
    if (folder.isEmpty() || !QDir::isAbsolutePath(folder)) {
        PM_LOG(folder + QStringLiteral(" is not a fileurl"));
        importError(tr("Book could not be imported"));
        return;
    }
    if (!folderInfo.isDir()) {
        PM_LOG(folder + QStringLiteral(" is not a directory"));
        importError(tr("Book could not be imported"));
        return;
    }
    const auto library = dependency<LibraryServiceKey>();
    // Gives entries such as 'Title' - 'file.epub'. A book without metadata keeps its place with an
    // empty title.
    const auto entryOf = [](const std::shared_ptr<tessellor::Book> &book, const QString &name) {
        const auto metadata = book->metadata();
        return QStringLiteral("'") + (metadata ? metadata->getTitle() : QString()) + QStringLiteral("' - '") + name
            + QStringLiteral("'");
    };
    const auto quoted = [](const QString &name) { return QStringLiteral("'") + name + QStringLiteral("'"); };

    QStringList successfulImports;
    QStringList unsuccessfulImports;
    QStringList existingSuccessfulImports;
    QStringList existingUnsuccessfulImports;
    QStringList alreadyThere;
    for (const QString &name : alreadyInLibrary) {
        if (const auto book = library ? library->getBookForPath(name) : nullptr)
            alreadyThere << entryOf(book, name);
    }
    // Must run before the folder is listed below, so that files removed here are already gone from
    // it.
    for (const QString &name : newFiles) {
        const auto book = library ? library->getBookForPath(name) : nullptr;
        if (book) {
            successfulImports << entryOf(book, name);
            continue;
        }
        unsuccessfulImports << quoted(name);
        // A file this import copied that did not become a book goes again.
        removeSideloadedFile(name, folder);
        PM_LOG(QStringLiteral("could not get book %1 from libraryViewModel").arg(name));
    }
    for (qsizetype i = 0; i < failedToDelete.size(); ++i) {
        const QString &name = failedToDelete[i];
        // The reasons are matched to the names by index. value() returns an empty string past the
        // end, so a shorter list of reasons is fine and the name then stands alone.
        const QString reason = failureReasons.value(i);
        unsuccessfulImports << (reason.isEmpty() ? quoted(name) : quoted(name) + QStringLiteral(" - ") + reason);
        // Both values go into one arg call, which fills the placeholders in a single pass, so a
        // "%2" inside a file name stays as it is.
        PM_LOG(QStringLiteral("could not import %1%2").arg(name, reason.isEmpty() ? QString() : ": " + reason));
    }
    const QDir dir(folder);
    if (!dir.isReadable()) {
        PM_LOG(QStringLiteral("postSideLoading failed - the folder cannot be listed"));
        importError(tr("unable to check import status"));
        return;
    }
    const QStringList listed = dir.entryList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString &name : listed) {
        // Only files from earlier imports are left after this test. The extension is matched
        // without regard to case, so "A.EPUB" counts, while the names of this import are compared
        // exactly.
        if (!name.endsWith(QLatin1String(".epub"), Qt::CaseInsensitive) || newFiles.contains(name)
            || alreadyInLibrary.contains(name))
            continue;
        const auto book = library ? library->getBookForPath(name) : nullptr;
        // Older files that are not books are listed, never deleted: they are
        // not this import's to remove.
        if (book)
            existingSuccessfulImports << entryOf(book, name);
        else
            existingUnsuccessfulImports << quoted(name);
    }
    // One book handed over, new or held already: it opens.
    if (successfulImports.size() + alreadyThere.size() == 1 && unsuccessfulImports.isEmpty()) {
        // With no failures each new file became a book, so a single success means that newFiles
        // holds just that one name.
        const QString name = successfulImports.isEmpty() ? alreadyInLibrary.value(0) : newFiles.value(0);
        const auto book = library ? library->getBookForPath(name) : nullptr;
        if (book && m_windowHost)
            m_windowHost->openImportedBook(book->id());
        // Opening the book takes the place of the summary, so results of earlier imports are not
        // shown here. One new book plus one already held makes two, which leads to the summary
        // instead.
        return;
    }
    showSideLoadingSummary(successfulImports, unsuccessfulImports, existingSuccessfulImports,
                           existingUnsuccessfulImports, alreadyThere);
}

void LibraryCoordinator::showSideLoadingSummary(const QStringList &successfulImports,
                                                const QStringList &unsuccessfulImports,
                                                const QStringList &existingSuccessfulImports,
                                                const QStringList &existingUnsuccessfulImports,
                                                const QStringList &alreadyInLibrary)
{
    QString summary;
    QString details;
    // Each section names its files: all of them in the details, the first
    // few in the summary with the count of the others.
    const auto section = [&](const QString &header, const QStringList &entries) {
        // An empty group leaves no header behind.
        if (entries.isEmpty())
            return;
        // The count is filled in before the entries are joined on, so a "%1" in a book title is
        // never taken for a placeholder.
        const QString head = header.arg(entries.size());
        QString lines;
        QString shown;
        for (qsizetype i = 0; i < entries.size(); ++i) {
            lines += entries[i] + QLatin1Char('\n');
            if (i < summaryEntries)
                shown += entries[i] + QLatin1Char('\n');
        }
        // With two entries above the limit, the summary ends this section with "and 2 more" while
        // the details name them all.
        if (entries.size() > summaryEntries)
            shown += tr("and %1 more").arg(entries.size() - summaryEntries) + QLatin1Char('\n');
        summary += head + shown + QLatin1Char('\n');
        details += head + lines + QLatin1Char('\n');
    };
    section(tr("Successfully imported %1:\n"), successfulImports);
    section(tr("Already in your library, not imported again %1:\n"), alreadyInLibrary);
    section(tr("Failed importing %1:\n"), unsuccessfulImports);
    section(tr("Previous successful imports %1:\n"), existingSuccessfulImports);
    section(tr("Previous failed imports %1:\n"), existingUnsuccessfulImports);
    // Removes the blank line that the last section leaves at the end.
    summary = summary.trimmed();
    details = details.trimmed();
    PM_LOG(details);
    PM_LOG(QString(60, QLatin1Char('-')));
    QPointer<LibraryCoordinator> self(this);
    QTimer::singleShot(0, this, [self, summary, details] {
        if (!self)
            return;
        // OK needs no handler; the second button carries the copy action and so uses the cancel
        // answer. The two texts are equal when no section was shortened, and the button then says
        // just "Copy". The full details are copied either way.
        self->m_ui.askQuestion(tr("Import Book"), summary, tr("OK"), QString(),
                               summary == details ? tr("Copy") : tr("Copy details to clipboard"), QString(), QImage(),
                               {},
                               [self, details] {
                                   if (self)
                                       self->m_ui.copyToClipboard(details);
                               });
    });
}

} // namespace pagemoor
