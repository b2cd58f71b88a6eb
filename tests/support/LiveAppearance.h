// Switching the appearance while windows are open, as the application's
// Appearance menu does, for a test of widgets in its own process: what a
// screen shows after a live switch must be what it shows when it is made in
// that appearance.
//
//   ASSERT_TRUE(testsupport::switchAppearance(pagemoor::Appearance::dark));
//   const QImage shot = panel->grab().toImage();   // measured with Contrast.h
//
// An end-to-end test chooses it in the built application's menu instead
// (AppScreenTest::chooseAppearance in AppProcess.h).
#pragma once

#include "app/style/AppearanceService.h"
#include "support/Waits.h"

#include <QApplication>
#include <QMetaObject>
#include <QTimer>

namespace testsupport {

// Chooses `appearance` as the application does (its palette and style first
// applied, as the application's main applies them) and waits until what the
// change set going has run: the screens' own deferred reactions, and the
// repaints they asked for. Whether it settled.
[[nodiscard]] inline bool switchAppearance(pagemoor::Appearance appearance, int ms = 5000)
{
    auto &service = pagemoor::AppearanceService::instance();
    // Once: applying sets the style anew, which would polish every widget
    // again and hide a screen that misses the change.
    if (!service.isAppliedToApplication())
        service.applyToApplication();
    service.setChosenAppearance(appearance);
    // Reactions post their work to later turns, and that work may post
    // again: a few rounds of the event loop, each awaited by a marker posted
    // behind what is queued.
    for (int round = 0; round < 3; ++round) {
        bool passed = false;
        QTimer::singleShot(0, qApp, [&passed] { passed = true; });
        if (!waitFor([&passed] { return passed; }, ms))
            return false;
    }
    return true;
}

// The appearance the test process starts with, for a test's end.
[[nodiscard]] inline bool restoreAppearance()
{
    return switchAppearance(pagemoor::Appearance::system);
}

} // namespace testsupport
