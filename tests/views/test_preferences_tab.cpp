// The preferences tab button: title and icon layouts and their widths, the
// "New" tag, selection looks, and presses by mouse and keyboard that focus
// the tab, announce it and tell the host on a later turn.
#include "app/controls/buttons/BasicButton.h"
#include "app/style/PaletteColors.h"
#include "app/style/SystemFonts.h"
#include "app/views/accessibility/AccessibilityAnnouncer.h"
#include "app/views/basic/BasicBox.h"
#include "app/views/basic/BasicView.h"
#include "app/views/containers/PreferencesTabProtocol.h"
#include "app/views/containers/PreferencesTabViewController.h"

#include <QApplication>
#include <QDir>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QTest>
#include <QVBoxLayout>

#include "support/TestArtifacts.h"
#include "support/Waits.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace pagemoor;

namespace {

// A filled disc, 24 pixels across, on a transparent ground. Its centre (16, 16) is always painted,
// which lets the selection test read the tint of a button's icon from that one pixel.
QImage icon(const QColor &color = Qt::black)
{
    QImage image(32, 32, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(color);
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QRectF(4, 4, 24, 24));
    return image;
}

// The unrounded width of a title in the font the tabs are expected to use. The width tests compare
// exactly, so a change of the tabs' font size or weight has to be made here too.
qreal titleWidth(const QString &title)
{
    return QFontMetricsF(SystemFonts::systemFont(13, QFont::Medium)).horizontalAdvance(title);
}

// A settings strip as the hosts build it: one tab per title in a row, the
// pressed tab selected when the host is told.
class Strip : public QWidget, public PreferencesTabProtocol
{
public:
    // What was true at the moment the host was told. Taken inside the callback, it lets a test
    // prove that the announcement and the focus came first, which a look afterwards could not.
    struct Told
    {
        int index;
        QString announced;
        bool tabHadFocus;
    };

    // `icons` both gives each tab an icon and asks for the icon layout. `newTab` is the index of
    // the tab with the "New" tag; the default -1 matches no index, so no tab has one.
    explicit Strip(const QStringList &titles, bool icons = false, int newTab = -1)
    {
        auto *row = new QHBoxLayout(this);
        row->setSpacing(0);
        for (int i = 0; i < titles.size(); ++i) {
            auto tab = std::make_unique<PreferencesTabViewController>();
            // Left empty for the other tabs: a tab without a callback shows no "New" tag.
            std::function<void()> onNew;
            if (i == newTab)
                onNew = [this] { ++newItemClicks; };
            tab->configure(this, i, int(titles.size()), titles[i],
                           icons ? std::optional(icon()) : std::nullopt, onNew, false);
            row->addWidget(tab->view());
            tabs.push_back(std::move(tab));
        }
        row->addStretch(1);
        layoutTabs(icons);
        // Every strip starts with tab 0 selected, so a test has to pick another tab to see a
        // change.
        select(0);
    }

    void layoutTabs(bool icons)
    {
        for (auto &tab : tabs)
            tab->applyLayout(icons);
    }
    void select(int index)
    {
        // Each tab is told, not just the chosen one, so the one selected before is switched off in
        // the same pass.
        for (auto &tab : tabs)
            tab->setSelected(tab->tabIndex() == index);
    }
    void handleButtonClick(int tabIndex) override
    {
        // Recorded before select() below, so the entry holds what the tab did by itself and
        // nothing the host added. The index goes straight into `tabs`, so it must be one that
        // configure() was given.
        told.push_back({ tabIndex, AccessibilityAnnouncer::liveRegion(window())->accessibleName(),
                         tabs[size_t(tabIndex)]->button()->hasFocus() });
        select(tabIndex);
    }

    // The controllers are owned here, while their views sit in the strip's layout. The order
    // matches the tab indexes.
    std::vector<std::unique_ptr<PreferencesTabViewController>> tabs;
    std::vector<Told> told;
    int newItemClicks = 0;
};

// Needed before any check of keyboard focus. A failed ASSERT leaves only this helper: the test is
// marked as failed but its remaining lines still run.
void showActive(QWidget &widget)
{
    widget.show();
    widget.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&widget));
}

} // namespace

