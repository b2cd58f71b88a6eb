/*
 * Turns the links of the About window into pages opened on the desktop. The three policy commands
 * hand a getter of the locations client to one shared coroutine, which waits for the address and
 * passes a valid one on to the URL client. The acknowledgements page needs no wait: its path is
 * found at construction, tested again at the press and given to openFile.
 */
#include "app/settings/about/AboutCoordinator.h"

#include "app/config/clients/OpenURLClient.h"
#include "app/config/logging/LogFunction.h"
#include "app/settings/about/AboutViewModel.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>

namespace pagemoor {

AboutCoordinator::AboutCoordinator(AboutViewModel *aboutViewModel, QString appName, QString tessellorVersion,
                                   QString signInLogoAbout, QObject *windowController, QObject *parent)
    : QObject(parent)
    , openFile([](const QUrl &url) { QDesktopServices::openUrl(url); })
    , acknowledgementsPath(acknowledgementsFile())
    , m_aboutViewModel(aboutViewModel)
    , m_appName(std::move(appName))
    , m_tessellorVersion(std::move(tessellorVersion))
    , m_signInLogoAbout(std::move(signInLogoAbout))
    , m_windowController(windowController)
{
}

AboutCoordinator::~AboutCoordinator() = default;

// The getter is taken by value, so the coroutine holds its own copy while it waits.
QCoro::Task<> AboutCoordinator::openPage(LocationsClient::Operation getter)
{
    QPointer<AboutCoordinator> self(this);
    LocationsClient::Result request = getter();
    const std::optional<QString> address = co_await request;
    // The coordinator may be deleted during the wait, so self is tested first; a missing or empty
    // address opens nothing.
    if (!self || !address || address->isEmpty())
        co_return;
    const QUrl url(*address, QUrl::StrictMode);
    // The desktop is handed web addresses only; the client refuses the rest.
    if (url.isValid())
        dependency<OpenURLClient>().open(url);
}

QCoro::Task<> AboutCoordinator::openTermsOfUse()
{
    co_await openPage(m_locations->getTermsOfServiceUrl);
}

QCoro::Task<> AboutCoordinator::openPrivacyPolicy()
{
    co_await openPage(m_locations->getPrivacyPolicyUrl);
}

QCoro::Task<> AboutCoordinator::openCookiePolicy()
{
    co_await openPage(m_locations->getCookiesUrl);
}

QString AboutCoordinator::acknowledgementsFile()
{
    const QDir program(QCoreApplication::applicationDirPath());
    // The first candidate that is a file wins. For a program in /opt/x/bin the second one is
    // /opt/x/share/pagemoor/Acknowledgements.html, with the ".." resolved by canonicalFilePath().
    for (const QString &relative : { QStringLiteral("share/pagemoor/Acknowledgements.html"),
                                     QStringLiteral("../share/pagemoor/Acknowledgements.html") }) {
        const QFileInfo file(program.filePath(relative));
        if (file.isFile())
            return file.canonicalFilePath();
    }
    return QString();
}

void AboutCoordinator::openAcknowledgements()
{
    const QString path = acknowledgementsPath;
    if (path.isEmpty() || !QFileInfo(path).isFile()) {
        PM_LOG(QStringLiteral("⚠️ The acknowledgements page is not installed"));
        return;
    }
    PM_LOG(QStringLiteral("opening the acknowledgements page: ") + path);
    if (openFile)
        openFile(QUrl::fromLocalFile(path));
}

} // namespace pagemoor
