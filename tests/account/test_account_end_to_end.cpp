// The built application as a new person meets it, on a fresh home under
// the X server the tests run on, driven with real key presses and clicks of
// the X server's test input: an account is made on the platform's page in
// the application's sign-in window, the library replaces the sign-in
// screen, the person signs out and in again, a new start stays signed in,
// forged, expired and unsolicited sign-in links are refused or asked about,
// and a start without network shows the offline screen. At the end no
// password or token is found in the clear in anything the runs wrote.
#include "tessellor/platform/local/AccountStore.h"
#include "tessellor/platform/local/PasswordHasher.h"
#include "tessellor/platform/local/PlatformDatabase.h"
#include "tessellor/platform/local/SecretStore.h"
#include "tessellor/platform/local/TokenSigner.h"

#include "support/AppProcess.h"
#include "support/ScreenSettling.h"
#include "support/TestArtifacts.h"
#include "support/Waits.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>
#include <QUrlQuery>

#include <gtest/gtest.h>

namespace {

const QString kEmail = QStringLiteral("new.reader@example.org");
const QString kPassword = QStringLiteral("Moor-walk 7 lantern");
const QString kOtherEmail = QStringLiteral("other.reader@example.org");
// The library window is titled with its shelf once the library has started
// (with the development server named after it).
// The library window opens on Home.
const QString kLibraryWindowTitle = QStringLiteral("Home( - Development Server)?");

// Runs a helper program of the X server (xdotool, import) and gives its output.
QString run(const QString &program, const QStringList &arguments, int timeoutMs = 20000)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished(2000);
        return QString();
    }
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

// Real input through the X server's test extension.
void keys(const QStringList &names)
{
    run(QStringLiteral("xdotool"), QStringList { QStringLiteral("key"), QStringLiteral("--delay"),
                                                 QStringLiteral("60") }
                                       + names);
}

void type(const QString &text)
{
    run(QStringLiteral("xdotool"),
        { QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("40"), text });
}

