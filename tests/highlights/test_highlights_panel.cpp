// The manage-highlighters panel as the reader preferences show it: its rows,
// the add, edit and remove sheets driven by clicks and keys, and the Fast
// Highlight switch.
#include "HighlightsTesting.h"

#include "app/controls/buttons/BasicButton.h"
#include "app/controls/buttons/ButtonWithImageSpace.h"
#include "app/controls/buttons/CheckmarkButton.h"
#include "app/controls/images/BasicImageView.h"
#include "app/controls/text/BasicTextField.h"
#include "app/highlights/AddHighlighterViewController.h"
#include "app/highlights/HighlighterListViewModel.h"
#include "app/highlights/HighlightersCoordinator.h"
#include "app/highlights/ManageHighlighterItemViewController.h"
#include "app/highlights/ManageHighlightersViewController.h"
#include "support/LiveAppearance.h"
#include "support/TestArtifacts.h"
#include "support/WidgetContrast.h"
#include "app/highlights/RemoveHighlighterViewController.h"
#include "support/Waits.h"

#include <QLabel>
#include <QLayout>

using namespace highlightstest;

namespace {

const auto *const environment = ::testing::AddGlobalTestEnvironment(new HighlightsEnvironment);

constexpr int waitMs = 5000;

// The panel in the preferences window, bound as the reader binds it.
struct Panel
{
    Panel(HighlighterWorld &world, bool showFastHighlighters = true)
        : coordinator(nullptr, showFastHighlighters)
    {
        coordinator.isbn = QStringLiteral("book-1");
        coordinator.highlighterListViewModel = &list;
        coordinator.parentWindow = &window.window;
        // The reader's side: the stored flag, written by the binding to the switch.
        coordinator.bookFastHighlighting = [this] { return storedFlag; };
        readerBinding = coordinator.fastHighlightingIsOn.sink([this](bool on) { storedFlag = on; });
        manage = coordinator.manageHighlightersVC();
        window.content->setLayout(new QVBoxLayout);
        window.content->layout()->addWidget(manage->view());
        manage->configure(coordinator.showFastHighlighters, &coordinator, &list);
        manage->setPresenterDelegate(&window.titlebar);
        manage->bindHighlighters();
        manage->reloadRows();
        (void)world;
        // A widget added to a shown window shows on the next turn.
        EXPECT_TRUE(testsupport::waitFor([this] { return manage->view()->isVisible(); }, waitMs));
    }

    QStringList rowTitles() const
    {
        QStringList out;
        for (auto *row : manage->rows())
            out << row->titleButton()->text();
        return out;
    }
    ManageHighlighterItemViewController *row(const QString &title) const
    {
        for (auto *row : manage->rows())
            if (row->titleButton()->text() == title)
                return row;
        return nullptr;
    }
    PresentingWindow window;
    HighlighterListViewModel list;
    HighlightersCoordinator coordinator;
    ManageHighlightersViewController *manage = nullptr;
    bool storedFlag = false;
    base::Cancellable readerBinding;
};

void click(QWidget *widget)
{
    ASSERT_NE(widget, nullptr);
    // Rows made after a change of the list show on the next turn.
    ASSERT_TRUE(testsupport::waitFor([widget] { return widget->isVisible(); }, waitMs));
    QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
}

bool sheetShowing(const Panel &panel, ViewController *sheet)
{
    return sheet && panel.window.sheet() && sheet->view()->window() == panel.window.sheet();
}

// The add or edit sheet once it shows over the preferences window, or none.
AddHighlighterViewController *shownAddSheet(const Panel &panel)
{
    AddHighlighterViewController *sheet = nullptr;
    const bool shown = testsupport::waitFor([&] {
        sheet = panel.coordinator.addHighlighterViewController();
        return sheetShowing(panel, sheet);
    }, waitMs);
    return shown ? sheet : nullptr;
}

} // namespace

