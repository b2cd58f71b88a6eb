// The speech controller over a silent engine: a book's blocks are spoken a
// sentence at a time, each marked (and followed while the page follows), on
// into the next section and to the end; pause, resume, skip and stop; a new
// rate or voice starts the sentence again; blocks that come after a newer
// command are dropped; a failing engine ends speech.
#include "support/SilentSpeechEngine.h"
#include "support/Waits.h"
#include "tessellor/books/QNBookLocation.h"
#include "tessellor/speech/QNBookSpeechController.h"
#include "tessellor/speech/QNSpeechTextSource.h"
#include "tessellor/speech/SpeechSentences.h"

#include <QCoroTimer>

#include <gtest/gtest.h>

#include <chrono>

using namespace std::chrono_literals;
using tessellor::QNBookSpeechController;
using tessellor::QNBookSpeechFilterOptions;
using tessellor::QNSpeechTextBlock;
using tessellor::QNSpeechVoice;

namespace {

// The two voices the silent engine offers. They differ in id, name and region, so a change of
// voice can be told by comparing them.
const QNSpeechVoice alice { QNSpeechVoice::deviceSynthId(), QStringLiteral("en-US:alice"), QStringLiteral("Alice"),
                          QStringLiteral("en-US"), 0 };
const QNSpeechVoice bob { QNSpeechVoice::deviceSynthId(), QStringLiteral("en-GB:bob"), QStringLiteral("Bob"),
                        QStringLiteral("en-GB"), 0 };

using QuietEngine = testsupport::SilentSpeechEngine;

// Two sections of paragraphs; from a location, the second paragraph on.
// Each answer comes after `delay` (none: at once).
class Sections : public tessellor::QNSpeechTextSource
{
public:
    // The blank paragraph has no sentence to speak. The controller has to pass over it, so it
    // appears in no expected log or list.
    QList<QStringList> sections { { QStringLiteral("First one. First two."), QStringLiteral("  "),
                                    QStringLiteral("Second.") },
                                  { QStringLiteral("Next section.") } };
    // At zero the answers never suspend, so a play command has spoken its first sentence by the
    // time it returns and tests can check without waiting. A positive value needs a running event
    // loop.
    std::chrono::milliseconds delay { 0 };

    QCoro::Task<QList<QNSpeechTextBlock>>
    blocksFromPageStart(QNBookSpeechFilterOptions filter) override
    {
        // This is the only one of the four requests that records its filter, so a test of the
        // filter has to play from the page start.
        filters.append(filter);
        const QList<QNSpeechTextBlock> blocks = co_await answer(0, 0);
        co_return blocks;
    }
    QCoro::Task<QList<QNSpeechTextBlock>>
    blocksFromScrollLocation(QNBookSpeechFilterOptions) override
    {
        const QList<QNSpeechTextBlock> blocks = co_await answer(0, 1);
        co_return blocks;
    }
    QCoro::Task<QList<QNSpeechTextBlock>> blocksFromLocation(tessellor::QNBookLocation,
                                                             QNBookSpeechFilterOptions) override
    {
        // Ignores the location and starts at index 2, which is "Second.", since the blank
        // paragraph counts too.
        const QList<QNSpeechTextBlock> blocks = co_await answer(0, 2);
        co_return blocks;
    }
    QCoro::Task<QList<QNSpeechTextBlock>> blocksAfter(QNSpeechTextBlock last,
                                                      QNBookSpeechFilterOptions) override
    {
        // After the last section this number is past the end and the answer is empty, which tells
        // the controller that the book is finished.
        const int next = last.section + 1;
        const QList<QNSpeechTextBlock> blocks = co_await answer(next, 0);
        co_return blocks;
    }
    void markSpokenText(const QNSpeechTextBlock &block, int start, int length, bool follow) override
    {
        // Stores the marked words and not the offsets, so a wrong range shows up as wrong text.
        marks.append({ block.text.mid(start, length), follow });
    }
    void clearSpokenText() override { ++clears; }

