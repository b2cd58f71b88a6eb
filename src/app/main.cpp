#include "app/account/PlatformPageScheme.h"
#include "app/config/analytics/LocalAnalyticsService.h"
#include "app/config/clients/NotificationCenter.h"
#include "app/config/dependencies/DependencyValues.h"
#include "app/config/logging/CrashReporter.h"
#include "app/config/settings/JSONAppConfiguration.h"
#include "app/library/views/CoverImageCache.h"
#include "app/shell/launch/AppDelegate.h"
#include "app/shell/launch/SingleInstance.h"
#include "app/shell/notifications/LocalNotifications.h"
#include "app/style/AccessibilitySettings.h"
#include "app/style/AppearanceService.h"
#include "app/views/windows/MyWindowNotifications.h"
#include "app/windows/ReaderWindowContent.h"
#include "app/windows/WindowManager.h"
#include "base/HeapGiveBack.h"
#include "base/WebEngineEnvironment.h"
#include "tessellor/bookview/BookScheme.h"
#include "tessellor/bookview/BookSchemeHandler.h"
#include "tessellor/core/PrivateFiles.h"
#include "tessellor/core/Session.h"
#include "tessellor/core/StageTrace.h"
#include "tessellor/core/TessellorSession.h"
#include "tessellor/platform/local/LocalLibraryService.h"
#include "tessellor/platform/local/LocalPlatform.h"
#include "tessellor/platform/local/TessellorNetworkMonitor.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QMainWindow>
#include <QSettings>
#include <QStandardPaths>
#include <QTimer>

#include <algorithm>

using namespace pagemoor;

namespace {

// With the stages logged, every paint of a window (its widgets drawn and the
// backing store flushed to the display) is logged with the time it held the
// GUI thread: on a software renderer a window that holds GPU-drawn content
// costs tens of milliseconds a frame.
class WindowPaintStages : public QObject
{
public:
    using QObject::QObject;

    static void watch()
    {
        if (lcStages().isDebugEnabled())
            qApp->installEventFilter(new WindowPaintStages(qApp));
    }

    bool eventFilter(QObject *object, QEvent *event) override
    {
        if (event->type() == QEvent::Show && object->isWidgetType() && static_cast<QWidget *>(object)->isWindow()
            && !object->property(watchedProperty).toBool()) {
            object->setProperty(watchedProperty, true);
            object->installEventFilter(new WindowPaints(object));
        }
        return false;
    }

private:
    static constexpr const char *watchedProperty = "_stagesWatchPaints";

    class WindowPaints : public QObject
    {
    public:
        using QObject::QObject;
        bool eventFilter(QObject *window, QEvent *event) override
        {
            if (event->type() != QEvent::UpdateRequest || m_painting)
                return false;
            // Sent on from here, staying in its place among the window's
            // filters: one installed later, which holds the window's frames,
            // keeps seeing the requests first.
            QElapsedTimer clock;
            clock.start();
            m_painting = true;
            QCoreApplication::sendEvent(window, event);
            m_painting = false;
            TESSELLOR_STAGE << "window " << window->objectName() << " painted in " << clock.elapsed() << " ms";
            return true;
        }

