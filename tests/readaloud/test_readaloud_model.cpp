// The read-aloud model of a book: the speed stored for the user, simplified
// reading stored per book, the language and voice lists, the voice choices
// stored per content language and per chosen language, the availability of
// AI-enhanced voices by cloud status, the data-usage warnings, playback through
// the speech controller, and one model per reader window.
#include "ReadAloudTesting.h"

#include "app/config/analytics/AnalyticsClient.h"
#include "app/config/clients/LocationsClient.h"
#include "app/config/clients/OpenURLClient.h"
#include "app/config/clients/UserStorageEntityClient.h"
#include "app/config/dependencies/DependencyValues.h"
#include "app/readaloud/ReadAloudViewModel.h"
#include "app/bookmodel/BookViewModel.h"
#include "app/reader/ReaderViewModel.h"

#include "tessellor/books/QNBookLocation.h"
#include "tessellor/core/StorageEntity.h"
#include "support/Waits.h"

#include <QPointer>
#include <QSet>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdio>

using namespace pagemoor;
using readaloudtest::cloudVoice;
using readaloudtest::deviceVoice;
using readaloudtest::makeBook;
using readaloudtest::Blocks;
using readaloudtest::SilentEngine;
using tessellor::QNCloudSpeechStatusEnum;
using tessellor::QNSpeechVoice;

namespace {

// Reduces voices to their ids in list order, so one comparison checks both which voices a list
// holds and how they are sorted. An empty list gives an empty result.
QStringList ids(const QList<QNSpeechVoice> &voices)
{
    QStringList out;
    for (const QNSpeechVoice &voice : voices)
        out.append(voice.voiceId);
    return out;
}

// Keeps the order of the sections and drops their voices, so the tests can compare the grouping by
// region apart from the sorting inside a section.
QStringList tags(const QList<VoiceListSection> &sections)
{
    QStringList out;
    for (const VoiceListSection &section : sections)
        out.append(section.language);
    return out;
}

// The language counterpart of tags(): codes in list order, which matters because the position of
// the book's language is part of what is tested.
QStringList codes(const QList<LanguageItem> &items)
{
    QStringList out;
    for (const LanguageItem &item : items)
        out.append(item.code);
    return out;
}

// Gives the tests a recording analytics client and a builder for models over a silent engine.
// Models are made inside the test bodies, so the overrides from SetUp are already in force when a
// model looks up its dependencies.
class ReadAloudModelTest : public readaloudtest::SessionTest
{
protected:
    void SetUp() override
    {
        // The base fixture goes first, and the scope is then laid on top of what it has set up.
        // TearDown undoes the two in the opposite order.
        SessionTest::SetUp();
        m_scope = std::make_unique<DependencyScope>([this](DependencyValues &values) {
            // Starts from the test value and replaces just the log function, so the other members
            // keep their test behaviour while events are collected in the order they are logged.
            AnalyticsClient analytics = AnalyticsClient::testValue();
            analytics.log = [this](AnalyticsEvent event, const AnalyticsParameters &parameters) {
                events.append({ event, parameters });
            };
            values.set<AnalyticsClient>(analytics);
        });
    }
    void TearDown() override
    {
        // The scope holds a closure that captures this fixture, so it is released before the base
        // class takes its own state down.
        m_scope.reset();
        SessionTest::TearDown();
    }

    // A model of `book` over a silent engine with `voices`; `engine` points at it.
    std::unique_ptr<ReadAloudViewModel> model(const std::shared_ptr<tessellor::Book> &book,
                                              QList<QNSpeechVoice> voices, SilentEngine **engine = nullptr)
    {
        // The raw pointer handed to the test is taken before ownership moves on to the controller.
        // It therefore dies with the model: after m.reset() a test must not touch its engine
        // pointer any more.
        auto owned = std::make_unique<SilentEngine>(std::move(voices));
        if (engine)
            *engine = owned.get();
        auto controller = std::make_unique<tessellor::QNBookSpeechController>(book, std::move(owned));
        return std::make_unique<ReadAloudViewModel>(book, std::move(controller));
    }

    // Looked up anew on each call, so a test reads what is stored at that moment and needs no copy
    // of the client that could outlive a scope.
    QuenlowUserStorageEntityClient store() const { return dependency<QuenlowUserStorageEntityClient>(); }

    // Counts over the whole test, not since the last call. A test that wants the effect of one
    // step has to take the count before it and compare with that plus one.
    int count(AnalyticsEvent event) const
    {
        return int(std::count_if(events.begin(), events.end(), [&](const auto &e) { return e.first == event; }));
    }

    // Declared before m_scope on purpose of order: members are destroyed in reverse, so the scope
    // whose closure appends here goes away while the list still exists.
    QList<std::pair<AnalyticsEvent, AnalyticsParameters>> events;
    std::unique_ptr<DependencyScope> m_scope;
};

// A shared inventory with several regions, three languages and both kinds of voice. German has no
// cloud voice, and an en-GB voice comes before the en-US ones, so a list that merely copied the
// inventory order would fail the section checks.
const QList<QNSpeechVoice> englishVoices {
    deviceVoice("alan", "Alan", "en-GB"),
    deviceVoice("ruth", "Ruth", "en-US"),
    cloudVoice("nova", "Nova", "en-US"),
    deviceVoice("anna", "Anna", "de-DE"),
    deviceVoice("remy", "Remy", "fr-FR"),
    cloudVoice("lea", "Lea", "fr-FR"),
};

// --- Speed ------------------------------------------------------------------

TEST_F(ReadAloudModelTest, TheSpeedIsStoredForTheUserAndHandedToTheController)
{
    SilentEngine *engine = nullptr;
    auto first = model(makeBook("book-a", "en"), englishVoices, &engine);
    // With nothing stored the speed falls back to 1.0, and that default also reaches the engine,
    // as the rate below shows.
    EXPECT_EQ(first->readingSpeed.value(), 1.0);
    EXPECT_TRUE(store().hasAttribute(ReadAloudViewModel::readingSpeedKey)); // written while made
    EXPECT_EQ(engine->rate, 1.0);

    // Assigning the published value is all a caller does. The model observes it and both writes
    // the store and passes the rate on, without a separate save call.
    first->readingSpeed = 1.5;
    EXPECT_EQ(store().getFloat(ReadAloudViewModel::readingSpeedKey), 1.5);
    EXPECT_EQ(engine->rate, 1.5);
    // The first model is gone before the second is made, so the 1.5 found there can have come from
    // nowhere but the store.
    first.reset();

    // Another book of the same user starts at the same speed.
    auto second = model(makeBook("book-b", "en"), englishVoices);
    EXPECT_EQ(second->readingSpeed.value(), 1.5);
}

TEST_F(ReadAloudModelTest, AStoredSpeedOutsideTheControllersRangeIsClampedOnceAndWrittenBack)
{
    struct Case { double stored; double expected; };
    // The accepted range runs from 0.5 to 4.0. 5.0 comes down to 4.0 and 0.1 goes up to 0.5, while
    // 1.3 passes unchanged and 4.0 shows that the upper limit itself is allowed.
    const Case cases[] = { { 5.0, 4.0 }, { 0.1, 0.5 }, { 1.3, 1.3 }, { 4.0, 4.0 } };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.stored);
        // Has to be stored before the model is made, because the speed is read and clamped during
        // construction.
        store().setFloat(c.stored, ReadAloudViewModel::readingSpeedKey);
        auto m = model(makeBook("book-speed", "en"), englishVoices);
        EXPECT_DOUBLE_EQ(m->readingSpeed.value(), c.expected);
        // The clamped value replaces the stored one, so after 5.0 the store holds 4.0 and later
        // models read a speed that is already in range.
        EXPECT_DOUBLE_EQ(store().getFloat(ReadAloudViewModel::readingSpeedKey), c.expected);
    }
}