    QList<QNBookSpeechFilterOptions> filters;
    QList<std::pair<QString, bool>> marks;
    int clears = 0;

private:
    QCoro::Task<QList<QNSpeechTextBlock>> answer(int section, int from)
    {
        // The sleep comes before the sections are read, so a delayed answer reflects what they
        // hold when it is given.
        if (delay > 0ms)
            co_await QCoro::sleepFor(delay);
        QList<QNSpeechTextBlock> blocks;
        if (section < sections.size()) {
            const QStringList &texts = sections.at(section);
            for (int i = from; i < texts.size(); ++i)
                blocks.append({ texts.at(i), nullptr, section, i });
        }
        co_return blocks;
    }
};

// Writes each callback as one line in a shared log, so a test can compare the order across blocks,
// ranges and state changes.
class Events : public tessellor::QNBookSpeechControllerDelegate
{
public:
    void beginSpeakingTextBlock(const QNSpeechTextBlock &block) override
    {
        log << "begin " + block.text;
    }
    void willSpeakTextRangeOfBlock(const QNSpeechTextBlock &block, int start, int length) override
    {
        log << "range " + block.text.mid(start, length);
    }
    void endSpeakingTextBlock(const QNSpeechTextBlock &block) override
    {
        log << "end " + block.text;
    }
    void speakingStarted() override { log << QStringLiteral("started"); }
    void speakingStopped(bool finished) override
    {
        // Tells speech that ran to its end from speech that was stopped or failed.
        log << (finished ? "stopped: finished" : "stopped");
    }
    void speakingPaused() override { log << QStringLiteral("paused"); }
    QStringList log;
};

struct Fixture
{
    Fixture()
    {
        auto owned = std::make_unique<QuietEngine>(QList<QNSpeechVoice> { alice, bob });
        // Taken before the engine is moved into the controller, which owns it from then on. The
        // pointer is good only while the controller lives.
        engine = owned.get();
        controller = std::make_unique<QNBookSpeechController>(nullptr, std::move(owned));
        controller->setTextSource(source);
        controller->setDelegate(&events);
    }
    QuietEngine *engine = nullptr;
    std::shared_ptr<Sections> source = std::make_shared<Sections>();
    Events events;
    // Declared last so that it is destroyed first: the controller holds a plain pointer to the
    // events, which must outlive it.
    std::unique_ptr<QNBookSpeechController> controller;
};

} // namespace

TEST(SpeechController, SpeaksSentenceBySentenceIntoTheNextSectionAndToTheEnd)
{
    Fixture f;
    f.controller->setAutomaticallyScroll(true);
    f.controller->playFromPageStart();
    EXPECT_TRUE(f.controller->isSpeaking());
    EXPECT_EQ(f.engine->said, QStringList({ "First one." }));
    // Four ends for four sentences. The third makes the controller fetch the next section, and the
    // fourth asks for a section that does not exist, which finishes speech.
    for (int i = 0; i < 4; ++i)
        f.engine->finishUtterance();
    EXPECT_EQ(f.engine->said,
              QStringList({ "First one.", "First two.", "Second.", "Next section." }));
    EXPECT_FALSE(f.controller->isSpeaking());
    // A block begins and ends once, however many sentences it has, with one range for each
    // sentence between.
    EXPECT_EQ(f.events.log,
              QStringList({ "started", "begin First one. First two.", "range First one.",
                            "range First two.", "end First one. First two.", "begin Second.",
                            "range Second.", "end Second.", "begin Next section.",
                            "range Next section.", "end Next section.", "stopped: finished" }));
    // Each sentence was marked, the page following it; the mark went at the end.
    ASSERT_EQ(f.source->marks.size(), 4);
    EXPECT_EQ(f.source->marks.at(1), std::make_pair(QStringLiteral("First two."), true));
    EXPECT_EQ(f.source->clears, 1);
}

