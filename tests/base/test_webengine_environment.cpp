/*
 * Sets the web engine's environment variables to chosen values, runs the preparation and compares
 * what it leaves there. The variables belong to the whole process, so a value one test sets is
 * seen by what runs after it.
 */
#include "base/WebEngineEnvironment.h"

#include <gtest/gtest.h>

#include <QtGlobal>
#include <unistd.h>

TEST(WebEngineEnvironment, SandboxIsOffOnlyForRoot)
{
    qunsetenv("QTWEBENGINE_DISABLE_SANDBOX");
    base::prepareWebEngineEnvironment();
    EXPECT_EQ(qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"), ::geteuid() == 0);
}

TEST(WebEngineEnvironment, WebRtcOverUdpIsOffAndPagesMayCollectTheirGarbageWhateverTheSwitchesGiven)
{
    const QByteArray before = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    const QByteArray off = "--force-webrtc-ip-handling-policy=disable_non_proxied_udp";
    const QByteArray collector = "--js-flags=--expose-gc-as=__pagemoorCollectGarbage";
    struct Case { QByteArray given; QByteArray expected; };
    const Case cases[] = {
        { "", collector + " " + off },
        { "--disable-gpu", "--disable-gpu " + collector + " " + off },
        // The engine takes the last of a switch given twice.
        { "--force-webrtc-ip-handling-policy=default",
          "--force-webrtc-ip-handling-policy=default " + collector + " " + off },
        { off, collector + " " + off },
        { collector + " " + off, collector + " " + off },
        // The person's own script engine switches stay as they are.
        { "--js-flags=--max-lazy", "--js-flags=--max-lazy " + off },
    };
    for (const Case &c : cases) {
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", c.given);
        base::prepareWebEngineEnvironment();
        // The second call must change nothing: switches already present, from the caller or the
        // first call, are not appended again.
        base::prepareWebEngineEnvironment();
        EXPECT_EQ(qgetenv("QTWEBENGINE_CHROMIUM_FLAGS"), c.expected) << c.given.constData();
    }
    // qgetenv() gives a null array for an unset variable and an empty one for a variable set to
    // nothing, so isNull() brings back exactly the earlier state.
    if (before.isNull())
        qunsetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    else
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", before);
}