TEST(ManageHighlighters, RowsListTheUsersOwnNamedHighlightersByName)
{
    HighlighterWorld world({ QStringLiteral("beta"), QStringLiteral("Alpha"), QStringLiteral("alpha") },
                           { Color::yellow, Color::blue, Color::green });
    world.user->addSubscribedHighlighter(QStringLiteral("guid-followed"), QStringLiteral("Aardvark"), Color::pink,
                                         QStringLiteral("Grace"));
    world.user->createHighlighter(QStringLiteral("Shared <one>"), Color::teal, true);
    Panel panel(world);
    // Alpha comes before alpha in the list model (by name, then the framework's order).
    ASSERT_EQ(panel.rowTitles(), (QStringList { "Alpha", "alpha", "beta", "Shared <one>" }));
    const QString titles[] = { "Alpha", "alpha", "beta", "Shared <one>" };
    for (const QString &title : titles) {
        SCOPED_TRACE(title.toStdString());
        auto *row = panel.row(title);
        ASSERT_NE(row, nullptr);
        EXPECT_TRUE(row->deleteButton()->isEnabled());
        EXPECT_EQ(row->innerView()->height(), 45);
        EXPECT_EQ(row->bottomLine()->height(), 1);
    }
    // A private highlighter has two blanks between its colour and "Highlighter";
    // a name that looks like markup shows as it stands.
    EXPECT_EQ(shownToolTip(panel.row("Alpha")->titleButton()->toolTip()), "Blue  Highlighter Alpha, activate to manage");
    EXPECT_EQ(shownToolTip(panel.row("Alpha")->deleteButton()->toolTip()), "Delete Blue  Highlighter Alpha");
    EXPECT_EQ(shownToolTip(panel.row("Shared <one>")->titleButton()->toolTip()),
              "Teal Public Highlighter Shared <one>, activate to manage");
    EXPECT_EQ(shownToolTip(panel.row("Shared <one>")->deleteButton()->toolTip()),
              "Delete Teal Public Highlighter Shared <one>");
    // The link is as wide as its text and 5 more.
    const auto *link = panel.row("beta")->deleteButton();
    QFont linkFont = link->shownTitle().font;
    EXPECT_EQ(link->width(), QFontMetrics(linkFont).horizontalAdvance("Delete") + 5);
    EXPECT_TRUE(panel.manage->fastHighlightingButton()->isVisible());
    EXPECT_EQ(panel.manage->myHighlightsLabelTop(), 48);
    testsupport::wait(50);
    panel.window.window.grab().save(artifact(QStringLiteral("01-manage-panel")));
}