// Pausing stops the engine's utterance but keeps the place, so the controller still counts as
// speaking. Resuming says the interrupted sentence again from its start.
TEST(SpeechController, PauseResumeSkipAndStopAct)
{
    Fixture f;
    f.controller->playFromPageStart();
    f.engine->finishUtterance(); // now "First two."
    f.controller->pauseSpeaking();
    EXPECT_TRUE(f.controller->isSpeaking());
    EXPECT_TRUE(f.controller->isPaused());
    EXPECT_EQ(f.engine->stops, 1);
    f.engine->finishUtterance(); // a late end of the stopped utterance changes nothing
    f.controller->resumeSpeaking();
    EXPECT_EQ(f.engine->said, QStringList({ "First one.", "First two.", "First two." }));

    // Skips go by block, not by sentence: from "First two." forward past the blank paragraph to
    // "Second.", and back to the start of the first block.
    f.controller->skipForward();
    EXPECT_EQ(f.engine->said.last(), QStringLiteral("Second."));
    f.controller->skipBack();
    EXPECT_EQ(f.engine->said.last(), QStringLiteral("First one.")); // the start of the block before
    f.controller->skipBack();
    EXPECT_EQ(f.engine->said.last(),
              QStringLiteral("First one.")); // the first block from its start

    // Skipping while paused moves the mark, not the voice.
    f.controller->pauseSpeaking();
    // Remembered so the next check can show that the skip gave the engine nothing to say.
    const qsizetype said = f.engine->said.size();
    f.controller->skipForward();
    EXPECT_EQ(f.engine->said.size(), said);
    EXPECT_EQ(f.source->marks.last().first, QStringLiteral("Second."));

    f.controller->stopSpeaking();
    EXPECT_FALSE(f.controller->isSpeaking());
    EXPECT_EQ(f.events.log.last(), QStringLiteral("stopped"));
    // One clear for the whole run: pausing and skipping leave the mark in place, and only the stop
    // removes it.
    EXPECT_EQ(f.source->clears, 1);
}

// Playback set to begin paused still fetches the blocks and marks the first sentence, but the
// engine gets nothing until speech is resumed.
TEST(SpeechController, APlayThatOnlyPositionsMarksWithoutSpeaking)
{
    Fixture f;
    f.controller->playbackIsInitiallyPaused(true);
    f.controller->playFromLocation(tessellor::QNBookLocation(0));
    EXPECT_TRUE(f.engine->said.isEmpty());
    EXPECT_TRUE(f.controller->isPaused());
    ASSERT_FALSE(f.source->marks.isEmpty());
    // The flag is false because this test never turns automatic scrolling on.
    EXPECT_EQ(f.source->marks.last(), std::make_pair(QStringLiteral("Second."), false));
    f.controller->resumeSpeaking();
    EXPECT_EQ(f.engine->said, QStringList({ "Second." }));
}

// The rate reaches the engine at once, but the restart comes a little later, so three quick
// changes lead to one repeat of the sentence and not three.
TEST(SpeechController, ANewRateOrVoiceStartsTheSentenceAgainOnce)
{
    Fixture f;
    f.controller->playFromPageStart();
    f.controller->setSpeechRate(1.5);
    f.controller->setSpeechRate(2.0);
    f.controller->setSpeechRate(9.0); // held at the fastest
    EXPECT_EQ(f.engine->rate, 4.0);
    ASSERT_TRUE(testsupport::waitFor([&] { return f.engine->said.size() == 2; }, 2000));
    EXPECT_EQ(f.engine->said, QStringList({ "First one.", "First one." }));
    // Long enough for further restarts to show if each change had queued its own.
    testsupport::wait(400); // no more restarts follow
    EXPECT_EQ(f.engine->said.size(), 2);

    f.controller->setVoice(bob);
    ASSERT_TRUE(testsupport::waitFor([&] { return f.engine->said.size() == 3; }, 2000));
    EXPECT_EQ(f.controller->getCurrentVoice(), bob);

    // Paused, nothing starts again.
    f.controller->pauseSpeaking();
    f.controller->setSpeechRate(1.0);
    testsupport::wait(400);
    EXPECT_EQ(f.engine->said.size(), 3);
}

