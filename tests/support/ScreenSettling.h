// A picture of the screen once it has stopped changing, for screenshots of
// another program's windows that the test cannot ask whether they have
// painted.
#pragma once

#include "support/Waits.h"

#include <QImage>
#include <QTest>

#include <functional>
#include <iostream>

namespace testsupport {

// Grabs with `grab` until two pictures `quietMs` apart are alike and gives the
// last one; with `changedFrom`, only once the screen shows something else than
// that picture (a window that is mapped but not yet drawn leaves the screen as
// it was). The quiet time is fixed, as it proves that nothing changes within
// it. Something that never stops changing (a blinking caret caught at every
// look, a spinner) gives the last picture after `timeoutMs`, with a note in
// the test's output: the picture is for eyes, no check depends on it.
inline QImage settledScreen(const std::function<QImage()> &grab, int timeoutMs = 5000,
                            int quietMs = 150, const QImage &changedFrom = QImage())
{
    QImage image = grab();
    if (!changedFrom.isNull()
        && !testsupport::waitFor([&] { return (image = grab()) != changedFrom; }, timeoutMs))
        std::cout << "The screen did not change within " << timeoutMs << " ms.\n";
    const bool settled = testsupport::waitFor(
        [&] {
            testsupport::wait(quietMs);
            const QImage next = grab();
            const bool same = next == image;
            image = next;
            return same;
        },
        timeoutMs);
    if (!settled)
        std::cout << "The screen kept changing for " << timeoutMs
                  << " ms; the last picture is kept.\n";
    return image;
}

} // namespace testsupport