TEST_F(ReadAloudModelTest, SpeedChangesWithinASecondReportOneSpeedEvent)
{
    auto m = model(makeBook("book-s", "en"), englishVoices);
    // Three changes in a row without running the event loop. The reports are gathered into one,
    // and it must carry the last value, 1.3, not the first.
    m->readingSpeed = 1.1;
    m->readingSpeed = 1.2;
    m->readingSpeed = 1.3;
    // Checked before any waiting: the store follows each change at once, and it is just the
    // analytics report that is held back.
    EXPECT_EQ(store().getFloat(ReadAloudViewModel::readingSpeedKey), 1.3);
    // Waits for the event to appear instead of for a fixed time. The ASSERT also guarantees that
    // the search below finds an entry, so the iterator may be dereferenced.
    ASSERT_TRUE(testsupport::waitFor([&] { return count(AnalyticsEvent::tts_speed) > 0; }, 5000));
    EXPECT_EQ(count(AnalyticsEvent::tts_speed), 1);
    const auto it = std::find_if(events.begin(), events.end(),
                                 [](const auto &e) { return e.first == AnalyticsEvent::tts_speed; });
    EXPECT_EQ(it->second.value(QStringLiteral("selected_speed")).toDouble(), 1.3);
}

// --- Simplified content -----------------------------------------------------

TEST_F(ReadAloudModelTest, SimplifiedReadingIsStoredPerBookAndReachesTheController)
{
    SilentEngine *engine = nullptr;
    auto a = model(makeBook("book-1", "en"), englishVoices);
    EXPECT_FALSE(a->simplifiedContentFiltering.value());
    a->simplifiedContentFiltering = true;
    // The flag is translated into the controller's filter options: on becomes all(true), off
    // becomes all(false). The published value alone would not show that speech is really filtered.
    EXPECT_EQ(a->speechController()->filterOptions(), tessellor::QNBookSpeechFilterOptions::all(true));
    // Ends the first model so that the next one for the same book id has to start from the stored
    // flag.
    a.reset();

    auto again = model(makeBook("book-1", "en"), englishVoices, &engine);
    EXPECT_TRUE(again->simplifiedContentFiltering.value());
    EXPECT_EQ(again->speechController()->filterOptions(), tessellor::QNBookSpeechFilterOptions::all(true));

    // A different book id under the same user still starts with false, which shows that the flag
    // hangs on the book and, unlike the speed, is not shared between books.
    auto other = model(makeBook("book-2", "en"), englishVoices);
    EXPECT_FALSE(other->simplifiedContentFiltering.value());
    EXPECT_EQ(other->speechController()->filterOptions(), tessellor::QNBookSpeechFilterOptions::all(false));
}

TEST_F(ReadAloudModelTest, APdfBookNeverReadsOrStoresSimplifiedReading)
{
    // Settings of a single book live in a child entity of the user's store, named by the book id.
    // The test plants a value there under the same id that makeBook gets below.
    const auto entity = store().getOrCreateChild(QStringLiteral("book-pdf"));
    ASSERT_TRUE(entity);
    // A true is already stored, so a model that read it would start with filtering on. For a PDF
    // it has to be ignored.
    entity->setBool(true, ReadAloudViewModel::simplifiedContentFilteringKey);

    auto m = model(makeBook("book-pdf", "en", tessellor::QNContentKind::pdf), englishVoices);
    EXPECT_FALSE(m->simplifiedContentFiltering.value());
    // Clears the planted value, so that finding the attribute at the end could mean nothing but a
    // write by the model.
    entity->removeAttribute(ReadAloudViewModel::simplifiedContentFilteringKey);

    // Switching it on still works for the running model and reaches the controller; for a PDF the
    // choice is just not kept.
    m->simplifiedContentFiltering = true;
    EXPECT_EQ(m->speechController()->filterOptions(), tessellor::QNBookSpeechFilterOptions::all(true));
    EXPECT_FALSE(entity->hasAttribute(ReadAloudViewModel::simplifiedContentFilteringKey));
}

// --- Languages and voice lists ----------------------------------------------

TEST_F(ReadAloudModelTest, TheLanguageListPutsTheBooksLanguageFirst)
{
    struct Case { const char *content; QList<QNSpeechVoice> voices; QStringList expected; };
    // The book's language is matched without its region, so fr-CA puts fr first. The others follow
    // in the order in which their first voice appears, and de-DE and de-AT give a single de. For
    // ja there is no voice, so it is not added to the list, and without voices the list is empty.
    const Case cases[] = {
        { "fr-CA", { deviceVoice("a", "A", "en-US"), deviceVoice("b", "B", "de-DE"), deviceVoice("c", "C", "fr-FR") },
          { "fr", "en", "de" } },
        { "en", { deviceVoice("a", "A", "de-DE"), deviceVoice("b", "B", "en-GB"), cloudVoice("c", "C", "en-US"),
                  deviceVoice("d", "D", "de-AT") },
          { "en", "de" } },
        { "ja", { deviceVoice("a", "A", "en-US"), deviceVoice("b", "B", "es") }, { "en", "es" } },
        { "en", {}, {} },
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.content);
        // The counter gives each case a book id of its own, so nothing stored for one book can
        // affect the next case.
        auto m = model(makeBook(QStringLiteral("lang-%1").arg(n++), c.content), c.voices);
        EXPECT_EQ(codes(m->languageList.value()), c.expected);
    }
}

