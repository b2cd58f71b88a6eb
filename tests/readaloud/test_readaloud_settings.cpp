// The read-aloud settings' tabs on real widgets: the Voice tab in every
// cloud status (usable with and without AI voices, offline, not allowed for
// the title, unavailable, a status it does not know) and its choices, the
// Speed tab's slider in both layout directions and following the menu's
// speed, the Content Settings tab for EPUB and other books, and the tip on
// AI-enhanced voices (QML). Screenshots in light and dark.
#include "ReadAloudReaderFake.h"
#include "ReadAloudTesting.h"

#include "app/config/clients/LocationsClient.h"
#include "app/config/clients/OpenURLClient.h"
#include "app/config/dependencies/DependencyValues.h"
#include "app/controls/buttons/BasicButton.h"
#include "app/controls/buttons/BasicPopupButton.h"
#include "app/controls/buttons/BasicRadioButton.h"
#include "app/controls/kit/ControlsEnvironment.h"
#include "app/readaloud/AIEnhancedVoicesEnabledTipView.h"
#include "app/readaloud/ContentSettingsViewController.h"
#include "app/readaloud/ReadAloudSlider.h"
#include "app/readaloud/SpeedViewController.h"
#include "app/readaloud/VoiceViewController.h"
#include "app/shell/storyboards/SwiftUIHostViewModel.h"
#include "app/style/AppearanceService.h"
#include "support/TestArtifacts.h"
#include "support/Waits.h"

#include <QLabel>
#include <QQmlContext>
#include <QQuickItem>
#include <QQuickWidget>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace pagemoor;
using readaloudtest::Blocks;
using readaloudtest::cloudVoice;
using readaloudtest::deviceVoice;
using readaloudtest::FakeReader;
using readaloudtest::makeBook;
using readaloudtest::SilentEngine;
using tessellor::QNCloudSpeechStatusEnum;

namespace {

// The engines made by the fixture offer just these voices. US English has a device voice and an AI
// voice, British English and German only a device voice, so choosing "de" is how a test reaches a
// language without AI voices.
const QList<tessellor::QNSpeechVoice> voices { deviceVoice("ruth", "Ruth", "en-US"),
                                               deviceVoice("alan", "Alan", "en-GB"),
                                               cloudVoice("nova", "Nova", "en-US"),
                                               deviceVoice("anna", "Anna", "de-DE") };

// SetUp puts the silent engine in place, reader() makes the fake book's reader, and voiceTab()
// builds a tab on it. The tab gets a plain pointer, so a test declares its reader before the tab
// and the reader is destroyed after it.
class ReadAloudSettingsTest : public readaloudtest::SessionTest
{
protected:
    void SetUp() override
    {
        // The base session is set up first, and the factory is set before a test body makes a
        // reader. Each call of the factory returns a new engine over the same voice list.
        SessionTest::SetUp();
        tessellor::QNBookSpeechController::setEngineFactory(
            [] { return std::make_unique<SilentEngine>(voices); });
    }

    // The book's language is "en" here whatever the test, and its text is the single block "A.".
    // The caller owns the reader and has to keep it alive while a tab uses it.
    std::unique_ptr<FakeReader>
    reader(const QString &id, tessellor::QNContentKind kind = tessellor::QNContentKind::epub,
           bool sideLoaded = false)
    {
        return std::make_unique<FakeReader>(makeBook(id, "en", kind, sideLoaded),
                                            std::make_shared<Blocks>(QStringList { "A." }));
    }

    // A Voice tab as the bar makes it, shown.
    std::unique_ptr<VoiceViewController> voiceTab(FakeReader *served)
    {
        // The reader is assigned before the cloud status is updated and the bindings are made. The
        // height is asked for the same width of 496 that the view then gets, since wrapped text
        // makes it depend on the width.
        auto tab = std::make_unique<VoiceViewController>();
        tab->view();
        tab->reader = served;
        tab->clearMenus();
        tab->updateCloudSpeechStatus();
        tab->bindControls();
        tab->bindViewModel();
        tab->view()->resize(496, tab->requiredHeight(496));
        tab->view()->show();
        return tab;
    }
};

void click(QWidget *widget)
{
    // The press and release are delivered before this returns, but what they change in the model
    // may follow later, so callers wait for the model's value.
    QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
}

QStringList items(const QComboBox *popUp)
{
    // The texts keep the menu's order, so an index in this list is also an index in the menu. An
    // empty menu gives an empty list.
    QStringList out;
    for (int i = 0; i < popUp->count(); ++i)
        out << popUp->itemText(i);
    return out;
}

} // namespace