TEST(ManageHighlighters, AddingAHighlighterThroughTheSheet)
{
    HighlighterWorld world({ QStringLiteral("Rad Red"), QStringLiteral("Mine") }, { Color::yellow, Color::blue });
    Panel panel(world);
    ASSERT_EQ(panel.rowTitles(), (QStringList { "Mine", "Rad Red" }));

    // Two quick presses open one sheet.
    click(panel.manage->addNewButton());
    AddHighlighterViewController *sheet = shownAddSheet(panel);
    ASSERT_NE(sheet, nullptr);
    click(panel.manage->addNewButton());
    testsupport::wait(400); // a second press must not replace the sheet that is up
    EXPECT_EQ(panel.coordinator.addHighlighterViewController(), sheet);

    // Red is taken by its name and blue by its colour: green is the first free choice.
    EXPECT_TRUE(sheet->titleLabel()->isHidden());
    EXPECT_EQ(sheet->colorsGroupBoxTop(), 27);
    EXPECT_EQ(sheet->selectedButton(), std::optional<int>(2));
    EXPECT_EQ(sheet->highlightNameTextField()->text(), "Groovy Green");
    EXPECT_EQ(sheet->saveButton()->shownTitle().text, "Add");
    ASSERT_TRUE(testsupport::waitFor([&] { return sheet->saveButton()->hasFocus(); }, waitMs));
    EXPECT_EQ(sheet->colorButtons().at(7)->toolTip(), "Teal  Highlighter Tenacious Teal");
    EXPECT_EQ(sheet->colorButtons().at(7)->accessibleName(), "Tenacious Teal");
    sheet->view()->window()->grab().save(artifact(QStringLiteral("02-add-sheet")));

    // Before typing, a swatch renames; after typing, it no longer does.
    click(sheet->colorButtons().at(5));
    ASSERT_TRUE(testsupport::waitFor([&] { return sheet->highlightNameTextField()->text() == "Playful Purple"; }, waitMs));
    QTest::mouseClick(sheet->highlightNameTextField(), Qt::LeftButton);
    sheet->highlightNameTextField()->selectAll();
    QTest::keyClicks(sheet->highlightNameTextField(), QStringLiteral("Plums"));
    click(sheet->colorButtons().at(6));
    ASSERT_TRUE(testsupport::waitFor([&] { return sheet->selectedButton() == std::optional<int>(6); }, waitMs));
    EXPECT_EQ(sheet->highlightNameTextField()->text(), "Plums");
    // Pressing the selected swatch keeps it selected.
    click(sheet->colorButtons().at(6));
    testsupport::wait(400);
    EXPECT_EQ(sheet->selectedButton(), std::optional<int>(6));
    // An empty name disables Add.
    sheet->highlightNameTextField()->selectAll();
    QTest::keyClick(sheet->highlightNameTextField(), Qt::Key_Backspace);
    EXPECT_FALSE(sheet->saveButton()->isEnabled());
    QTest::keyClicks(sheet->highlightNameTextField(), QStringLiteral("Plums"));
    EXPECT_TRUE(sheet->saveButton()->isEnabled());
    // "Public" whole beside its box and icon.
    CheckmarkButton *box = sheet->publicCheckBox();
    EXPECT_GE(box->width(), 2 * box->height() + 10 + QFontMetrics(box->font()).horizontalAdvance(box->text()) + 10)
        << box->width();
    // The explanation follows the check box.
    const QString privateText = sheet->privateLabel()->text();
    click(sheet->publicCheckBox());
    ASSERT_TRUE(testsupport::waitFor([&] { return sheet->privateLabel()->text() != privateText; }, waitMs));
    EXPECT_EQ(sheet->privateLabel()->text(), "Public highlighters can be seen by everyone who follows you.");

    click(sheet->saveButton());
    ASSERT_TRUE(testsupport::waitFor([&] { return panel.rowTitles().contains("Plums"); }, waitMs));
    ASSERT_TRUE(testsupport::waitFor([&] { return !panel.window.sheet(); }, waitMs));
    const auto plums = world.byLabel("Plums");
    ASSERT_TRUE(plums);
    EXPECT_EQ(plums->getColor(), Color::brown);
    EXPECT_TRUE(plums->isShared());
    ASSERT_EQ(world.eventsOf(AnalyticsEvent::highlighter_add).size(), 1);
    EXPECT_EQ(world.eventsOf(AnalyticsEvent::highlighter_add).first().parameters.value("color").toString(),
              "Handsome Hazel");
    panel.window.window.grab().save(artifact(QStringLiteral("03-after-adding")));
}

TEST(ManageHighlighters, WhenEveryColourIsTakenTheNameIsLeftToThePerson)
{
    const QStringList names = { "Rad Red", "Baby Blue", "Groovy Green", "Mellow Yellow", "Peachy Pink",
                                "Playful Purple", "Handsome Hazel", "Tenacious Teal", "Outrageous Orange",
                                "Brave Blue" };
    HighlighterWorld world(names, QList<Color>(10, Color::yellow));
    Panel panel(world);
    click(panel.manage->addNewButton());
    AddHighlighterViewController *sheet = shownAddSheet(panel);
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->selectedButton(), std::optional<int>(0));
    EXPECT_TRUE(sheet->highlightNameTextField()->text().isEmpty());
    EXPECT_FALSE(sheet->saveButton()->isEnabled());
    ASSERT_TRUE(testsupport::waitFor([&] { return sheet->highlightNameTextField()->hasFocus(); }, waitMs));
    // Escape in the name closes the sheet; nothing is made.
    QTest::keyClick(sheet->highlightNameTextField(), Qt::Key_Escape);
    ASSERT_TRUE(testsupport::waitFor([&] { return !panel.window.sheet(); }, waitMs));
    EXPECT_EQ(world.user->highlighters().size(), 10);
}

