// The read-aloud bar with its coordinator and windows, on real widgets with
// real clicks: one bar for the application, opened for a book and moved to
// another (whose read aloud stops first), reading a moment after it is
// bound; play and pause; the second row while the page no longer follows;
// the read-aloud menu items validated and carried out by tag; the settings
// window with its three tabs disabling the bar's controls until it closes;
// Escape and the window's close turning read aloud off; the loading
// indicator and the data-usage warning of the cloud roads, through the
// controller's callbacks. Screenshots in light and dark.
#include "../shell/SheetTesting.h"
#include "ReadAloudReaderFake.h"
#include "ReadAloudTesting.h"

#include "app/controls/buttons/BasicButton.h"
#include "app/readaloud/ContentSettingsViewController.h"
#include "app/readaloud/ReadAloudCoordinator.h"
#include "app/readaloud/ReadAloudPreferencesViewController.h"
#include "app/readaloud/ReadAloudWindows.h"
#include "app/readaloud/SpeedViewController.h"
#include "app/readaloud/TTSControlViewController.h"
#include "app/readaloud/VoiceViewController.h"
#include "app/shell/questions/AskQuestionViewController.h"
#include "app/style/AccessibilitySettings.h"
#include "app/style/AppearanceService.h"
#include "app/views/basic/BasicBox.h"
#include "app/views/basic/BasicView.h"
#include "app/views/containers/PreferencesTabViewController.h"
#include "support/TestArtifacts.h"
#include "support/Waits.h"

#include <QAction>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

using namespace pagemoor;
using readaloudtest::Blocks;
using readaloudtest::deviceVoice;
using readaloudtest::FakeReader;
using readaloudtest::makeBook;
using readaloudtest::SilentEngine;
using tessellor::QNCloudSpeechStatusEnum;

namespace {

const QList<tessellor::QNSpeechVoice> voices { deviceVoice("ruth", "Ruth", "en-US"),
                                               deviceVoice("alan", "Alan", "en-GB"),
                                               readaloudtest::cloudVoice("nova", "Nova", "en-US") };

class ReadAloudBarTest : public readaloudtest::SessionTest
{
protected:
    void SetUp() override
    {
        SessionTest::SetUp();
        tessellor::QNBookSpeechController::setEngineFactory([this] {
            auto engine = std::make_unique<SilentEngine>(voices);
            engines.append(engine.get());
            return engine;
        });
        AccessibilitySettings::instance().setReduceMotion(true);
    }
    void TearDown() override
    {
        windows.reset();
        AccessibilitySettings::instance().setReduceMotion(false);
        SessionTest::TearDown();
    }

    // A reader window of a book, with its coordinator.
    struct Window
    {
        std::shared_ptr<Blocks> source;
        std::unique_ptr<FakeReader> reader;
        std::unique_ptr<ReadAloudCoordinator> coordinator;
    };
    Window window(const QString &id, tessellor::QNContentKind kind = tessellor::QNContentKind::epub)
    {
        Window made;
        made.source = std::make_shared<Blocks>(
            QStringList { "First one. First two.", "Second.", "Third." });
        made.reader = std::make_unique<FakeReader>(makeBook(id, "en", kind), made.source);
        made.coordinator = std::make_unique<ReadAloudCoordinator>(made.reader.get(), windows.get());
        return made;
    }

    TTSControlViewController *bar() const
    {
        return windows->existingTTSControlViewController(false);
    }
    SilentEngine *engine() const { return engines.isEmpty() ? nullptr : engines.last(); }

    std::unique_ptr<ReadAloudWindows> windows = std::make_unique<ReadAloudWindows>();
    QList<SilentEngine *> engines;
};

void click(QWidget *widget)
{
    ASSERT_TRUE(widget && widget->isVisible() && widget->isEnabled())
        << (widget ? qPrintable(widget->objectName()) : "none");
    QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
}

QAction *tagged(ReadAloudMenuTag tag, QObject *parent)
{
    auto *item = new QAction(parent);
    setReadAloudMenuTag(item, int(tag));
    return item;
}

} // namespace

