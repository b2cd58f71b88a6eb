// The desktop's synthesiser for real: speech-dispatcher (a server of the
// test's own, whose eSpeak NG voices write what they say into files) reached
// through Qt's text to speech on the speech service's own thread. The voices
// are listed without the GUI thread waiting, each utterance goes with its own
// voice and rate, a book's sentences are spoken in order, and sound comes out.
#include "support/SpeechDispatcher.h"
#include "support/Waits.h"
#include "tessellor/books/Book.h"
#include "tessellor/speech/DeviceSpeechEngine.h"
#include "tessellor/speech/DeviceSpeechService.h"
#include "tessellor/speech/QNBookSpeechController.h"
#include "tessellor/speech/QNSpeechTextSource.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using tessellor::DeviceSpeechEngine;
using tessellor::DeviceSpeechService;
using tessellor::QNSpeechTextBlock;
using tessellor::QNSpeechVoice;

namespace {

class TwoParagraphs : public tessellor::QNSpeechTextSource
{
public:
    QCoro::Task<QList<QNSpeechTextBlock>>
    blocksFromPageStart(tessellor::QNBookSpeechFilterOptions) override
    {
        const QList<QNSpeechTextBlock> blocks {
            { QStringLiteral("The tide came in. Gulls rose over the pier."), nullptr, 0, 0 },
            { QStringLiteral("Night fell."), nullptr, 0, 1 }
        };
        co_return blocks;
    }
    QCoro::Task<QList<QNSpeechTextBlock>>
    blocksFromScrollLocation(tessellor::QNBookSpeechFilterOptions f) override
    {
        return blocksFromPageStart(f);
    }
    QCoro::Task<QList<QNSpeechTextBlock>>
    blocksFromLocation(tessellor::QNBookLocation, tessellor::QNBookSpeechFilterOptions f) override
    {
        return blocksFromPageStart(f);
    }
    QCoro::Task<QList<QNSpeechTextBlock>> blocksAfter(QNSpeechTextBlock,
                                                      tessellor::QNBookSpeechFilterOptions) override
    {
        const QList<QNSpeechTextBlock> none;
        co_return none;
    }
    void markSpokenText(const QNSpeechTextBlock &block, int start, int length, bool) override
    {
        marked.append(block.text.mid(start, length));
    }
    void clearSpokenText() override { }
    QStringList marked;
};

QNSpeechVoice voiceNamed(const QList<QNSpeechVoice> &voices, const QString &name)
{
    for (const QNSpeechVoice &voice : voices) {
        if (voice.name == name)
            return voice;
    }
    return {};
}

} // namespace