TEST(ManageHighlighters, EditingAHighlighterFromItsRow)
{
    HighlighterWorld world({ QStringLiteral("Orchard"), QStringLiteral("Meadow") }, { Color::yellow, Color::blue });
    world.byLabel("Meadow")->setShared(true);
    Panel panel(world);
    click(panel.row("Meadow")->titleButton());
    AddHighlighterViewController *sheet = shownAddSheet(panel);
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->saveButton()->shownTitle().text, "Save");
    EXPECT_EQ(sheet->highlightNameTextField()->text(), "Meadow");
    EXPECT_TRUE(sheet->publicCheckBox()->isOn());
    EXPECT_EQ(sheet->selectedButton(), std::optional<int>(1)) << "the blue swatch";
    // A colour choice never renames while editing.
    click(sheet->colorButtons().at(2));
    ASSERT_TRUE(testsupport::waitFor([&] { return sheet->selectedButton() == std::optional<int>(2); }, waitMs));
    EXPECT_EQ(sheet->highlightNameTextField()->text(), "Meadow");
    // Pressing the row again while the sheet is up opens no second one.
    click(panel.row("Meadow")->titleButton());
    testsupport::wait(300); // no new sheet: a fixed time proves nothing happens
    EXPECT_EQ(panel.coordinator.addHighlighterViewController(), sheet);

    click(sheet->publicCheckBox());
    ASSERT_TRUE(testsupport::waitFor([&] { return !sheet->publicCheckBox()->isOn(); }, waitMs));
    sheet->view()->window()->grab().save(artifact(QStringLiteral("04-edit-sheet")));
    click(sheet->saveButton());
    ASSERT_TRUE(testsupport::waitFor([&] { return !panel.window.sheet(); }, waitMs));
    const auto meadow = world.byLabel("Meadow");
    ASSERT_TRUE(meadow);
    EXPECT_EQ(meadow->getColor(), Color::green);
    EXPECT_FALSE(meadow->isShared());
    EXPECT_TRUE(world.eventsOf(AnalyticsEvent::highlighter_edit_name).isEmpty()) << "the name did not change";

    // A new name is logged and stored.
    click(panel.row("Meadow")->titleButton());
    sheet = shownAddSheet(panel);
    ASSERT_NE(sheet, nullptr);
    QTest::mouseClick(sheet->highlightNameTextField(), Qt::LeftButton);
    sheet->highlightNameTextField()->selectAll();
    QTest::keyClicks(sheet->highlightNameTextField(), QStringLiteral("Hayfield"));
    QTest::keyClick(sheet->highlightNameTextField(), Qt::Key_Tab);
    click(sheet->saveButton());
    ASSERT_TRUE(testsupport::waitFor([&] { return panel.rowTitles() == QStringList { "Hayfield", "Orchard" }; }, waitMs));
    ASSERT_EQ(world.eventsOf(AnalyticsEvent::highlighter_edit_name).size(), 1);
    EXPECT_EQ(world.eventsOf(AnalyticsEvent::highlighter_edit_name).first().parameters.value("name").toString(),
              "Hayfield");
}

