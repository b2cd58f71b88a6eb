// The first screen of the built application, as a person meets it on the X
// display the tests run on: the command line's help and version answered on
// the terminal without a window; the signed-out window's "↰" (Previous Page)
// going back from the sign-in window without asking to quit; a second plain
// start bringing the running window forward; and nothing a screen reader is
// told printed on the terminal.
#include "support/AppProcess.h"
#include "support/Waits.h"

#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

using apptest::AppHome;
using apptest::RunningApplication;

// The signed-out window is titled with the brand.
const QString kWindowTitle = QStringLiteral("Pagemoor");
const QString kSignInWindowTitle = QStringLiteral("Sign In");

struct Finished
{
    bool ended = false;
    int code = -1;
    QString output;
};

// Runs the application with `arguments` in `home` (without a display when
// `display` is false) and waits for it to end.
Finished runToEnd(const AppHome &home, const QStringList &arguments, bool display = true)
{
    QProcess process;
    QProcessEnvironment environment = home.m_environment;
    if (!display) {
        environment.remove(QStringLiteral("DISPLAY"));
        environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    }
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QStringLiteral(PAGEMOOR_APP_PATH), arguments);
    Finished result;
    result.ended = process.waitForFinished(30000);
    if (!result.ended)
        process.kill();
    result.code = process.exitCode();
    result.output = QString::fromUtf8(process.readAll());
    return result;
}

class FirstScreenEndToEnd : public apptest::AppScreenTest
{
protected:
    // Where the round back button of the signed-out window is: 16 points in
    // from the corner of the screen's white ground, below the menu bar.
    std::optional<QPoint> backButton(const QRect &window)
    {
        const QImage screen = testsupport::settledScreen([&] { return m_x.grabScreen(); });
        for (int y = window.top(); y < window.top() + 80; ++y) {
            if (screen.pixelColor(window.left() + 4, y) == QColor(Qt::white)
                && screen.pixelColor(window.left() + 60, y) == QColor(Qt::white))
                return QPoint(window.left() + 31, y + 31);
        }
        return std::nullopt;
    }
};

TEST_F(FirstScreenEndToEnd, HelpVersionBackAndASecondStartAreWhatAPersonExpects)
{
    AppHome home({ QStringLiteral("ConfirmOnQuit=true") });
    ASSERT_TRUE(home.isValid());

    // The help and the version come on the terminal, also without a display,
    // and end the program at once.
    const Finished help = runToEnd(home, { QStringLiteral("--help") }, false);
    ASSERT_TRUE(help.ended);
    EXPECT_EQ(help.code, 0) << help.output.toStdString();
    EXPECT_TRUE(help.output.contains(QLatin1String("Usage:"))) << help.output.toStdString();
    EXPECT_TRUE(help.output.contains(QLatin1String("--version"))) << help.output.toStdString();
    EXPECT_TRUE(help.output.contains(QLatin1String("books"))) << help.output.toStdString();
    const Finished version = runToEnd(home, { QStringLiteral("--version") }, false);
    ASSERT_TRUE(version.ended);
    EXPECT_EQ(version.code, 0);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^Pagemoor \\d+\\.\\d+\\.\\d+\\s*$")).match(version.output).hasMatch())
        << version.output.toStdString();

    RunningApplication app(home, {}, QProcess::MergedChannels);
    ASSERT_TRUE(waitForWindow(kWindowTitle, 60000).has_value()) << app.log().toStdString();
    ASSERT_TRUE(app.waitForLog("The sign-in page is shown", 1, 60000)) << app.log().toStdString();
    ASSERT_TRUE(waitForWindow(kSignInWindowTitle).has_value()) << "the sign-in window opens by itself";
    // The window grows to its screen's size as the screen comes up: it is
    // placed once it stays where it is.
    std::optional<QRect> window;
    ASSERT_TRUE(testsupport::waitFor(
        [&] {
            const auto before = m_x.windowFrame(kWindowTitle);
            testsupport::wait(500); // proves that the window stays where it is
            window = m_x.windowFrame(kWindowTitle);
            return window && window == before;
        },
        20000));
    ASSERT_TRUE(app.waitForLog("Announcing: ", 1)) << app.log().toStdString();
    screenshot(QStringLiteral("1-signed-out"));

    // "↰" goes back from the sign-in window to this screen: the sign-in
    // window closes, nothing asks whether to quit, and the screen offers to
    // open the sign-in page again.
    const auto back = backButton(*window);
    ASSERT_TRUE(back.has_value()) << "no screen below the menu bar";
    m_x.click(*back);
    ASSERT_TRUE(waitWindowGone(kSignInWindowTitle)) << "the sign-in window stays\n" << app.log().toStdString();
    testsupport::wait(1500); // proves that no question comes
    EXPECT_FALSE(app.log().contains(QLatin1String("Are you sure you want to quit?"))) << app.log().toStdString();
    EXPECT_FALSE(app.log().contains(QLatin1String("askAppModalQuestion"))) << app.log().toStdString();
    EXPECT_EQ(m_x.windowFrame(kWindowTitle), window);
    EXPECT_TRUE(app.isRunning());
    screenshot(QStringLiteral("2-after-back"));

    // A second plain start, with the keyboard elsewhere, brings the window
    // forward and ends; the help asked of a second start changes nothing.
    m_x.focusWindow(0);
    ASSERT_TRUE(testsupport::waitFor([&] { return m_x.focusWindow() == 0; }, 5000));
    const Finished again = runToEnd(home, {});
    ASSERT_TRUE(again.ended);
    EXPECT_EQ(again.code, 0) << again.output.toStdString();
    const unsigned long windowId = m_x.windowId(kWindowTitle);
    EXPECT_TRUE(testsupport::waitFor([&] { return m_x.focusWindow() == windowId; }, 20000))
        << "the running window did not come forward\n" << app.log().toStdString();
    const Finished versionAgain = runToEnd(home, { QStringLiteral("--version") });
    EXPECT_EQ(versionAgain.code, 0);
    EXPECT_EQ(app.count(QStringLiteral("a launch handed over nothing")), 1) << app.log().toStdString();

    // What the screen reader was told is in the log, never on the terminal.
    EXPECT_TRUE(app.stop());
    const QString terminal = app.output();
    EXPECT_FALSE(terminal.contains(QLatin1String("Announcing"))) << terminal.toStdString();
    EXPECT_FALSE(terminal.contains(QLatin1String("Log in with Browser"))) << terminal.toStdString();
}

} // namespace
