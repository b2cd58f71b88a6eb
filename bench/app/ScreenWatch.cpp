#include "ScreenWatch.h"

#include "support/Waits.h"

#include <xcb/damage.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

#include <poll.h>
#include <time.h>

namespace {

qint64 monotonicNs()
{
    timespec now {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

struct Report
{
    qint64 arrivedNs = 0; // on the monotonic clock
    QRect area; // on the screen
    quint32 serverMs = 0; // the server's own stamp
};

// The rows of a grabbed area whose pixels changed, each with the span of
// columns that did, and the box around them all.
struct Difference
{
    QRect box;
    std::vector<std::pair<int, int>> rows; // columns [first, last] per row of the area; first > last: none

    bool touches(const QRect &area, const QRect &grabbed) const
    {
        const QRect inside = area & grabbed;
        for (int y = inside.top(); y <= inside.bottom(); ++y) {
            const auto [first, last] = rows[size_t(y - grabbed.top())];
            if (first <= last && first <= inside.right() && last >= inside.left())
                return true;
        }
        return false;
    }
    bool isReal() const { return box.isValid() && (box.width() > 3 || box.height() > 40); }
};

// The screen's pixel data carries no alpha: the byte above the colour is
// whatever the server leaves there.
constexpr QRgb colourBits = 0x00ffffff;

Difference differenceOf(const QImage &last, const QImage &now, const QRect &grabbed)
{
    Difference difference;
    difference.rows.assign(size_t(grabbed.height()), { 1, 0 });
    int left = grabbed.right() + 1, right = -1, top = -1, bottom = -1;
    for (int y = 0; y < grabbed.height(); ++y) {
        const auto *was = reinterpret_cast<const QRgb *>(last.constScanLine(grabbed.top() + y)) + grabbed.left();
        const auto *is = reinterpret_cast<const QRgb *>(now.constScanLine(y));
        int first = -1, lastColumn = -1;
        for (int x = 0; x < grabbed.width(); ++x) {
            if ((was[x] ^ is[x]) & colourBits) {
                if (first < 0)
                    first = x;
                lastColumn = x;
            }
        }
        if (first < 0)
            continue;
        difference.rows[size_t(y)] = { grabbed.left() + first, grabbed.left() + lastColumn };
        left = std::min(left, grabbed.left() + first);
        right = std::max(right, grabbed.left() + lastColumn);
        if (top < 0)
            top = grabbed.top() + y;
        bottom = grabbed.top() + y;
    }
    if (top >= 0)
        difference.box = QRect(QPoint(left, top), QPoint(right, bottom));
    return difference;
}

} // namespace

struct ScreenWatch::Private
{
    Options options;
    xcb_connection_t *reports = nullptr; // read by the reports' thread only
    xcb_connection_t *grabs = nullptr; // used by the watching thread only
    xcb_window_t root = 0;
    QRect screen;
    quint8 damageEvent = 0;
    std::thread reader;
    std::atomic<bool> stopping { false };
    std::mutex lock;
    std::vector<Report> arrived; // guarded by lock
    int watches = 0; // the frames of each watch are named by its number

    bool open()
    {
        int screenNumber = 0;
        reports = xcb_connect(nullptr, &screenNumber);
        grabs = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(reports) || xcb_connection_has_error(grabs))
            return false;
        const xcb_query_extension_reply_t *extension = xcb_get_extension_data(reports, &xcb_damage_id);
        if (!extension || !extension->present)
            return false;
        damageEvent = extension->first_event + XCB_DAMAGE_NOTIFY;
        // The server speaks DAMAGE only to a client that asked its version.
        xcb_damage_query_version_reply_t *version = xcb_damage_query_version_reply(
            reports, xcb_damage_query_version(reports, XCB_DAMAGE_MAJOR_VERSION, XCB_DAMAGE_MINOR_VERSION), nullptr);
        if (!version)
            return false;
        std::free(version);
        xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(reports));
        for (int i = 0; i < screenNumber && it.rem; ++i)
            xcb_screen_next(&it);
        if (!it.rem)
            return false;
        root = it.data->root;
        screen = QRect(0, 0, it.data->width_in_pixels, it.data->height_in_pixels);
        // Every drawing on the screen, each as its own report: the windows
        // share the root's pixels, so the root's damage is all of theirs.
        xcb_damage_create(reports, xcb_generate_id(reports), root, XCB_DAMAGE_REPORT_LEVEL_RAW_RECTANGLES);
        xcb_flush(reports);
        reader = std::thread([this] { readReports(); });
        return true;
    }