    private:
        bool m_painting = false;
    };
};

// The brand configuration, the framework's session with it, and the local
// platform behind the session's services, with the developer settings that
// change them. With books handed over, the platform's start leaves the
// processors to the first book's way.
void setUpFramework(bool booksHandedOver)
{
    JSONAppConfiguration::setAppearanceApplier([](JSONAppConfiguration::StartAppearance appearance) {
        switch (appearance) {
        case JSONAppConfiguration::StartAppearance::light:
            AppearanceService::instance().setChosenAppearance(Appearance::light);
            break;
        case JSONAppConfiguration::StartAppearance::dark:
            AppearanceService::instance().setChosenAppearance(Appearance::dark);
            break;
        case JSONAppConfiguration::StartAppearance::system:
            break;
        }
    });
    // A brand of its own for a build under test (PAGEMOOR_BRAND_DIR holds its brand.json), else the built-in one.
    const QString brandFolder = qEnvironmentVariable("PAGEMOOR_BRAND_DIR");
    tessellor::TessellorSession::configure(
        std::make_shared<JSONAppConfiguration>(QStringLiteral("brand"),
                                               brandFolder.isEmpty() ? QStringLiteral(":/") : brandFolder),
        true);
    tessellor::Session &session = tessellor::TessellorSession::shared();
    tessellor::LocalPlatform::Options options;
    options.holdFirstFill = booksHandedOver;
    const auto platform = tessellor::LocalPlatform::install(session, options);
    const QSettings settings;
    // A developer setting holds the application offline, to try its offline screens.
    if (settings.value(QStringLiteral("DeveloperNetworkOffline"), false).toBool())
        if (const auto monitor
            = std::dynamic_pointer_cast<tessellor::TessellorNetworkMonitor>(session.networkMonitor()))
            monitor->setForcedOnline(false);
    // Another one slows downloads down to a rate in bytes a second, to watch their progress.
    if (const qint64 rate = settings.value(QStringLiteral("DeveloperDownloadRate"), 0).toLongLong();
        rate > 0 && platform && platform->libraryService())
        platform->libraryService()->setDownloadRateLimit(rate);
    // The largest section a book view shows, in megabytes.
    if (const qint64 largest = settings.value(QStringLiteral("LargestShownSectionMB"), 0).toLongLong(); largest > 0)
        tessellor::BookSchemeHandler::setMaxShownSection(largest * 1024 * 1024);
}

// The command line's help and version, answered on the terminal without a
// display, a window or a running instance. False when neither was asked.
bool answeredHelpOrVersion(int argc, char **argv)
{
    const QStringList asked { QStringLiteral("-h"), QStringLiteral("--help"), QStringLiteral("--help-all"),
                              QStringLiteral("-v"), QStringLiteral("--version") };
    bool wanted = false;
    for (int i = 1; i < argc && !wanted; ++i) {
        const QString argument = QString::fromLocal8Bit(argv[i]);
        if (argument == QLatin1String("--"))
            break;
        wanted = asked.contains(argument);
    }
    if (!wanted)
        return false;
    QCoreApplication terminal(argc, argv);
    QCoreApplication::setApplicationVersion(QStringLiteral(PAGEMOOR_VERSION));
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QCoreApplication::translate("main", "A desktop e-book reader. The EPUB files given are imported into the "
                                            "library and opened, and book links followed, by the Pagemoor that "
                                            "runs already when there is one."));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addPositionalArgument(QStringLiteral("books"), QCoreApplication::translate("main", "EPUB files or book links."),
                                 QStringLiteral("[books...]"));
    // Shows the help or the version and ends the process.
    parser.process(terminal);
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    // What the application, its framework and its web engine keep for the
    // person (reading places, accounts, books, logs, caches) is theirs alone.
    TESSELLOR_STAGE << "main";
    tessellor::privatefiles::restrictNewFiles();
    base::prepareWebEngineEnvironment();
    // Book pages load from their own scheme; the engine must know it before
    // any of its objects exist.
    tessellor::registerBookScheme();
    // So do the platform's account pages of the sign-in window.
    pagemoor::registerPlatformPageScheme();
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QCoreApplication::setOrganizationName("Pagemoor");
    QCoreApplication::setApplicationName("Pagemoor");
    if (answeredHelpOrVersion(argc, argv))
        return 0;
    // A running instance takes the files and links; this launch ends. Asked
    // before the application object is made (its display connection and the
    // web engine's graphics context are most of a second launch's time),
    // unless the command line holds options, which that object takes first.
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const bool plainArguments = std::none_of(arguments.cbegin(), arguments.cend(),
                                             [](const QString &argument) { return argument.startsWith(u'-'); });
    if (plainArguments && SingleInstance::handOver(SingleInstance::urlsFromArguments(arguments, QDir::currentPath())))
        return 0;
    QApplication app(argc, argv);
    TESSELLOR_STAGE << "the application object made";
    tessellor::watchGuiThreadHolds();
    WindowPaintStages::watch();
    QCoreApplication::setApplicationVersion(QStringLiteral(PAGEMOOR_VERSION));
    QGuiApplication::setDesktopFileName("pagemoor");
    QApplication::setQuitOnLastWindowClosed(false);