TEST_F(ReadAloudSettingsTest, TheVoiceTabShowsWhetherAIVoicesCanBeUsed)
{
    struct Case
    {
        const char *name;
        QNCloudSpeechStatusEnum status;
        // This also decides whether the book is side-loaded: a row with false gets a side-loaded
        // book and has Ruth selected as its voice.
        bool preferAI;
        // When false, the row switches to German, whose only voice is the device voice Anna.
        bool withAIVoices;
        // The device radio has no column of its own, as it is expected to be the opposite of
        // aiRadioOn.
        bool aiRadioEnabled, aiRadioOn, aiPopupEnabled, devicePopupEnabled;
        bool offline, info, aiSection;
        const char *image; // star, offline or none
    };
    using S = QNCloudSpeechStatusEnum;
    // The offline row shows why enabled and on are separate columns: the AI radio is disabled yet
    // stays on, and the AI menu stays enabled. In the two not-allowed rows AI is preferred as
    // well, but the device voice takes over. The unknown status 7 expects the same as the
    // "unavailable" row without the preference.
    const Case cases[] = {
        { "usable with AI voices, preferred", S::available, true, true, true, true, true, false,
          false, false, true, "star" },
        { "usable, no AI voice in the language", S::available, false, false, true, false, false,
          true, false, false, false, "star" },
        { "offline, AI preferred", S::offline, true, true, false, true, true, false, true, false,
          true, "offline" },
        { "not allowed for the title", S::notAllowedForTitle, true, true, false, false, false, true,
          false, true, true, "none" },
        { "not allowed by the publisher", S::notAllowedForTitleByPublisher, true, true, false,
          false, false, true, false, true, true, "none" },
        { "unavailable, AI preferred", S::unavailable, true, true, false, false, false, true, false,
          false, true, "none" },
        { "unavailable", S::unavailable, false, true, false, false, false, true, false, false, true,
          "none" },
        { "a status it does not know", QNCloudSpeechStatusEnum(7), false, true, false, false, false,
          true, false, false, true, "none" },
    };
    for (const Case &c : cases) {
        // A failed check below names its row through this trace.
        SCOPED_TRACE(c.name);
        // Not side-loaded, a book prefers AI voices until told otherwise.
        auto served
            = reader(QStringLiteral("book-voice"), tessellor::QNContentKind::epub, !c.preferAI);
        ReadAloudViewModel *model = served->readAloudViewModel();
        if (!c.preferAI)
            model->selectVoice(deviceVoice("ruth", "Ruth", "en-US").identifier(), true);
        // The language changes before the tab is built, so the tab opens on a language with no AI
        // voices.
        if (!c.withAIVoices)
            model->selectLanguage(QStringLiteral("de"));
        auto tab = voiceTab(served.get());
        // The status arrives after the tab is bound, so the checks cover how an open tab reacts to
        // a change and not only its first state.
        model->cloudSpeechStatusChanged(c.status);
        if (c.preferAI) {
            // Choosing an AI voice can raise an alert. Its continue action is run here in place of
            // a person's answer, so that the choice is completed; without an alert there is
            // nothing to answer.
            model->selectAIVoice(cloudVoice("nova", "Nova", "en-US").identifier());
            if (model->alert.value())
                model->handle(model->alert.value()->continueAction);
        }
        EXPECT_EQ(tab->aiVoicesButton()->isEnabled(), c.aiRadioEnabled);
        EXPECT_EQ(tab->aiVoicesButton()->isOn(), c.aiRadioOn);
        EXPECT_EQ(tab->deviceVoicesButton()->isOn(), !c.aiRadioOn);
        EXPECT_EQ(tab->aiPopup()->isEnabled(), c.aiPopupEnabled);
        EXPECT_EQ(tab->voicePopup()->isEnabled(), c.devicePopupEnabled);
        // isHidden() reports the widget's own hidden state whatever its parents do, so these
        // checks do not depend on the window being on screen.
        EXPECT_EQ(!tab->offlineLabel()->isHidden(), c.offline);
        EXPECT_EQ(!tab->infoButton()->isHidden(), c.info);
        EXPECT_EQ(!tab->aiVoicesButton()->isHidden(), c.aiSection);
        EXPECT_EQ(!tab->deviceVoicesLabel()->isHidden(), !c.aiSection);
        const QString image = tab->trailingImage().isNull() ? QStringLiteral("none")
            : c.status == S::offline                        ? QStringLiteral("offline")
                                                            : QStringLiteral("star");
        EXPECT_EQ(image, QString::fromLatin1(c.image));
        // The offline row reaches the second branch: its AI menu is enabled, but the single item
        // in it is "Not Available". The row without an AI voice in the language has its radio
        // enabled and its menu disabled, so neither branch checks its items.
        if (c.aiPopupEnabled && c.status == S::available)
            EXPECT_TRUE(items(tab->aiPopup()).contains(QStringLiteral("Nova (AI Enhanced)")));
        else if (!c.aiRadioEnabled)
            EXPECT_EQ(items(tab->aiPopup()), QStringList({ "Not Available" }));
        // The device voices move up into the room of the AI section.
        EXPECT_EQ(tab->deviceDescriptionTopConstraint() < 160, !c.aiSection);
        // Offline, the device voice menu has to sit lower than its usual top.
        if (c.status == S::offline)
            EXPECT_GT(tab->deviceVoiceTopConstraint(), VoiceViewController::deviceVoiceTop);
        // The name carries the status number, so rows with the same status share one picture and
        // the last of them is kept.
        tab->view()->grab().save(
            testsupport::artifactPath(QStringLiteral("voice-%1.png").arg(int(c.status))));
    }
}

