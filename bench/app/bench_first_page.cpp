// What a person sees, timed from outside: a reader started on a real book
// file, from the process's start to the first settled frame of its page, then
// keys pressed on it (a page turn, a far jump), each from the key to the
// settled frame it brings; and the memory of the reader's whole process tree.
// Any reader program is measured alike, so that two can be set side by side
// in one run, their runs taking turns:
//
//   bench_first_page --runs 5 --book moby.epub \
//       --reader pagemoor=/path/to/pagemoor --reader other='ebook-viewer'
//
// Runs on the X display it is given (xvfb-run). Each change of the screen is
// timed by the X server's report of its drawing (ScreenWatch.h); a frame is
// settled when nothing changed for --quiet-ms. Changes no wider than three
// pixels and no taller than forty (a text caret's blink) are not counted.
// A page shorter than the view shows our reader's page buttons, which their
// own five-second timer hides: the screen settles only with that hide, so
// beside the settled time comes the time of the last change before the hide
// ("settled before the page buttons' timed hide"), the page's own settling,
// told by the reader's stage mark of the hide.
//
// A reader named "pagemoor…" gets a new home with a signed-in account for
// each run (the book is imported from the command line on every run, as a
// first book is); other readers get a home of their own, kept across their
// runs, so that what they cache of a book stays cached.
//
// The software renderer's shader cache of each reader is kept across its
// runs (a person's machine keeps it between starts), and so is Qt's own
// cache of linked shader programs, which lies in the home's cache folder:
// it is carried from one new home to the next. --cold-gl-cache gives every
// run empty ones, as the first start on a machine has.
//
// --second-book PATH starts a reader named "pagemoor…" again with another book
// once the keys are done, while the first is open (the running reader takes it
// over), and times that book's first settled page from the second start.
//
// --card-book PATH puts another book in every new home's library; once the
// keys (and the second start) are done, Window > Library (Ctrl+Shift+L)
// brings the library's cards forward, and a click on that book's cover opens
// it while the first is open: timed from the click to its first settled page.
// Its cover is found on the screen as the library's default cover (a book
// without a picture of its own) at --card-index in the cards' reading order,
// or the next one when that was an open book's (a reader named "pagemoor…",
// whose stage marks tell a book window made).
//
// --panel-book PATH is opened last by File > Open (Ctrl+O): its path typed in
// the Open panel and Return, timed from the Return to its first settled page
// (the panel's closing, the import and the page).
//
// For a reader named "pagemoor…" each key is also timed to the framework's
// report of the place it brought (the book view's "place reported" stage
// mark, logged on the monotonic clock the benchmark keys by), and --stages
// prints every stage mark between a key and its settled frame, so that the
// screen and the report of one jump lie on one time line.
//
// --write-math-book PATH writes a book like a linear-algebra text in MathML
// (a few short sections, then sections of 450 formulas, display and inline,
// matrices, sums and fractions) for the benchmark's math runs;
// --write-fixed-book PATH a book of 24 fixed-layout pages shown as spreads.
#include "BenchSupport.h"
#include "ScreenWatch.h"
#include "TreeMemory.h"
#include "support/EpubWriter.h"
#include "support/ScreenRegions.h"
#include "support/Waits.h"
#include "support/XInput.h"
#include "windows/StoredSignIn.h"

#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

namespace {

struct Reader
{
    QString name;
    QStringList command;
    std::unique_ptr<QTemporaryDir> home = std::make_unique<QTemporaryDir>();
    // The software renderer's compiled shaders, kept across the reader's
    // runs as a person's machine keeps them between starts (unless
    // --cold-gl-cache), also when its home is new for every run.
    QTemporaryDir glCache;
    // Qt's linked shader programs from the reader's last run, for the next
    // new home's cache folder.
    QTemporaryDir glPrograms;
    // A new home for every run: the book comes in by the command line's
    // import each time, as a first book does.
    bool freshHome = false;
};

bool keepHomes = false;
ScreenWatch::Options watchOptions;
bool coldGlCache = false; // each run compiles the renderer's shaders anew
QString seedBook; // a book in every new home's library before the start
QSize windowSize; // the window a reader that stores its frame is given
QString secondBook; // opened while the first book is open, after the keys
QString cardBook; // in every new home's library, opened from its card after the keys
int cardIndex = 0; // its cover's place among the default covers, in reading order
QString panelBook; // opened by File > Open last, while the others are open
bool printStages = false; // the stage marks of the start and after each key printed
int memoryAfterKey = 0; // the process tree's memory read again once this key (from 1) settled; 0: not

// The stage marks a reader logs on its standard error, each with its time on
// the monotonic clock (milliseconds), as they come.
class StageLog
{
public:
    void attach(QProcess &process)
    {
        QObject::connect(&process, &QProcess::readyReadStandardError, &process, [this, &process] {
            m_pending += process.readAllStandardError();
            qsizetype end;
            while ((end = m_pending.indexOf('\n')) >= 0) {
                const QByteArray line = m_pending.left(end);
                m_pending.remove(0, end + 1);
                take(line);
            }
        });
    }