    void readReports()
    {
        pollfd descriptor { xcb_get_file_descriptor(reports), POLLIN, 0 };
        while (!stopping.load() && !xcb_connection_has_error(reports)) {
            ::poll(&descriptor, 1, 50);
            while (xcb_generic_event_t *event = xcb_poll_for_event(reports)) {
                const qint64 at = monotonicNs();
                if ((event->response_type & 0x7f) == damageEvent) {
                    const auto *notify = reinterpret_cast<const xcb_damage_notify_event_t *>(event);
                    const QRect area = QRect(notify->area.x, notify->area.y, notify->area.width, notify->area.height)
                                       & screen;
                    if (area.isValid()) {
                        std::lock_guard guard(lock);
                        arrived.push_back({ at, area, notify->timestamp });
                    }
                }
                std::free(event);
            }
        }
    }

    // The reports that arrived from `sinceNs` on.
    std::vector<Report> reportsSince(qint64 sinceNs)
    {
        std::lock_guard guard(lock);
        std::vector<Report> recent;
        for (const Report &report : arrived) {
            if (report.arrivedNs >= sinceNs)
                recent.push_back(report);
        }
        return recent;
    }

    void forgetBefore(qint64 ns)
    {
        std::lock_guard guard(lock);
        std::erase_if(arrived, [ns](const Report &report) { return report.arrivedNs < ns; });
    }

    QImage grab(const QRect &area)
    {
        xcb_get_image_reply_t *reply = xcb_get_image_reply(
            grabs,
            xcb_get_image(grabs, XCB_IMAGE_FORMAT_Z_PIXMAP, root, qint16(area.x()), qint16(area.y()),
                          quint16(area.width()), quint16(area.height()), ~0u),
            nullptr);
        if (!reply)
            return QImage();
        QImage image;
        const int length = xcb_get_image_data_length(reply);
        if (length == area.width() * area.height() * 4) {
            image = QImage(xcb_get_image_data(reply), area.width(), area.height(), area.width() * 4,
                           QImage::Format_RGB32)
                        .copy();
        }
        std::free(reply);
        return image;
    }
};

ScreenWatch::ScreenWatch(const Options &options) : d(std::make_unique<Private>())
{
    d->options = options;
    if (!d->open()) {
        if (d->reports)
            xcb_disconnect(d->reports);
        if (d->grabs)
            xcb_disconnect(d->grabs);
        d->reports = d->grabs = nullptr;
    }
}

ScreenWatch::~ScreenWatch()
{
    if (!d->reports)
        return;
    d->stopping = true;
    d->reader.join();
    xcb_disconnect(d->reports);
    xcb_disconnect(d->grabs);
}

bool ScreenWatch::isOpen() const
{
    return d->reports != nullptr;
}

