// Read aloud over a reflowable book's view in the web engine. Each figure is
// the time from the call to what it names:
//
//   text source    a chapter of some 100 pages (700 x 500, paginated): its
//                  blocks from the page shown to the chapter's end, gathered
//                  anew each time (the filter changes between runs), until
//                  they are the speech controller's.
//   first audio    Play to the first sound of a local voice: the desktop's
//                  speech service (a speech-dispatcher of the benchmark's
//                  own, whose eSpeak NG voice writes its sound into a file)
//                  speaking the page's first sentence, until the file holds
//                  its header and the first samples. `first_audio_cold_ms`
//                  is the process's first Play, which connects to the
//                  service.
//   commands       skip forward, a new speed and a start from a place, each
//                  until the voice takes the utterance it brings; pause,
//                  until the controller and the voice were told.
//
// Figures are medians; the machine may be shared.
#include "BookViewBench.h"
#include "support/SpeechDispatcher.h"
#include "tessellor/bookview/FixtureBook.h"

#include "tessellor/books/QNBookLocation.h"
#include "tessellor/bookview/epub/EpubBookViewController.h"
#include "tessellor/speech/QNBookSpeechController.h"

#include <QCoroTask>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineView>

#include <benchmark/benchmark.h>

using namespace tessellor;

namespace {

constexpr int wait = 30000;

struct Navigations : QNBookReaderDelegate
{
    int count = 0;
    void didNavigate(const std::optional<BookViewLocation> &) override { ++count; }
};

// A book view showing `book`, paginated at 700 x 500.
struct View
{
    explicit View(std::shared_ptr<const BookViewSource> book, bool paginated = true)
    {
        controller = ViewerBookViewController::create(std::move(book));
        epub = static_cast<EpubBookViewController *>(controller.get());
        controller->setBookReaderDelegate(&delegate);
        controller->view()->resize(700, 500);
        controller->view()->show();
        epub->contentControls()->setPaginatedView(paginated);
        epub->start();
        ready = benchsupport::spinUntil([&] { return delegate.count > 0 && !epub->isLoading(); }, wait);
    }
    std::unique_ptr<ViewerBookViewController> controller;
    EpubBookViewController *epub = nullptr;
    Navigations delegate;
    bool ready = false;
};

// What the page's script last measured of its answer.
QVariantMap pageTiming(View &view)
{
    QVariantMap answer;
    bool answered = false;
    view.epub->webView()->page()->runJavaScript(
        QStringLiteral("window.__pagemoorEngineParts.speechTiming || null"), QWebEngineScript::ApplicationWorld,
        [&](const QVariant &value) {
            answer = value.toMap();
            answered = true;
        });
    benchsupport::spinUntil([&] { return answered; }, wait);
    return answer;
}

template<typename T> T await(QCoro::Task<T> task)
{
    return QCoro::waitFor(std::move(task));
}

void BM_TextSourceOfAChapter(benchmark::State &state)
{
    View view(fixture::book({ .sections = 1, .paragraphsPerSection = 300 }));
    if (!view.ready) {
        state.SkipWithError("the book did not open");
        return;
    }
    const auto source = view.epub->speechTextSource();
    std::vector<double> times;
    std::vector<double> gather;
    std::vector<double> places;
    qsizetype blocks = 0;
    bool filter = false;
    for (auto _ : state) {
        QNBookSpeechFilterOptions options;
        options.filterMath = (filter = !filter);
        QElapsedTimer timer;
        timer.start();
        const QList<QNSpeechTextBlock> list = await(source->blocksFromPageStart(options));
        const double ms = timer.nsecsElapsed() / 1e6;
        blocks = list.size();
        times.push_back(ms);
        const QVariantMap page = pageTiming(view);
        gather.push_back(page.value("gatherMs").toDouble());
        places.push_back(page.value("placesMs").toDouble());
        state.SetIterationTime(ms / 1e3);
    }
    state.counters["pages"] = view.epub->pagesInSection();
    state.counters["blocks"] = double(blocks);
    state.counters["median_ms"] = benchsupport::median(times);
    // The page's own part: gathering the blocks, and their places.
    state.counters["page_gather_ms"] = benchsupport::median(gather);
    state.counters["page_places_ms"] = benchsupport::median(places);
}

// A speech service of the benchmark's own, and a controller over the view's
// text with the desktop's engine reaching it.
struct Speaking
{
    Speaking()
        : speech(QDir(home.path()).filePath(QStringLiteral("speech")), 0.0),
          view(fixture::book({ .sections = 2, .paragraphsPerSection = 40 }), false)
    {
        ok = home.isValid() && testsupport::SpeechDispatcher::available() && speech.start() && view.ready;
        if (!ok)
            return;
        qputenv("SPEECHD_ADDRESS", speech.address().toUtf8());
        controller = QNBookSpeechController::create(nullptr);
        controller->setTextSource(view.epub->speechTextSource());
    }
    // The milliseconds from `action` until `done` holds (-1: it never did).
    double timed(const std::function<void()> &action, const std::function<bool()> &done)
    {
        QElapsedTimer timer;
        timer.start();
        action();
        if (!benchsupport::spinUntil(done, wait))
            return -1;
        return timer.nsecsElapsed() / 1e6;
    }
    double untilSpoken(const std::function<void()> &action, const std::function<bool(const QString &)> &line)
    {
        const qsizetype before = speech.spoken().size();
        return timed(action, [&] {
            const QStringList spoken = speech.spoken();
            return spoken.size() > before && line(spoken.last());
        });
    }
    // The size of the voice's sound so far, once the voice has stopped writing it.
    qint64 quietSoundSize()
    {
        const QString path = QDir(home.path()).filePath(QStringLiteral("speech/out/audio.wav"));
        qint64 size = QFileInfo(path).size();
        for (int i = 0; i < 50; ++i) {
            benchsupport::spinUntil([] { return false; }, 100);
            const qint64 now = QFileInfo(path).size();
            if (now == size)
                break;
            size = now;
        }
        return size;
    }
    // Until the voice has written its first sound after `action`: a WAV
    // header and a few milliseconds of samples.
    double untilSound(const std::function<void()> &action)
    {
        const QString path = QDir(home.path()).filePath(QStringLiteral("speech/out/audio.wav"));
        const qint64 before = quietSoundSize();
        return timed(action, [&] { return QFileInfo(path).size() > before + 44 + 256; });
    }

