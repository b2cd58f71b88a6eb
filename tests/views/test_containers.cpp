// The three-tab container, the popup-menu stack and rows, and the message
// screens.
#include "app/controls/buttons/BasicButton.h"
#include "app/controls/buttons/ButtonWithImageSpace.h"
#include "app/style/AppearanceService.h"
#include "app/style/PaletteColors.h"
#include "app/style/SystemFonts.h"
#include "app/views/basic/BasicBox.h"
#include "app/views/basic/BasicView.h"
#include "app/views/containers/NoScrollStackViewController.h"
#include "app/views/containers/NullViewController.h"
#include "app/views/containers/OneButtonViewController.h"
#include "app/views/containers/SingleButtonViewController.h"
#include "app/views/containers/SingleStringViewController.h"
#include "app/views/containers/TabbedViewController.h"
#include "support/Contrast.h"
#include "support/LiveAppearance.h"
#include "support/Waits.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <cmath>

using namespace pagemoor;

namespace {
// Solid black, so that after tinting the centre pixel at (12, 12) gives the plain tint colour.
QImage tabIcon()
{
    QImage image(24, 24, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::black);
    return image;
}

// Three tabs as the in-book search results fill them.
struct SearchTabs
{
    TabbedViewController tabs;
    QLabel *content = new QLabel("Content hits");
    QLabel *figures = new QLabel("Figure hits");
    QLabel *workbook = new QLabel("Workbook hits");

    // The width is set before populate(), so the choice between labels and icons is made for the
    // final width. The optional text is the count shown after the title; Workbook passes none, so
    // its label is the bare title.
    explicit SearchTabs(int width)
    {
        tabs.theView()->resize(width, 300);
        tabs.populate({ "Content", tabIcon(), QString("(12)"), content },
                      { "Figures", tabIcon(), QString("(0)"), figures },
                      { "Workbook", tabIcon(), std::nullopt, workbook });
    }
    // Measures the three labels exactly as shown, the count joined to its title by a space, in the
    // font the tests expect the buttons to use. If the titles or counts in the constructor change,
    // these strings must change with them.
    static double labelsWidth()
    {
        const QFontMetricsF metrics(SystemFonts::systemFont(13));
        return metrics.horizontalAdvance("Content (12)") + metrics.horizontalAdvance("Figures (0)")
            + metrics.horizontalAdvance("Workbook");
    }
};
} // namespace

// Checks the switch at its exact border. Rounding up makes fits the smallest whole width that
// holds the labels: if the sum is 321.4, fits is 322 and a strip of 321 must already show icons.
TEST(TabbedViewController, LabelsWhileTheyFitIconsAtOnceWhenNot)
{
    const int fits = int(std::ceil(SearchTabs::labelsWidth() + 111));
    SearchTabs wide(fits);
    EXPECT_FALSE(wide.tabs.isIconMode());
    // Tabs are numbered from 1, not 0.
    for (int n = 1; n <= 3; ++n) {
        EXPECT_TRUE(wide.tabs.tabButton(n)->icon().isNull()) << n;
        EXPECT_EQ(wide.tabs.tabButton(n)->shownTitle().text, wide.tabs.labelText(n)) << n;
    }
    // Tab 1 is selected from the start, without a call to select it, so its title has the link
    // colour.
    EXPECT_EQ(wide.tabs.tabButton(1)->shownTitle().color, PaletteColors::linkText());
    EXPECT_EQ(wide.tabs.tabButton(2)->shownTitle().color, PaletteColors::brightText());
    EXPECT_EQ(wide.tabs.tabButton(1)->accessibleName(), "Content (12)");

    SearchTabs narrow(fits - 1);
    EXPECT_TRUE(narrow.tabs.isIconMode());
    const QFontMetricsF metrics(SystemFonts::systemFont(13));
    EXPECT_EQ(narrow.tabs.tabButton(1)->shownTitle().text, "(12)")
        << "the count alone beside the icon";
    // In icon mode a button with a count is the text width, rounded up, plus 31 pixels. Without a
    // count it is 21 wide, as for tab 3.
    EXPECT_EQ(narrow.tabs.tabButton(1)->width(),
              int(std::ceil(metrics.horizontalAdvance("(12)"))) + 31);
    EXPECT_TRUE(narrow.tabs.tabButton(3)->shownTitle().text.isEmpty());
    EXPECT_EQ(narrow.tabs.tabButton(3)->width(), 21);
    // The selected tab's icon in the link colour, the others in the text colour.
    const QImage selected = narrow.tabs.tabButton(1)->icon().pixmap(24, 24).toImage();
    const QImage other = narrow.tabs.tabButton(2)->icon().pixmap(24, 24).toImage();
    // The icons went in black, so link colour at the centre shows that the tint was applied.
    EXPECT_EQ(selected.pixelColor(12, 12).rgb(), PaletteColors::linkText().rgb());
    EXPECT_EQ(other.pixelColor(12, 12).rgb(), PaletteColors::brighterText().rgb());
}

