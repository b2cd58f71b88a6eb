// How soon the screen shows a book's next section when its document was made
// ahead and is swapped in on a key, against loading it in the shown view on
// that key, timed by the X server's damage reports (ScreenWatch.h); and the
// memory the made-ahead document costs. No reader code: one web engine
// profile, the sections of a real EPUB served from memory, laid out in
// columns of the view's size by a style sheet given to every document.
//
// The roads (--road):
//   load    one view; the key loads the next section in it.
//   views   two views of the same profile in one stacked layout, the hidden
//           one loaded and laid out ahead; the key raises it.
//   raise   the same two views side by side in the window's stacking, the
//           one ahead under the shown one (not hidden, so laid out and drawn
//           at the view's size); the key raises it.
//   page    one view; a second page loaded ahead without a view; the key
//           sets it on the view.
//   frame   one view; in the shown document, a frame as large as the view
//           holds the next section, loaded, laid out and hidden; the key
//           shows it.
//
// With --inside the key turns a page inside the shown section instead (the
// next section prepared as the road has it, and left where it is): what a
// document held ahead costs the turns that do not use it.
//
// Each run makes the window anew, shows the section before, prepares the next
// (all roads but "load"), waits for a quiet screen, then times from the swap
// to the settled screen. The first run is a warm-up; the tree's memory is read
// in it with the next section prepared, before any window of an earlier run
// could leave a renderer behind.
//
// Run under an X server with the DAMAGE extension, e.g.
//   xvfb-run -a -s "-screen 0 1440x900x24" env QTWEBENGINE_DISABLE_SANDBOX=1
//     bench_section_swap --road views --book BOOK --shown OEBPS/a.xhtml --next OEBPS/b.xhtml
#include "ScreenWatch.h"
#include "TreeMemory.h"
#include "support/Waits.h"
#include "support/WindowWaits.h"

#include "tessellor/books/EpubArchive.h"

#include <QApplication>
#include <QBuffer>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QMimeDatabase>
#include <QStackedLayout>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>
#include <QWebEngineUrlSchemeHandler>
#include <QWebEngineView>

#include <algorithm>
#include <cstdio>
#include <optional>

#include <unistd.h>

namespace {

const QByteArray schemeName = "benchbook";

// The book's files, answered from the archive.
class ArchiveHandler : public QWebEngineUrlSchemeHandler
{
public:
    explicit ArchiveHandler(const tessellor::EpubArchive &archive) : m_archive(archive) {}

    void requestStarted(QWebEngineUrlRequestJob *job) override
    {
        const std::optional<QString> name = tessellor::EpubArchive::normalisePath(job->requestUrl().path().mid(1));
        std::optional<QByteArray> data;
        if (name)
            data = m_archive.tryRead(*name);
        if (!data) {
            job->fail(QWebEngineUrlRequestJob::UrlNotFound);
            return;
        }
        auto *buffer = new QBuffer(job);
        buffer->setData(*data);
        QByteArray type = QMimeDatabase().mimeTypeForFile(*name, QMimeDatabase::MatchExtension).name().toLatin1();
        job->reply(type, buffer);
    }

private:
    const tessellor::EpubArchive &m_archive;
};

// Columns the size of the view, scrolled across, as a paginated reader
// lays a section out; the same in every document, frames included.
const char *columnsScript = R"(
(function () {
    const style = document.createElementNS('http://www.w3.org/1999/xhtml', 'style');
    style.textContent = `html { height: 100vh !important; margin: 0 !important; padding: 0 !important;
        overflow: hidden !important; column-width: 100vw !important; column-gap: 0 !important;
        column-fill: auto !important; }
        body { margin: 0 !important; padding: 40px 60px !important; box-sizing: border-box !important;
        min-height: 100vh; }
        img, svg { max-width: 100% !important; max-height: 90vh !important; }`;
    (document.head || document.documentElement).appendChild(style);
})();
)";

// Reads the layout that the first page's drawing needs, so that it is made
// now and not on the key; answers the viewport's size.
const char *layoutNow = "(function (d) { d.documentElement.scrollWidth; d.documentElement.getBoundingClientRect();"
                        " return d.defaultView.innerWidth + 'x' + d.defaultView.innerHeight; })";

[[nodiscard]] bool waitLoaded(QWebEnginePage *page, int timeoutMs)
{
    bool done = false, ok = false;
    QObject::connect(page, &QWebEnginePage::loadFinished, page, [&](bool success) {
        done = true;
        ok = success;
    }, Qt::SingleShotConnection);
    return testsupport::waitFor([&] { return done; }, timeoutMs) && ok;
}