TEST_F(ReadAloudSettingsTest, TheVoiceTabsChoicesGoToTheModel)
{
    auto served = reader(QStringLiteral("book-choices"));
    ReadAloudViewModel *model = served->readAloudViewModel();
    // Here the model is ready before the tab exists, so the tab has to open with the AI radio on
    // from the model's state alone.
    model->cloudSpeechStatusChanged(QNCloudSpeechStatusEnum::available);
    model->selectAIVoice(cloudVoice("nova", "Nova", "en-US").identifier());
    auto tab = voiceTab(served.get());
    ASSERT_TRUE(tab->aiVoicesButton()->isOn());

    // The device radio speaks with the device voice shown.
    click(tab->deviceVoicesButton());
    // The wait is an assertion because the checks after it make sense only once the model has
    // taken the click.
    ASSERT_TRUE(testsupport::waitFor([&] { return !model->preferAIReadingVoice.value(); }, 2000));
    EXPECT_TRUE(tab->deviceVoicesButton()->isOn());
    EXPECT_TRUE(tab->voicePopup()->isEnabled());
    // Going back to the AI voice makes the German step below start from an AI preference, so
    // ending on Anna there is a real change of voice.
    click(tab->aiVoicesButton());
    ASSERT_TRUE(testsupport::waitFor([&] { return model->preferAIReadingVoice.value(); }, 2000));

    // The language menu: the book's language first; an unknown code selects the first item.
    EXPECT_EQ(items(tab->languagePopup()).first(), QStringLiteral("English"));
    tab->selectLanguageItem(QStringLiteral("xx"));
    EXPECT_EQ(tab->languagePopup()->currentIndex(), 0);
    EXPECT_EQ(model->selectedLanguage.value().code, QStringLiteral("en"));
    // The item is looked up by name, so its place in the menu may change. A missing item gives -1,
    // which the assertion catches and reports with the whole list.
    const int german = int(items(tab->languagePopup()).indexOf(QStringLiteral("German")));
    ASSERT_GE(german, 0) << items(tab->languagePopup()).join(QLatin1Char(',')).toStdString();
    tab->languagePopup()->setCurrentIndex(german);
    // Setting a combo box's index from code does not send Qt's signal for a user's choice, so the
    // tab's handler is called directly.
    tab->languageSelected();
    // German has no AI voice: the tab makes the German device voice the
    // reading voice, and the language stays the one chosen.
    EXPECT_EQ(model->selectedLanguage.value().code, QStringLiteral("de"));
    EXPECT_TRUE(items(tab->voicePopup()).contains(QStringLiteral("Anna")));
    EXPECT_EQ(model->readingVoice.value(), deviceVoice("anna", "Anna", "de-DE").identifier());

    // Only its own feedback link is handled.
    EXPECT_TRUE(tab->clickedOnLink(QUrl(QStringLiteral("action://giveFeedback"))));
    EXPECT_FALSE(tab->clickedOnLink(QUrl(QStringLiteral("https://example.org"))));
    // No speech settings program is configured: the button is not offered.
    EXPECT_TRUE(tab->systemSettingsButton()->isHidden());
}