TEST(TabbedViewController, ClicksAndKeysSelectTabsAndShowTheirContent)
{
    SearchTabs s(700);
    QSignalSpy changed(&s.tabs, &TabbedViewController::tabChanged);
    // isVisible() is false for children of a hidden window, and the key presses below need an
    // active one, so the view is shown and activated before the checks.
    s.tabs.view()->show();
    s.tabs.view()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(s.tabs.view()));
    EXPECT_EQ(s.tabs.selectedTab(), 1);
    EXPECT_TRUE(s.content->isVisible());
    EXPECT_EQ(s.tabs.tabButton(1)->toolTip(), "Tab 1 of 3, selected");
    EXPECT_EQ(s.tabs.tabButton(2)->toolTip(), "Tab 2 of 3, not selected");
    EXPECT_EQ(s.tabs.tabContainerBox()->accessibleName(), "Tab bar, 3 tabs");
    EXPECT_EQ(s.tabs.tabButton(1)->accessibleDescription(), "tab");

    QTest::mouseClick(s.tabs.tabButton(3), Qt::LeftButton);
    // Polled because the selection need not change within the click itself. selectedTab() is an
    // optional, hence the comparison with an optional of 3.
    ASSERT_TRUE(
        testsupport::waitFor([&] { return s.tabs.selectedTab() == std::optional<int>(3); }, 5000));
    EXPECT_TRUE(s.workbook->isVisible());
    EXPECT_FALSE(s.content->isVisible());
    EXPECT_TRUE(s.tabs.tabButton(3)->isOn());
    EXPECT_FALSE(s.tabs.tabButton(1)->isOn());
    EXPECT_TRUE(s.tabs.tabUnderline(3)->isVisible());
    EXPECT_FALSE(s.tabs.tabUnderline(1)->isVisible());
    // The underline has to follow its button in both position and width.
    EXPECT_EQ(s.tabs.tabUnderline(3)->geometry().left(), s.tabs.tabButton(3)->geometry().left());
    EXPECT_EQ(s.tabs.tabUnderline(3)->width(), s.tabs.tabButton(3)->width());

    // Shift-Tab to the second tab, Space selects it; the same tab again still tells.
    s.tabs.tabButton(3)->setFocus();
    QTest::keyClick(s.tabs.tabButton(3), Qt::Key_Backtab, Qt::ShiftModifier);
    // Fatal, because Space is sent to tab 2 next and would prove nothing about keyboard travel if
    // Shift-Tab had not moved the focus there.
    ASSERT_TRUE(s.tabs.tabButton(2)->hasFocus());
    QTest::keyClick(s.tabs.tabButton(2), Qt::Key_Space);
    ASSERT_TRUE(
        testsupport::waitFor([&] { return s.tabs.selectedTab() == std::optional<int>(2); }, 5000));
    EXPECT_TRUE(s.figures->isVisible());
    // Tab 2 is already selected here, so Return cannot change selectedTab(). The signal count is
    // the way to see that the press was still reported.
    const int before = changed.count();
    QTest::keyClick(s.tabs.tabButton(2), Qt::Key_Return);
    ASSERT_TRUE(testsupport::waitFor([&] { return changed.count() == before + 1; }, 5000));
    EXPECT_EQ(s.tabs.selectedTab(), 2);
}