TEST(PreferencesTab, WidthsOfTitleAndIconLayouts)
{
    struct Case
    {
        const char *name;
        // Whether an icon is given, apart from `icons`, which says whether the icon layout is
        // asked for. The third and last cases set them differently.
        bool hasIcon;
        bool hasTag;
        bool icons;
    };
    const Case cases[] = {
        { "title, no tag", false, false, false },
        { "icon, no tag", true, false, true },
        { "title with tag", true, true, false },
        { "icon with tag", true, true, true },
        { "icon asked for, none given", false, false, true },
    };
    for (const Case &c : cases) {
        PreferencesTabViewController tab;
        const QString title = QStringLiteral("Highlighters");
        // A null host will do here, as no tab is pressed.
        tab.configure(nullptr, 1, 3, title, c.hasIcon ? std::optional(icon()) : std::nullopt,
                      c.hasTag ? std::function<void()>([] {}) : nullptr, false);
        // The tag takes its text's width plus 8, or nothing when there is no tag.
        const qreal tag = c.hasTag ? tab.tagTextField()->sizeHint().width() + 8 : 0;
        // The button's own part follows the layout asked for, not the icon given: the last case
        // still measures 21 though it has no icon to show.
        const qreal own = c.icons ? 21 : titleWidth(title) + 5;
        // The "icon, no tag" case comes to 21 + 0 + 4 = 25.
        EXPECT_DOUBLE_EQ(tab.requiredWidth(c.icons), own + tag + 4) << c.name;
        tab.applyLayout(c.icons);
        EXPECT_EQ(tab.usingIcons(), c.icons && c.hasIcon) << c.name;
        // Widget widths are whole numbers, so a fraction is rounded up and the title is not cut:
        // 83.4 would give 84.
        EXPECT_EQ(tab.button()->width(), int(std::ceil(own))) << c.name;
        // The tab is never shown on screen, so isVisible() would be false in each case;
        // isVisibleTo() asks whether it would show along with its parent.
        EXPECT_EQ(tab.tagView()->isVisibleTo(tab.view()), c.hasTag) << c.name;
        if (c.hasTag) {
            EXPECT_EQ(tab.tagView()->width(), int(std::ceil(tag))) << c.name;
        }
    }
    PreferencesTabViewController plain;
    plain.configure(nullptr, 0, 1, "Display", icon(), nullptr, false);
    EXPECT_DOUBLE_EQ(plain.requiredWidth(true), 25);
    // The 5 beside the title and the 4 that each tab adds make 9.
    EXPECT_DOUBLE_EQ(plain.requiredWidth(false), titleWidth("Display") + 9);
}

TEST(PreferencesTab, SelectionLooksAndTooltipsCountFromOne)
{
    for (bool icons : { false, true }) {
        Strip strip({ "Display", "Highlighters", "Practice" }, icons);
        PreferencesTabViewController &first = *strip.tabs[0];
        PreferencesTabViewController &second = *strip.tabs[1];
        // Tab index 0 is read out as tab 1.
        EXPECT_EQ(first.button()->toolTip(), "Tab 1 of 3, selected");
        EXPECT_EQ(second.button()->toolTip(), "Tab 2 of 3, not selected");
        EXPECT_TRUE(first.button()->isOn());
        EXPECT_FALSE(second.button()->isOn());
        EXPECT_TRUE(first.bottomLine()->isVisibleTo(first.view()));
        EXPECT_FALSE(second.bottomLine()->isVisibleTo(second.view()));
        EXPECT_EQ(first.button()->accessibleDescription(), "tab");
        if (icons) {
            // With icons the button has no text, so the selection shows in the icon's colour
            // instead.
            EXPECT_TRUE(first.button()->shownTitle().text.isEmpty());
            const QImage shown = first.button()->icon().pixmap(32, 32).toImage();
            // The icon was handed over in black, so the link colour at its centre comes from the
            // tab's own tinting.
            EXPECT_EQ(shown.pixelColor(16, 16).rgb(), PaletteColors::linkText().rgb());
            const QImage other = second.button()->icon().pixmap(32, 32).toImage();
            EXPECT_EQ(other.pixelColor(16, 16).rgb(), PaletteColors::unselectedButton().rgb());
        } else {
            EXPECT_TRUE(first.button()->icon().isNull());
            EXPECT_EQ(first.button()->shownTitle().text, "Display");
            EXPECT_EQ(first.button()->shownTitle().color, PaletteColors::linkText());
            EXPECT_EQ(second.button()->shownTitle().color, PaletteColors::brightText());
        }
        // No new layout follows, so tooltips and underlines have to change with the selection
        // alone.
        strip.select(1);
        EXPECT_EQ(first.button()->toolTip(), "Tab 1 of 3, not selected");
        EXPECT_EQ(second.button()->toolTip(), "Tab 2 of 3, selected");
        EXPECT_FALSE(first.bottomLine()->isVisibleTo(first.view()));
        EXPECT_TRUE(second.bottomLine()->isVisibleTo(second.view()));
        // Back to titles: the title in the look of the button's state.
        strip.layoutTabs(false);
        // In the icon round this is a real change of layout. The second tab was selected while it
        // showed an icon, and its title must still come out as selected.
        EXPECT_EQ(second.button()->shownTitle().color, PaletteColors::linkText());
        EXPECT_EQ(first.button()->shownTitle().color, PaletteColors::brightText());
    }
}