TEST_F(ReadAloudModelTest, VoiceSectionsAreOrderedByRegionAndQuality)
{
    // The last number is the quality. Names and qualities are set against each other for en-US: by
    // name the order would be Alpha, Mike, Zulu, but quality 2, 1, 0 turns it into Zulu, Mike,
    // Alpha. The voice tagged plain en has no region.
    const QList<QNSpeechVoice> voices {
        deviceVoice("zed", "Zed", "en-GB"),
        deviceVoice("plain", "Alpha", "en-US", 0),
        deviceVoice("premium", "Zulu", "en-US", 2),
        deviceVoice("enhanced", "Mike", "en-US", 1),
        deviceVoice("aussie", "Kylie", "en-AU"),
        cloudVoice("c-us", "Nova", "en-US"),
        cloudVoice("c-gb", "Beth", "en-GB"),
        cloudVoice("c-au", "Adam", "en-AU"),
        deviceVoice("bare", "Bare", "en"),
    };
    auto m = model(makeBook("book-v", "en"), voices);
    EXPECT_EQ(m->selectedLanguage.value().code, QStringLiteral("en"));
    // Device sections put en-US ahead and the rest in alphabetical order, while the AI sections
    // below are simply alphabetical. The voice without a region gets no section of its own.
    EXPECT_EQ(tags(m->voiceList.value()), QStringList({ "en-US", "en-AU", "en-GB" }));
    EXPECT_EQ(ids(m->voiceList.value().first().voices), QStringList({ "premium", "enhanced", "plain" }));
    EXPECT_EQ(tags(m->aiVoiceList.value()), QStringList({ "en-AU", "en-GB", "en-US" }));
    // Nothing stored: the first voice of each list is the default.
    EXPECT_EQ(m->readingVoice.value(), deviceVoice("premium", "Zulu", "en-US", 2).identifier());
    EXPECT_EQ(m->aiReadingVoice.value(), cloudVoice("c-au", "Adam", "en-AU").identifier());
}

TEST_F(ReadAloudModelTest, TheInitialLanguageFollowsTheBookOrItsStoredVoice)
{
    auto german = model(makeBook("book-de", "de"), englishVoices);
    EXPECT_EQ(german->selectedLanguage.value().code, QStringLiteral("de"));
    EXPECT_EQ(german->readingVoice.value(), deviceVoice("anna", "Anna", "de-DE").identifier());

    // The key ends in the language of the book, en, while the voice stored under it speaks French.
    // The book's language and the language being shown are therefore separate things, and the
    // voice decides which lists open first.
    store().setText(deviceVoice("remy", "Remy", "fr-FR").identifier(), QStringLiteral("readAloud_readingVoiceKey_en"));
    auto english = model(makeBook("book-en", "en"), englishVoices);
    // The stored French voice wins over the English of the book, so the list shows fr-FR and not
    // the English sections.
    EXPECT_EQ(english->selectedLanguage.value().code, QStringLiteral("fr"));
    EXPECT_EQ(tags(english->voiceList.value()), QStringList({ "fr-FR" }));
}

TEST_F(ReadAloudModelTest, NoVoiceInTheLanguageLeavesTheListsEmptyAndTheControllerUntouched)
{
    SilentEngine *engine = nullptr;
    auto m = model(makeBook("book-x", "en"), { deviceVoice("anna", "Anna", "de-DE") }, &engine);
    EXPECT_TRUE(m->voiceList.value().isEmpty());
    EXPECT_TRUE(m->aiVoiceList.value().isEmpty());
    EXPECT_TRUE(m->readingVoice.value().isEmpty());
    // The engine records the voices it is given. An empty record means that the model did not even
    // hand over an empty choice.
    EXPECT_TRUE(engine->voicesSet.isEmpty());
}

// --- Voice choices ------------------------------------------------------------

TEST_F(ReadAloudModelTest, ADeviceVoiceChoiceIsStoredForTheContentLanguage)
{
    SilentEngine *engine = nullptr;
    auto m = model(makeBook("book-c", "en"), englishVoices, &engine);
    const QString ruth = deviceVoice("ruth", "Ruth", "en-US").identifier();
    const QString alan = deviceVoice("alan", "Alan", "en-GB").identifier();
    ASSERT_TRUE(m->preferAIReadingVoice.value()); // a book of the library prefers AI voices

    // The second argument says whether the choice also switches the preference to device voices.
    // With false the voice is stored but AI voices stay preferred.
    m->selectVoice(alan, false); // without the flag the preference stays
    EXPECT_EQ(store().getText(QStringLiteral("readAloud_readingVoiceKey_en")), alan);
    EXPECT_TRUE(m->preferAIReadingVoice.value());

    m->selectVoice(ruth, true);
    EXPECT_EQ(m->readingVoice.value(), ruth);
    EXPECT_FALSE(m->preferAIReadingVoice.value());
    EXPECT_FALSE(store().getBool(QStringLiteral("readAloud_preferAIReadingVoiceKey_en")));
    // The attribute has to exist as well: reading false alone would not show that the choice was
    // written.
    EXPECT_TRUE(store().hasAttribute(QStringLiteral("readAloud_preferAIReadingVoiceKey_en")));
    EXPECT_EQ(engine->voicesSet.last(), ruth);
    // A choice is written twice, under the content language of the book and under the language
    // currently shown. Both are en here; the tests that switch the language tell the two keys
    // apart.
    EXPECT_EQ(store().getText(ReadAloudViewModel::perLanguageVoiceKeyBase + "en"), ruth);

    // A voice the controller does not list is stored, not handed over, and
    // leaves the preference alone.
    m->selectAIVoice(cloudVoice("nova", "Nova", "en-US").identifier());
    // Taken after nova has turned the preference back to AI, so a switch caused by the unknown
    // voice would show up, and so would one more voice reaching the engine.
    const int handed = int(engine->voicesSet.size());
    m->selectVoice(QStringLiteral("DeviceSpeech.gone"), true);
    EXPECT_EQ(store().getText(QStringLiteral("readAloud_readingVoiceKey_en")), QStringLiteral("DeviceSpeech.gone"));
    EXPECT_TRUE(m->preferAIReadingVoice.value());
    EXPECT_EQ(engine->voicesSet.size(), handed);

    // The next model of a book in English starts with the stored choices.
    m.reset();
    // A new book id but the same content language. The voice and the preference come back because
    // they are stored per language and not per book.
    auto next = model(makeBook("book-c2", "en"), englishVoices);
    EXPECT_TRUE(next->preferAIReadingVoice.value());
    EXPECT_EQ(next->aiReadingVoice.value(), cloudVoice("nova", "Nova", "en-US").identifier());
}