TEST(TabbedViewController, GapsShareTheSpareRoomAndANarrowStripScrollsToTheSelectedTab)
{
    SearchTabs roomy(800);
    // A double, so that the division by 2 below keeps a half pixel.
    const double sum = roomy.tabs.tabButton(1)->width() + roomy.tabs.tabButton(2)->width()
        + roomy.tabs.tabButton(3)->width();
    // A gap is 24 plus half of the spare room, which is the width less the buttons and 96. Buttons
    // of 304 together would leave 800 - 400 = 400, so each gap would be 24 + 200 = 224.
    EXPECT_DOUBLE_EQ(roomy.tabs.tabGap(), 24 + (800 - (sum + 96)) / 2);

    SearchTabs tight(100); // icons, and still no room to spare
    tight.tabs.view()->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(tight.tabs.view()));
    // Spare room below zero does not shrink the gap under 24; the strip scrolls instead.
    EXPECT_DOUBLE_EQ(tight.tabs.tabGap(), 24);
    tight.tabs.selectTab3();
    QScrollArea *strip = tight.tabs.tabContainerScrollView();
    // The strip scrolls to bring the tab to its left edge, but the last tab may lie beyond the end
    // of the scroll range, in which case the maximum is reached.
    EXPECT_EQ(strip->horizontalScrollBar()->value(),
              std::min(tight.tabs.tabButton(3)->x(), strip->horizontalScrollBar()->maximum()));
    // Without this the check above would also pass if there were nothing to scroll, with both
    // values at 0.
    EXPECT_GT(strip->horizontalScrollBar()->value(), 0);
    tight.tabs.selectTab1();
    EXPECT_EQ(strip->horizontalScrollBar()->value(), 0);
}

// At a width of 100 the tabs are in icon mode, which gives the tint something to act on. The
// appearance is shared by the process, so the test ends by choosing the system's again.
TEST(TabbedViewController, HiddenTabsLeaveTheCountAndAppearanceReTintsTheIcons)
{
    SearchTabs s(100);
    s.tabs.tabButton(3)->hide();
    // The count is read after a selection, once tab 3 has been hidden: tool tips and the bar's
    // name then speak of two tabs.
    s.tabs.selectTab1();
    EXPECT_EQ(s.tabs.tabButton(1)->toolTip(), "Tab 1 of 2, selected");
    EXPECT_EQ(s.tabs.tabContainerBox()->accessibleName(), "Tab bar, 2 tabs");

    AppearanceService::instance().setChosenAppearance(Appearance::dark);
    AppearanceService::instance().applyToApplication();
    // The colour is looked up anew at each poll, so the wait ends when the icon has caught up with
    // the palette. Tab 2 is not selected, so it takes the text colour.
    ASSERT_TRUE(testsupport::waitFor(
        [&] {
            return s.tabs.tabButton(2)->icon().pixmap(24, 24).toImage().pixelColor(12, 12).rgb()
                == PaletteColors::brighterText().rgb();
        },
        5000));
    EXPECT_EQ(PaletteColors::brighterText().rgb(), QColor(Qt::white).rgb()) << "dark now";
    AppearanceService::instance().setChosenAppearance(Appearance::light);
    AppearanceService::instance().applyToApplication();
    ASSERT_TRUE(testsupport::waitFor(
        [&] {
            return s.tabs.tabButton(2)->icon().pixmap(24, 24).toImage().pixelColor(12, 12).rgb()
                == QColor(Qt::black).rgb();
        },
        5000));
    AppearanceService::instance().setChosenAppearance(Appearance::system);
}

// Made in one appearance and switched to the other while shown, the strip's
// ground and titles take the new look together: no title stands on the
// ground of the look before (the unselected tabs stood out 1.02:1).
TEST(TabbedViewController, ALiveSwitchReachesTheStripsGroundAndTitles)
{
    // Each appearance is tried as the one the tabs are made in, and each strip is switched to the
    // other and back, so titles and ground are checked in both directions.
    for (const auto made : { Appearance::light, Appearance::dark }) {
        ASSERT_TRUE(testsupport::switchAppearance(made));
        // Made after the switch, so that its first colours belong to the appearance under test.
        SearchTabs s(400);
        s.tabs.theView()->show();
        // With the middle tab selected, an unselected title stands on either side of it.
        s.tabs.selectTab2();
        for (const auto now : { made == Appearance::light ? Appearance::dark : Appearance::light, made }) {
            SCOPED_TRACE(now == Appearance::dark ? "dark" : "light");
            ASSERT_TRUE(testsupport::switchAppearance(now));
            const QImage shot = s.tabs.theView()->grab().toImage();
            for (int n = 1; n <= 3; ++n) {
                BasicButton *tab = s.tabs.tabButton(n);
                // The button's rectangle is mapped to the coordinates of theView(), because the
                // picture was taken of that view.
                const QRect title(tab->mapTo(s.tabs.theView(), QPoint(0, 0)), tab->size());
                const auto measured = testsupport::textContrast(shot, title);
                EXPECT_GE(measured.ratio, testsupport::textMinimum) << "tab " << n << ": " << measured;
            }
        }
    }
    // Undoes the switches for the tests that follow.
    ASSERT_TRUE(testsupport::restoreAppearance());
}