TEST(PreferencesTab, NewTagRunsItsCallbackOnceAndGoesAtTheNextLayout)
{
    // The tag is on the last tab, as the strip selects tab 0 when built and that would already
    // count as a visit.
    Strip strip({ "Display", "Highlighters", "Practice" }, false, 2);
    PreferencesTabViewController &tab = *strip.tabs[2];
    EXPECT_TRUE(tab.showsNewTag());
    EXPECT_EQ(tab.button()->accessibleName(), "Practice - New");
    EXPECT_EQ(tab.tagTextField()->text(), "New");
    EXPECT_TRUE(tab.tagView()->isVisibleTo(tab.view()));
    EXPECT_EQ(strip.newItemClicks, 0) << "not selected yet";

    strip.select(2);
    // Selecting the tab runs the callback and drops "New" from the accessible name at once, while
    // the tag itself keeps its place until a layout, so the tabs do not shift under the pointer.
    EXPECT_EQ(strip.newItemClicks, 1);
    EXPECT_EQ(tab.button()->accessibleName(), "Practice");
    EXPECT_TRUE(tab.tagView()->isVisibleTo(tab.view())) << "until the next layout";
    // Leaving the tab and coming back is a second selection, which must not run the callback
    // again.
    strip.select(0);
    strip.select(2);
    EXPECT_EQ(strip.newItemClicks, 1);
    strip.layoutTabs(false);
    EXPECT_FALSE(tab.tagView()->isVisibleTo(tab.view()));
    // The tag's share of the width is gone as well, leaving the title plus 5 + 4.
    EXPECT_DOUBLE_EQ(tab.requiredWidth(false), titleWidth("Practice") + 9);
}

TEST(PreferencesTab, AClickFocusesAnnouncesAndTellsTheHostLater)
{
    Strip strip({ "Display", "Highlighters", "Practice" });
    showActive(strip);
    PreferencesTabViewController &second = *strip.tabs[1];

    bool toldDuringPress = false;
    // Runs while the press is still being sent. Finding `told` empty at that point shows that the
    // host's call is put off, not made from inside the press.
    auto probe = second.button()->pressed.sink(
        [&](const base::Unit &) { toldDuringPress = !strip.told.empty(); });
    QTest::mouseClick(second.button(), Qt::LeftButton);
    ASSERT_TRUE(testsupport::waitFor([&] { return strip.told.size() == size_t(1); }, 5000));
    EXPECT_FALSE(toldDuringPress);
    EXPECT_EQ(strip.told[0].index, 1);
    EXPECT_EQ(strip.told[0].announced, "Showing Highlighters tab")
        << "announced before the host is told";
    EXPECT_TRUE(strip.told[0].tabHadFocus) << "focus moved before the host is told";
    // The tab does not select itself in this strip's flow: the host's select() does it, after the
    // call was recorded.
    EXPECT_TRUE(second.button()->isOn());
    EXPECT_EQ(second.button()->toolTip(), "Tab 2 of 3, selected");

    // The tab already selected still tells the host and announces again.
    AccessibilityAnnouncer::liveRegion(&strip)->setAccessibleName(QString());
    QTest::mouseClick(second.button(), Qt::LeftButton);
    ASSERT_TRUE(testsupport::waitFor([&] { return strip.told.size() == size_t(2); }, 5000));
    EXPECT_EQ(strip.told[1].index, 1);
    // The live region was reset before this click, so the same sentence found again must come from
    // a second announcement.
    EXPECT_EQ(strip.told[1].announced, "Showing Highlighters tab");
}