TEST_F(ReadAloudModelTest, AnAIVoiceChoiceIsStoredAndSpoken)
{
    SilentEngine *engine = nullptr;
    auto m = model(makeBook("book-ai", "fr"), englishVoices, &engine);
    const QString lea = cloudVoice("lea", "Lea", "fr-FR").identifier();
    // Choosing a device voice with the flag first turns the AI preference off, so the AI choice
    // that follows has something to switch back.
    m->selectVoice(deviceVoice("remy", "Remy", "fr-FR").identifier(), true);
    m->selectAIVoice(lea);
    EXPECT_TRUE(m->preferAIReadingVoice.value());
    EXPECT_EQ(m->aiReadingVoice.value(), lea);
    // Both AI keys end in fr, the content language of this book.
    EXPECT_TRUE(store().getBool(QStringLiteral("readAloud_preferAIReadingVoiceKey_fr")));
    EXPECT_EQ(store().getText(QStringLiteral("readAloud_aiReadingVoiceKey_fr")), lea);
    // Being stored is not enough: the last voice given to the engine must be the AI voice, since
    // that is the one heard.
    EXPECT_EQ(engine->voicesSet.last(), lea);
}

TEST_F(ReadAloudModelTest, ChoicesComeBackWithTheirLanguage)
{
    auto m = model(makeBook("book-l", "en"), englishVoices);
    const QString ruth = deviceVoice("ruth", "Ruth", "en-US").identifier();
    const QString remy = deviceVoice("remy", "Remy", "fr-FR").identifier();
    m->selectVoice(ruth, true);

    // Changing the language alone is not a voice choice. It changes the lists but writes nothing
    // for fr and leaves ruth in place until a French voice is picked.
    m->selectLanguage(QStringLiteral("fr"));
    // Nothing stored for fr yet: the lists show fr, the voice stays the en one.
    EXPECT_EQ(tags(m->voiceList.value()), QStringList({ "fr-FR" }));
    EXPECT_EQ(m->readingVoice.value(), ruth);
    EXPECT_FALSE(store().hasAttribute(ReadAloudViewModel::perLanguageVoiceKeyBase + "fr"));

    m->selectVoice(remy, true);
    // The book is still English, so this key can only come from the language selected above.
    EXPECT_EQ(store().getText(ReadAloudViewModel::perLanguageVoiceKeyBase + "fr"), remy);

    // Going back restores what was chosen for en: ruth, and the device preference that came with
    // her. The second switch to fr then finds remy, which was stored on the first visit.
    m->selectLanguage(QStringLiteral("en"));
    EXPECT_EQ(m->readingVoice.value(), ruth);
    EXPECT_FALSE(m->preferAIReadingVoice.value());
    m->selectLanguage(QStringLiteral("fr"));
    EXPECT_EQ(m->readingVoice.value(), remy);
}

TEST_F(ReadAloudModelTest, ALanguageAssignedDirectlyKeepsLaterChoicesForThatLanguage)
{
    auto m = model(makeBook("book-direct", "en"), englishVoices);
    // Writes the published value instead of calling selectLanguage(). The model has to react to
    // the value itself, or the list would change while later choices were still filed under en.
    m->selectedLanguage = LanguageItem { QStringLiteral("de") };
    EXPECT_EQ(tags(m->voiceList.value()), QStringList({ "de-DE" }));
    const QString anna = deviceVoice("anna", "Anna", "de-DE").identifier();
    m->selectVoice(anna, true);
    EXPECT_EQ(store().getText(ReadAloudViewModel::perLanguageVoiceKeyBase + "de"), anna);
    // Guards against the voice being filed under the old language, where anna would then come back
    // as the English choice.
    EXPECT_NE(store().getText(ReadAloudViewModel::perLanguageVoiceKeyBase + "en"), anna);
}

TEST_F(ReadAloudModelTest, ASideLoadedBookStartsWithDeviceVoices)
{
    // The last argument marks the book as side-loaded. The two books have different languages
    // because the preference is kept per content language, so neither default can come from
    // something stored for the other.
    auto sideLoaded = model(makeBook("book-side", "de", tessellor::QNContentKind::epub, true), englishVoices);
    EXPECT_FALSE(sideLoaded->preferAIReadingVoice.value());
    auto library = model(makeBook("book-lib", "es"), englishVoices);
    EXPECT_TRUE(library->preferAIReadingVoice.value());
}

TEST_F(ReadAloudModelTest, APlainModelOnlyChangesItsPublishedValues)
{
    // Made without a book or a controller, so there is no content language to store under and
    // nothing to hand a voice to.
    ReadAloudViewModel plain;
    plain.preferAIReadingVoice = true;
    // No inventory exists to check the voice against, so unlike in a model with a controller, an
    // unknown voice is accepted and does switch the preference.
    plain.selectVoice(QStringLiteral("DeviceSpeech.x"), true);
    EXPECT_EQ(plain.readingVoice.value(), QStringLiteral("DeviceSpeech.x"));
    EXPECT_FALSE(plain.preferAIReadingVoice.value());
    plain.selectAIVoice(QStringLiteral("CloudSpeech.y"));
    EXPECT_EQ(plain.aiReadingVoice.value(), QStringLiteral("CloudSpeech.y"));
    EXPECT_TRUE(plain.preferAIReadingVoice.value());
    // With no content language the key would end right after the underscore. The test looks there
    // to make sure that no such entry is created.
    EXPECT_FALSE(store().hasAttribute(QStringLiteral("readAloud_readingVoiceKey_")));
    EXPECT_FALSE(store().hasAttribute(QStringLiteral("readAloud_preferAIReadingVoiceKey_")));
    plain.startSpeaking(); // nothing to speak with: nothing happens
    EXPECT_FALSE(plain.isReading.value());
}

// --- Cloud status ---------------------------------------------------------------

TEST_F(ReadAloudModelTest, TheLocalPlatformReportsCloudVoicesUnavailable)
{
    auto m = model(makeBook("book-u", "en"), englishVoices);
    // No status is reported by the test, so this is the state a model starts from: unavailable,
    // which maps to disabled AI voices.
    EXPECT_EQ(m->cloudSpeechStatus.value(), QNCloudSpeechStatusEnum::unavailable);
    EXPECT_EQ(m->aiEnhancedVoiceStatus.value(), ReadAloudViewModel::AIEnhancedVoicesAvailability::disabled);
}

