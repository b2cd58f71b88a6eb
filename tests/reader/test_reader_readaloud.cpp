// A reader window with read aloud, on a real book with real input: the help
// sheet offers What's New, which shows read aloud's card; once the speech
// controller reports AI-enhanced voices usable, a returning reader gets the
// voices card at the window's corner and the bar's tip beside the bar, each
// once per book, in light and dark.
#include "ReaderTesting.h"

#include "app/account/UserState.h"
#include "app/controls/buttons/BasicButton.h"
#include "app/controls/buttons/ButtonWithImageSpace.h"
#include "app/controls/buttons/ImageAndTextButton.h"
#include "app/controls/buttons/TintedImageButton.h"
#include "app/help/HelpAndOnboardingCoordinator.h"
#include "app/help/HelpViewController.h"
#include "app/help/ReadAloudOnboardingViewController.h"
#include "app/readaloud/ReadAloudViewModel.h"
#include "app/readaloud/ReadAloudWindows.h"
#include "app/readaloud/TTSControlViewController.h"
#include "app/reader/ReaderViewModel.h"
#include "app/reader/layout/BookToolbarCoordinator.h"
#include "app/reader/layout/MoreOptionsMenuCoordinator.h"
#include "app/shell/popups/PopupWindows.h"
#include "app/shell/sheets/WindowSheets.h"
#include "app/shell/storyboards/SwiftUIHostViewController.h"
#include "app/style/AppearanceService.h"
#include "support/SilentSpeechEngine.h"
#include "support/Waits.h"
#include "tessellor/speech/QNBookSpeechController.h"

#include <QQuickItem>
#include <QQuickWidget>

using namespace readertest;
using testsupport::EpubSection;
using testsupport::EpubWriter;

namespace {

const auto *const environment = ::testing::AddGlobalTestEnvironment(new Environment);

// The window management with the application's read-aloud windows, reopening
// the last session's books (the voices card is for returning readers).
class ReadAloudTestWindows : public TestWindows
{
public:
    ~ReadAloudTestWindows() override { closeReader(); }
    ReadAloudWindows *readAloudWindows() const override { return m_readAloud.get(); }
    bool reopenedBooksFromLastSession() const override { return true; }

private:
    std::unique_ptr<ReadAloudWindows> m_readAloud = std::make_unique<ReadAloudWindows>();
};

QByteArray spokenBook()
{
    EpubWriter writer;
    writer.setTitle(QStringLiteral("The Spoken Book"));
    EpubSection section(QStringLiteral("s1"), QStringLiteral("Chapter 1"));
    section.paragraphs = 8;
    writer.addSection(section);
    return writer.toByteArray();
}

bool wait(const std::function<bool()> &condition)
{
    return testsupport::waitFor(condition, engineWait);
}

bool shown(PopupWindows *popup)
{
    return popup && popup->window() && popup->window()->isVisible();
}

bool loaded(QWidget *host)
{
    auto *quick = host ? host->findChild<QQuickWidget *>() : nullptr;
    return quick && quick->rootObject() && quick->rootObject()->width() > 0;
}

} // namespace