[[nodiscard]] std::optional<QString> runScript(QWebEnginePage *page, const QString &script, int timeoutMs)
{
    bool done = false;
    QString answer;
    page->runJavaScript(script, [&](const QVariant &value) {
        answer = value.toString();
        done = true;
    });
    if (!testsupport::waitFor([&] { return done; }, timeoutMs))
        return std::nullopt;
    return answer;
}

struct Run
{
    Timing timing;
    TreeMemory memory;
    QString preparedSize; // the viewport of the prepared document
};

double medianOf(std::vector<double> values)
{
    values.erase(std::remove_if(values.begin(), values.end(), [](double v) { return v < 0; }), values.end());
    if (values.empty())
        return -1;
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

class Bench
{
public:
    Bench(QWebEngineProfile *profile, ScreenWatch &watch, QString road, QUrl shown, QUrl next, QSize size,
          bool inside)
        : m_profile(profile), m_watch(watch), m_road(std::move(road)), m_shown(std::move(shown)),
          m_next(std::move(next)), m_size(size), m_inside(inside)
    {
    }

    std::optional<Run> once(bool readMemory)
    {
        QWidget window;
        window.setWindowFlag(Qt::FramelessWindowHint);
        window.setGeometry(QRect(QPoint(40, 40), m_size));
        auto *stack = new QStackedLayout(&window);
        stack->setContentsMargins(0, 0, 0, 0);
        auto *view = new QWebEngineView(m_profile, &window);
        stack->addWidget(view);
        QWebEngineView *second = nullptr;
        QWebEnginePage *ahead = nullptr;
        if (m_road == QLatin1String("views")) {
            second = new QWebEngineView(m_profile, &window);
            stack->addWidget(second);
        } else if (m_road == QLatin1String("raise")) {
            // Out of the layout, which would hide it, and under the shown view.
            second = new QWebEngineView(m_profile, &window);
            second->setGeometry(QRect(QPoint(), m_size));
            second->lower();
            second->show();
        }
        window.show();
        if (!testsupport::waitExposed(&window))
            return fail("the window was not shown");
        view->load(m_shown);
        if (!waitLoaded(view->page(), 10000))
            return fail("the shown section did not load");
        Run run;
        if (second || m_road == QLatin1String("page")) {
            QWebEnginePage *prepared = second ? second->page() : (ahead = new QWebEnginePage(m_profile, &window));
            prepared->load(m_next);
            if (!waitLoaded(prepared, 10000))
                return fail("the next section did not load");
            const std::optional<QString> size = runScript(prepared, QString::fromLatin1(layoutNow) + "(document)", 5000);
            if (!size)
                return fail("the next section's layout was not read");
            run.preparedSize = *size;
        } else if (m_road == QLatin1String("frame")) {
            const QString open = QStringLiteral(R"((function () {
                const frame = document.createElementNS('http://www.w3.org/1999/xhtml', 'iframe');
                frame.id = 'bench-next';
                frame.style.cssText = 'all: initial; position: fixed; display: block; top: 0; left: 0; width: 100vw;'
                    + ' height: 100vh; border: 0; margin: 0; padding: 0; z-index: 2147483647; visibility: hidden;';
                frame.addEventListener('load', () => { frame.dataset.loaded = '1'; });
                frame.setAttribute('src', '%1');
                document.documentElement.appendChild(frame);
                return 'opened';
            })())").arg(m_next.toString());
            if (!runScript(view->page(), open, 5000))
                return fail("the frame was not made");
            const QString loaded = QStringLiteral("(function () { const f = document.getElementById('bench-next');"
                                                  " return f && f.dataset.loaded === '1' ? 'yes' : 'no'; })()");
            if (!testsupport::waitFor(
                    [&] { return runScript(view->page(), loaded, 5000).value_or(QString()) == "yes"; }, 10000))
                return fail("the frame did not load");
            const std::optional<QString> size = runScript(
                view->page(),
                QString::fromLatin1(layoutNow) + "(document.getElementById('bench-next').contentDocument)", 5000);
            if (!size)
                return fail("the frame's layout was not read");
            run.preparedSize = *size;
        }
        // The screen as it stands before the key: nothing drawn for a while.
        QElapsedTimer quiet;
        quiet.start();
        m_watch.watch(quiet, QImage(), 400, 5000);
        if (readMemory)
            run.memory = treeMemory(getpid());

        QElapsedTimer clock;
        clock.start();
        if (m_inside)
            view->page()->runJavaScript(QStringLiteral("window.scrollBy(window.innerWidth, 0);"));
        else if (m_road == QLatin1String("load"))
            view->load(m_next);
        else if (second && m_road == QLatin1String("raise"))
            second->raise();
        else if (second)
            stack->setCurrentWidget(second);
        else if (ahead)
            view->setPage(ahead);
        else
            view->page()->runJavaScript(
                QStringLiteral("document.getElementById('bench-next').style.visibility = 'visible';"));
        run.timing = m_watch.watch(clock, QImage(), 600, 5000);
        if (ahead) {
            // The page does not own what it was given to, nor the view it.
            view->setPage(nullptr);
            delete ahead;
        }
        return run;
    }