TEST(ManageHighlighters, RemovingAHighlighterAsksFirst)
{
    HighlighterWorld world({ QStringLiteral("Orchard"), QStringLiteral("100% Meadow") }, { Color::yellow, Color::blue });
    Panel panel(world);
    click(panel.row("100% Meadow")->deleteButton());
    RemoveHighlighterViewController *sheet = nullptr;
    ASSERT_TRUE(testsupport::waitFor([&] {
        sheet = panel.coordinator.removeHighlighterViewController();
        return sheetShowing(panel, sheet);
    }, waitMs));
    EXPECT_EQ(sheet->confirmationText()->text(),
              "Are you sure you want to delete \"100% Meadow\" and all of its highlights and notes?");
    EXPECT_EQ(sheet->highlighterTitle()->text(), "100% Meadow");
    EXPECT_EQ(shownToolTip(sheet->imageView()->toolTip()), "Blue  Highlighter 100% Meadow");
    // Cancel and Delete in one font, one height.
    EXPECT_EQ(sheet->cancelButton()->shownTitle().font.pointSizeF(), sheet->deleteButton()->shownTitle().font.pointSizeF());
    EXPECT_EQ(sheet->cancelButton()->height(), sheet->deleteButton()->height());
    sheet->view()->window()->grab().save(artifact(QStringLiteral("05-remove-sheet")));

    // Cancel deletes nothing and logs nothing.
    RemoveHighlighterViewController *first = sheet;
    click(sheet->cancelButton());
    ASSERT_TRUE(testsupport::waitFor([&] { return !panel.window.sheet(); }, waitMs));
    EXPECT_TRUE(world.byLabel("100% Meadow"));
    EXPECT_TRUE(world.eventsOf(AnalyticsEvent::highlighter_manage_delete).isEmpty());

    // Asked again from the keyboard; Delete then deletes once.
    BasicButton *link = panel.row("100% Meadow")->deleteButton();
    panel.window.window.activateWindow();
    ASSERT_TRUE(testsupport::waitFor([&] { return panel.window.window.isActiveWindow(); }, waitMs));
    link->setFocus(Qt::TabFocusReason);
    QTest::keyClick(link, Qt::Key_Space);
    ASSERT_TRUE(testsupport::waitFor([&] {
        sheet = panel.coordinator.removeHighlighterViewController();
        return sheetShowing(panel, sheet);
    }, waitMs)) << (void *)panel.window.sheet() << " " << (sheet ? (void *)sheet->view()->window() : nullptr)
                << " visible " << (sheet && sheet->view()->isVisible()) << " new " << (sheet != first)
                << " attached " << (void *)WindowSheets::attachedSheet(&panel.window.window);
    click(sheet->deleteButton());
    ASSERT_TRUE(testsupport::waitFor([&] { return panel.rowTitles() == QStringList { "Orchard" }; }, waitMs));
    ASSERT_TRUE(testsupport::waitFor([&] { return !panel.window.sheet(); }, waitMs));
    EXPECT_FALSE(world.byLabel("100% Meadow"));
    EXPECT_EQ(world.eventsOf(AnalyticsEvent::highlighter_manage_delete).size(), 1);
    sheet->deleteButton()->performClick();
    EXPECT_EQ(world.eventsOf(AnalyticsEvent::highlighter_manage_delete).size(), 1) << "a second Delete does nothing";

    // The last highlighter cannot be deleted.
    EXPECT_FALSE(panel.row("Orchard")->deleteButton()->isEnabled());
}

