// When the screen of the X display changes, timed by the X server's own
// reports of drawing on it (the DAMAGE extension on the root window), each
// report stamped as it arrives on a thread of its own. The screen's pixels are
// grabbed only to tell whether a damaged area really changed: a redraw of the
// same pixels is not a change, nor is a caret's blink (a change no wider than
// three pixels and no taller than forty).
//
// A change seen in a grab is dated by the reports over its pixels that came
// between the grab before it and the end of its own grab: the first such
// report is when the change began to be drawn, the last when it was done.
// Grabbing alone would date it by the grab that happened to see it, which
// lags the drawing by as much as a grab takes.
#pragma once

#include <QElapsedTimer>
#include <QImage>
#include <QList>
#include <QString>

#include <memory>

struct Timing
{
    double firstChange = -1; // ms from the start, or from the key, by the damage reports
    double settled = -1; // the last change before the quiet time, by the damage reports
    int changes = 0;
    QList<double> changedAt; // the end of each change, ms from the start, by the damage reports
    // The last change before the reader's page buttons were hidden by their
    // timer, when that hide was among the changes (a reader named
    // "pagemoor…" marks it): the page's own settling.
    double settledBeforeTimedHide = -1;
    double reported = -1; // from the key to the framework's report of the place
    // The same two by the end of the grab that saw each change (with
    // ScreenWatch::Options::pollGrab, the figures of a watch by grabs alone).
    double grabFirstChange = -1;
    double grabSettled = -1;
    // Changes the grabs saw with no damage report over them (dated by the
    // grab); none is expected.
    int undamaged = 0;
};

class ScreenWatch
{
public:
    struct Options
    {
        bool timeline = false; // every change printed with its area and times
        QString framesFolder; // and every changed screen saved there, when given
        // The whole screen grabbed every few milliseconds whatever the
        // reports say, as a watch by grabs alone does, so that its figures
        // stand beside the reports' in one run. Otherwise only the damaged
        // area is grabbed, once reports come.
        bool pollGrab = false;
    };

    explicit ScreenWatch(const Options &options);
    ~ScreenWatch();
    ScreenWatch(const ScreenWatch &) = delete;
    ScreenWatch &operator=(const ScreenWatch &) = delete;

    // Whether the display was opened and has the DAMAGE extension.
    bool isOpen() const;

    // Watches from `before` (the screen as it was when `clock` started) until
    // no real change came for `quietMs`, or until `timeoutMs` on `clock`.
    // Keeps the Qt event loop of the calling thread running meanwhile.
    Timing watch(const QElapsedTimer &clock, const QImage &before, int quietMs, int timeoutMs);

private:
    struct Private;
    std::unique_ptr<Private> d;
};