TEST(NoScrollStackViewController, RowsStackInOrderAsWideAsTheMenuAndCanBeRemoved)
{
    NoScrollStackViewController stack;
    stack.view()->resize(240, 300);
    SingleStringViewController one, two, three;
    // addItem() hands back the controller it was given.
    EXPECT_EQ(stack.addItem(&one), &one);
    stack.addItem(&two);
    stack.addItem(&three);
    stack.view()->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(stack.view()));
    // Rows are held in two lists, as items and as child controllers, and removeAllItems() must
    // empty both.
    EXPECT_EQ(stack.itemVCs().size(), 3);
    EXPECT_EQ(stack.childViewControllers().size(), 3);
    EXPECT_LT(one.view()->y(), two.view()->y());
    EXPECT_LT(two.view()->y(), three.view()->y());
    // The row takes the full width of the stack's view, which was set to 240.
    EXPECT_EQ(one.view()->width(), 240);
    EXPECT_EQ(stack.theView()->backgroundColor(), PaletteColors::allOnes());

    // A child added by other means goes too; the rows' views stay with their controllers.
    SingleStringViewController stray;
    stack.addChildViewController(&stray);
    stack.removeAllItems();
    EXPECT_TRUE(stack.itemVCs().isEmpty());
    EXPECT_TRUE(stack.childViewControllers().isEmpty());
    // The layout ends in a stretch that keeps the rows at the top. It is not a row, so it survives
    // the removal and the count is 1, not 0.
    EXPECT_EQ(stack.stackView()->count(), 1) << "only the closing stretch";
    // A QWidget deletes its children, so a row's view left inside the stack's view would be
    // destroyed with it.
    EXPECT_EQ(one.view()->parentWidget(), nullptr);
}

namespace {
// A shown popup menu of two rows.
struct Menu
{
    NoScrollStackViewController stack;
    SingleButtonViewController first, second;
    // The contexts of the rows that acted, in order; comparing the whole list also catches an
    // action that ran twice.
    QList<QVariant> acted;
    // Counts the focus gains of both rows together.
    int focused = 0;

    Menu()
    {
        for (auto *row : { &first, &second }) {
            // Both callbacks capture this, so a Menu must stay where it was made and not be copied
            // or moved.
            row->actionMethod = [this](const QVariant &context) { acted << context; };
            row->focusMethod = [this] { ++focused; };
            row->setupSubscriptions();
            stack.addItem(row);
        }
        // Set after setupSubscriptions(), yet the tests receive these values: a row reads its
        // context when it acts, not when it subscribes.
        first.actionContext = 1;
        second.actionContext = 2;
        first.theButton()->setText("Copy");
        second.theButton()->setText("Share");
        stack.view()->resize(200, 80);
    }
};
} // namespace

// The row is told of a press in a later turn of the event loop. Clicks and keys are therefore
// waited for, while the direct send is checked on both sides of processEvents().
TEST(SingleButtonViewController, ClicksAndKeysActOnTheNextTurnWithTheRowContext)
{
    Menu menu;
    menu.stack.view()->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(menu.stack.view()));

    QTest::mouseClick(menu.second.theButton(), Qt::LeftButton);
    ASSERT_TRUE(testsupport::waitFor([&] { return menu.acted == QList<QVariant> { 2 }; }, 5000));

    // A press of the button reaches the row after the press has been handled.
    menu.acted.clear();
    // Sends the button's signal directly, with no mouse event, so no events are handled before the
    // next check and the list must still be empty.
    menu.first.theButton()->pressed.send();
    EXPECT_TRUE(menu.acted.isEmpty()) << "on the next turn";
    QCoreApplication::processEvents();
    EXPECT_EQ(menu.acted, QList<QVariant> { 1 });

    // Return on the focused button.
    menu.acted.clear();
    menu.second.theButton()->setFocus();
    QTest::keyClick(menu.second.theButton(), Qt::Key_Return);
    ASSERT_TRUE(testsupport::waitFor([&] { return menu.acted == QList<QVariant> { 2 }; }, 5000));

    // Without a callback nothing happens.
    menu.acted.clear();
    // Cleared after the subscription was made: the row must look at the callback when the press
    // arrives and do nothing if it is empty.
    menu.first.actionMethod = nullptr;
    menu.first.theButton()->pressed.send();
    QCoreApplication::processEvents();
    EXPECT_TRUE(menu.acted.isEmpty());
}