Timing ScreenWatch::watch(const QElapsedTimer &clock, const QImage &before, int quietMs, int timeoutMs)
{
    Timing timing;
    if (!isOpen())
        return timing;
    ++d->watches;
    const qint64 startNs = monotonicNs() - clock.nsecsElapsed();
    const quint32 startServerMs = quint32(startNs / 1000000);
    const auto sinceStart = [startNs](qint64 ns) { return double(ns - startNs) / 1e6; };
    // Whatever was drawn before the clock started is in `before`.
    d->forgetBefore(startNs);
    QImage last = before.convertToFormat(QImage::Format_RGB32);
    if (last.size() != d->screen.size())
        last = d->grab(d->screen);
    double lastChange = -1;
    // Reports from the start of the last grab on are not grabbed yet, or may
    // be of a change that grab did not see yet.
    qint64 previousGrabNs = startNs;
    while (clock.elapsed() < timeoutMs) {
        const std::vector<Report> pending = d->reportsSince(previousGrabNs);
        if (d->options.pollGrab || !pending.empty()) {
            QRect area = d->screen;
            if (!d->options.pollGrab) {
                area = QRect();
                for (const Report &report : pending)
                    area |= report.area;
            }
            const qint64 grabStartNs = monotonicNs();
            const QImage now = d->grab(area);
            const qint64 grabEndNs = monotonicNs();
            if (!now.isNull()) {
                const Difference difference = differenceOf(last, now, area);
                if (difference.isReal()) {
                    // The drawing of this change came after the grab before
                    // this one began and before this one ended.
                    const std::vector<Report> candidates = d->reportsSince(previousGrabNs);
                    qint64 firstNs = -1, lastNs = -1;
                    quint32 firstServerMs = 0;
                    for (const Report &report : candidates) {
                        if (report.arrivedNs > grabEndNs || !difference.touches(report.area, area))
                            continue;
                        if (firstNs < 0) {
                            firstNs = report.arrivedNs;
                            firstServerMs = report.serverMs;
                        }
                        lastNs = report.arrivedNs;
                    }
                    if (firstNs < 0) {
                        ++timing.undamaged;
                        firstNs = lastNs = grabEndNs;
                    }
                    if (timing.firstChange < 0) {
                        timing.firstChange = sinceStart(firstNs);
                        timing.grabFirstChange = sinceStart(grabEndNs);
                    }
                    lastChange = std::max(lastChange, sinceStart(lastNs));
                    timing.changedAt.append(sinceStart(lastNs));
                    timing.grabSettled = sinceStart(grabEndNs);
                    ++timing.changes;
                    const QRect &box = difference.box;
                    if (d->options.timeline)
                        std::printf("    %.1f-%.1f ms (server's stamp %d ms, grab ended %.1f ms): %d,%d %dx%d\n",
                                    sinceStart(firstNs), sinceStart(lastNs), qint32(firstServerMs - startServerMs),
                                    sinceStart(grabEndNs), box.x(), box.y(), box.width(), box.height());
                }
                if (difference.box.isValid()) {
                    for (int y = 0; y < area.height(); ++y)
                        std::copy_n(reinterpret_cast<const QRgb *>(now.constScanLine(y)), area.width(),
                                    reinterpret_cast<QRgb *>(last.scanLine(area.top() + y)) + area.left());
                    if (difference.isReal() && !d->options.framesFolder.isEmpty())
                        last.save(QStringLiteral("%1/%2-%3.bmp")
                                      .arg(d->options.framesFolder)
                                      .arg(d->watches, 3, 10, QLatin1Char('0'))
                                      .arg(int(lastChange), 6, 10, QLatin1Char('0')));
                }
            }
            previousGrabNs = grabStartNs;
            d->forgetBefore(grabStartNs);
        }
        if (lastChange >= 0 && clock.nsecsElapsed() / 1e6 - lastChange >= quietMs)
            break;
        // Reports are stamped by their own thread as they come: waiting here
        // only delays the grab that tells what they changed. The wait runs
        // the event loop as the application's runs, so that what this process
        // draws (a web engine's view: a chain of posted events) goes on at
        // its own pace, not a step per sleep.
        testsupport::wait(d->options.pollGrab ? 4 : 1);
    }
    timing.settled = lastChange;
    if (!d->options.pollGrab) {
        const QImage now = d->grab(d->screen);
        if (!now.isNull() && differenceOf(last, now, d->screen).isReal())
            std::fprintf(stderr, "the screen changed where no damage was reported\n");
    }
    return timing;
}
