// The onboarding card in both forms, on real widgets and a real QML scene
// with real input: what it shows and reads out, the height it publishes, its
// buttons by mouse and keyboard (the primary button's presses spaced in the
// widget form only), its focus rings, and its icon in light and dark.
#include "app/controls/buttons/BigButton.h"
#include "app/controls/buttons/CloseButton.h"
#include "app/controls/images/BasicImageView.h"
#include "app/help/HelpQml.h"
#include "app/help/OnBoardingViewController.h"
#include "app/style/AccessibilitySettings.h"
#include "app/style/AppearanceService.h"
#include "app/style/FocusRingOverlay.h"
#include "app/style/PaletteColors.h"
#include "app/views/basic/BasicView.h"
#include "support/TestArtifacts.h"
#include "support/Waits.h"

#include <QAccessible>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QQuickItem>
#include <QQuickWidget>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace pagemoor;

namespace {

// These are the words each widget test expects back from the labels, the button and its tooltip.
// The QML tests use the texts written in kScene instead.
const QString kWelcome = QStringLiteral("Quickly Access Your Content");
const QString kDetails = QStringLiteral("All items that you add to your account will show up here.");
const QString kButton = QStringLiteral("Learn More");
const QString kToolTip = QStringLiteral("Go to our library help page in your browser");

// The appearance service is one instance for the whole process, so the choice outlives the test
// that makes it. Both fixtures call this with false first, to begin in light whatever the test
// before them left.
void setDark(bool dark)
{
    AppearanceService::instance().setChosenAppearance(dark ? Appearance::dark : Appearance::light);
    AppearanceService::instance().applyToApplication();
}

// The two colours of the icon: its circle in light, its glyph in dark, and the reverse.
const QString kBackground = QStringLiteral("PaletteBrandHomeIconBackground");
const QString kColor = QStringLiteral("PaletteBrandHomeIconColor");

// The appearance is named by the caller and not read from the service, so an expected colour stays
// the same whether or not setDark has taken effect yet.
QColor colour(const QString &name, bool dark)
{
    return PaletteColors::assetColor(name, dark);
}

// Each channel is compared on its own and the limit is included: with 24, a red of 100 matches 124
// but not 125, and one channel too far off is enough to fail. Alpha is not compared.
bool near(const QColor &a, const QColor &b, int tolerance = 24)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance
        && std::abs(a.blue() - b.blue()) <= tolerance;
}

// A keyboard focus ring drawn in full on the button (on the border beside it).
bool ringShownFor(QWidget *button)
{
    // The search goes through all descendants of the button's parent, so it also finds overlays
    // that belong to a neighbour; the geometry check below picks out the right one. Each geometry
    // is relative to its own parent, so the two compare directly when the overlay's parent is the
    // button itself or a sibling of it. The button must have a parent.
    for (auto *overlay : button->parentWidget()->findChildren<FocusRingOverlay *>()) {
        if (overlay->isVisible() && overlay->ringWidth() >= FocusRingOverlay::fullWidth && overlay->parentWidget()
            && overlay->parentWidget()->geometry().intersects(button->geometry()))
            return true;
    }
    return false;
}

// The card sits below a line edit in a real window, and its three publishers are turned into two
// counters and a list of focus changes. Tests that need layout, focus or a height call show()
// themselves, so a test can still look at the card before it is shown.
class WidgetCard : public ::testing::Test
{
protected:
    void SetUp() override
    {
        setDark(false);
        auto *layout = new QVBoxLayout(&m_window);
        layout->setContentsMargins(0, 0, 0, 0);
        m_before = new QLineEdit(&m_window);
        layout->addWidget(m_before);
        m_card.view();
        // The 20 is the border. The height formula below counts it twice, and the first test
        // expects the inner view to be inset by it.
        m_card.configure(OnBoardingViewController::icon(QStringLiteral("book_icon_new")), kWelcome, kDetails,
                         kButton, 20, kToolTip);
        layout->addWidget(m_card.view());
        layout->addStretch();
        // The width decides how the labels wrap, and with that the height the card publishes.
        m_window.resize(1000, 400);
        // The subscriptions are made before the window shows, so a stray focus change on showing
        // would also land in m_focus and break the exact list the Tab test compares.
        m_card.closePressed.publisher().sink([this](const base::Unit &) { ++m_closes; }).store(m_subscriptions);
        m_card.buttonPressed.publisher().sink([this](const base::Unit &) { ++m_presses; }).store(m_subscriptions);
        m_card.focusChange.publisher().sink([this](const bool &focused) { m_focus << focused; }).store(m_subscriptions);
    }