// The panel made in one appearance and switched to the other while shown:
// its texts ("Fast Highlight" stood out 1.26:1) and its switch, off and on,
// stand out from its ground.
TEST(ManageHighlighters, ALiveSwitchReachesItsTextsAndTheSwitch)
{
    ASSERT_TRUE(testsupport::switchAppearance(Appearance::light));
    HighlighterWorld world({ QStringLiteral("Orchard") }, { Color::yellow });
    Panel panel(world);
    BasicButton *toggle = panel.manage->fastHighlightingButton();
    QWidget *shown = panel.manage->view();
    for (const bool on : { false, true }) {
        if (toggle->isOn() != on)
            click(toggle);
        ASSERT_TRUE(testsupport::waitFor([&] { return toggle->isOn() == on; }, waitMs));
        for (const auto appearance : { Appearance::dark, Appearance::light }) {
            const bool dark = appearance == Appearance::dark;
            SCOPED_TRACE(std::string(dark ? "dark" : "light") + (on ? ", on" : ", off"));
            ASSERT_TRUE(testsupport::switchAppearance(appearance));
            const QImage shot = shown->grab().toImage();
            shot.save(testsupport::artifactPath(QStringLiteral("live-%1-%2.png").arg(dark ? "dark" : "light", on ? "on" : "off")));
            for (const auto &text : testsupport::faintTextsOf(shown, shot))
                ADD_FAILURE() << text;
            // The rows' ground is the panel's, of the new look.
            QWidget *rowView = panel.manage->rows().first()->view();
            const QRect rowRect(rowView->mapTo(shown, QPoint(0, 0)), rowView->size());
            EXPECT_EQ(testsupport::relativeLuminance(testsupport::textContrast(shot, rowRect).background) < 0.2, dark);
            // The switch's track, at its left end, against the panel.
            const QRect button(toggle->mapTo(shown, QPoint(0, 0)), toggle->size());
            const QRect track(button.left() + 2, button.center().y() - 6, 10, 12);
            const auto shape = testsupport::controlContrast(shot, track, 2, 20);
            EXPECT_GE(shape.ratio, testsupport::controlMinimum) << "the switch: " << shape;
        }
    }
    ASSERT_TRUE(testsupport::restoreAppearance());
}

TEST(ManageHighlighters, TheFastHighlightSwitch)
{
    HighlighterWorld world({ QStringLiteral("Orchard") }, { Color::yellow });
    Panel panel(world);
    BasicButton *toggle = panel.manage->fastHighlightingButton();
    EXPECT_FALSE(toggle->isOn());
    click(toggle);
    ASSERT_TRUE(testsupport::waitFor([&] { return panel.storedFlag; }, waitMs));
    EXPECT_TRUE(toggle->isOn());
    // A change made elsewhere (the reader's menu command) reaches the switch.
    panel.coordinator.fastHighlightingIsOn.send(false);
    ASSERT_TRUE(testsupport::waitFor([&] { return !toggle->isOn(); }, waitMs));

    // Tabbing onto the switch shows its explanation above it; leaving hides it.
    toggle->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(testsupport::waitFor([&] { return panel.manage->focusTooltipWindow() && panel.manage->focusTooltipWindow()->isVisible(); }, waitMs));
    const QRect tip = panel.manage->focusTooltipWindow()->geometry();
    const QRect anchor(toggle->mapToGlobal(QPoint(0, 0)), toggle->size());
    EXPECT_LE(tip.bottom(), anchor.top() - 5);
    panel.manage->addNewButton()->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(testsupport::waitFor([&] { return !panel.manage->focusTooltipWindow()->isVisible(); }, waitMs));

    // Bound again (the preferences shown again): one subscription, not two.
    panel.manage->configure(true, &panel.coordinator, &panel.list);
    panel.manage->bindHighlighters();
    int sent = 0;
    auto count = panel.coordinator.fastHighlightingIsOn.sink([&](bool) { ++sent; });
    click(toggle);
    ASSERT_TRUE(testsupport::waitFor([&] { return sent == 1; }, waitMs));
    testsupport::wait(300); // one press, one request: nothing more arrives
    EXPECT_EQ(sent, 1);

    // Without the switch the heading moves up.
    Panel sideLoaded(world, false);
    EXPECT_FALSE(sideLoaded.manage->fastHighlightingButton()->isVisible());
    EXPECT_FALSE(sideLoaded.manage->topLine()->isVisible());
    EXPECT_EQ(sideLoaded.manage->myHighlightsLabelTop(), 8);
}