    const QList<QUrl> urls
        = SingleInstance::urlsFromArguments(app.arguments().mid(1), QDir::currentPath());
    if (!plainArguments && SingleInstance::handOver(urls)) {
        return 0;
    }
    // So is what earlier runs left before files were kept private.
    for (const auto location : { QStandardPaths::GenericDataLocation, QStandardPaths::GenericConfigLocation,
                                 QStandardPaths::GenericCacheLocation }) {
        const QString base = QStandardPaths::writableLocation(location);
        if (!base.isEmpty())
            tessellor::privatefiles::tighten(QDir(base).filePath(QCoreApplication::organizationName()));
    }
    SingleInstance singleInstance;
    singleInstance.listen();
    // What a book's load, a section made ahead or a closed window freed goes
    // back to the system once the process is quiet again.
    base::HeapGiveBack heapGiveBack;
    QObject::connect(&heapGiveBack, &base::HeapGiveBack::gaveBack, &heapGiveBack,
                     [](qint64 before, qint64 after, double ms, double countMs) {
                         TESSELLOR_STAGE << "heap given back: resident " << (before >> 20) << " -> "
                                         << (after >> 20) << " MB in " << ms << " ms (its count "
                                         << countMs << " ms)";
                     });
    // The desktop's appearance and accessibility switches: one of each per
    // process, read by the controls as they paint.
    AppearanceService appearance;
    appearance.applyToApplication();
    AccessibilitySettings accessibility;

    // The composition root: the services the process has one of are made
    // here and reach their users through the container's root values; the
    // framework's session and platform are set up here too, at the point of
    // the start-up where the window controller asks for them.
    CrashReporter crashReporter;
    LocalAnalyticsService analyticsService;
    LocalNotifications notifications;
    MyWindowNotifications windowNotifications;
    CoverImageCache covers;
    NotificationCenter notificationCenter;
    DependencyRoot services([&](DependencyValues &values) {
        values.set<CrashReporterKey>(&crashReporter);
        values.set<LocalAnalyticsServiceKey>(&analyticsService);
        values.set<LocalNotificationsKey>(&notifications);
        values.set<MyWindowNotificationsKey>(&windowNotifications);
        values.set<CoverImageCacheKey>(&covers);
        values.set<NotificationCenterKey>(&notificationCenter);
    });

    AppDelegate delegate;
    delegate.setLocalNotifications(&notifications);
    WindowManager windowController;
    const bool booksHandedOver
        = std::any_of(urls.cbegin(), urls.cend(), [](const QUrl &url) { return url.isLocalFile(); });
    windowController.setServiceSetup([booksHandedOver] { setUpFramework(booksHandedOver); });
    // Books open in the reader; the library shows its own shelves.
    windowController.setContentFactory(std::make_shared<ReaderContentFactory>(windowController));
    TESSELLOR_STAGE << "the process's services made";
    windowController.windowDidLoad();
    TESSELLOR_STAGE << "the first window's content made";
    windowController.window()->show();
    TESSELLOR_STAGE << "the first window made";

    QObject::connect(&singleInstance, &SingleInstance::received, &delegate,
                     &AppDelegate::receiveHandedOver);
    QObject::connect(&app, &QCoreApplication::aboutToQuit, &delegate,
                     &AppDelegate::applicationWillTerminate);
    QObject::connect(&app, &QGuiApplication::applicationStateChanged, &delegate,
                     [&delegate](Qt::ApplicationState state) {
                         if (state == Qt::ApplicationActive) {
                             delegate.applicationDidBecomeActive();
                         } else if (state == Qt::ApplicationInactive) {
                             delegate.applicationWillResignActive();
                         }
                     });
    QTimer::singleShot(0, &delegate, [&delegate, urls] {
        delegate.applicationDidFinishLaunching();
        if (!urls.isEmpty()) {
            delegate.receiveHandedOver(urls);
        }
    });
    return app.exec();
}