TEST_F(ReadAloudBarTest, OneBarServesTheBookThatOpenedItLastAndReadsAMomentAfter)
{
    Window a = window("book-a");
    a.coordinator->openReadAloud(tessellor::QNBookLocation(0));
    ASSERT_TRUE(bar());
    QWidget *barWindow = windows->ttsControlWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(barWindow));
    EXPECT_EQ(bar()->fqid, QStringLiteral("book-a"));
    EXPECT_EQ(barWindow->windowTitle(), QStringLiteral("Read Aloud"));
    // Its top 80 below the book window's top, centred on it.
    const QRect book = a.reader->readerWindow()->frameGeometry();
    EXPECT_EQ(barWindow->frameGeometry().top(), book.top() + 80);
    EXPECT_LE(std::abs(barWindow->frameGeometry().center().x() - book.center().x()), 1);
    EXPECT_FALSE(a.reader->ttsIsOn()); // half a second later
    ASSERT_TRUE(testsupport::waitFor([&] { return a.reader->ttsIsOn(); }, 3000));
    ASSERT_TRUE(engine());
    EXPECT_EQ(engine()->said, QStringList({ "Third." })); // from the place given
    ASSERT_TRUE(testsupport::waitFor([&] { return bar()->readAloudActivelyReading; }, 2000));
    EXPECT_EQ(bar()->playPauseButton()->accessibleName(), QStringLiteral("Pause"));

    // Pause and play with the button.
    click(bar()->playPauseButton());
    EXPECT_FALSE(a.reader->readAloudViewModel()->isReading.value());
    EXPECT_EQ(bar()->playPauseButton()->accessibleName(), QStringLiteral("Play"));
    EXPECT_EQ(bar()->playPauseButton()->toolTip(), QStringLiteral("Play read aloud"));
    click(bar()->playPauseButton());
    EXPECT_TRUE(a.reader->readAloudViewModel()->isReading.value());
    EXPECT_EQ(engine()->said.last(), QStringLiteral("Third."));

    // Book B's window opens it: A's read aloud goes first, the same bar serves B.
    Window b = window("book-b");
    QPointer<ReadAloudViewModel> modelA = a.reader->readAloudViewModel();
    b.coordinator->openReadAloud(std::nullopt);
    EXPECT_EQ(windows->ttsControlWindow(), barWindow);
    EXPECT_EQ(bar()->fqid, QStringLiteral("book-b"));
    EXPECT_FALSE(a.reader->hasReadAloudViewModel());
    EXPECT_FALSE(a.reader->ttsIsOn());
    ASSERT_TRUE(testsupport::waitFor([&] { return modelA.isNull(); }, 3000));
    ASSERT_TRUE(testsupport::waitFor([&] { return b.reader->ttsIsOn(); }, 3000));
    EXPECT_FALSE(
        b.reader->readAloudViewModel()->isReading.value()); // no place given: nothing read yet

    // Closing A's window leaves B's bar alone; closing the bar's window turns B's read aloud off.
    a.coordinator->turnOffReadAloud();
    EXPECT_TRUE(bar());
    click(bar()->playPauseButton());
    EXPECT_TRUE(b.reader->readAloudViewModel()->isReading.value());
    barWindow->close();
    EXPECT_FALSE(bar());
    EXPECT_FALSE(b.reader->hasReadAloudViewModel());
    EXPECT_FALSE(b.reader->ttsIsOn());
}

TEST_F(ReadAloudBarTest, TheSecondRowShowsWhileThePageNoLongerFollowsTheSpokenText)
{
    Window a = window("book-row");
    a.coordinator->openReadAloud(std::nullopt);
    ASSERT_TRUE(bar());
    EXPECT_TRUE(bar()->buttonsView()->isHidden());
    EXPECT_EQ(bar()->playPauseBottomConstraint(),
              TTSControlViewController::recenterHiddenConstraint);
    const int shortHeight = windows->ttsControlWindow()->height();
    click(bar()->playPauseButton()); // the first start: the page follows
    ReadAloudViewModel *model = a.reader->readAloudViewModel();
    EXPECT_TRUE(model->automaticallyScrolls.value());
    testsupport::wait(400); // proves the row stays hidden
    EXPECT_TRUE(bar()->buttonsView()->isHidden());

    // A swipe to another page while speaking: the page no longer follows.
    a.reader->swiped.send({});
    ASSERT_TRUE(testsupport::waitFor([&] { return !bar()->buttonsView()->isHidden(); }, 2000));
    EXPECT_EQ(bar()->playPauseBottomConstraint(),
              TTSControlViewController::recenterShownConstraint);
    EXPECT_EQ(windows->ttsControlWindow()->height(), shortHeight + 40);
    EXPECT_FALSE(bar()->recenterButton()->isHidden());
    EXPECT_FALSE(bar()->readFromHereButton()->isHidden());

    // Recenter brings the page back to the spoken text and hides the row.
    const qsizetype marks = a.source->marks.size();
    click(bar()->recenterButton());
    EXPECT_TRUE(bar()->buttonsView()->isHidden());
    EXPECT_TRUE(model->automaticallyScrolls.value());
    ASSERT_GT(a.source->marks.size(), marks);
    EXPECT_TRUE(a.source->marks.last().second); // followed

    // A drag that ends nearby gives the following back; the row does not flash meanwhile.
    a.reader->dragBegan.send(QPointF(100, 100));
    a.reader->dragEnded.send({ QPointF(120, 110), QSizeF(800, 600) });
    testsupport::wait(400);
    EXPECT_TRUE(bar()->buttonsView()->isHidden());
    EXPECT_TRUE(model->automaticallyScrolls.value());

    // Read from here starts at the first text in sight.
    a.reader->swiped.send({});
    ASSERT_TRUE(
        testsupport::waitFor([&] { return !bar()->readFromHereButton()->isHidden(); }, 2000));
    click(bar()->readFromHereButton());
    EXPECT_EQ(engine()->said.last(), QStringLiteral("Second."));
}