TEST_F(ReadAloudModelTest, AIAvailabilityFollowsTheCloudStatus)
{
    using A = ReadAloudViewModel::AIEnhancedVoicesAvailability;
    // Besides the availability shown to the user, a status decides two separate things: whether AI
    // voices stay preferred afterwards, and whether the AI voice is the one given to the engine.
    struct Case { QNCloudSpeechStatusEnum status; A availability; bool preferAfter; bool aiHanded; };
    // Three outcomes. Available, slow and cellular keep nova in use. Offline and unavailable fall
    // back to ruth but keep the preference, so nova can return later. A title that does not allow
    // AI voices also falls back to ruth and clears the preference.
    const Case cases[] = {
        { QNCloudSpeechStatusEnum::available, A::enabled, true, true },
        { QNCloudSpeechStatusEnum::offline, A::disabled, true, false },
        { QNCloudSpeechStatusEnum::notAllowedForTitle, A::disabled, false, false },
        { QNCloudSpeechStatusEnum::notAllowedForTitleByPublisher, A::disabled, false, false },
        { QNCloudSpeechStatusEnum::unavailable, A::disabled, true, false },
        { QNCloudSpeechStatusEnum::slowConnection, A::slow, true, true },
        { QNCloudSpeechStatusEnum::cellular, A::cellular, true, true },
    };
    const QString nova = cloudVoice("nova", "Nova", "en-US").identifier();
    const QString ruth = deviceVoice("ruth", "Ruth", "en-US").identifier();
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.status));
        SilentEngine *engine = nullptr;
        auto m = model(makeBook(QStringLiteral("cloud-%1").arg(n++), "en"), englishVoices, &engine);
        // Leaves ruth behind as the device voice to fall back on without touching the preference;
        // the AI choice after it makes nova the active voice. Repeating both in each round means
        // no case depends on how the one before it ended.
        m->selectVoice(ruth, false);
        m->selectAIVoice(nova);
        ASSERT_TRUE(m->preferAIReadingVoice.value());
        m->cloudSpeechStatusChanged(c.status);
        EXPECT_EQ(m->cloudSpeechStatus.value(), c.status);
        EXPECT_EQ(m->aiEnhancedVoiceStatus.value(), c.availability);
        EXPECT_EQ(m->preferAIReadingVoice.value(), c.preferAfter);
        // Looks at the last voice and not at the number of calls, because the two selections above
        // have already handed voices over.
        EXPECT_EQ(engine->voicesSet.last(), c.aiHanded ? nova : ruth);
    }
}

TEST_F(ReadAloudModelTest, AnAIVoiceOverCellularDataAsksFirst)
{
    auto m = model(makeBook("book-cell", "en"), englishVoices);
    m->selectVoice(deviceVoice("ruth", "Ruth", "en-US").identifier(), true);
    const QString nova = cloudVoice("nova", "Nova", "en-US").identifier();
    const QString before = m->aiReadingVoice.value();
    // Sets the published status directly, which is what selectAIVoice() consults. This test is
    // about the choice itself, not about the reaction to a status report.
    m->cloudSpeechStatus = QNCloudSpeechStatusEnum::cellular;

    m->selectAIVoice(nova);
    ASSERT_TRUE(m->alert.value().has_value());
    EXPECT_EQ(m->alert.value()->titleKey, QStringLiteral("Use Cellular Data"));
    // While the question is open the device preference chosen above still holds. The choice is
    // merely waiting in the alert's continue action.
    EXPECT_FALSE(m->preferAIReadingVoice.value());
    EXPECT_EQ(m->aiReadingVoice.value(), before);

    // The continue action carries the postponed choice. Handling it closes the alert, applies the
    // voice and records the confirmation in one go.
    m->handle(m->alert.value()->continueAction);
    EXPECT_FALSE(m->alert.value().has_value());
    EXPECT_TRUE(m->preferAIReadingVoice.value());
    EXPECT_EQ(m->aiReadingVoice.value(), nova);
    // Changing the voice has a confirmation flag of its own, different from the one for playing
    // over cellular data, so agreeing to one does not answer the other.
    EXPECT_TRUE(store().getBool(QStringLiteral("readAloud_userHasSeenChangeVoiceCellularWarningKey")));

    // Offline: the choice goes through at once.
    m->cloudSpeechStatus = QNCloudSpeechStatusEnum::offline;
    // The voice is French although the book is English, and it is accepted: a choice is not
    // limited to the language currently shown.
    m->selectAIVoice(cloudVoice("lea", "Lea", "fr-FR").identifier());
    EXPECT_FALSE(m->alert.value().has_value());
    EXPECT_EQ(m->aiReadingVoice.value(), cloudVoice("lea", "Lea", "fr-FR").identifier());
}

// --- Playback ---------------------------------------------------------------------