    // Without this the process-wide choice of a test that went dark would stay in force after it.
    void TearDown() override { AppearanceService::instance().setChosenAppearance(Appearance::system); }

    // A failed ASSERT here ends only this helper; the test that called it runs on with the failure
    // recorded.
    void show()
    {
        m_window.show();
        m_window.activateWindow();
        // Keyboard focus needs an active window, so the Tab test depends on this wait.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&m_window));
        // The height is empty until the card has been measured, and the first test dereferences it
        // right after this call.
        ASSERT_TRUE(testsupport::waitFor([&] { return m_card.calculatedHeight.value().has_value(); }, 5000));
    }

    // What the card needs: the border, the texts as the labels lay them out, and 80.
    qreal expectedHeight() const
    {
        const QLabel *welcome = m_card.welcomeLabel();
        const QLabel *details = m_card.detailsLabel();
        // With a border of 20 the fixed part is 2 * 20 + 80 = 120, and the labels add their
        // heights at the widths they have now. Those widths mean something only after layout, so
        // call this after show().
        return 2 * m_card.borderSize() + welcome->heightForWidth(welcome->width())
            + details->heightForWidth(details->width()) + 80;
    }

    QWidget m_window;
    QLineEdit *m_before = nullptr;
    OnBoardingViewController m_card;
    int m_closes = 0;
    int m_presses = 0;
    QList<bool> m_focus;
    // Declared last and so destroyed first: the sinks write to the counters and the list above,
    // which are still there when the subscriptions go.
    base::CancellableSet m_subscriptions;
};

} // namespace