TEST_F(ReadAloudSettingsTest, TheSpeedSliderFollowsTheSpeedInBothDirections)
{
    auto served = reader(QStringLiteral("book-speed"));
    ReadAloudViewModel *model = served->readAloudViewModel();
    for (const Qt::LayoutDirection direction : { Qt::LeftToRight, Qt::RightToLeft }) {
        SCOPED_TRACE(direction == Qt::RightToLeft ? "right to left" : "left to right");
        // The direction applies to the whole application and is set before the tab is created, so
        // the slider is built under it.
        QGuiApplication::setLayoutDirection(direction);
        // The previous pass ends with its drag at 4.0, so each pass starts again from normal
        // speed.
        model->readingSpeed = 1.0;
        SpeedViewController tab;
        tab.view()->resize(496, tab.requiredHeight(496));
        tab.configure(served.get());
        tab.view()->show();
        ReadAloudSlider *slider = tab.readingSpeedSlider();
        // From right to left the slider holds the mirrored value, 4.5 minus the speed: 1.0 becomes
        // 3.5, and 1.5 below becomes 3.0. The model's speed itself is not mirrored.
        EXPECT_DOUBLE_EQ(slider->doubleValue(), direction == Qt::RightToLeft ? 3.5 : 1.0);
        // The menu's step moves the slider.
        model->readingSpeed = 1.5;
        EXPECT_DOUBLE_EQ(slider->doubleValue(), direction == Qt::RightToLeft ? 3.0 : 1.5);
        // A drag to the track's far end stops at the fastest speed.
        const QRect track = slider->rect();
        // The fast end is on the left from right to left. The point is one pixel inside the edge
        // so that it still falls on the slider.
        const QPoint fast = direction == Qt::RightToLeft
            ? QPoint(track.left() + 1, track.center().y())
            : QPoint(track.right() - 1, track.center().y());
        // The drag starts from the slider's middle, whatever the speed is at that moment.
        const QPoint knob = slider->rect().center();
        QTest::mousePress(slider, Qt::LeftButton, {}, knob);
        QTest::mouseMove(slider, fast);
        QTest::mouseRelease(slider, Qt::LeftButton, {}, fast);
        // The comparison is exact although the drag ends a pixel short of the edge: the slider has
        // to settle on 4.0 itself, not on a value near it.
        ASSERT_TRUE(testsupport::waitFor([&] { return model->readingSpeed.value() == 4.0; }, 2000))
            << model->readingSpeed.value();
        tab.view()->grab().save(testsupport::artifactPath(
            QStringLiteral("speed-%1.png").arg(direction == Qt::RightToLeft ? "rtl" : "ltr")));
    }
    // The setting would otherwise carry over into the tests that run after this one in the same
    // program.
    QGuiApplication::setLayoutDirection(Qt::LeftToRight);
    // A tip that wraps raises the tab; a narrow one is never lower than its icon.
    SpeedViewController tab;
    // This tab has no reader and is not shown, so its heights have to be available without either.
    EXPECT_GT(tab.requiredHeight(220), tab.requiredHeight(700));
    EXPECT_GE(tab.tipTextFieldHeight(), 38);
}

TEST_F(ReadAloudSettingsTest, SimplifiedReadingIsForEPUBBooksOnly)
{
    // The opener below keeps a reference to this list. Declared before the scope, it outlives the
    // dependencies that write to it.
    QList<QUrl> opened;
    DependencyScope scope([&](DependencyValues &values) {
        // Starting from the test value keeps the other addresses as they are and replaces only the
        // feedback one.
        LocationsClient locations = LocationsClient::testValue();
        locations.getReadAloudFeedbackUrl = []() -> LocationsClient::Result {
            co_return QStringLiteral("https://example.org/feedback");
        };
        values.set<LocationsClient>(locations);
        OpenURLClient opener;
        // The address is recorded instead of being opened, so no browser starts and the test can
        // compare it.
        opener.open = [&](const QUrl &url) { opened.append(url); };
        values.set<OpenURLClient>(opener);
    });
    auto pdf = reader(QStringLiteral("book-pdf"), tessellor::QNContentKind::pdf);
    ContentSettingsViewController other;
    other.configure(pdf.get(), false);
    other.view()->resize(496, other.requiredHeight(496));
    other.view()->show();
    EXPECT_EQ(other.simplifiedDescription()->text(),
              QStringLiteral("This setting is unavailable for this book type"));
    EXPECT_FALSE(other.simplifiedButton()->isEnabled());
    EXPECT_FALSE(other.fullButton()->isEnabled());
    // The disabled pair still shows a choice: the full text is marked as the one in use.
    EXPECT_TRUE(other.fullButton()->isOn());
    // This check has meaning only while the test itself has not asked the PDF reader for its view
    // model.
    EXPECT_FALSE(pdf->hasReadAloudViewModel()); // nothing bound, nothing made
    other.view()->grab().save(testsupport::artifactPath(QStringLiteral("content-pdf.png")));

    // An EPUB book whose stored choice is Simplified opens on it.
    auto epub = reader(QStringLiteral("book-epub"));
    // The choice is set before configure(), so the buttons have to take their first state from the
    // model without a click.
    epub->readAloudViewModel()->simplifiedContentFiltering = true;
    ContentSettingsViewController tab;
    tab.configure(epub.get(), true);
    tab.view()->resize(496, tab.requiredHeight(496));
    tab.view()->show();
    EXPECT_TRUE(tab.simplifiedButton()->isOn());
    EXPECT_FALSE(tab.fullButton()->isOn());
    ReadAloudViewModel *model = epub->readAloudViewModel();
    click(tab.fullButton());
    ASSERT_TRUE(
        testsupport::waitFor([&] { return !model->simplifiedContentFiltering.value(); }, 2000));
    EXPECT_TRUE(tab.fullButton()->isOn());
    EXPECT_FALSE(tab.simplifiedButton()->isOn());
    // The second click covers the way back, so both buttons are shown to write to the model and to
    // follow it.
    click(tab.simplifiedButton());
    ASSERT_TRUE(
        testsupport::waitFor([&] { return model->simplifiedContentFiltering.value(); }, 2000));
    EXPECT_TRUE(tab.simplifiedButton()->isOn());
    EXPECT_FALSE(tab.fullButton()->isOn());
    click(tab.leaveFeedbackButton());
    // The address comes from a coroutine, so the opener may be called after the click has
    // returned. The assertion also keeps first() from being called on an empty list.
    ASSERT_TRUE(testsupport::waitFor([&] { return !opened.isEmpty(); }, 2000));
    EXPECT_EQ(opened.first(), QUrl(QStringLiteral("https://example.org/feedback")));
    // Narrower, the descriptions wrap and the tab grows.
    EXPECT_GT(tab.requiredHeight(260), tab.requiredHeight(496));
}