TEST_F(ReadAloudModelTest, PlaybackOverASlowOrCellularConnectionAsksOnceUntilAIVoicesAreAvailable)
{
    // The two kinds of connection run through the same steps and differ in status, stored flag and
    // alert title. The book id changes per round, but the flags belong to the user and would carry
    // over if they were not reset along the way.
    const struct
    {
        const char *name;
        QNCloudSpeechStatusEnum status;
        const char *flag;
        const char *title;
    } kinds[] = {
        { "slow", QNCloudSpeechStatusEnum::slowConnection, "readAloud_userHasSeenLowBandwidthWarningKey",
          "Slow Connection" },
        { "cellular", QNCloudSpeechStatusEnum::cellular, "readAloud_userHasSeenCellularWarningKey", "Use Cellular Data" },
    };
    const QString nova = cloudVoice("nova", "Nova", "en-US").identifier();
    const QString ruth = deviceVoice("ruth", "Ruth", "en-US").identifier();
    int n = 0;
    for (const auto &kind : kinds) {
        SCOPED_TRACE(kind.name);
        const QString flag = QString::fromLatin1(kind.flag);
        SilentEngine *engine = nullptr;
        auto m = model(makeBook(QStringLiteral("warn-%1").arg(n++), "en"), englishVoices, &engine);
        // A text source has to be set before playing. Without one nothing would be spoken, and the
        // checks for silence below would prove nothing.
        m->speechController()->setTextSource(std::make_shared<Blocks>(QStringList { "One.", "Two.", "Three." }));
        m->selectVoice(ruth, false);
        m->selectAIVoice(nova);
        // Reported while nothing is being read, so this raises no alert yet; the question comes
        // with the attempt to play.
        m->cloudSpeechStatusChanged(kind.status);
        store().setBool(false, flag); // a stored false is no confirmation

        // Play: the warning, and speech stays stopped.
        m->playPauseButtonTapHandler();
        ASSERT_TRUE(m->alert.value().has_value());
        EXPECT_EQ(m->alert.value()->titleKey, QString::fromLatin1(kind.title));
        EXPECT_TRUE(engine->said.isEmpty());
        // Cancel: nothing stored, nothing spoken.
        m->handle(std::nullopt);
        EXPECT_FALSE(m->alert.value().has_value());
        EXPECT_FALSE(store().getBool(flag));
        EXPECT_TRUE(engine->said.isEmpty());
        // Play and Continue: stored, and speech starts; the next play asks no more.
        m->playPauseButtonTapHandler();
        ASSERT_TRUE(m->alert.value().has_value());
        // Continuing runs the postponed start, so one tap on the alert is enough and the play
        // button need not be pressed again.
        m->handle(m->alert.value()->continueAction);
        EXPECT_TRUE(store().getBool(flag));
        EXPECT_EQ(engine->said, QStringList({ "One." }));
        m->playPauseButtonTapHandler(); // pause
        m->playPauseButtonTapHandler(); // and on, without a warning
        EXPECT_FALSE(m->alert.value().has_value());
        // Resuming repeats the interrupted sentence from its beginning, so the last entry is again
        // the first block.
        EXPECT_EQ(engine->said.last(), QStringLiteral("One."));
        EXPECT_TRUE(m->isReading.value());

        // AI voices available again: every confirmation is forgotten.
        m->cloudSpeechStatusChanged(QNCloudSpeechStatusEnum::available);
        // One flag was set to true in this round, but the reset covers all four, including the
        // pair for changing the voice. The next bad connection therefore asks anew.
        for (const char *key : { "readAloud_userHasSeenLowBandwidthWarningKey", "readAloud_userHasSeenCellularWarningKey",
                                 "readAloud_userHasSeenChangeVoiceLowBandwidthWarningKey",
                                 "readAloud_userHasSeenChangeVoiceCellularWarningKey" })
            EXPECT_FALSE(store().getBool(QString::fromLatin1(key))) << key;

        // The connection turns slow or cellular while speaking: speech pauses
        // and asks; the AI voice is still handed to the controller.
        const int pauses = count(AnalyticsEvent::tts_pause);
        // Arrives in the middle of reading and with the confirmation just forgotten, the two
        // conditions under which a status report by itself interrupts speech.
        m->cloudSpeechStatusChanged(kind.status);
        EXPECT_FALSE(m->isReading.value());
        EXPECT_TRUE(m->speechController()->isPaused());
        // The pause made by the model is logged like one made by the user, exactly once.
        EXPECT_EQ(count(AnalyticsEvent::tts_pause), pauses + 1);
        ASSERT_TRUE(m->alert.value().has_value());
        EXPECT_EQ(m->speechController()->getCurrentVoice().identifier(), nova);
        // Here the same action means resuming. It also stores the confirmation again, which the
        // next report of available voices clears.
        m->handle(m->alert.value()->continueAction);
        EXPECT_TRUE(m->isReading.value());
        // While paused, a report asks nothing.
        m->cloudSpeechStatusChanged(QNCloudSpeechStatusEnum::available);
        // Reading was on, so this toggle pauses. The status report after it finds nothing to
        // interrupt and stays silent.
        m->playPauseButtonTapHandler();
        m->cloudSpeechStatusChanged(kind.status);
        EXPECT_FALSE(m->alert.value().has_value());

        // The device voice preferred: no warning at all.
        m->selectVoice(ruth, true);
        // Clears the confirmations first, so the missing alert below is due to the device voice
        // and not to an earlier Continue.
        m->cloudSpeechStatusChanged(QNCloudSpeechStatusEnum::available);
        m->cloudSpeechStatusChanged(kind.status);
        // Speech has been paused since the toggle further up, so this tap resumes, and it does so
        // at once on the same connection that asked before.
        m->playPauseButtonTapHandler();
        EXPECT_FALSE(m->alert.value().has_value());
        EXPECT_TRUE(m->isReading.value());
    }
}


TEST_F(ReadAloudModelTest, PlaybackFollowsTheControllerBlockByBlock)
{
    SilentEngine *engine = nullptr;
    auto m = model(makeBook("book-play", "en"), englishVoices, &engine);
    // A device voice keeps the cloud status out of this test, so no warning can come between the
    // button and the speech.
    m->selectVoice(deviceVoice("ruth", "Ruth", "en-US").identifier(), true);
    // The test keeps its own reference to the source, because it later reads which filter the
    // controller passed to it.
    auto source = std::make_shared<Blocks>(QStringList { "One.", "Two.", "Three." });
    m->speechController()->setTextSource(source);

    m->playPauseButtonTapHandler();
    EXPECT_TRUE(m->isReading.value());
    // Set to false by an ordinary start; starting with readFromHere() leaves it true instead.
    EXPECT_FALSE(m->initialBehavior.value());
    EXPECT_TRUE(m->automaticallyScrolls.value());
    EXPECT_EQ(engine->said, QStringList({ "One." }));
    EXPECT_EQ(count(AnalyticsEvent::tts_play), 1);

    m->playPauseButtonTapHandler(); // pause
    EXPECT_FALSE(m->isReading.value());
    // Pausing stops the engine's utterance outright. That is why resuming has to say the sentence
    // from its start and adds a second "One." to the record.
    EXPECT_EQ(engine->stops, 1);
    EXPECT_EQ(count(AnalyticsEvent::tts_pause), 1);

    m->playPauseButtonTapHandler(); // resumes: the sentence again from its start
    EXPECT_TRUE(m->isReading.value());
    EXPECT_EQ(engine->said, QStringList({ "One.", "One." }));

    // The silent engine does not finish by itself. The test plays its part and reports the end of
    // an utterance, which makes the controller move on to the next block.
    engine->finishUtterance();
    EXPECT_EQ(engine->said, QStringList({ "One.", "One.", "Two." }));
    // Jumps while "Two." is still being spoken: the controller abandons it and says the next
    // block, without waiting for the end of the utterance.
    m->jumpForwardButtonTapHandler();
    EXPECT_EQ(engine->said, QStringList({ "One.", "One.", "Two.", "Three." }));
    m->jumpBackButtonTapHandler();
    EXPECT_EQ(engine->said.last(), QStringLiteral("Two."));
    // After the jump back "Two." is being spoken. This finishes it and starts "Three."; the second
    // call finishes the last block, and with no block left reading ends.
    engine->finishUtterance();
    engine->finishUtterance(); // the end of the text
    EXPECT_FALSE(m->isReading.value());
    EXPECT_FALSE(m->speechController()->isSpeaking());

    // Changed while nothing is spoken. The new filter has to reach the source with the next start.
    m->simplifiedContentFiltering = true;
    m->startSpeaking(); // after the end: from the page start again, filtered
    EXPECT_EQ(engine->said.last(), QStringLiteral("One."));
    EXPECT_EQ(source->lastFilter, tessellor::QNBookSpeechFilterOptions::all(true));

    // Shutting down ends speech that is under way, since the start above left "One." being spoken.
    m->shutDown();
    EXPECT_FALSE(m->isReading.value());
    EXPECT_FALSE(m->speechController()->isSpeaking());
    m->shutDown(); // a second time is harmless
}