TEST_F(WidgetCard, ShowsItsTextsReadsTheHeadingAndPublishesItsHeightOnceShown)
{
    EXPECT_FALSE(m_card.calculatedHeight.value().has_value()) << "nothing is measured before the card is shown";
    show();
    EXPECT_EQ(m_card.welcomeLabel()->text(), kWelcome);
    EXPECT_EQ(m_card.detailsLabel()->text(), kDetails);
    EXPECT_EQ(m_card.faqButton()->text(), kButton);
    EXPECT_EQ(m_card.faqButton()->toolTip(), kToolTip);
    // The tooltip text is also the accessible description, so it reaches a screen reader without
    // the mouse resting on the button.
    EXPECT_EQ(m_card.faqButton()->accessibleDescription(), kToolTip);
    EXPECT_EQ(m_card.closeButton()->accessibleName(), QStringLiteral("Close"));
    // The texts and the icon never take the keyboard.
    EXPECT_EQ(m_card.welcomeLabel()->focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(m_card.detailsLabel()->focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(m_card.homeIconView()->focusPolicy(), Qt::NoFocus);
    QAccessibleInterface *heading = QAccessible::queryAccessibleInterface(m_card.welcomeLabel());
    ASSERT_TRUE(heading);
    EXPECT_EQ(heading->role(), QAccessible::Heading);
    EXPECT_EQ(heading->text(QAccessible::Name), kWelcome);
    // The role says only that this is a heading; the level is told in the description.
    EXPECT_EQ(heading->text(QAccessible::Description), QStringLiteral("heading level 1"));
    // The border surrounds the card on all four sides.
    EXPECT_EQ(m_card.innerView()->geometry(), m_card.view()->rect().adjusted(20, 20, -20, -20));

    // Kept from the short heading, to compare with the height of the long one below.
    const qreal height = *m_card.calculatedHeight.value();
    EXPECT_NEAR(height, expectedHeight(), 3.0);
    // A heading that wraps raises the height by its extra lines.
    m_card.configure(OnBoardingViewController::icon(QStringLiteral("book_icon_new")),
                     kWelcome.repeated(6), kDetails, kButton, 20, kToolTip);
    // The new height is asked for directly and read straight away, with no wait for another layout
    // pass.
    m_card.updateCalculatedHeight();
    ASSERT_TRUE(m_card.calculatedHeight.value());
    // Six copies run together make 6 * 27 = 162 characters. One extra line is all that is asked
    // for, so the check does not depend on how many lines a given font makes of them.
    EXPECT_GE(*m_card.calculatedHeight.value(),
              height + QFontMetricsF(m_card.welcomeLabel()->font()).lineSpacing());
    // The formula is worked out again with the wrapped heading, so the published height must
    // follow the labels as they are now.
    EXPECT_NEAR(*m_card.calculatedHeight.value(), expectedHeight(), 3.0);
}

TEST_F(WidgetCard, CloseSendsEveryPressAndTheButtonCountsPressesAtLeastAThirdOfASecondApart)
{
    show();
    // Each click is waited for before the next one, so a press that is delivered late cannot be
    // mistaken for a second one.
    QTest::mouseClick(m_card.closeButton(), Qt::LeftButton);
    ASSERT_TRUE(testsupport::waitFor([&] { return m_closes == 1; }, 5000));
    QTest::mouseClick(m_card.closeButton(), Qt::LeftButton);
    ASSERT_TRUE(testsupport::waitFor([&] { return m_closes == 2; }, 5000));

    // The clock says when each press came; the first always counts.
    qint64 now = 1'000'000;
    // The lambda reads now by reference, so changing the variable moves the card's clock and no
    // real time has to pass. The card is a fixture member and outlives this variable, so it must
    // not be pressed once the test body has ended.
    m_card.clock = [&] { return now; };
    QTest::mouseClick(m_card.faqButton(), Qt::LeftButton);
    ASSERT_TRUE(testsupport::waitFor([&] { return m_presses == 1; }, 5000));

    // The keyboard presses at once.
    m_card.faqButton()->setFocus(Qt::TabFocusReason);
    struct Step
    {
        qint64 after;
        int presses;
    };
    // Milliseconds since the step before, and the presses counted after it.
    const Step steps[] = {{100, 1}, {150, 1}, {50, 2}, {299, 2}, {1, 3}, {1000, 4}};
    for (const Step &step : steps) {
        now += step.after;
        QTest::keyClick(m_card.faqButton(), Qt::Key_Space);
        // There is no wait here because a key press acts before keyClick returns; waiting would
        // also hide a press that was counted late.
        EXPECT_EQ(m_presses, step.presses) << "after " << step.after << " ms";
    }
    // None of the primary button's presses was reported as a close.
    EXPECT_EQ(m_closes, 2);
}

TEST_F(WidgetCard, TabReachesBothButtonsWithARingAndReturnActs)
{
    // The test expects Tab to stop at buttons and not just at text fields, so this is set before
    // the window shows and the keys are sent.
    AccessibilitySettings::instance().setFullKeyboardAccessEnabled(true);
    show();
    // Starting in the field above the card makes the first Tab enter the card from outside, which
    // is the first focus change it reports.
    m_before->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(m_before, Qt::Key_Tab);
    ASSERT_TRUE(testsupport::waitFor([&] { return m_card.faqButton()->hasFocus(); }, 2000));
    // Having the focus and showing the full ring are waited for separately, because the ring may
    // reach its full width later.
    EXPECT_TRUE(testsupport::waitFor([&] { return ringShownFor(m_card.faqButton()); }, 2000));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_TRUE(testsupport::waitFor([&] { return m_card.closeButton()->hasFocus(); }, 2000));
    EXPECT_TRUE(testsupport::waitFor([&] { return ringShownFor(m_card.closeButton()); }, 2000));
    // The primary button gains the focus, loses it, and the close button gains it. A move inside
    // the card is therefore reported as false and then true, not passed over.
    EXPECT_EQ(m_focus, (QList<bool>{true, false, true}));
    m_window.grab().save(testsupport::artifactPath(QStringLiteral("widget-card-close-focused.png")));
    QTest::keyClick(m_card.closeButton(), Qt::Key_Return);
    EXPECT_EQ(m_closes, 1);
    QTest::keyClick(m_card.closeButton(), Qt::Key_Tab);
    // Tabbing on from the last button leaves the card, and the final change reported has to be
    // false.
    EXPECT_FALSE(m_card.closeButton()->hasFocus());
    EXPECT_EQ(m_focus.last(), false);
}

TEST_F(WidgetCard, TheIconSwapsCircleAndTintWithTheAppearance)
{
    show();
    // Every call makes a fresh grab after pending events have run, so the lambda can be polled
    // while the appearance is still changing.
    const auto circleAt = [&] {
        QCoreApplication::processEvents();
        BasicImageView *icon = m_card.homeIconView();
        // Inside the circle, outside the 35-point glyph in its middle.
        return icon->grab().toImage().pixelColor(QPoint(12, 41) * icon->devicePixelRatioF());
    };
    EXPECT_EQ(OnBoardingViewController::iconCircleColor(), colour(kBackground, false));
    EXPECT_EQ(OnBoardingViewController::iconTintColor(), colour(kColor, false));
    EXPECT_TRUE(near(circleAt(), colour(kBackground, false))) << circleAt().name().toStdString();
    m_window.grab().save(testsupport::artifactPath(QStringLiteral("widget-card-light.png")));

    setDark(true);
    // The appearance may reach the drawn icon some time after setDark returns, so the pixel is
    // polled and not read once.
    ASSERT_TRUE(testsupport::waitFor([&] { return near(circleAt(), colour(kColor, true)); }, 5000))
        << "in dark the circle takes the icon colour: " << circleAt().name().toStdString();
    EXPECT_EQ(OnBoardingViewController::iconCircleColor(), colour(kColor, true));
    EXPECT_EQ(OnBoardingViewController::iconTintColor(), colour(kBackground, true));
    m_window.grab().save(testsupport::artifactPath(QStringLiteral("widget-card-dark.png")));
}

TEST(OnBoardingIcons, TheCardKnowsItsOwnIconsOnly)
{
    for (const char *name : {"home_icon", "book_icon_new", "heart_icon"})
        EXPECT_FALSE(OnBoardingViewController::icon(QString::fromLatin1(name)).isNull()) << name;
    // A path and an unknown word must both give a null icon, not some default picture.
    EXPECT_TRUE(OnBoardingViewController::icon(QStringLiteral("../x")).isNull());
    EXPECT_TRUE(OnBoardingViewController::icon(QStringLiteral("unknown")).isNull());
}

namespace {

// The handler assigns a new array with concat because changing a var property's array in place
// sends no change signal. Any kind other than Close is recorded as "primaryButton". The borderSize
// of 12 comes back in the height check below.
const char *kScene = R"(
import QtQuick
import Pagemoor.Help

Rectangle {
    width: 1000; height: 300
    color: "white"
    property var actions: []
    OnBoardingView {
        objectName: "card"
        y: 10
        width: parent.width
        iconName: "heart_icon"
        title: "Organize Your Content for Quick Access"
        description: "Add any title to your Favorites folder for quick reference or to save it for later."
        buttonTitle: "View FAQs"
        borderSize: 12
        toolTip: "Go to our frequently asked questions page in your browser"
        onAction: (kind) => actions = actions.concat([kind === OnBoardingView.Close ? "close" : "primaryButton"])
    }
}
)";

// The scene is hosted in a widget window under a line edit, so Tab can come in from an ordinary
// widget and clicks take the real path from widget to item. The presses are read back from the
// scene's own actions list.
class QmlCard : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Qt wants the graphics API chosen before the first scene graph is set up. The software
        // renderer draws without a GPU, so grabs work on a machine that has none.
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
        setDark(false);
        AccessibilitySettings::instance().setFullKeyboardAccessEnabled(true);
        ASSERT_TRUE(m_dir.isValid());
        const QString path = m_dir.filePath(QStringLiteral("scene.qml"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(kScene);
        file.close();
        auto *layout = new QVBoxLayout(&m_window);
        m_before = new QLineEdit(&m_window);
        layout->addWidget(m_before);
        m_quick = new QQuickWidget(&m_window);
        // The root rectangle follows the size of the widget, and the card follows the root's
        // width.
        m_quick->setResizeMode(QQuickWidget::SizeRootObjectToView);
        // This must come before setSource: the scene imports Pagemoor.Help, and imports are
        // resolved as the scene loads.
        installHelpQml(m_quick->engine());
        m_quick->setSource(QUrl::fromLocalFile(path));
        // Each load error is reported by itself before the check on the root object, so a scene
        // that fails to load says why. A fatal failure in SetUp also keeps the test body from
        // running.
        for (const auto &error : m_quick->errors())
            ADD_FAILURE() << error.toString().toStdString();
        ASSERT_TRUE(m_quick->rootObject());
        m_quick->setMinimumSize(1000, 300);
        layout->addWidget(m_quick);
        m_window.show();
        m_window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&m_window));
    }

    void TearDown() override { AppearanceService::instance().setChosenAppearance(Appearance::system); }

    // Searches by objectName at any depth and gives null when nothing matches, so callers check
    // the result before using it.
    QQuickItem *item(const char *name) const
    {
        return m_quick->rootObject()->findChild<QQuickItem *>(QString::fromLatin1(name));
    }
    QStringList actions() const { return m_quick->rootObject()->property("actions").toStringList(); }
    // The root fills the widget, so a point in scene coordinates is also a point in the widget and
    // can go straight to mouseClick.
    QPoint centreOf(QQuickItem *i) const { return i->mapToScene(QPointF(i->width() / 2, i->height() / 2)).toPoint(); }
    void save(const QString &name)
    {
        QCoreApplication::processEvents();
        EXPECT_TRUE(m_quick->grabFramebuffer().save(testsupport::artifactPath(name)));
    }

    // Declared before the window so that it is destroyed after it: the scene's file stays on disk
    // for as long as the widget that loaded it.
    QTemporaryDir m_dir;
    QWidget m_window;
    QLineEdit *m_before = nullptr;
    QQuickWidget *m_quick = nullptr;
};

} // namespace