    QTemporaryDir home;
    testsupport::SpeechDispatcher speech;
    View view;
    std::unique_ptr<QNBookSpeechController> controller;
    bool ok = false;
};

// The process speaks through one connection to the speech service: one
// benchmark holds it, and measures everything spoken.
void BM_Speech(benchmark::State &state)
{
    Speaking s;
    if (!s.ok) {
        state.SkipWithError("no speech service (scripts/setup.sh installs speech-dispatcher with eSpeak NG)");
        return;
    }
    QNSpeechTextBlock sixth;
    const QList<QNSpeechTextBlock> blocks = await(s.view.epub->speechTextSource()->blocksFromPageStart({}));
    if (blocks.size() > 5)
        sixth = blocks.at(5);
    const double cold = s.untilSound([&] { s.controller->playFromPageStart(); });
    std::vector<double> audio;
    std::vector<double> skip;
    std::vector<double> speed;
    std::vector<double> place;
    std::vector<double> pause;
    double rate = 1.0;
    for (auto _ : state) {
        s.controller->stopSpeaking();
        const double first = s.untilSound([&] { s.controller->playFromPageStart(); });
        if (first < 0) {
            state.SkipWithError("no sound came");
            return;
        }
        audio.push_back(first);
        state.SetIterationTime(first / 1e3);
        skip.push_back(s.untilSpoken([&] { s.controller->skipForward(); }, [](const QString &) { return true; }));
        const QString before = s.speech.spoken().value(s.speech.spoken().size() - 1).section(u'|', 1, 1);
        rate = rate == 1.0 ? 1.5 : 1.0;
        speed.push_back(s.untilSpoken([&] { s.controller->setSpeechRate(rate); },
                                      [&](const QString &line) { return line.section(u'|', 1, 1) != before; }));
        if (sixth.location) {
            const QString text = sixth.text.left(20);
            place.push_back(s.untilSpoken([&] { s.controller->playFromLocation(*sixth.location); },
                                          [&](const QString &line) { return line.section(u'|', 2).startsWith(text); }));
        }
        QElapsedTimer timer;
        timer.start();
        s.controller->pauseSpeaking();
        pause.push_back(timer.nsecsElapsed() / 1e6);
    }
    s.controller->stopSpeaking();
    state.counters["first_audio_cold_ms"] = cold;
    state.counters["first_audio_ms"] = benchsupport::median(audio);
    state.counters["skip_ms"] = benchsupport::median(skip);
    state.counters["speed_ms"] = benchsupport::median(speed);
    state.counters["from_place_ms"] = benchsupport::median(place);
    state.counters["pause_ms"] = benchsupport::median(pause);
}

} // namespace

BENCHMARK(BM_TextSourceOfAChapter)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_Speech)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

int main(int argc, char **argv)
{
    return benchsupport::runWithWebEngine(argc, argv);
}