TEST_F(ReadAloudModelTest, ReadFromHereAndALocationStartFromThere)
{
    SilentEngine *engine = nullptr;
    auto m = model(makeBook("book-here", "en"), englishVoices, &engine);
    m->speechController()->setTextSource(std::make_shared<Blocks>(QStringList { "A.", "B.", "C." }));
    m->readFromHere();
    // Reading begins in the middle of the text, so "A." must not appear in the record at all.
    EXPECT_EQ(engine->said, QStringList({ "B." }));
    EXPECT_TRUE(m->initialBehavior.value());
    EXPECT_EQ(count(AnalyticsEvent::tts_play_from_location), 1);

    // Called while "B." is still being read: the new start replaces the running speech without a
    // pause first, and it resets initialBehavior to false.
    m->playFromLocation(tessellor::QNBookLocation(1));
    EXPECT_EQ(engine->said.last(), QStringLiteral("C."));
    EXPECT_FALSE(m->initialBehavior.value());
    EXPECT_TRUE(m->isReading.value());
}

TEST_F(ReadAloudModelTest, ADragTurnsAutomaticScrollingBackOnOnlyWhenItEndsNearby)
{
    struct Case { const char *name; bool scrollingBefore; QPointF end; bool scrollingAfter; };
    // The drag ends on a page of 400 by 600. (40, 60) is 10 % of each side and counts as near; 120
    // of 400 and 180 of 600 are 30 % and count as far, in one direction each. The last case is
    // near too, but scrolling was off beforehand and must not be turned on by a drag.
    const Case cases[] = {
        { "10 % away", true, { 40, 60 }, true },
        { "30 % to the side", true, { 120, 0 }, false },
        { "30 % down", true, { 0, 180 }, false },
        { "not scrolling before", false, { 10, 10 }, false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto m = model(makeBook("book-drag", "en"), englishVoices);
        base::PassthroughSubject<QPointF> begin;
        base::PassthroughSubject<std::tuple<QPointF, QSizeF>> end;
        // The fields are given by position: the second is the start of a drag, the third its end.
        // The others stay empty and need no source.
        m->bindReaderEvents({ {}, begin.publisher(), end.publisher(), {}, {} });
        m->speechController()->setAutomaticallyScroll(c.scrollingBefore);
        // Starting a drag turns automatic scrolling off at once, so the page does not move under
        // the finger, and records the starting point for the comparison at the end.
        begin.send(QPointF(0, 0));
        EXPECT_FALSE(m->automaticallyScrolls.value());
        ASSERT_TRUE(m->scrollingState.value().has_value());
        // A second start must not replace the recorded point. Otherwise the distance would be
        // measured from (500, 500), and the near case would count as far.
        begin.send(QPointF(500, 500)); // a drag is already recorded
        EXPECT_EQ(m->scrollingState.value()->first, QPointF(0, 0));
        end.send({ c.end, QSizeF(400, 600) });
        // The record is cleared whether or not scrolling comes back, because the next drag is
        // recorded only if none is pending.
        EXPECT_FALSE(m->scrollingState.value().has_value());
        EXPECT_EQ(m->automaticallyScrolls.value(), c.scrollingAfter);
    }
}

TEST_F(ReadAloudModelTest, NavigationBeforeTheFirstStartMovesWhereSpeechBegins)
{
    SilentEngine *engine = nullptr;
    auto m = model(makeBook("book-nav", "en"), englishVoices, &engine);
    m->speechController()->setTextSource(std::make_shared<Blocks>(QStringList { "A.", "B.", "C." }));
    base::PassthroughSubject<tessellor::QNBookLocation> locations;
    // The fifth field delivers the locations the reader navigates to.
    m->bindReaderEvents({ {}, {}, {}, {}, locations.publisher() });

    locations.send(tessellor::QNBookLocation(3));
    EXPECT_TRUE(engine->said.isEmpty()); // positioned, not spoken
    // The controller is placed at the location in a paused state although nothing has been spoken,
    // so the later start continues from there instead of from the page start.
    EXPECT_TRUE(m->speechController()->isPaused());
    EXPECT_FALSE(m->isReading.value());

    m->startSpeaking();
    EXPECT_EQ(engine->said, QStringList({ "C." }));
    EXPECT_TRUE(m->isReading.value());

    m->pauseSpeaking();
    // Navigation events are throttled. Waiting past the interval makes sure the next one is really
    // delivered, so that its lack of effect is due to speech having started once and not to the
    // throttle dropping it.
    testsupport::wait(1200); // past the throttle: a later navigation no longer moves speech
    locations.send(tessellor::QNBookLocation(1));
    // Gives a delayed delivery time to arrive before speech resumes; without the wait the check
    // below could pass too early.
    testsupport::wait(1200);
    m->startSpeaking();
    EXPECT_EQ(engine->said, QStringList({ "C.", "C." })); // resumed, not moved
}

TEST_F(ReadAloudModelTest, WithoutTextNothingIsSpokenAndNothingReadsAsPlaying)
{
    SilentEngine *engine = nullptr;
    auto m = model(makeBook("book-empty", "en"), englishVoices, &engine);
    // No text source has been set. The reading state must follow what the controller really does,
    // not the request to start, or the button would show a pause symbol over silence.
    m->startSpeaking();
    EXPECT_TRUE(engine->said.isEmpty());
    EXPECT_FALSE(m->isReading.value());
    EXPECT_FALSE(m->speechController()->isSpeaking());
}

TEST_F(ReadAloudModelTest, TheVoiceListFollowsTheEngine)
{
    SilentEngine *engine = nullptr;
    // The engine starts without voices, so the lists are empty at first.
    auto m = model(makeBook("book-inv", "en"), {}, &engine);
    EXPECT_TRUE(m->languageList.value().isEmpty());
    // Replacing the inventory later must rebuild the lists without a new model. The book's
    // language en leads again, followed by de and fr in inventory order.
    engine->setVoices(englishVoices);
    EXPECT_EQ(codes(m->languageList.value()), QStringList({ "en", "de", "fr" }));
    EXPECT_EQ(tags(m->voiceList.value()), QStringList({ "en-US", "en-GB" }));
}

TEST(ReadAloudLanguageNames, LanguageTagsReadAsNames)
{
    // A default-constructed QLocale is a copy of the current default, kept here to be put back at
    // the end.
    const QLocale previous;
    // The names depend on the default locale, so it is fixed to make the expected English texts
    // independent of the machine.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(ReadAloudViewModel::languageDisplayName(QStringLiteral("en-GB")), QStringLiteral("English (United Kingdom)"));
    EXPECT_EQ(ReadAloudViewModel::languageDisplayName(QStringLiteral("de")), QStringLiteral("German"));
    // A region that is not known is dropped and the language name remains. An unknown language,
    // like an empty tag, gives an empty string.
    EXPECT_EQ(ReadAloudViewModel::languageDisplayName(QStringLiteral("fr-ZZ")), QStringLiteral("French"));
    EXPECT_EQ(ReadAloudViewModel::languageDisplayName(QStringLiteral("qqq")), QString());
    EXPECT_EQ(ReadAloudViewModel::languageDisplayName(QString()), QString());
    // The default locale is shared by the whole process. The checks above are EXPECTs, which do
    // not leave the function on failure, so this line is still reached.
    QLocale::setDefault(previous);
}

// --- Reader events and feedback pages ----------------------------------------------

TEST_F(ReadAloudModelTest, ABindingToTheReadersEventsReplacesTheOneBefore)
{
    auto m = model(makeBook("book-bind", "en"), englishVoices);
    auto source = std::make_shared<Blocks>(QStringList { "A.", "B.", "C." });
    m->speechController()->setTextSource(source);
    base::PassthroughSubject<tessellor::QNBookLocation> locations;
    // Binds the same publisher twice. If the first subscription survived the second call, one
    // navigation would be handled two times.
    m->bindReaderEvents({ {}, {}, {}, {}, locations.publisher() });
    m->bindReaderEvents(
        { {}, {}, {}, {}, locations.publisher() }); // the bar opened again for the book
    locations.send(tessellor::QNBookLocation(2));
    // The source records a mark when it is positioned, so a leftover subscription would show as a
    // size of 2.
    EXPECT_EQ(source->marks.size(), 1); // positioned once, not twice
}

TEST_F(ReadAloudModelTest, FeedbackPagesOpenOnlyWebAddresses)
{
    const struct
    {
        std::optional<QString> address;
        bool opened;
    } cases[] = {
        { QStringLiteral("https://example.org/read-aloud-feedback"), true },
        { QStringLiteral("http://example.org/feedback"), true },
        { std::nullopt, false },
        { QString(), false },
        { QStringLiteral("file:///etc/passwd"), false },
        { QStringLiteral("javascript:alert(1)"), false },
        { QStringLiteral("not an address"), false },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.address.value_or(QStringLiteral("(none)")).toStdString());
        QList<QUrl> opened;
        int asked = 0;
        // A nested scope for this round, made before the model and living until the round ends, so
        // both feedback calls see these clients. The closures refer to the locals above, which are
        // declared first and so outlive the scope.
        DependencyScope scope([&](DependencyValues &values) {
            LocationsClient locations = LocationsClient::testValue();
            locations.getReadAloudFeedbackUrl = [&]() -> LocationsClient::Result {
                ++asked;
                co_return c.address;
            };
            // Both pages share one function and one counter, so a full round asks twice and opens
            // either two pages or none.
            locations.getCloudReadAloudFeedbackUrl = locations.getReadAloudFeedbackUrl;
            values.set<LocationsClient>(locations);
            OpenURLClient opener;
            opener.open = [&](const QUrl &url) { opened.append(url); };
            values.set<OpenURLClient>(opener);
        });
        auto m = model(makeBook("book-feedback", "en"), englishVoices);
        m->openReadAloudFeedback();
        m->openCloudReadAloudFeedback();
        // The address is requested even when it turns out to be unusable; the decision falls on
        // the answer.
        EXPECT_EQ(asked, 2);
        EXPECT_EQ(opened.size(), c.opened ? 2 : 0);
        // The size check above does not stop the test on failure, so the list is tested again
        // before first() is called on it.
        if (c.opened && !opened.isEmpty()) {
            EXPECT_EQ(opened.first().toString(), *c.address);
        }
    }
}