TEST_F(QmlCard, EveryPressOfEitherButtonIsReportedWithoutSpacing)
{
    QQuickItem *card = item("card");
    ASSERT_TRUE(card);
    // With the scene's border of 12 the limit is 83 + 24 = 107, and the card has to be higher than
    // that.
    EXPECT_GT(card->height(), 83 + 2 * 12) << "the banner is as high as its content, in its border";
    QQuickItem *title = item("onBoardingTitle");
    ASSERT_TRUE(title);
    EXPECT_EQ(title->property("text").toString(), QStringLiteral("Organize Your Content for Quick Access"));
    QAccessibleInterface *heading = QAccessible::queryAccessibleInterface(title);
    ASSERT_TRUE(heading);
    EXPECT_EQ(heading->role(), QAccessible::Heading);

    QQuickItem *primary = item("onBoardingButton");
    QQuickItem *close = item("onBoardingClose");
    ASSERT_TRUE(primary && close);
    EXPECT_EQ(primary->width(), 160);
    EXPECT_EQ(primary->height(), 36);
    QTest::mouseClick(m_quick, Qt::LeftButton, {}, centreOf(close));
    QTest::mouseClick(m_quick, Qt::LeftButton, {}, centreOf(close));
    ASSERT_TRUE(testsupport::waitFor([&] { return actions().size() == 2; }, 3000));
    // Two clicks in a row with nothing between them. The widget form would drop the second one as
    // too soon; here both must arrive.
    QTest::mouseClick(m_quick, Qt::LeftButton, {}, centreOf(primary));
    QTest::mouseClick(m_quick, Qt::LeftButton, {}, centreOf(primary));
    ASSERT_TRUE(testsupport::waitFor([&] { return actions().size() == 4; }, 3000));
    EXPECT_EQ(actions(), (QStringList{"close", "close", "primaryButton", "primaryButton"}));
}