private:
    std::optional<Run> fail(const char *why)
    {
        std::fprintf(stderr, "%s: %s\n", qPrintable(m_road), why);
        return std::nullopt;
    }

    QWebEngineProfile *m_profile;
    ScreenWatch &m_watch;
    QString m_road;
    QUrl m_shown;
    QUrl m_next;
    QSize m_size;
    bool m_inside = false;
};

} // namespace

int main(int argc, char **argv)
{
    QWebEngineUrlScheme scheme(schemeName);
    scheme.setSyntax(QWebEngineUrlScheme::Syntax::Host);
    scheme.setFlags(QWebEngineUrlScheme::SecureScheme | QWebEngineUrlScheme::CorsEnabled);
    QWebEngineUrlScheme::registerScheme(scheme);
    QApplication app(argc, argv);

    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOption({ "road", "load, views, raise, page or frame.", "road", "load" });
    parser.addOption({ "book", "The EPUB file.", "path" });
    parser.addOption({ "shown", "The section shown before the key (a path in the book).", "path" });
    parser.addOption({ "next", "The section the key shows.", "path" });
    parser.addOption({ "runs", "Measured runs after the warm-up.", "n", "3" });
    parser.addOption({ "window", "The view's size.", "WxH", "1296x810" });
    parser.addOption({ "inside", "The key turns a page inside the shown section." });
    parser.addOption({ "timeline", "Prints every change of the screen." });
    parser.process(app);

    const QStringList wh = parser.value("window").split(u'x');
    const QSize size(wh.value(0).toInt(), wh.value(1).toInt());
    const QString road = parser.value("road");
    if (!QStringList { "load", "views", "raise", "page", "frame" }.contains(road) || size.isEmpty()
        || !parser.isSet("book") || !parser.isSet("shown") || !parser.isSet("next")) {
        parser.showHelp(2);
    }
    const tessellor::EpubArchive archive = tessellor::EpubArchive::open(parser.value("book"));
    const auto urlOf = [](const QString &path) {
        return QUrl(QStringLiteral("%1://book/%2").arg(QString::fromLatin1(schemeName), path));
    };

    QWebEngineProfile profile; // off the record: its cache in memory, as the reader's
    ArchiveHandler handler(archive);
    profile.installUrlSchemeHandler(schemeName, &handler);
    QWebEngineScript columns;
    columns.setName(QStringLiteral("columns"));
    columns.setSourceCode(QString::fromLatin1(columnsScript));
    columns.setInjectionPoint(QWebEngineScript::DocumentReady);
    columns.setRunsOnSubFrames(true);
    columns.setWorldId(QWebEngineScript::MainWorld);
    profile.scripts()->insert(columns);

    ScreenWatch::Options options;
    options.timeline = parser.isSet("timeline");
    ScreenWatch watch(options);
    if (!watch.isOpen()) {
        std::fprintf(stderr, "no X display with the DAMAGE extension\n");
        return 1;
    }
    Bench bench(&profile, watch, road, urlOf(parser.value("shown")), urlOf(parser.value("next")), size,
                parser.isSet("inside"));
    const int runs = std::max(1, parser.value("runs").toInt());
    std::vector<double> firsts, settled;
    TreeMemory memory;
    for (int i = 0; i <= runs; ++i) {
        const std::optional<Run> run = bench.once(i == 0);
        if (!run)
            return 1;
        if (i == 0)
            memory = run->memory;
        std::printf("%s run %d%s: first change %.1f ms, settled %.1f ms (%d changes)%s%s\n", qPrintable(road), i,
                    i == 0 ? " (warm-up)" : "", run->timing.firstChange, run->timing.settled, run->timing.changes,
                    run->preparedSize.isEmpty() ? "" : ", prepared at ", qPrintable(run->preparedSize));
        if (i > 0) {
            firsts.push_back(run->timing.firstChange);
            settled.push_back(run->timing.settled);
        }
    }
    std::printf("%s: median first change %.1f ms, settled %.1f ms; tree PSS %.0f USS %.0f RSS %.0f MB (prepared)\n",
                qPrintable(road), medianOf(firsts), medianOf(settled), memory.pss, memory.uss, memory.rss);
    std::fflush(stdout);
    return 0;
}