    struct Mark
    {
        double at = 0;
        QString text;
    };
    // The marks logged from `since` (monotonic ms) on.
    QList<Mark> since(double at) const
    {
        QList<Mark> marks;
        for (const Mark &mark : m_marks) {
            if (mark.at >= at)
                marks.append(mark);
        }
        return marks;
    }

private:
    void take(const QByteArray &line)
    {
        // "%{time boot} tessellor.stages message": seconds with milliseconds.
        static const QRegularExpression pattern(QStringLiteral("^\\s*(\\d+\\.\\d+) tessellor\\.stages (.*)$"));
        const QRegularExpressionMatch match = pattern.match(QString::fromUtf8(line));
        if (match.hasMatch())
            m_marks.append({ match.captured(1).toDouble() * 1000.0, match.captured(2) });
    }

    QByteArray m_pending;
    QList<Mark> m_marks;
};

// Formula `n` of a linear-algebra text: a matrix equation, a sum or a fraction.
QString formula(int n)
{
    const QString m = QStringLiteral("http://www.w3.org/1998/Math/MathML");
    switch (n % 3) {
    case 0:
        return QStringLiteral("<math xmlns=\"%1\" display=\"block\"><mrow><mi>A</mi><mo>=</mo><mrow><mo>[</mo>"
                              "<mtable><mtr><mtd><mn>%2</mn></mtd><mtd><mn>%3</mn></mtd></mtr>"
                              "<mtr><mtd><mn>%4</mn></mtd><mtd><mn>%5</mn></mtd></mtr></mtable><mo>]</mo></mrow></mrow></math>")
            .arg(m).arg(n).arg(n + 1).arg(n + 2).arg(n + 3);
    case 1:
        return QStringLiteral("<math xmlns=\"%1\"><mrow><munderover><mo>&#x2211;</mo><mrow><mi>i</mi><mo>=</mo><mn>1</mn></mrow>"
                              "<mi>n</mi></munderover><msub><mi>a</mi><mi>i</mi></msub><msub><mi>x</mi><mi>i</mi></msub>"
                              "<mo>=</mo><mn>%2</mn></mrow></math>").arg(m).arg(n);
    default:
        return QStringLiteral("<math xmlns=\"%1\"><mfrac><mrow><mi>v</mi><mo>&#x22C5;</mo><mi>w</mi></mrow>"
                              "<msup><mrow><mo>&#x2016;</mo><mi>w</mi><mo>&#x2016;</mo></mrow><mn>2</mn></msup></mfrac>"
                              "<mi>w</mi><mo>+</mo><mn>%2</mn></math>").arg(m).arg(n);
    }
}

bool writeMathBook(const QString &path)
{
    testsupport::EpubWriter writer;
    writer.setTitle(QStringLiteral("Linear Algebra in MathML")).setAuthor(QStringLiteral("Bench"));
    testsupport::EpubSection title(QStringLiteral("title"), QStringLiteral("Title Page"));
    title.body = QStringLiteral("<h1>Linear Algebra in MathML</h1><p>A book of formulas.</p>");
    writer.addSection(title);
    for (int chapter = 1; chapter <= 6; ++chapter) {
        testsupport::EpubSection section(QStringLiteral("ch%1").arg(chapter), QStringLiteral("Chapter %1").arg(chapter));
        section.mathml = true;
        QString body = QStringLiteral("<h1>Chapter %1</h1>").arg(chapter);
        for (int n = 0; n < 450; ++n)
            body += QStringLiteral("<p>Formula %1 relates the vectors: %2 which holds for every basis.</p>")
                        .arg(n + 1).arg(formula(chapter * 1000 + n));
        section.body = body;
        writer.addSection(section);
    }
    return writer.write(path);
}

// Pages laid out by their publisher, 600 by 800 each, shown as spreads: a
// picture book's pages (a coloured ground, a number, a line of words, an
// image on every other page).
bool writeFixedBook(const QString &path)
{
    static const char *const colours[] = { "#c0392b", "#2980b9", "#27ae60", "#8e44ad", "#d35400", "#16a085" };
    testsupport::EpubWriter writer;
    writer.setTitle(QStringLiteral("Pages in Spreads")).setAuthor(QStringLiteral("Bench"));
    writer.addMeta(QStringLiteral("rendition:layout"), QStringLiteral("pre-paginated"));
    writer.addMeta(QStringLiteral("rendition:spread"), QStringLiteral("both"));
    writer.addFile(QStringLiteral("images/square.png"), testsupport::EpubWriter::pngImage(240, 240, "gold"),
                   QStringLiteral("image/png"));
    constexpr int pages = 24;
    for (int i = 0; i < pages; ++i) {
        testsupport::EpubSection page(QStringLiteral("p%1").arg(i + 1), QStringLiteral("Page %1").arg(i + 1));
        page.viewport = QStringLiteral("width=600, height=800");
        page.style = QStringLiteral("html, body { margin: 0; padding: 0; width: 600px; height: 800px; }");
        QString body = QStringLiteral("<div style=\"position:absolute;left:0;top:0;width:600px;height:800px;"
                                      "background:%1\"><p style=\"margin:60px;font-size:96px;color:#ffffff\">%2</p>"
                                      "<p style=\"margin:60px;font-size:32px;color:#ffffff\">Words written on page %2 "
                                      "of the book, laid out by its publisher.</p>")
                           .arg(QLatin1String(colours[i % 6]))
                           .arg(i + 1);
        if (i % 2)
            body += QStringLiteral("<p style=\"margin:60px\"><img src=\"../images/square.png\" alt=\"A square\"/></p>");
        page.body = body + QStringLiteral("</div>");
        writer.addSection(page);
    }
    writer.setPageCount(pages);
    return writer.write(path);
}

// Qt keeps the shader programs it linked in folders named for the machine's
// kind in the cache folder; copies them from one cache folder to another,
// leaving what the other holds already.
void copyShaderPrograms(const QString &fromCache, const QString &toCache)
{
    const QFileInfoList folders
        = QDir(fromCache).entryInfoList({ QStringLiteral("qtshadercache-*") }, QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QFileInfo &folder : folders) {
        const QString target = toCache + u'/' + folder.fileName();
        QDir().mkpath(target);
        for (const QFileInfo &file : QDir(folder.filePath()).entryInfoList(QDir::Files))
            QFile::copy(file.filePath(), target + u'/' + file.fileName());
    }
}

void prepareHome(Reader &reader)
{
    const QString root = reader.home->path();
    if (reader.name.startsWith(u"pagemoor")) {
        reader.freshHome = true;
        if (!seedBook.isEmpty()) {
            const QString sideLoaded = root + "/data/Books/Pagemoor/Sideloaded";
            QDir().mkpath(sideLoaded);
            QFile::copy(seedBook, sideLoaded + u'/' + QFileInfo(seedBook).fileName());
        }
        if (!cardBook.isEmpty()) {
            const QString sideLoaded = root + "/data/Books/Pagemoor/Sideloaded";
            QDir().mkpath(sideLoaded);
            QFile::copy(cardBook, sideLoaded + u'/' + QFileInfo(cardBook).fileName());
        }
        QDir().mkpath(root + "/config/Pagemoor");
        QFile file(root + "/config/Pagemoor/Pagemoor.conf");
        if (file.open(QIODevice::WriteOnly))
            file.write("[General]\nDefaultEPUBPromptShown=true\n");
        file.close();
        if (!apptest::storeSignedInAccount(root, QStringLiteral("reader@example.com")))
            std::fprintf(stderr, "no signed-in account for %s\n", qPrintable(reader.name));
    } else if (reader.name.startsWith(u"calibre") && windowSize.isValid()) {
        // Its viewer restores a stored frame when asked to remember it; its
        // first start otherwise takes its settings over from an older viewer's
        // and forgets that request. Each run opens the book at its start, as
        // the new home of ours does (not where the last run's jump left it),
        // and without the help shown over the first pages of a new home,
        // which takes the first key.
        QWidget frame;
        frame.setGeometry(QRect(QPoint(72, 45), windowSize));
        const QByteArray geometry = frame.saveGeometry().toBase64();
        QDir().mkpath(root + "/config/calibre");
        QFile file(root + "/config/calibre/viewer-webengine.json");
        if (file.open(QIODevice::WriteOnly))
            file.write("{\"main_window_geometry\": {\"__class__\": \"bytearray\", \"__value__\": \"" + geometry
                       + "\"}, \"old_prefs_migrated\": true, \"session_data\": {\"standalone_misc_settings\": "
                       "{\"remember_window_geometry\": true, \"remember_last_read\": false}, "
                       "\"controls_help_shown_count\": 1000}}\n");
    }
}

QProcessEnvironment environmentOf(const Reader &reader)
{
    QProcessEnvironment environment = benchsupport::homeEnvironment(reader.home->path());
    if (!coldGlCache)
        environment.insert("MESA_SHADER_CACHE_DIR", reader.glCache.path());
    if (reader.name.startsWith(u"pagemoor")) {
        environment.insert("QT_LOGGING_RULES", "tessellor.stages.debug=true");
        environment.insert("QT_MESSAGE_PATTERN", "%{time boot} %{category} %{message}");
    }
    return environment;
}

// The stage marks logged from `since` (monotonic ms) to the screen's
// settling after it, each from `since`.
void printMarks(const StageLog &stages, const char *what, double since, const Timing &timing)
{
    testsupport::wait(50); // the last marks of the process's log come in
    std::printf("    %s: first change %.0f ms, screen settled %.0f ms\n", what, timing.firstChange, timing.settled);
    for (const StageLog::Mark &mark : stages.since(since)) {
        if (mark.at - since <= timing.settled + 100)
            std::printf("      %6.0f ms  %s\n", mark.at - since, qPrintable(mark.text));
    }
}

// A page shorter than the view shows the reader's page buttons, and their
// timer hides them five seconds later by the reader's own rule: the screen
// settles only with that hide. The page's own settling is the last change
// before it, when the hide (the reader marks it) was one of the watch's
// changes; the settled time stays as it is beside it.
void noteTimedHide(const StageLog &stages, double since, Timing &timing)
{
    testsupport::wait(50); // the last marks of the process's log come in
    double hiddenAt = -1;
    for (const StageLog::Mark &mark : stages.since(since)) {
        const double at = mark.at - since;
        if (at <= timing.settled && mark.text.startsWith(u"page buttons hidden by their timer"))
            hiddenAt = at;
    }
    if (hiddenAt < 0)
        return;
    for (const double changed : timing.changedAt) {
        if (changed < hiddenAt)
            timing.settledBeforeTimedHide = std::max(timing.settledBeforeTimedHide, changed);
    }
}

struct RunResult
{
    Timing start;
    QList<Timing> keys;
    Timing second; // the second book, from its start
    Timing card; // the card's book, from the click on its cover
    Timing panel; // the Open panel's book, from the Return that opens it
    TreeMemory memory;
    TreeMemory keyMemory; // once the key memoryAfterKey settled
    QSize window;
};

RunResult runOnce(XInput &x, ScreenWatch &watch, Reader &reader, const QString &book, const QStringList &keys, int quietMs,
                  int keyQuietMs, int timeoutMs, const QString &shots)
{
    RunResult result;
    if (reader.freshHome) {
        reader.home = std::make_unique<QTemporaryDir>();
        if (keepHomes) {
            reader.home->setAutoRemove(false);
            std::printf("%s's home: %s\n", qPrintable(reader.name), qPrintable(reader.home->path()));
        }
        prepareHome(reader);
        if (!coldGlCache)
            copyShaderPrograms(reader.glPrograms.path(), reader.home->path() + "/cache");
    }
    const QImage before = x.grabScreen();
    const int windowsBefore = x.viewableWindows();
    QProcess process;
    process.setProcessEnvironment(environmentOf(reader));
    StageLog stages;
    if (reader.name.startsWith(u"pagemoor"))
        stages.attach(process);
    else
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.setStandardOutputFile(QProcess::nullDevice());
    benchsupport::startsOwnGroup(process);
    QElapsedTimer clock;
    clock.start();
    if (watchOptions.timeline)
        std::printf("    started at %lld ms of the monotonic clock\n", clock.msecsSinceReference());
    process.start(reader.command.first(), reader.command.mid(1) << book);
    const qint64 pid = process.processId();
    if (pid <= 1) {
        std::fprintf(stderr, "%s did not start\n", qPrintable(reader.name));
        return result;
    }
    const double startedAt = double(clock.msecsSinceReference());
    result.start = watch.watch(clock, before, quietMs, timeoutMs);
    result.memory = treeMemory(pid);
    noteTimedHide(stages, startedAt, result.start);
    if (printStages)
        printMarks(stages, "start", startedAt, result.start);
    const QImage shown = x.grabScreen();
    if (!shots.isEmpty())
        shown.save(QStringLiteral("%1/%2-first-page.png").arg(shots, reader.name));
    // The reader's window: the screen's changed area.
    QRect area;
    for (int y = 0; y < shown.height(); y += 4) {
        for (int xx = 0; xx < shown.width(); xx += 4) {
            if (shown.pixel(xx, y) != before.pixel(xx, y))
                area |= QRect(xx, y, 1, 1);
        }
    }
    result.window = area.size();
    x.moveTo(area.isValid() ? area.center() : QPoint(shown.width() / 2, shown.height() / 2));
    testsupport::wait(300); // the pointer comes to rest over the window, as a person's does, before the keys
    for (const QString &key : keys) {
        const QStringList parts = key.split(u'+');
        const QImage now = x.grabScreen();
        QElapsedTimer keyClock;
        keyClock.start();
        // "JUMP" is each reader's own key to the end of the book.
        if (key == u"JUMP") {
            const QStringList jump = (reader.name.startsWith(u"calibre") ? QStringLiteral("Control_L+End")
                                                                           : QStringLiteral("End")).split(u'+');
            x.key(jump.last(), jump.mid(0, jump.size() - 1));
        } else {
            x.key(parts.last(), parts.mid(0, parts.size() - 1));
        }
        const double pressedAt = double(keyClock.msecsSinceReference());
        Timing timing = watch.watch(keyClock, now, keyQuietMs, 10000);
        testsupport::wait(50); // the last marks of the process's log come in
        const QList<StageLog::Mark> marks = stages.since(pressedAt);
        for (const StageLog::Mark &mark : marks) {
            if (mark.text.startsWith(u"place reported")) {
                timing.reported = mark.at - pressedAt;
                break;
            }
        }
        if (printStages) {
            std::printf("    %s: screen settled %.0f ms, reported %.0f ms\n", qPrintable(key), timing.settled,
                        timing.reported);
            for (const StageLog::Mark &mark : marks) {
                if (mark.at - pressedAt <= std::max(timing.settled, timing.reported) + 100)
                    std::printf("      %6.0f ms  %s\n", mark.at - pressedAt, qPrintable(mark.text));
            }
        }
        result.keys.append(timing);
        if (result.keys.size() == memoryAfterKey)
            result.keyMemory = treeMemory(pid);
        if (!shots.isEmpty())
            x.grabScreen().save(QStringLiteral("%1/%2-after-%3.png").arg(shots, reader.name, key));
    }
    if (!secondBook.isEmpty() && reader.name.startsWith(u"pagemoor")) {
        const QImage now = x.grabScreen();
        QProcess again;
        again.setProcessEnvironment(environmentOf(reader));
        again.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        again.setStandardOutputFile(QProcess::nullDevice());
        QElapsedTimer secondClock;
        secondClock.start();
        again.start(reader.command.first(), reader.command.mid(1) << secondBook);
        const double secondStartedAt = double(secondClock.msecsSinceReference());
        result.second = watch.watch(secondClock, now, quietMs, timeoutMs);
        noteTimedHide(stages, secondStartedAt, result.second);
        if (printStages)
            printMarks(stages, "second book", secondStartedAt, result.second);
        if (!shots.isEmpty())
            x.grabScreen().save(QStringLiteral("%1/%2-second-book.png").arg(shots, reader.name));
        if (!again.waitForFinished(2000))
            again.kill();
        again.waitForFinished(2000);
    }
    if (!cardBook.isEmpty() && reader.name.startsWith(u"pagemoor")) {
        // The covers all look alike, and books added or opened within the
        // same second of the library's clock take either order: a cover
        // whose click makes no book window was an open book's, whose tab it
        // brought forward, and the next cover is tried.
        for (int attempt = 0; attempt < 4 && result.card.settled < 0; ++attempt) {
            // Window > Library, then the cards as they settle.
            x.moveTo(area.isValid() ? area.center() : QPoint(shown.width() / 2, shown.height() / 2));
            x.key(QStringLiteral("L"), { QStringLiteral("Control_L"), QStringLiteral("Shift_L") });
            QElapsedTimer libraryClock;
            libraryClock.start();
            watch.watch(libraryClock, x.grabScreen(), keyQuietMs, 10000);
            const QImage cards = x.grabScreen();
            if (!shots.isEmpty())
                cards.save(QStringLiteral("%1/%2-library.png").arg(shots, reader.name));
            QList<QRect> covers = testsupport::regionsOf(cards, area, benchsupport::isDefaultCover, QSize(120, 160));
            covers.removeIf([](const QRect &cover) { return cover.width() > 300 || cover.height() > 460; });
            const qsizetype index = cardIndex + attempt;
            if (covers.size() <= index) {
                std::fprintf(stderr, "%s: the library showed %lld default covers, not one at %lld\n",
                             qPrintable(reader.name), qlonglong(covers.size()), qlonglong(index));
                break;
            }
            QElapsedTimer cardClock;
            cardClock.start();
            x.click(covers[index].center());
            const double clickedAt = double(cardClock.msecsSinceReference());
            Timing card = watch.watch(cardClock, cards, quietMs, timeoutMs);
            noteTimedHide(stages, clickedAt, card);
            testsupport::wait(50); // the last marks of the process's log come in
            const QList<StageLog::Mark> marks = stages.since(clickedAt);
            if (std::none_of(marks.begin(), marks.end(),
                             [](const StageLog::Mark &mark) { return mark.text.startsWith(u"book window made"); })) {
                std::printf("    the cover at %lld was an open book's\n", qlonglong(index));
                continue;
            }
            result.card = card;
            if (printStages)
                printMarks(stages, "card's book", clickedAt, result.card);
            if (!shots.isEmpty())
                x.grabScreen().save(QStringLiteral("%1/%2-card-book.png").arg(shots, reader.name));
        }
    }
    if (!panelBook.isEmpty()) {
        x.moveTo(area.isValid() ? area.center() : QPoint(shown.width() / 2, shown.height() / 2));
        x.key(QStringLiteral("o"), { QStringLiteral("Control_L") });
        const QString title = QStringLiteral("Open");
        const bool ready = testsupport::waitFor(
            [&] {
                const unsigned long window = x.windowId(title);
                return window && x.focusWindow() == window;
            },
            10000);
        if (!ready) {
            std::fprintf(stderr, "%s: no Open panel with the keyboard\n", qPrintable(reader.name));
        } else {
            x.type(panelBook);
            const QImage now = x.grabScreen();
            QElapsedTimer panelClock;
            panelClock.start();
            x.key(QStringLiteral("Return"));
            const double returnedAt = double(panelClock.msecsSinceReference());
            result.panel = watch.watch(panelClock, now, quietMs, timeoutMs);
            noteTimedHide(stages, returnedAt, result.panel);
            if (printStages)
                printMarks(stages, "Open panel's book", returnedAt, result.panel);
            if (!shots.isEmpty())
                x.grabScreen().save(QStringLiteral("%1/%2-panel-book.png").arg(shots, reader.name));
        }
    }
    // The whole group goes (the reader's helper processes too), and the
    // screen is empty again.
    benchsupport::endProcessGroup(process);
    if (reader.freshHome && !coldGlCache)
        copyShaderPrograms(reader.home->path() + "/cache", reader.glPrograms.path());
    // The X server lets the reader's windows go once it sees the process's
    // connection closed, which may come after the process's end.
    if (!testsupport::waitFor([&] { return x.viewableWindows() <= windowsBefore; }, 5000))
        std::fprintf(stderr, "%s: its windows stayed on the screen\n", qPrintable(reader.name));
    return result;
}

// A watch's first change and settled frame, by the damage reports and, when
// grabbed alongside, by the grabs.
QString timesOf(const Timing &timing)
{
    QString text = QStringLiteral("first %1 settled %2 ms").arg(timing.firstChange, 0, 'f', 0).arg(timing.settled, 0, 'f', 0);
    if (timing.settledBeforeTimedHide >= 0)
        text += QStringLiteral(" (settled before the page buttons' timed hide %1 ms)")
                    .arg(timing.settledBeforeTimedHide, 0, 'f', 0);
    if (watchOptions.pollGrab)
        text += QStringLiteral(" (by grabs: first %1 settled %2 ms)")
                    .arg(timing.grabFirstChange, 0, 'f', 0)
                    .arg(timing.grabSettled, 0, 'f', 0);
    if (timing.undamaged > 0)
        text += QStringLiteral(" [%1 changes without a damage report]").arg(timing.undamaged);
    return text;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOption({ "book", "The book file.", "path" });
    parser.addOption({ "reader", "name=command (repeatable); taking turns.", "reader" });
    parser.addOption({ "runs", "Measured runs of each reader.", "n", "5" });
    parser.addOption({ "keys", "Keys pressed after the first page, comma-separated (X names, Control_L+End; "
                               "JUMP: the reader's own key to the book's end).",
                       "keys", "" });
    parser.addOption({ "quiet-ms", "Quiet time that settles the first page.", "ms", "6000" });
    parser.addOption({ "key-quiet-ms", "Quiet time that settles a key's frame.", "ms", "1500" });
    parser.addOption({ "timeout-ms", "Longest wait for a first page.", "ms", "40000" });
    parser.addOption({ "seed-book", "A book put in each new pagemoor home's library before its start.", "path" });
    parser.addOption({ "window", "The window size of a reader that stores its frame (calibre), WxH.", "size" });
    parser.addOption({ "timeline", "Prints every change of the screen with its area and times." });
    parser.addOption({ "grab-times", "Also grabs the whole screen every few ms, as a watch by grabs alone does, and "
                                     "prints the times of the grabs that saw the changes beside the damage reports'." });
    parser.addOption({ "frames", "Saves every changed frame in a folder (BMP, named by the watch's number and its time).", "folder" });
    parser.addOption({ "keep-homes", "Keeps the readers' homes (their logs) and says where." });
    parser.addOption({ "cold-gl-cache", "Compiles the software renderer's shaders and links Qt's shader programs "
                                        "anew in every run, instead of keeping each reader's caches across its runs." });
    parser.addOption({ "stages", "Prints the reader's stage marks from its start to its first settled page, "
                                 "between each key and its settled frame, and on the second book's way." });
    parser.addOption({ "shots", "A folder for the screen of the last run's settled frames.", "folder" });
    parser.addOption({ "memory-after-key", "Reads the process tree's memory again once this key (from 1) settled.", "n", "0" });
    parser.addOption({ "second-book", "Another book opened while the first is open, after the keys.", "path" });
    parser.addOption({ "card-book", "A book in each new pagemoor home's library, opened from its card after the keys "
                                    "while the first is open.", "path" });
    parser.addOption({ "card-index", "Its cover's place among the library's default covers, in reading order (the first tried).", "n", "0" });
    parser.addOption({ "panel-book", "A book opened last by File > Open while the others are open.", "path" });
    parser.addOption({ "write-math-book", "Writes the MathML book to a path and ends.", "path" });
    parser.addOption({ "write-fixed-book", "Writes a book of fixed-layout pages in spreads to a path and ends.", "path" });
    parser.process(app);
    if (parser.isSet("write-math-book"))
        return writeMathBook(parser.value("write-math-book")) ? 0 : 1;
    if (parser.isSet("write-fixed-book"))
        return writeFixedBook(parser.value("write-fixed-book")) ? 0 : 1;

    XInput x;
    if (!x.isOpen()) {
        std::fprintf(stderr, "no X display\n");
        return 2;
    }
    const QString book = QFileInfo(parser.value("book")).absoluteFilePath();
    seedBook = parser.value("seed-book");
    if (parser.isSet("second-book"))
        secondBook = QFileInfo(parser.value("second-book")).absoluteFilePath();
    if (parser.isSet("card-book"))
        cardBook = QFileInfo(parser.value("card-book")).absoluteFilePath();
    cardIndex = parser.value("card-index").toInt();
    if (parser.isSet("panel-book"))
        panelBook = QFileInfo(parser.value("panel-book")).absoluteFilePath();
    if (parser.isSet("window"))
        windowSize = QSize(parser.value("window").section(u'x', 0, 0).toInt(), parser.value("window").section(u'x', 1).toInt());
    watchOptions.timeline = parser.isSet("timeline");
    watchOptions.pollGrab = parser.isSet("grab-times");
    watchOptions.framesFolder = parser.value("frames");
    printStages = parser.isSet("stages");
    memoryAfterKey = parser.value("memory-after-key").toInt();
    coldGlCache = parser.isSet("cold-gl-cache");
    ScreenWatch watch(watchOptions);
    if (!watch.isOpen()) {
        std::fprintf(stderr, "no X display with the DAMAGE extension\n");
        return 2;
    }
    const QStringList keys = parser.value("keys").split(u',', Qt::SkipEmptyParts);
    const int runs = parser.value("runs").toInt();
    std::vector<std::unique_ptr<Reader>> readers;
    for (const QString &spec : parser.values("reader")) {
        auto reader = std::make_unique<Reader>();
        reader->name = spec.section(u'=', 0, 0);
        reader->command = spec.section(u'=', 1).split(u' ', Qt::SkipEmptyParts);
        keepHomes = parser.isSet("keep-homes");
        if (keepHomes) {
            reader->home->setAutoRemove(false);
            std::printf("%s's home: %s\n", qPrintable(reader->name), qPrintable(reader->home->path()));
        }
        prepareHome(*reader);
        readers.push_back(std::move(reader));
    }
    std::map<QString, QList<RunResult>> results;
    for (int run = -1; run < runs; ++run) {
        for (auto &reader : readers) {
            const RunResult r = runOnce(x, watch, *reader, book, keys, parser.value("quiet-ms").toInt(),
                                        parser.value("key-quiet-ms").toInt(), parser.value("timeout-ms").toInt(),
                                        parser.value("shots"));
            std::printf("%s run %d: start: %s (%d changes), window %dx%d, tree PSS %.0f USS %.0f RSS %.0f MB",
                        qPrintable(reader->name), run, qPrintable(timesOf(r.start)), r.start.changes,
                        r.window.width(), r.window.height(), r.memory.pss, r.memory.uss, r.memory.rss);
            for (qsizetype k = 0; k < r.keys.size(); ++k)
                std::printf("; %s: %s reported %.0f ms", qPrintable(keys[k]), qPrintable(timesOf(r.keys[k])),
                            r.keys[k].reported);
            if (memoryAfterKey > 0)
                std::printf("; tree after key %d PSS %.0f USS %.0f RSS %.0f MB", memoryAfterKey, r.keyMemory.pss,
                            r.keyMemory.uss, r.keyMemory.rss);
            if (!secondBook.isEmpty())
                std::printf("; second book: %s", qPrintable(timesOf(r.second)));
            if (!cardBook.isEmpty())
                std::printf("; card's book: %s", qPrintable(timesOf(r.card)));
            if (!panelBook.isEmpty())
                std::printf("; Open panel's book: %s", qPrintable(timesOf(r.panel)));
            std::printf("%s\n", run < 0 ? " (warm-up, not counted)" : "");
            std::fflush(stdout);
            if (run >= 0)
                results[reader->name].append(r);
        }
    }
    std::printf("\nmedians over %d runs (book %s)\n", runs, qPrintable(QFileInfo(book).fileName()));
    for (const auto &reader : readers) {
        const QList<RunResult> &list = results[reader->name];
        const auto medianOf = [&list](auto value) {
            QList<double> values;
            for (const RunResult &r : list)
                values << value(r);
            return benchsupport::medianOfRuns(values);
        };
        const auto mediansOf = [&](auto timing) {
            Timing medians;
            medians.firstChange = medianOf([&](const RunResult &r) { return timing(r).firstChange; });
            medians.settled = medianOf([&](const RunResult &r) { return timing(r).settled; });
            // A run without the timed hide settled on its own.
            if (std::any_of(list.begin(), list.end(),
                            [&](const RunResult &r) { return timing(r).settledBeforeTimedHide >= 0; })) {
                medians.settledBeforeTimedHide = medianOf([&](const RunResult &r) {
                    const Timing t = timing(r);
                    return t.settledBeforeTimedHide >= 0 ? t.settledBeforeTimedHide : t.settled;
                });
            }
            medians.grabFirstChange = medianOf([&](const RunResult &r) { return timing(r).grabFirstChange; });
            medians.grabSettled = medianOf([&](const RunResult &r) { return timing(r).grabSettled; });
            return timesOf(medians);
        };
        std::printf("%-10s start: %s, tree PSS %.0f USS %.0f RSS %.0f MB", qPrintable(reader->name),
                    qPrintable(mediansOf([](const RunResult &r) { return r.start; })),
                    medianOf([](const RunResult &r) { return r.memory.pss; }),
                    medianOf([](const RunResult &r) { return r.memory.uss; }),
                    medianOf([](const RunResult &r) { return r.memory.rss; }));
        if (memoryAfterKey > 0)
            std::printf(", after key %d PSS %.0f USS %.0f RSS %.0f MB", memoryAfterKey,
                        medianOf([](const RunResult &r) { return r.keyMemory.pss; }),
                        medianOf([](const RunResult &r) { return r.keyMemory.uss; }),
                        medianOf([](const RunResult &r) { return r.keyMemory.rss; }));
        for (qsizetype k = 0; k < keys.size(); ++k) {
            const auto keyTiming = [k](const RunResult &r) { return k < r.keys.size() ? r.keys[k] : Timing(); };
            std::printf("; %s %s reported %.0f apart %.0f ms", qPrintable(keys[k]), qPrintable(mediansOf(keyTiming)),
                        medianOf([&](const RunResult &r) { return keyTiming(r).reported; }),
                        medianOf([&](const RunResult &r) {
                            const Timing t = keyTiming(r);
                            return t.settled >= 0 && t.reported >= 0 ? std::abs(t.settled - t.reported) : -1.0;
                        }));
        }
        if (!secondBook.isEmpty())
            std::printf("; second book %s", qPrintable(mediansOf([](const RunResult &r) { return r.second; })));
        if (!cardBook.isEmpty())
            std::printf("; card's book %s", qPrintable(mediansOf([](const RunResult &r) { return r.card; })));
        if (!panelBook.isEmpty())
            std::printf("; Open panel's book %s", qPrintable(mediansOf([](const RunResult &r) { return r.panel; })));
        std::printf("\n");
    }
    return 0;
}