TEST_F(QmlCard, TabReachesBothButtonsWithARingAndTheKeysAct)
{
    QQuickItem *primary = item("onBoardingButton");
    QQuickItem *close = item("onBoardingClose");
    ASSERT_TRUE(primary && close);
    m_before->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(m_before, Qt::Key_Tab);
    ASSERT_TRUE(testsupport::waitFor([&] { return m_quick->hasFocus(); }, 2000));
    // The first Tab may give the focus to the scene alone or straight to the primary button. A
    // second Tab is sent only in the first case, as otherwise it would move on to the close
    // button.
    if (!primary->property("isButtonFocused").toBool())
        QTest::keyClick(m_quick, Qt::Key_Tab);
    ASSERT_TRUE(testsupport::waitFor([&] { return primary->property("isButtonFocused").toBool(); }, 2000));
    QQuickItem *ring = primary->findChild<QQuickItem *>(QStringLiteral("focusRing"));
    ASSERT_TRUE(ring);
    // The border is a grouped property, an object with a width of its own, so it is read in two
    // steps. It is polled because the ring may still be growing.
    EXPECT_TRUE(testsupport::waitFor([&] { return ring->property("border").value<QObject *>()->property("width").toReal() > 2; }, 2000));
    QTest::keyClick(m_quick, Qt::Key_Return);
    ASSERT_TRUE(testsupport::waitFor([&] { return actions().size() == 1; }, 2000));
    QTest::keyClick(m_quick, Qt::Key_Tab);
    ASSERT_TRUE(testsupport::waitFor([&] { return close->property("isButtonFocused").toBool(); }, 2000));
    // Its ring fades in around the circle, 16 from the middle.
    const QColor ringColour = PaletteColors::assetColor(QStringLiteral("PaletteBrandSecondary"), false);
    // Kept outside the lambda so that the failure message can name the last colour read.
    QColor seen;
    EXPECT_TRUE(testsupport::waitFor([&] {
        const QImage shown = m_quick->grabFramebuffer();
        // Half the width plus 16 is a point on the ring to the right of the middle. The grab is in
        // device pixels, so a scene point of (996, 25) is read at (1992, 50) when the ratio is 2.
        const QPointF edge = close->mapToScene(QPointF(close->width() / 2 + 16, close->height() / 2));
        seen = shown.pixelColor((edge * shown.devicePixelRatio()).toPoint());
        return near(seen, ringColour, 40);
    }, 3000)) << seen.name().toStdString() << " " << ringColour.name().toStdString();
    save(QStringLiteral("qml-card-close-focused.png"));
    // Return pressed the primary button and Space presses this one, so both keys are covered.
    QTest::keyClick(m_quick, Qt::Key_Space);
    ASSERT_TRUE(testsupport::waitFor([&] { return actions().size() == 2; }, 2000));
    EXPECT_EQ(actions(), (QStringList{"primaryButton", "close"}));
}

TEST_F(QmlCard, DarkSwapsTheIconsCircleAndTint)
{
    QQuickItem *circle = item("onBoardingCircle");
    ASSERT_TRUE(circle);
    EXPECT_TRUE(near(circle->property("color").value<QColor>(), colour(kBackground, false)));
    save(QStringLiteral("qml-card-light.png"));
    setDark(true);
    const QColor darkCircle = colour(kColor, true);
    // The property is waited for first; the grab after it then checks that the new colour is also
    // the one drawn.
    ASSERT_TRUE(testsupport::waitFor([&] { return near(circle->property("color").value<QColor>(), darkCircle); }, 5000));
    const QImage shown = m_quick->grabFramebuffer();
    // A point 6 in from the left at half height is inside the circle but near its rim, away from
    // the glyph in the middle.
    const QPointF inside = circle->mapToScene(QPointF(6, circle->height() / 2));
    EXPECT_TRUE(near(shown.pixelColor((inside * shown.devicePixelRatio()).toPoint()), darkCircle))
        << shown.pixelColor((inside * shown.devicePixelRatio()).toPoint()).name().toStdString();
    save(QStringLiteral("qml-card-dark.png"));
}