TEST(PreferencesTab, KeysMoveBetweenTabsAndSpaceOrReturnPress)
{
    Strip strip({ "Details", "Accessibility" });
    showActive(strip);
    strip.tabs[0]->button()->setFocus(Qt::TabFocusReason);
    // Sent to whichever widget has the focus, so the move follows the real focus chain.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_TRUE(strip.tabs[1]->button()->hasFocus());
    QTest::keyClick(strip.tabs[1]->button(), Qt::Key_Space);
    ASSERT_TRUE(testsupport::waitFor([&] { return strip.told.size() == size_t(1); }, 5000));
    EXPECT_EQ(strip.told[0].index, 1);
    EXPECT_TRUE(strip.tabs[1]->button()->isOn());
    EXPECT_FALSE(strip.tabs[0]->button()->isOn());

    // Qt reports Shift+Tab as its own key, Key_Backtab, with the Shift modifier.
    QTest::keyClick(strip.tabs[1]->button(), Qt::Key_Backtab, Qt::ShiftModifier);
    // An ASSERT, as the Return below is only a fair check once the focus is back on this tab.
    ASSERT_TRUE(strip.tabs[0]->button()->hasFocus());
    QTest::keyClick(strip.tabs[0]->button(), Qt::Key_Return);
    ASSERT_TRUE(testsupport::waitFor([&] { return strip.told.size() == size_t(2); }, 5000));
    EXPECT_EQ(strip.told[1].index, 0);
    EXPECT_EQ(strip.told[1].announced, "Showing Details tab");
}

TEST(PreferencesTab, AHostGoneBeforeTheNextTurnIsNotTold)
{
    // Held by pointer so that it can be destroyed in mid-test. The tab under test stands apart
    // from the host's own tabs and outlives it.
    auto host = std::make_unique<Strip>(QStringList { "Display", "Highlighters" });
    PreferencesTabViewController tab;
    tab.configure(host.get(), 1, 2, "Highlighters", std::nullopt, nullptr, true);
    // The last argument of configure() is true only here, and the button gets this background with
    // it.
    EXPECT_EQ(tab.button()->backgroundColor(), PaletteColors::allOnes());
    EXPECT_EQ(tab.preferencesTabDelegate(), host.get());
    tab.button()->pressed.send();
    // The order matters: the press has queued its call to the host, and the host goes before the
    // event loop has had a turn to deliver it.
    host.reset();
    // The queued call runs now and must notice that its host is gone instead of calling into it.
    QCoreApplication::processEvents();
    EXPECT_EQ(tab.preferencesTabDelegate(), nullptr);
}

TEST(PreferencesTab, StripAsAPersonSeesIt)
{
    // Declared before the strips on purpose to be kept: the layout makes them children of this
    // window, and locals are destroyed in reverse order. The strips thus go first and detach
    // themselves; a window destroyed before them would delete objects that live on the stack.
    QWidget window;
    window.setAutoFillBackground(true);
    auto *column = new QVBoxLayout(&window);
    Strip titles({ "Display", "Highlighters", "Practice" }, false, 2);
    Strip icons({ "Display", "Highlighters", "Practice" }, true, 2);
    // The two rows select different tabs, and neither selects the last, so both "New" tags stay in
    // the picture.
    icons.select(1);
    column->addWidget(&titles);
    column->addWidget(&icons);
    window.resize(360, 110);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const QImage image = window.grab().toImage();
    image.save(testsupport::artifactPath("views-preferences-tabs.png"));
    // The underline under the selected tab is in the link colour.
    PreferencesTabViewController &first = *titles.tabs[0];
    // The middle of the line, mapped to the window, since the grabbed image is read in the
    // window's coordinates.
    const QPoint line = first.bottomLine()->mapTo(&window, first.bottomLine()->rect().center());
    EXPECT_EQ(image.pixelColor(line).rgb(), PaletteColors::linkText().rgb());
}