TEST_F(ReadAloudBarTest, TheMenuItemsValidateAndActByTheirTags)
{
    Window a = window("book-menu");
    Window b = window("book-other");
    QObject parent;
    QList<QAction *> items;
    for (int tag = 0; tag <= 8; ++tag)
        items << tagged(ReadAloudMenuTag(tag), &parent);
    auto enabled = [&](const Window &w) {
        QList<int> on;
        for (int tag = 0; tag <= 8; ++tag) {
            if (w.coordinator->validateReadAloudMenuItem(items.at(tag)))
                on << tag;
        }
        return on;
    };
    QAction untagged(&parent);
    QAction *unknown = tagged(ReadAloudMenuTag(9), &parent);
    EXPECT_FALSE(a.coordinator->validateReadAloudMenuItem(&untagged));
    EXPECT_FALSE(a.coordinator->validateReadAloudMenuItem(unknown));

    // Without a bar only Read Aloud itself; the play item keeps its title.
    items.at(1)->setText(QStringLiteral("as it was"));
    EXPECT_EQ(enabled(a), QList<int>({ 0 }));
    EXPECT_EQ(items.at(1)->text(), QStringLiteral("as it was"));

    // The open command of any window opens the bar (for that window's book).
    a.coordinator->handleReadAloudMenu(items.at(0));
    ASSERT_TRUE(bar());
    EXPECT_EQ(enabled(a), QList<int>({ 0, 1, 2, 6, 7, 8 }));
    EXPECT_EQ(items.at(1)->text(), QStringLiteral("Play Read Aloud"));

    // Play from book B's window acts on the bar, which serves A.
    b.coordinator->handleReadAloudMenu(items.at(1));
    ReadAloudViewModel *model = a.reader->readAloudViewModel();
    ASSERT_TRUE(testsupport::waitFor([&] { return model->isReading.value(); }, 2000));
    EXPECT_FALSE(b.reader->hasReadAloudViewModel());
    EXPECT_EQ(enabled(b), QList<int>({ 0, 1, 2, 3, 4, 6, 7, 8 }));
    EXPECT_EQ(items.at(1)->text(), QStringLiteral("Pause Read Aloud"));
    // The open command of B's window brings the bar forward for A: it does not move.
    b.coordinator->handleReadAloudMenu(items.at(0));
    EXPECT_EQ(bar()->fqid, QStringLiteral("book-menu"));

    // Skips act through the bar's buttons.
    b.coordinator->handleReadAloudMenu(items.at(3));
    EXPECT_EQ(engine()->said.last(), QStringLiteral("Second."));
    b.coordinator->handleReadAloudMenu(items.at(4));
    EXPECT_EQ(engine()->said.last(), QStringLiteral("First one."));

    // Speed steps of a tenth, held at the ends and exact there.
    const struct
    {
        double from;
        ReadAloudMenuTag tag;
        double to;
    } steps[] = { { 1.0, ReadAloudMenuTag::increaseSpeed, 1.1 },
                  { 3.9, ReadAloudMenuTag::increaseSpeed, 4.0 },
                  { 4.0, ReadAloudMenuTag::increaseSpeed, 4.0 },
                  { 0.6, ReadAloudMenuTag::decreaseSpeed, 0.5 },
                  { 1.3, ReadAloudMenuTag::decreaseSpeed, 1.2 } };
    for (const auto &step : steps) {
        SCOPED_TRACE(step.from);
        model->readingSpeed = step.from;
        b.coordinator->handleReadAloudMenu(items.at(int(step.tag)));
        EXPECT_EQ(model->readingSpeed.value(), step.to);
    }
    model->readingSpeed = 4.0;
    EXPECT_FALSE(enabled(a).contains(6));
    EXPECT_TRUE(enabled(a).contains(7));
    EXPECT_EQ(bar()->speedButton()->attributedTitle()->text, QStringLiteral("4.0x"));
    model->readingSpeed = 0.5;
    EXPECT_TRUE(enabled(a).contains(6));
    EXPECT_FALSE(enabled(a).contains(7));

    // The bar's own answer to the menu; close from B's window closes the bar serving A only through
    // A.
    EXPECT_TRUE(bar()->validateReadAloudMenu(items.at(2)));
    b.coordinator->closeReadAloud();
    EXPECT_TRUE(bar());
    b.coordinator->handleReadAloudMenu(items.at(2));
    EXPECT_FALSE(bar());
    EXPECT_FALSE(a.reader->hasReadAloudViewModel());
}