// The delay opens a gap between a command and its blocks, and each part of the test gives another
// command within it: a second play, a pause, then a stop.
TEST(SpeechController, BlocksThatComeAfterANewerCommandAreDropped)
{
    Fixture f;
    f.source->delay = 100ms;
    f.controller->playFromPageStart();
    EXPECT_TRUE(f.controller->isSpeaking()); // at once, before the blocks
    f.controller->playFromLocation(tessellor::QNBookLocation(0));
    ASSERT_TRUE(testsupport::waitFor([&] { return !f.engine->said.isEmpty(); }, 3000));
    // Gives the first play's answer time to arrive as well, so its absence from the spoken list
    // means it was dropped and not just late.
    testsupport::wait(300);
    EXPECT_EQ(f.engine->said, QStringList({ "Second." }));

    // A pause while the blocks come holds: they are marked, not spoken.
    f.controller->stopSpeaking();
    f.controller->playFromPageStart();
    f.controller->pauseSpeaking();
    // Waits for the mark, as nothing will be spoken. The text is compared because the list still
    // holds the mark of "Second." from before.
    ASSERT_TRUE(testsupport::waitFor(
        [&] {
            return !f.source->marks.isEmpty()
                && f.source->marks.last().first == QStringLiteral("First one.");
        },
        3000));
    EXPECT_EQ(f.engine->said, QStringList({ "Second." }));
    EXPECT_TRUE(f.controller->isPaused());

    // Stopped while they come: nothing more.
    f.controller->resumeSpeaking();
    // Ends the three sentences of the first section, so the controller is now waiting out the
    // delay for the second.
    for (int i = 0; i < 3; ++i)
        f.engine->finishUtterance();
    EXPECT_TRUE(f.controller->isSpeaking()); // the next section's blocks are coming
    f.controller->stopSpeaking();
    // Longer than the delay, so the blocks asked for before the stop have arrived by the time of
    // the checks.
    testsupport::wait(300);
    EXPECT_FALSE(f.controller->isSpeaking());
    EXPECT_FALSE(f.engine->said.contains(QStringLiteral("Next section.")));
}

TEST(SpeechController, AFailingEngineEndsSpeechAndTheFilterGoesToTheSource)
{
    Fixture f;
    f.controller->setFilterOptions(QNBookSpeechFilterOptions::all(true));
    f.controller->playFromPageStart();
    EXPECT_EQ(f.source->filters.last(), QNBookSpeechFilterOptions::all(true));
    // An engine failure is reported as a plain stop and not as finished, and the controller does
    // not go on to the next sentence.
    f.engine->failUtterance();
    EXPECT_FALSE(f.controller->isSpeaking());
    EXPECT_EQ(f.events.log.last(), QStringLiteral("stopped"));

    // With nothing left to say from there, speech ends at once.
    f.source->sections = {};
    f.controller->playFromPageStart();
    EXPECT_FALSE(f.controller->isSpeaking());
}

// The ranges are starts and lengths in the original text, with outer white space left out. In
// "One. Two!  Three?" the last sentence starts at 11, after both spaces. A blank text gives no
// ranges at all, and a full stop inside a closing quote ends the sentence after the quote.
TEST(SpeechSentences, ABlockSplitsIntoItsSentencesWithoutTheWhiteSpaceAround)
{
    const struct
    {
        const char *text;
        QStringList sentences;
    } cases[] = {
        { "One. Two!  Three?", { "One.", "Two!", "Three?" } },
        { "  No stop at the end  ", { "No stop at the end" } },
        { " \n\t ", {} },
        { "", {} },
        { "He said \"Go.\" Then left.", { "He said \"Go.\"", "Then left." } },
        { "Première phrase. Deuxième.", { "Première phrase.", "Deuxième." } },
    };
    for (const auto &c : cases) {
        const QString text = QString::fromUtf8(c.text);
        // Names the text in any failure below, since the compared lists alone don't show which row
        // they came from.
        SCOPED_TRACE(c.text);
        QStringList found;
        for (const auto &[start, length] : tessellor::sentenceRanges(text))
            found << text.mid(start, length);
        EXPECT_EQ(found, c.sentences);
    }
}