TEST(DeviceSpeech, ARealVoiceSpeaksTheBooksSentencesWithTheChosenVoiceAndRate)
{
    ASSERT_TRUE(testsupport::SpeechDispatcher::available())
        << "scripts/setup.sh installs speech-dispatcher with eSpeak NG";
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    testsupport::SpeechDispatcher dispatcher(folder.filePath(QStringLiteral("speech")));
    ASSERT_TRUE(dispatcher.start());
    qputenv("SPEECHD_ADDRESS", dispatcher.address().toUtf8());

    // The GUI thread goes on while the synthesiser connects and lists its voices.
    QElapsedTimer made;
    made.start();
    DeviceSpeechEngine engine;
    EXPECT_LT(made.elapsed(), 200);
    QSignalSpy voices(&engine, &tessellor::SpeechEngine::voicesChanged);
    ASSERT_TRUE(testsupport::waitFor(
        [&] { return DeviceSpeechService::instance()->voicesLoaded(); }, 60000));
    EXPECT_EQ(DeviceSpeechService::instance()->engineName(), QStringLiteral("speechd"));
    EXPECT_GE(voices.count(), 1);

    const QList<QNSpeechVoice> listed = engine.voices();
    const QNSpeechVoice american = voiceNamed(listed, QStringLiteral("en-us"));
    const QNSpeechVoice british = voiceNamed(listed, QStringLiteral("en-gb"));
    ASSERT_TRUE(american.isDeviceVoice()) << listed.size();
    ASSERT_TRUE(british.isDeviceVoice());
    EXPECT_EQ(american.language, QStringLiteral("en-US"));
    EXPECT_EQ(british.language, QStringLiteral("en-GB"));
    EXPECT_FALSE(engine.setVoice({ QStringLiteral("CloudSpeech"), QStringLiteral("x"),
                                   QStringLiteral("X"), QStringLiteral("en-US"), 3 }));

    // A book's controller speaks sentence by sentence, marking each, in the voice and at the rate
    // chosen.
    auto ownEngine = std::make_unique<DeviceSpeechEngine>();
    auto controller
        = std::make_unique<tessellor::QNBookSpeechController>(nullptr, std::move(ownEngine));
    auto source = std::make_shared<TwoParagraphs>();
    controller->setTextSource(source);
    controller->setVoice(british);
    controller->setSpeechRate(2.0);
    controller->playFromPageStart();
    ASSERT_TRUE(testsupport::waitFor([&] { return !controller->isSpeaking(); }, 60000));
    const QStringList spoken = dispatcher.spoken();
    ASSERT_EQ(spoken.size(), 3) << spoken.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(spoken.at(0).section(QLatin1Char('|'), 2), QStringLiteral("The tide came in."));
    EXPECT_EQ(spoken.at(1).section(QLatin1Char('|'), 2),
              QStringLiteral("Gulls rose over the pier."));
    EXPECT_EQ(spoken.at(2).section(QLatin1Char('|'), 2), QStringLiteral("Night fell."));
    EXPECT_EQ(source->marked,
              QStringList({ "The tide came in.", "Gulls rose over the pier.", "Night fell." }));
    for (const QString &line : spoken) {
        EXPECT_EQ(line.section(QLatin1Char('|'), 0, 0), QStringLiteral("en-gb"));
        // Twice the normal rate is faster than the voice's own (175).
        EXPECT_GT(line.section(QLatin1Char('|'), 1, 1).toDouble(), 175.0);
    }
    // Sound came out: half a second or more of it.
    EXPECT_GT(dispatcher.soundingSamples(), 11025);

    // Stopped at once: the utterance never reports its end.
    QSignalSpy finished(&engine, &tessellor::SpeechEngine::utteranceFinished);
    engine.setVoice(american);
    engine.say(QStringLiteral("This is stopped."));
    engine.stop();
    testsupport::wait(1500);
    EXPECT_EQ(finished.count(), 0);
}

// The device voices carry their region, or the language filter ("en" keeps
// en-US and en-GB only) would leave every voice out.
TEST(DeviceSpeech, AVoicesLanguageTagKeepsItsRegion)
{
    const struct
    {
        QLocale locale;
        const char *tag;
    } cases[] = {
        { QLocale(QLocale::English, QLocale::UnitedStates), "en-US" },
        { QLocale(QLocale::English, QLocale::UnitedKingdom), "en-GB" },
        { QLocale(QLocale::French, QLocale::France), "fr-FR" },
        { QLocale(QLocale::Chinese, QLocale::TraditionalChineseScript, QLocale::Taiwan), "zh-TW" },
    };
    for (const auto &entry : cases)
        EXPECT_EQ(DeviceSpeechService::languageTag(entry.locale), QString::fromLatin1(entry.tag));
}

// The controller's range, half to four times the normal speed, spans Qt's
// rates, normal at 0.
TEST(DeviceSpeech, ARateMultiplierMapsOntoQtsRates)
{
    const struct
    {
        double multiplier;
        double qt;
    } cases[] = { { 0.5, -1.0 }, { 0.75, -0.5 }, { 1.0, 0.0 },  { 2.5, 0.5 },
                  { 4.0, 1.0 },  { 8.0, 1.0 },   { 0.1, -1.0 }, { 0.0, 0.0 } };
    for (const auto &c : cases)
        EXPECT_DOUBLE_EQ(DeviceSpeechService::qtRate(c.multiplier), c.qt) << c.multiplier;
}