// The ids of the visible windows whose title is `title`.
QStringList windowsTitled(const QString &title)
{
    return run(QStringLiteral("xdotool"),
               { QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
                 QStringLiteral("^%1$").arg(title) })
        .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// The id of the visible window whose title is `title`, once there is one.
[[nodiscard]] QString waitForWindow(const QString &title, int ms = 30000)
{
    QStringList found;
    if (!testsupport::waitFor([&] { return !(found = windowsTitled(title)).isEmpty(); }, ms))
        return QString();
    return found.last();
}

[[nodiscard]] bool windowGone(const QString &title, int ms = 15000)
{
    return testsupport::waitFor([&] { return windowsTitled(title).isEmpty(); }, ms);
}

// The ids of the windows the process `pid` shows: its windows, menus and questions.
QStringList visibleWindowsOf(qint64 pid)
{
    return run(QStringLiteral("xdotool"), { QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                            QStringLiteral("--pid"), QString::number(pid) })
        .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// Gives the window the keyboard; xdotool returns once the X server has moved
// the focus, and the keys typed after it arrive after the focus change.
void focusWindow(const QString &id)
{
    run(QStringLiteral("xdotool"), { QStringLiteral("windowfocus"), QStringLiteral("--sync"), id });
}

// Clicks at a point of a window (window coordinates).
void click(const QString &id, int x, int y)
{
    run(QStringLiteral("xdotool"), { QStringLiteral("mousemove"), QStringLiteral("--window"), id,
                                     QString::number(x), QString::number(y) });
    run(QStringLiteral("xdotool"), { QStringLiteral("click"), QStringLiteral("1") });
}

QImage grabScreen()
{
    return QGuiApplication::primaryScreen()->grabWindow(0).toImage();
}

// What the screen shows once the windows have painted (and, with `before`,
// once it shows something else than that), saved for eyes.
void screenshot(const QString &name, const QImage &before = QImage())
{
    const QImage image = testsupport::settledScreen(grabScreen, 5000, 150, before);
    EXPECT_TRUE(image.save(testsupport::artifactPath(name + QStringLiteral(".png"))))
        << name.toStdString();
}

using apptest::AppHome;
using apptest::RunningApplication;

// A home whose application does not ask before quitting; `offline` holds it offline.
QStringList homeSettings(bool offline = false)
{
    QStringList settings{QStringLiteral("ConfirmOnQuit=false")};
    if (offline)
        settings << QStringLiteral("DeveloperNetworkOffline=true");
    return settings;
}

// The id of a window the application shows that is not among `before`
// (a menu, a question), once there is one.
[[nodiscard]] QString waitForNewWindow(const RunningApplication &app, const QStringList &before, int ms = 10000)
{
    QString found;
    const bool shown = testsupport::waitFor(
        [&] {
            for (const QString &id : visibleWindowsOf(app.m_process.processId()))
                if (!before.contains(id))
                    found = id;
            return !found.isEmpty();
        },
        ms);
    return shown ? found : QString();
}

QStringList visibleWindows(const RunningApplication &app)
{
    return visibleWindowsOf(app.m_process.processId());
}

// The folder of the platform's database in a home.
QString platformDir(const QString &home)
{
    QDirIterator it(home, { QStringLiteral("platform.sqlite") }, QDir::Files,
                    QDirIterator::Subdirectories);
    return it.hasNext() ? QFileInfo(it.next()).absolutePath() : QString();
}

// A sign-in link of the application's scheme that nobody asked for.
QString tokenLink(const QString &token)
{
    QUrl url(QStringLiteral("pagemoor://pagemoor"));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("access_token"), token);
    url.setQuery(query);
    return url.toString(QUrl::FullyEncoded);
}

QString tokenFor(const tessellor::TokenSigner &signer, const QString &accountId,
                 const QString &email, qint64 ageSecs)
{
    tessellor::TokenClaims claims;
    claims.issuer = QString::fromLatin1(tessellor::TokenSigner::kIssuer);
    claims.subject = accountId;
    claims.email = email;
    claims.audience = QStringLiteral("pagemoor://pagemoor");
    claims.use = tessellor::TokenClaims::Use::access;
    claims.issuedAt = QDateTime::currentDateTimeUtc().addSecs(-ageSecs);
    claims.expiresAt = claims.issuedAt.addSecs(300);
    claims.tokenId = QStringLiteral("e2e-%1").arg(ageSecs);
    return signer.issue(claims);
}

// Every file the runs wrote, with its bytes.
QList<std::pair<QString, QByteArray>> everything(const QString &home)
{
    QList<std::pair<QString, QByteArray>> files;
    QDirIterator it(home, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            files.append({ path, file.readAll() });
    }
    return files;
}

TEST(AccountEndToEnd, ANewPersonCreatesAnAccountSignsInAndOutAndLinksAreChecked)
{
    AppHome home(homeSettings());
    ASSERT_TRUE(home.isValid());
    QStringList madeTokens;
    QString outputs;
    {
        RunningApplication app(home, {}, QProcess::MergedChannels);
        // The sign-in screen opens the platform's page in its own window.
        ASSERT_TRUE(app.waitForLog("The sign-in page is shown")) << app.log().toStdString();
        const QString signInWindow = waitForWindow(QStringLiteral("Sign In"));
        ASSERT_FALSE(signInWindow.isEmpty());
        screenshot("01-sign-in-screen-and-page");
        EXPECT_TRUE(app.log().contains("Sign In status set to idle"));

        // Create an account: from the e-mail field past the password and the
        // button to the registration link.
        focusWindow(signInWindow);
        keys({ "Tab", "Tab", "Tab", "Return" });
        ASSERT_TRUE(app.waitForLog("The sign-in page is shown", 2));
        focusWindow(signInWindow);
        type(kEmail);
        keys({ "Tab" });
        type(kPassword);
        keys({ "Tab" });
        type(kPassword);
        screenshot("02-registration-filled");
        keys({ "Return" });

        // Signed in: the library replaces the sign-in screen.
        ASSERT_TRUE(app.waitForLog("signedIn: true")) << app.log().toStdString();
        ASSERT_TRUE(app.waitForLog("showLibrary - done."));
        EXPECT_TRUE(windowGone(QStringLiteral("Sign In"))) << "the sign-in window closes";
        const QString library = waitForWindow(kLibraryWindowTitle);
        ASSERT_FALSE(library.isEmpty());
        screenshot("03-library");

        // Sign out from the application menu, confirmed in the question.
        focusWindow(library);
        const QStringList windows = visibleWindows(app);
        const QImage beforeQuestion = grabScreen();
        click(library, 30, 12);
        const QString menu = waitForNewWindow(app, windows);
        ASSERT_FALSE(menu.isEmpty()) << "the application menu opens";
        // The menu is drawn before it is used, as a person sees it before choosing.
        testsupport::settledScreen(grabScreen, 5000, 150, beforeQuestion);
        keys({ "Up", "Up", "Up", "Return" });
        ASSERT_TRUE(app.waitForLog("askQuestion: Sign Out Are you sure you want to Sign Out?"))
            << app.log().toStdString();
        ASSERT_TRUE(testsupport::waitFor([&] { return !visibleWindows(app).contains(menu); }, 10000))
            << "the menu closes";
        const QString question = waitForNewWindow(app, windows);
        ASSERT_FALSE(question.isEmpty()) << "the question is on the screen";
        screenshot("04-sign-out-question", beforeQuestion);
        const int pagesBefore = app.log().count("The sign-in page is shown");
        const int signedOutBefore = app.log().count("signedIn: false");
        focusWindow(question);
        keys({ "Return" });
        ASSERT_TRUE(app.waitForLog("signedIn: false", signedOutBefore + 1)) << app.log().toStdString();

        // Back on the sign-in screen, the page opens again; sign in.
        ASSERT_TRUE(app.waitForLog("The sign-in page is shown", pagesBefore + 1))
            << app.log().toStdString();
        const QString again = waitForWindow(QStringLiteral("Sign In"));
        ASSERT_FALSE(again.isEmpty());
        screenshot("05-signed-out");
        focusWindow(again);
        type(kEmail);
        keys({ "Tab" });
        type(kPassword);
        keys({ "Return" });
        ASSERT_TRUE(app.waitForLog("signedIn: true", 2)) << app.log().toStdString();
        ASSERT_TRUE(app.waitForLog("showLibrary - done.", 2));
        screenshot("06-signed-in-again");
        EXPECT_TRUE(app.stop());
        outputs += app.output();
    }

    // The tokens a stranger could make: signed with another key, expired,
    // and a fresh one for another account that nobody asked for.
    tessellor::SecretStore secrets(QStringLiteral("Pagemoor platform"),
                                   platformDir(home.path()) + "/secrets",
                                   tessellor::SecretStore::Backend::file);
    const std::optional<QByteArray> key = secrets.readFile(QStringLiteral("platform-signing-key"));
    ASSERT_TRUE(key.has_value()) << "the platform's key is in its secret files";
    const tessellor::TokenSigner platformSigner(*key);
    const tessellor::TokenSigner strangerSigner(tessellor::TokenSigner::generateSecretKey());
    QString ownId;
    QString otherId;
    {
        tessellor::PlatformDatabase database(platformDir(home.path()) + "/platform.sqlite");
        tessellor::AccountStore accounts(database);
        const auto own = accounts.findByEmail(kEmail);
        ASSERT_TRUE(own.has_value());
        ownId = own->id;
        otherId = accounts.createAccount(kOtherEmail, tessellor::PasswordHasher::hash(kPassword)).id;
    }
    const QString forged = tokenFor(strangerSigner, ownId, kEmail, 0);
    const QString expired = tokenFor(platformSigner, ownId, kEmail, 900);
    const QString unsolicited = tokenFor(platformSigner, otherId, kOtherEmail, 0);
    madeTokens << forged << expired << unsolicited;

    {
        // A new start stays signed in.
        RunningApplication app(home, {}, QProcess::MergedChannels);
        ASSERT_TRUE(app.waitForLog("signedIn: true")) << app.log().toStdString();
        ASSERT_TRUE(app.waitForLog("showLibrary - done."));
        EXPECT_FALSE(app.log().contains("The sign-in page is shown"));
        const QString library = waitForWindow(kLibraryWindowTitle);
        ASSERT_FALSE(library.isEmpty());
        screenshot("07-restarted-signed-in");

        struct Case
        {
            const char *name;
            QString token;
            QString question;
        };
        const Case cases[] = {
            { "forged", forged, "This sign-in link is not valid or has expired." },
            { "expired", expired, "This sign-in link is not valid or has expired." },
            { "unsolicited, for another account", unsolicited,
              "Sign Out Are you sure you want to sign out? This link signs in as "
                  + kOtherEmail + "." },
        };
        int shown = 0;
        for (const Case &c : cases) {
            SCOPED_TRACE(c.name);
            const QString asked = QStringLiteral("askQuestion: ") + c.question;
            const int before = app.log().count(asked);
            const QStringList windows = visibleWindows(app);
            const QImage beforeQuestion = grabScreen();
            ASSERT_TRUE(app.handOver(tokenLink(c.token)));
            ASSERT_TRUE(app.waitForLog(asked, before + 1)) << app.log().toStdString();
            const QString question = waitForNewWindow(app, windows);
            ASSERT_FALSE(question.isEmpty()) << "the question is on the screen";
            screenshot(QStringLiteral("08-link-%1").arg(++shown), beforeQuestion);
            // Escape answers the question with its cancel or close button.
            focusWindow(question);
            keys({ "Escape" });
            ASSERT_TRUE(testsupport::waitFor([&] { return !visibleWindows(app).contains(question); }, 10000))
                << "the question closes";
        }
        testsupport::wait(1000); // proves that no sign-out or sign-in follows
        EXPECT_EQ(app.log().count("signedIn: false"), 0) << "still the first account";
        EXPECT_EQ(app.log().count("Try signing in with link"), 0);
        EXPECT_TRUE(app.stop());
        outputs += app.output();
    }

    // A start without network on a fresh home: the offline screen, no window.
    AppHome offlineHome(homeSettings(true));
    {
        RunningApplication app(offlineHome, {}, QProcess::MergedChannels);
        ASSERT_TRUE(app.waitForLog("WindowController:showSignIn()")) << app.log().toStdString();
        ASSERT_TRUE(app.waitForLog("Sign In status set to unavailable"));
        screenshot("09-offline");
        testsupport::wait(1000); // proves that no sign-in page opens offline
        EXPECT_FALSE(app.log().contains("The sign-in page is shown"));
        EXPECT_TRUE(app.stop());
        outputs += app.output();
    }

    // Nothing the runs wrote holds a password or a token in the clear. The
    // platform's secret files (its key and session) are kept readable by the
    // user alone, as no secret service runs here.
    static const QRegularExpression jwt(
        QStringLiteral("eyJ[A-Za-z0-9_-]{8,}\\.[A-Za-z0-9_-]{8,}\\.[A-Za-z0-9_-]{8,}"));
    QStringList secretFiles;
    for (const QString &root : { home.path(), offlineHome.path() }) {
        for (const auto &[path, bytes] : everything(root)) {
            SCOPED_TRACE(path.toStdString());
            if (path.endsWith(QLatin1String(".secret"))) {
                secretFiles << path;
                EXPECT_EQ((QFileInfo(path).permissions() & QFileDevice::Permissions(0x0077)).toInt(), 0)
                    << "only the user may read a secret file";
                continue;
            }
            EXPECT_FALSE(bytes.contains(kPassword.toUtf8()));
            EXPECT_FALSE(bytes.contains(QUrl::toPercentEncoding(kPassword)));
            for (const QString &token : std::as_const(madeTokens))
                EXPECT_FALSE(bytes.contains(token.toLatin1()));
            EXPECT_FALSE(jwt.match(QString::fromLatin1(bytes)).hasMatch());
            EXPECT_FALSE(bytes.contains("access_token="));
        }
    }
    EXPECT_FALSE(secretFiles.isEmpty());
    EXPECT_FALSE(outputs.contains(kPassword));
    EXPECT_FALSE(jwt.match(outputs).hasMatch());
    EXPECT_FALSE(outputs.contains("access_token="));
}

} // namespace