TEST_F(ReadAloudSettingsTest, TheAIVoicesTipReportsItsCloseButtonOnceAndFitsItsWidth)
{
    for (const bool dark : { false, true }) {
        AppearanceService::instance().setChosenAppearance(dark ? Appearance::dark
                                                               : Appearance::light);
        // The chosen appearance is applied before the tip is loaded, so the tip is built in it
        // from the start.
        AppearanceService::instance().applyToApplication();
        // The view model is declared before the host and so outlives the QML that refers to it.
        SwiftUIHostViewModel viewModel;
        QSignalSpy dismissed(&viewModel, &SwiftUIHostViewModel::dismissTapped);
        QQuickWidget host;
        // The controls and the "viewModel" property have to be in place before setSource(),
        // because loading the tip resolves its imports and evaluates its bindings.
        installControlsQml(host.engine());
        host.rootContext()->setContextProperty(QStringLiteral("viewModel"), &viewModel);
        // The widget takes its size from the tip's root item, so the width checked below is the
        // tip's own and not one imposed by the host.
        host.setResizeMode(QQuickWidget::SizeViewToRootObject);
        host.setSource(AIEnhancedVoicesEnabledTipView::source());
        ASSERT_EQ(host.status(), QQuickWidget::Ready);
        host.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
        QQuickItem *root = host.rootObject();
        ASSERT_TRUE(root);
        EXPECT_LE(root->width(), 380);
        // The text and the close button are found by objectName, so renaming either in the QML
        // makes the lookup return null and stops the test here.
        auto *text = root->findChild<QQuickItem *>(QStringLiteral("aiVoicesTipText"));
        ASSERT_TRUE(text);
        EXPECT_GT(text->property("lineCount").toInt(), 1); // wraps within the width
        auto *close = root->findChild<QQuickItem *>(QStringLiteral("aiVoicesTipClose"));
        ASSERT_TRUE(close);
        // The button's centre is mapped from its own coordinates to the scene's, which are those
        // of the host widget, so the click hits it wherever the layout puts it.
        const QPointF centre = close->mapToScene(QPointF(close->width() / 2, close->height() / 2));
        QTest::mouseClick(&host, Qt::LeftButton, {}, centre.toPoint());
        // At least one report is awaited here, so a double report does not end the wait as a
        // timeout; the exact count is checked after a further pause.
        ASSERT_TRUE(testsupport::waitFor([&] { return dismissed.count() >= 1; }, 2000));
        testsupport::wait(100); // no second report
        EXPECT_EQ(dismissed.count(), 1);
        host.grab().save(
            testsupport::artifactPath(QStringLiteral("tip-%1.png").arg(dark ? "dark" : "light")));
    }
    // The appearance service is shared by the whole program, so light is put back for the tests
    // that follow.
    AppearanceService::instance().setChosenAppearance(Appearance::light);
    AppearanceService::instance().applyToApplication();
}