TEST_F(ReadAloudBarTest, TheSettingsWindowHoldsTheBarsControlsUntilItCloses)
{
    Window a = window("book-settings");
    a.coordinator->openReadAloud(std::nullopt);
    ASSERT_TRUE(bar());
    click(bar()->settingsButton());
    ReadAloudPreferencesViewController *preferences
        = windows->existingReadAloudPreferencesViewController();
    ASSERT_TRUE(preferences);
    QWidget *settingsWindow = windows->preferencesWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(settingsWindow));
    EXPECT_EQ(settingsWindow->windowTitle(), QStringLiteral("Read Aloud Settings"));
    ASSERT_EQ(preferences->tabs().size(), 3u);
    EXPECT_EQ(preferences->tabs().at(0)->title(), QStringLiteral("Speed"));
    EXPECT_EQ(preferences->tabs().at(1)->title(), QStringLiteral("Voice"));
    EXPECT_EQ(preferences->tabs().at(2)->title(), QStringLiteral("Content Settings"));
    EXPECT_EQ(preferences->currentPresentedViewController(), bar()->speedVC());
    EXPECT_EQ(preferences->tabContainerBox()->accessibleName(), QStringLiteral("Tab bar, 3 tabs"));
    for (BasicButton *control : { bar()->speedButton(), bar()->skipBackButton(),
                                  bar()->playPauseButton(), bar()->skipForwardButton() })
        EXPECT_FALSE(control->isEnabled()) << control->objectName().toStdString();
    EXPECT_TRUE(bar()->settingsButton()->isEnabled());

    // While the settings are in front, only the speed items of the menu.
    QObject parent;
    EXPECT_TRUE(
        preferences->validateReadAloudMenu(tagged(ReadAloudMenuTag::increaseSpeed, &parent)));
    EXPECT_FALSE(preferences->validateReadAloudMenu(tagged(ReadAloudMenuTag::playPause, &parent)));
    EXPECT_FALSE(preferences->validateReadAloudMenu(tagged(ReadAloudMenuTag::settings, &parent)));

    // The Voice tab by its button; its height is what it measures.
    click(preferences->tabs().at(1)->button());
    ASSERT_TRUE(testsupport::waitFor(
        [&] { return preferences->currentPresentedViewController() == bar()->voiceVC(); }, 2000));
    EXPECT_EQ(preferences->contentViewHeight(),
              bar()->voiceVC()->requiredHeight(preferences->contentView()->width()));
    EXPECT_EQ(bar()->voiceVC()->requestResizeDelegate, preferences);
    testsupport::wait(50);
    preferences->handleButtonClick(3); // no such tab: ignored
    EXPECT_EQ(preferences->currentPresentedViewController(), bar()->voiceVC());

    // Opening again brings the same window back to the Speed tab.
    bar()->showSettings();
    EXPECT_EQ(windows->preferencesWindow(), settingsWindow);
    EXPECT_EQ(preferences->currentPresentedViewController(), bar()->speedVC());

    // Closing it (its close command closes it) gives the bar its controls back.
    preferences->close();
    EXPECT_FALSE(windows->preferencesWindow());
    EXPECT_TRUE(bar()->playPauseButton()->isEnabled());
    EXPECT_TRUE(bar()->speedButton()->isEnabled());

    // Closing the bar closes the settings with it.
    bar()->showSettings();
    ASSERT_TRUE(windows->preferencesWindow());
    windows->ttsControlWindow()->close();
    EXPECT_FALSE(windows->preferencesWindow());
}

TEST_F(ReadAloudBarTest, EscapeClosesTheBarAndTurnsReadAloudOff)
{
    Window a = window("book-escape");
    a.coordinator->openReadAloud(std::nullopt);
    ASSERT_TRUE(bar());
    click(bar()->playPauseButton());
    ASSERT_TRUE(a.reader->readAloudViewModel()->isReading.value());
    QTest::keyClick(bar()->playPauseButton(), Qt::Key_Escape);
    ASSERT_TRUE(testsupport::waitFor([&] { return !bar(); }, 2000));
    EXPECT_FALSE(a.reader->hasReadAloudViewModel());
}