// --- One model per reader window ---------------------------------------------------

TEST_F(ReadAloudModelTest, EachReaderWindowMakesOneModelOnFirstUse)
{
    // The windows build their own controllers, so the test cannot pass an engine in as model()
    // does. The factory supplies a silent one instead and has to be set before the first model is
    // requested.
    tessellor::QNBookSpeechController::setEngineFactory([] { return std::make_unique<SilentEngine>(englishVoices); });
    const auto book = makeBook("book-w", "en");
    BookViewModel bookModel(book);
    ReaderViewModel first(&bookModel, nullptr);
    ReaderViewModel second(&bookModel, nullptr);
    // Asking whether a model exists must not create it; creation is left to readAloudViewModel().
    EXPECT_FALSE(first.hasReadAloudViewModel());

    ReadAloudViewModel *model = first.readAloudViewModel();
    ASSERT_TRUE(model);
    // A repeated request returns the same object, so its playback state is kept within the window.
    EXPECT_EQ(first.readAloudViewModel(), model);
    EXPECT_EQ(model->book(), book);
    EXPECT_FALSE(model->voiceList.value().isEmpty()); // over the factory's engine
    // Both windows share the book model and still get separate read-aloud models.
    EXPECT_NE(second.readAloudViewModel(), model);

    // QPointer turns null when the object is destroyed, which lets the test observe the end of a
    // model it does not own.
    QPointer<ReadAloudViewModel> gone(model);
    model->turnOff(); // the window lets the model go
    // The window forgets the model immediately, while the object itself may be destroyed a little
    // later. That is why its destruction is waited for instead of checked at once.
    EXPECT_FALSE(first.hasReadAloudViewModel());
    EXPECT_FALSE(first._ttsIsOn.value());
    ASSERT_TRUE(testsupport::waitFor([&] { return gone.isNull(); }, 5000));
    // Turning off is not final: the next request makes a new model for the same window.
    EXPECT_NE(first.readAloudViewModel(), nullptr);
    EXPECT_TRUE(first.hasReadAloudViewModel());
}

} // namespace