// The counter separates gains from losses. Moving from the first row to the second is one loss and
// one gain, and it must rise by one, from 1 to 2.
TEST(SingleButtonViewController, ArrowsWalkTheRowsAndFocusCallsTheCallbackOncePerGain)
{
    {
        Menu hidden; // in no shown window: arrows do nothing
        QTest::keyClick(hidden.first.theButton(), Qt::Key_Down);
        EXPECT_EQ(hidden.focused, 0);
    }
    Menu menu;
    menu.stack.view()->show();
    menu.stack.view()->activateWindow();
    // Focus events reach a widget in an active window, so the focus counts below depend on this
    // wait.
    ASSERT_TRUE(QTest::qWaitForWindowActive(menu.stack.view()));

    menu.first.theButton()->setFocus();
    EXPECT_EQ(menu.focused, 1);
    QTest::keyClick(menu.first.theButton(), Qt::Key_Down);
    EXPECT_TRUE(menu.second.theButton()->hasFocus());
    EXPECT_EQ(menu.focused, 2) << "not on the loss of focus";
    QTest::keyClick(menu.second.theButton(), Qt::Key_Up);
    EXPECT_TRUE(menu.first.theButton()->hasFocus());
    EXPECT_EQ(menu.focused, 3);
}

TEST(MessageViewControllers, ShowPlainTextOnClearOrInsetViews)
{
    NullViewController empty;
    // Text with markup in it: as plain text the tags appear as typed instead of making the words
    // bold.
    empty.nullLabel()->setText("<b>No highlights</b>");
    EXPECT_EQ(empty.nullLabel()->textFormat(), Qt::PlainText);
    // Alpha 0, so whatever lies behind the message shows through.
    EXPECT_EQ(empty.theView()->backgroundColor().alpha(), 0);
    // The way back from a widget to its controller.
    EXPECT_EQ(ViewController::controllerOf(empty.view()), &empty);

    SingleStringViewController message;
    EXPECT_EQ(message.theStringTextField()->textFormat(), Qt::PlainText);
    message.view()->resize(300, 200);
    message.view()->show();
    // The layout has placed the label by the time the window is exposed, so the geometry is read
    // after that.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(message.view()));
    const QRect text = message.theStringTextField()->geometry();
    EXPECT_EQ(text.left(), SingleStringViewController::inset);
    EXPECT_EQ(text.top(), SingleStringViewController::inset);
    // QRect::right() is the last pixel inside, left + width - 1, hence the extra 1. With a margin
    // of 20 the right edge would be 279, and 300 - 1 - 279 = 20.
    EXPECT_EQ(300 - 1 - text.right(), SingleStringViewController::inset);
}

TEST(OneButtonViewController, ActsOnItsButtonAndTogglesItsHoverBackground)
{
    OneButtonViewController row;
    int actions = 0;
    row.actionMethod = [&] { ++actions; };
    row.setupSubscriptions();
    row.menuButton()->setText("Add to Flashcards");
    row.view()->resize(220, 30);
    EXPECT_EQ(row.theView()->backgroundColor(), PaletteColors::allOnes());
    // The button starts out clear, but after a leave it has the row's own colour, which is what
    // the loop below expects.
    EXPECT_EQ(row.menuButton()->backgroundColor().alpha(), 0);
    row.view()->show();
    row.view()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(row.view()));

    QTest::mouseClick(row.menuButton(), Qt::LeftButton);
    ASSERT_TRUE(testsupport::waitFor([&] { return actions == 1; }, 5000));

    // The second round starts from the state the first leave left behind, not from the initial
    // one, so it shows that the hover can be repeated.
    for (int round = 0; round < 2; ++round) {
        // Made by hand and sent straight to the view, so the test does not depend on where the
        // real pointer is. The three points are the local, window and global positions.
        QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), row.view()->mapToGlobal(QPointF(5, 5)));
        QApplication::sendEvent(row.view(), &enter);
        EXPECT_EQ(row.theView()->backgroundColor(), PaletteColors::hoverBackground()) << round;
        EXPECT_EQ(row.menuButton()->backgroundColor(), PaletteColors::hoverBackground()) << round;
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(row.view(), &leave);
        EXPECT_EQ(row.theView()->backgroundColor(), PaletteColors::allOnes()) << round;
        EXPECT_EQ(row.menuButton()->backgroundColor(), PaletteColors::allOnes()) << round;
    }
}