// The cloud roads, through the controller's callbacks as the framework would
// report them: the loading indicator stands for play/pause, the tip is asked
// for, and a preferred AI voice over cellular data asks before speaking.
TEST_F(ReadAloudBarTest, CloudVoicesLoadingTipAndDataUsageWarning)
{
    Window a = window("book-cloud");
    a.coordinator->openReadAloud(std::nullopt);
    ASSERT_TRUE(bar());
    ReadAloudViewModel *model = a.reader->readAloudViewModel();

    model->cloudVoiceLoadingIndicator(true);
    EXPECT_TRUE(bar()->playPauseButton()->isHidden());
    EXPECT_FALSE(bar()->progressView()->isHidden());
    model->cloudVoiceLoadingIndicator(false);
    EXPECT_FALSE(bar()->playPauseButton()->isHidden());
    EXPECT_TRUE(bar()->progressView()->isHidden());

    EXPECT_TRUE(a.reader->tips.isEmpty()); // unavailable: no tip
    model->cloudSpeechStatusChanged(QNCloudSpeechStatusEnum::cellular);
    ASSERT_TRUE(testsupport::waitFor([&] { return !a.reader->tips.isEmpty(); }, 2000));
    EXPECT_EQ(a.reader->tips.first(), bar()->theView());

    // Each warning on the bar, answered there: "Continue" is its second button.
    windows->ttsControlWindow()->activateWindow();
    ASSERT_TRUE(testsupport::waitFor(
        [&] { return QApplication::activeWindow() == windows->ttsControlWindow(); }, 2000));
    auto answerContinue = [&] {
        QWidget *sheet = waitForSheet(windows->ttsControlWindow());
        auto *question = sheet ? sheet->findChild<AskQuestionViewController *>() : nullptr;
        if (!question)
            return QString();
        const QString title = question->headerLabel()->text();
        QTest::mouseClick(question->cancelButton(), Qt::LeftButton);
        return title;
    };
    model->selectAIVoice(readaloudtest::cloudVoice("nova", "Nova", "en-US").identifier());
    EXPECT_FALSE(model->preferAIReadingVoice.value() && model->aiReadingVoice.value().isEmpty());
    EXPECT_EQ(answerContinue(), QStringLiteral("Use Cellular Data"));
    ASSERT_TRUE(testsupport::waitFor([&] { return !model->alert.value().has_value(); }, 3000));
    ASSERT_TRUE(model->preferAIReadingVoice.value());
    ASSERT_TRUE(testsupport::waitFor(
        [&] { return !WindowSheets::attachedSheet(windows->ttsControlWindow()); }, 3000));

    click(bar()->playPauseButton());
    EXPECT_FALSE(model->isReading.value()); // it asks first
    EXPECT_EQ(answerContinue(), QStringLiteral("Use Cellular Data"));
    ASSERT_TRUE(testsupport::waitFor([&] { return model->isReading.value(); }, 3000));
    EXPECT_FALSE(model->alert.value().has_value());
}

TEST_F(ReadAloudBarTest, ScreenshotsOfTheBarAndTheSettingsInLightAndDark)
{
    Window a = window("book-look");
    a.coordinator->openReadAloud(std::nullopt);
    ASSERT_TRUE(bar());
    for (const bool dark : { false, true }) {
        AppearanceService::instance().setChosenAppearance(dark ? Appearance::dark
                                                               : Appearance::light);
        AppearanceService::instance().applyToApplication();
        const QString suffix = dark ? QStringLiteral("dark") : QStringLiteral("light");
        bar()->setRecenterVisible(true, false);
        testsupport::wait(100);
        bar()->theView()->grab().save(
            testsupport::artifactPath(QStringLiteral("bar-") + suffix + ".png"));
        bar()->setRecenterVisible(false, false);
        bar()->showSettings();
        ReadAloudPreferencesViewController *preferences
            = windows->existingReadAloudPreferencesViewController();
        ASSERT_TRUE(preferences);
        for (int tab = 0; tab < 3; ++tab) {
            preferences->handleButtonClick(tab);
            testsupport::wait(100);
            windows->preferencesWindow()->grab().save(testsupport::artifactPath(
                QStringLiteral("settings-%1-%2.png").arg(tab).arg(suffix)));
        }
        preferences->close();
    }
    AppearanceService::instance().setChosenAppearance(Appearance::light);
    AppearanceService::instance().applyToApplication();
}