TEST(ReaderReadAloud, TheHelpsWhatsNewAndTheAIVoicesCardAndTipReachReadAloud)
{
    tessellor::QNBookSpeechController::setEngineFactory([] {
        return std::make_unique<testsupport::SilentSpeechEngine>(QList<tessellor::QNSpeechVoice> {
            { tessellor::QNSpeechVoice::deviceSynthId(), QStringLiteral("ruth"), QStringLiteral("Ruth"),
              QStringLiteral("en-US"), 0 } });
    });
    for (const Appearance look : { Appearance::light, Appearance::dark }) {
        AppearanceService::instance().setChosenAppearance(look);
        const QString name = look == Appearance::dark ? QStringLiteral("-dark") : QStringLiteral("-light");
        ReaderSession session;
        session.windows = std::make_unique<ReadAloudTestWindows>();
        ReadAloudWindows *readAloud = session.windows->readAloudWindows();
        BookViewModel model(session.book(QStringLiteral("spoken"), spokenBook()));
        OpenReader reader;
        ASSERT_TRUE(openAndWait(session, &model, reader));
        QWidget *window = session.windows->readerWindow.get();
        window->resize(1200, 820);
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        HelpAndOnboardingCoordinator *help = reader.coordinator->helpAndOnboardingCoordinator();
        ASSERT_NE(help, nullptr);

        // The help sheet offers What's New, whose card is read aloud's.
        help->showHelp();
        ASSERT_TRUE(wait([&] { return help->helpVC() && help->helpVC()->whatsNewButton()->isVisible(); }));
        saveScreenshot(WindowSheets::attachedSheet(window), QStringLiteral("01-help-with-whats-new") + name);
        QTest::mouseClick(help->helpVC()->whatsNewButton(), Qt::LeftButton);
        ReadAloudOnboardingViewController *card = help->readAloudOnBoardingVC();
        ASSERT_TRUE(wait([&] { return card->isViewLoaded() && card->view()->isVisible(); }));
        saveScreenshot(WindowSheets::attachedSheet(window), QStringLiteral("02-whats-new") + name);
        QTest::mouseClick(card->okButton(), Qt::LeftButton);
        ASSERT_TRUE(wait([&] { return !WindowSheets::attachedSheet(window); }));

        // A returning reader opens read aloud from the More popup.
        help->userState()->firstTimeUser = false;
        auto *toolbar = qobject_cast<BookToolbarCoordinator *>(reader.coordinator->bookToolbarCoordinator());
        ASSERT_NE(toolbar, nullptr);
        QTest::mouseClick(toolbar->menuButton, Qt::LeftButton);
        auto *more = qobject_cast<MoreOptionsMenuCoordinator *>(reader.coordinator->moreOptionsMenuCoordinator());
        ASSERT_NE(more, nullptr);
        ASSERT_TRUE(wait([&] { return more->currentPopup() && !more->rows().isEmpty() && more->rows().first()->isVisible(); }));
        QWidget *row = nullptr;
        for (auto *each : more->rows())
            if (each->objectName() == QLatin1String("readAloudRow"))
                row = each;
        ASSERT_NE(row, nullptr);
        QWidget *popup = row->window();
        ASSERT_TRUE(wait([&] { return popup->isActiveWindow(); }));
        QTest::mouseClick(row, Qt::LeftButton);
        ASSERT_TRUE(wait([&] {
            TTSControlViewController *bar = readAloud->existingTTSControlViewController(false);
            return bar && bar->theView()->isVisible();
        }));
        TTSControlViewController *bar = readAloud->existingTTSControlViewController(false);

        // AI-enhanced voices become usable: the card at the window's corner,
        // the tip beside the bar; neither made a speech controller before
        // read aloud was used.
        ReadAloudViewModel *speech = reader.coordinator->readerViewModel()->readAloudViewModel();
        ASSERT_NE(speech, nullptr);
        speech->cloudSpeechStatusChanged(tessellor::QNCloudSpeechStatusEnum::available);
        SwiftUIHostViewController *cardHost = help->swiftUIHostViewController();
        SwiftUIHostViewController *tipHost = help->swiftUIHostViewController2();
        ASSERT_TRUE(wait([&] { return tipHost->currentPopover() && loaded(tipHost->theView()); }));
        ASSERT_TRUE(wait([&] { return shown(cardHost->currentPopupWindow()) && loaded(cardHost->theView()); }));
        EXPECT_GE(tipHost->theView()->window()->geometry().left(), bar->theView()->window()->geometry().left())
            << "the tip is on the bar's trailing side";
        // The tip's ground is the look's, under its words.
        const QImage tip = tipHost->theView()->window()->grab().toImage();
        EXPECT_EQ(tip.pixelColor(4, tip.height() / 2).lightness() < 128, look == Appearance::dark) << qPrintable(name);
        saveScreenshot(tipHost->theView()->window(), QStringLiteral("03-tip") + name);
        saveScreenshot(cardHost->theView()->window(), QStringLiteral("04-card") + name);

        // Once per book: both closed, another report brings neither back.
        tipHost->closePresentation();
        cardHost->closePresentation();
        ASSERT_TRUE(wait([&] { return !tipHost->currentPopover() && !shown(cardHost->currentPopupWindow()); }));
        speech->cloudSpeechStatusChanged(tessellor::QNCloudSpeechStatusEnum::slowConnection);
        testsupport::wait(300); // proves that nothing comes again
        EXPECT_FALSE(tipHost->currentPopover());
        EXPECT_FALSE(shown(cardHost->currentPopupWindow()));
    }
    AppearanceService::instance().setChosenAppearance(Appearance::light);
    tessellor::QNBookSpeechController::setEngineFactory({});
}
