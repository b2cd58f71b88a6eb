// One line of the contents outline as the panel configures it: what it
// shows for an entry (chevron, page label, current-page marker, texts read
// by tooltips and screen readers), and the keys, clicks and hover that reach
// the callbacks it was handed, with real key presses and clicks.
#include "app/contents/ContentsText.h"
#include "app/contents/TOCItemCellView.h"

#include "app/controls/buttons/DisclosureButton.h"
#include "app/controls/buttons/TOCButton.h"
#include "app/style/PaletteColors.h"
#include "app/views/basic/BasicBox.h"
#include "app/views/basic/BasicView.h"

#include "support/TestArtifacts.h"
#include "support/Waits.h"

#include <QApplication>
#include <QStyleHints>
#include <QTest>

#include <gtest/gtest.h>

using namespace pagemoor;

namespace {

// The callbacks a row was handed, counted.
struct Calls
{
    int action = 0, toggle = 0, tab = 0, backtab = 0, down = 0, up = 0;
    // Gives the non-zero counters as "name=count", in the fixed order of the table below and not
    // in the order of the calls. Comparing the whole list therefore also checks that the other
    // callbacks stayed silent: one Tab gives { "tab=1" }, and a key that reaches no callback gives
    // an empty list.
    QStringList list() const
    {
        QStringList made;
        // The first element spells out std::pair so that the type of the braced list can be
        // deduced; the ones after it convert to that type.
        for (const auto &[name, count] : { std::pair { "action", action }, { "toggle", toggle }, { "tab", tab },
                                           { "backtab", backtab }, { "down", down }, { "up", up } })
            if (count)
                made << QStringLiteral("%1=%2").arg(QString::fromLatin1(name)).arg(count);
        return made;
    }
};

// The callbacks hold `calls` by reference, so it must live for as long as the row can still call
// back. `expanded` has three states: none for an entry without chapters, false for a closed
// chapter, true for an open one. Calling this again on the same row replaces the callbacks with
// ones that count into the new `calls`.
void configure(TOCItemCellView &row, Calls &calls, const QString &title, const QString &label, bool current,
               std::optional<bool> expanded)
{
    row.configure(title, { QFont(), Qt::black, std::nullopt }, label, { QFont(), Qt::black, Qt::AlignRight }, 16, 40,
                  current, expanded, [&] { ++calls.action; }, [&](DisclosureButton *) { ++calls.toggle; },
                  [&] { ++calls.tab; }, [&] { ++calls.backtab; }, [&] { ++calls.down; }, [&] { ++calls.up; });
}

// A row in a window of its own, shown and active, so that its controls can
// take the keyboard.
struct ShownRow
{
    // Declared before `row`, whose initialiser takes its address. As the Qt parent it also owns
    // the row, so nothing here deletes it.
    QWidget window;
    TOCItemCellView *row = new TOCItemCellView(&window);
    // Only asks for the window to be shown and activated; the window system answers later, so a
    // test calls ready() before it relies on focus or input.
    ShownRow()
    {
        window.resize(420, 40);
        row->setGeometry(0, 0, 420, 40);
        window.show();
        window.activateWindow();
    }
    // Runs the event loop until the window is active and returns false if that takes too long.
    // Tests assert on it because a widget has keyboard focus only in an active window.
    bool ready() { return QTest::qWaitForWindowActive(&window); }
};

} // namespace

TEST(ContentsRow, ShowsTheEntryAsConfigured)
{
    const struct
    {
        const char *name;
        std::optional<bool> expanded;
        bool current;
        bool chevronShown;
        float angle;
        QString chevronText;
        // The size expected of itemsResponders(): the title alone makes 1, and a shown chevron
        // makes it 2, with the title still last.
        int responders;
    } cases[] = {
        { "a line without chapters", std::nullopt, false, false, 0, QString(), 1 },
        { "an open chapter", true, false, true, 180, QStringLiteral("Chapter contents - Preface, expanded"), 2 },
        { "a closed chapter, the current one", false, true, true, 0,
          QStringLiteral("Chapter contents - Preface, collapsed"), 2 },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TOCItemCellView row;
        Calls calls;
        configure(row, calls, QStringLiteral("Preface"), QStringLiteral("12"), c.current, c.expanded);
        // The row is never shown in this test, so isVisible() would be false for every child.
        // isHidden() tells whether the child itself was hidden, which is what configure() decides.
        EXPECT_EQ(!row.disclosureButton()->isHidden(), c.chevronShown);
        EXPECT_EQ(row.itemsResponders().size(), c.responders);
        EXPECT_EQ(row.itemsResponders().last(), row.titleButton());
        // Without a chevron the table's angle and text are only fillers, so they are not compared.
        if (c.chevronShown) {
            EXPECT_EQ(row.disclosureButton()->angle(), c.angle);
            EXPECT_EQ(row.disclosureButton()->accessibleName(), c.chevronText);
            EXPECT_EQ(row.disclosureButton()->toolTip(), plainToolTip(c.chevronText));
        }
        // The page label comes first in the title's tooltip.
        EXPECT_EQ(row.titleButton()->toolTip(), plainToolTip(QStringLiteral("Go to Page 12, Preface")));
        EXPECT_EQ(row.titleButton()->accessibleName(), QStringLiteral("Preface"));
        EXPECT_EQ(row.titleButton()->titleText, QStringLiteral("Preface"));
        EXPECT_EQ(row.titleButton()->pageLabel, QStringLiteral("12"));
        EXPECT_EQ(!row.currentPageLine()->isHidden(), c.current);
        if (c.current) {
            EXPECT_EQ(row.currentPageLine()->toolTip(), QStringLiteral("Current Page"));
        }
        EXPECT_TRUE(row.accessibleName().isEmpty());
        EXPECT_EQ(row.indent(), 16);
    }

    // A line without chapters ignores the outline's opening and closing.
    TOCItemCellView leaf;
    Calls calls;
    configure(leaf, calls, QStringLiteral("Preface"), QString(), false, std::nullopt);
    leaf.setExpanded(true);
    EXPECT_TRUE(leaf.disclosureButton()->isHidden());
    // An empty page label leaves its place in the sentence empty: the comma and the space stay.
    EXPECT_EQ(leaf.titleButton()->toolTip(), plainToolTip(QStringLiteral("Go to Page , Preface")));
    // A chapter follows it, texts and all.
    TOCItemCellView chapter;
    // Starts closed, so the open state, the angle of 180 and the "expanded" text checked below can
    // only come from setExpanded(true).
    configure(chapter, calls, QStringLiteral("Preface"), QString(), false, false);
    chapter.setExpanded(true);
    EXPECT_TRUE(chapter.disclosureButton()->isOn());
    EXPECT_EQ(chapter.disclosureButton()->angle(), 180);
    EXPECT_EQ(chapter.disclosureButton()->accessibleName(), QStringLiteral("Chapter contents - Preface, expanded"));
    // A title that looks like markup is shown as written.
    configure(chapter, calls, QStringLiteral("<b>Bold</b> & more"), QString(), false, false);
    EXPECT_EQ(chapter.titleButton()->toolTip(), plainToolTip(QStringLiteral("Go to Page , <b>Bold</b> & more")));
    // The comparison above passes its expected text through plainToolTip() too, so it would hold
    // even if nothing were escaped. This line looks for the escaped tag itself.
    EXPECT_TRUE(chapter.titleButton()->toolTip().contains(QStringLiteral("&lt;b&gt;")));
}

TEST(ContentsRow, KeysOnTheChevronAndTheTitleReachTheirCallbacks)
{
    enum class On { title, chevron };
    const struct
    {
        const char *name;
        On on;
        // Always set, never none, so the chevron is shown in each case and can take the focus,
        // even where the key goes to the title.
        bool expanded;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        QStringList calls;
        // The control that has the keyboard afterwards ("" when unchanged).
        QString focused;
    } cases[] = {
        { "Tab on the title", On::title, false, Qt::Key_Tab, {}, { "tab=1" }, QString() },
        { "Shift-Tab on the title", On::title, false, Qt::Key_Backtab, Qt::ShiftModifier, { "backtab=1" }, QString() },
        { "Down on the title", On::title, false, Qt::Key_Down, {}, { "down=1" }, QString() },
        { "Up on the title", On::title, false, Qt::Key_Up, {}, { "up=1" }, QString() },
        { "Left on the title goes to the chevron", On::title, false, Qt::Key_Left, {}, {}, "chevron" },
        { "Tab on the chevron", On::chevron, false, Qt::Key_Tab, {}, { "tab=1" }, QString() },
        { "Down on the chevron goes on as Tab", On::chevron, false, Qt::Key_Down, {}, { "tab=1" }, QString() },
        { "Shift-Tab on the chevron", On::chevron, false, Qt::Key_Backtab, Qt::ShiftModifier, { "backtab=1" },
          QString() },
        { "Up on the chevron", On::chevron, false, Qt::Key_Up, {}, { "up=1" }, QString() },
        { "Left on an open chevron closes it", On::chevron, true, Qt::Key_Left, {}, { "toggle=1" }, QString() },
        { "Left on a closed chevron does nothing", On::chevron, false, Qt::Key_Left, {}, {}, QString() },
        { "Right on a closed chevron opens it", On::chevron, false, Qt::Key_Right, {}, { "toggle=1" }, QString() },
        { "Right on an open chevron goes to the title", On::chevron, true, Qt::Key_Right, {}, {}, "title" },
        { "Return on the title goes there", On::title, false, Qt::Key_Return, {}, { "action=1" }, QString() },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A new window and new counters for each case, so neither the focus nor a count carries
        // over from the key before.
        ShownRow shown;
        ASSERT_TRUE(shown.ready());
        Calls calls;
        configure(*shown.row, calls, QStringLiteral("Preface"), QStringLiteral("3"), false, c.expanded);
        // The two buttons have different pointer types, so both arms are cast to the common base
        // to give the conditional one type.
        QWidget *target = c.on == On::title ? static_cast<QWidget *>(shown.row->titleButton())
                                            : static_cast<QWidget *>(shown.row->disclosureButton());
        target->setFocus(Qt::OtherFocusReason);
        // The focus has to be on the target before the key is pressed; otherwise a later check
        // that it moved to the other control would prove little.
        ASSERT_TRUE(testsupport::waitFor([&] { return target->hasFocus(); }, 5000));
        // Qt reports Shift and Tab together as Key_Backtab with the Shift modifier still set,
        // which is why those cases carry both.
        QTest::keyClick(target, c.key, c.modifiers);
        // Read straight after the key with no wait, so a callback has to run while the key is
        // being handled. The focus below is given time to arrive.
        EXPECT_EQ(calls.list(), c.calls);
        if (!c.focused.isEmpty()) {
            QWidget *expected = c.focused == QLatin1String("title")
                                  ? static_cast<QWidget *>(shown.row->titleButton())
                                  : static_cast<QWidget *>(shown.row->disclosureButton());
            EXPECT_TRUE(testsupport::waitFor([&] { return expected->hasFocus(); }, 5000));
        }
    }
}

TEST(ContentsRow, AClickGoesThereOrOpensTheChapterAndAReusedRowCallsOnlyItsNewCallbacks)
{
    ShownRow shown;
    ASSERT_TRUE(shown.ready());
    Calls first;
    configure(*shown.row, first, QStringLiteral("Part One"), QStringLiteral("1"), true, false);
    // Lets pending events, layout among them, run before the click points are taken from the
    // buttons' rectangles.
    QApplication::processEvents();
    TOCButton *title = shown.row->titleButton();
    QTest::mouseClick(title, Qt::LeftButton, {}, title->rect().center());
    // A single click counts once the double-click time has passed.
    ASSERT_TRUE(testsupport::waitFor([&] { return first.action == 1; }, 5000));
    DisclosureButton *chevron = shown.row->disclosureButton();
    QTest::mouseClick(chevron, Qt::LeftButton, {}, chevron->rect().center());
    ASSERT_TRUE(testsupport::waitFor([&] { return first.toggle == 1; }, 5000));
    // The chevron turned its own state before the callback saw it.
    EXPECT_TRUE(chevron->isOn());
    EXPECT_EQ(chevron->accessibleName(), QStringLiteral("Chapter contents - Part One, expanded"));
    EXPECT_TRUE(shown.window.grab().save(testsupport::artifactPath(QStringLiteral("contents-row-current.png"))));

    // Reused for another entry, a row acts for that entry only.
    Calls second;
    // Everything changes at once: the entry is no longer the current one, has no chapters and
    // reports to `second`. `title` was fetched before this, so the click below also relies on the
    // row keeping the same button.
    configure(*shown.row, second, QStringLiteral("Part Two"), QStringLiteral("9"), false, std::nullopt);
    QTest::mouseClick(title, Qt::LeftButton, {}, title->rect().center());
    ASSERT_TRUE(testsupport::waitFor([&] { return second.action == 1; }, 5000));
    // Checked only after the second click has been counted, when a call to the old callback would
    // have had its chance to show.
    EXPECT_EQ(first.action, 1);
    EXPECT_TRUE(shown.row->currentPageLine()->isHidden());
}

TEST(ContentsRow, ThePointerOverTheTitleLightsTheRow)
{
    ShownRow shown;
    ASSERT_TRUE(shown.ready());
    Calls calls;
    configure(*shown.row, calls, QStringLiteral("Part One"), QStringLiteral("1"), false, false);
    QApplication::processEvents();
    // Taken before the pointer is moved onto the title, and used again at the end as the colour
    // the row must return to.
    const QColor rest = shown.row->innerView()->backgroundColor();
    const QColor hover = PaletteColors::assetColor(QStringLiteral("PaletteHoverBackgroundColor"), false);
    // If the two colours were equal, both waits below would succeed without any change in the row.
    ASSERT_NE(rest, hover);
    TOCButton *title = shown.row->titleButton();
    QTest::mouseMove(title, title->rect().center());
    EXPECT_TRUE(testsupport::waitFor([&] { return shown.row->innerView()->backgroundColor() == hover; }, 5000));
    EXPECT_TRUE(shown.window.grab().save(testsupport::artifactPath(QStringLiteral("contents-row-hover.png"))));
    // Off the title, the row is at rest again.
    QTest::mouseMove(&shown.window, QPoint(2, 2));
    EXPECT_TRUE(testsupport::waitFor([&] { return shown.row->innerView()->backgroundColor() == rest; }, 5000));
}

// What a row's title button shows: how many pixels of `area` (in the row's
// window) are drawn in a dark colour.
static int darkPixels(QWidget &window, QRect area)
{
    // A fixed pixel format, so that what pixel() reads does not depend on the format the grab came
    // in.
    const QImage image = window.grab().toImage().convertToFormat(QImage::Format_RGB32);
    int dark = 0;
    // QRect's bottom() and right() are the last row and column inside the area, hence the <=.
    // Clamping to the image keeps pixel() within its valid coordinates: an area from -5 to 90 in
    // an image 80 high is read from 0 to 79.
    for (int y = std::max(0, area.top()); y <= std::min(image.height() - 1, area.bottom()); ++y)
        for (int x = std::max(0, area.left()); x <= std::min(image.width() - 1, area.right()); ++x)
            if (qGray(image.pixel(x, y)) < 110)
                ++dark;
    return dark;
}

TEST(ContentsRow, DrawsItsTitleAndPageLabelWhateverTheirScriptAndLength)
{
    const struct
    {
        const char *name;
        QString title;
        bool bold;
    } cases[] = {
        { "a title of one line", QStringLiteral("Part One"), false },
        { "the current entry's title, in bold", QStringLiteral("Part One"), true },
        { "a title in another script", QStringLiteral("第一章 灯台の守り人"), false },
        { "a right-to-left title", QStringLiteral("الفصل الأول"), false },
        { "a title that takes two lines",
          QStringLiteral("A chapter whose title is much longer than the row is wide, so that it wraps"), false },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QWidget window;
        // Text is found by its darkness, so the ground must be white; under a dark desktop palette
        // the background itself would be counted.
        window.setAutoFillBackground(true);
        QPalette palette = window.palette();
        palette.setColor(QPalette::Window, Qt::white);
        window.setPalette(palette);
        // Twice the height used in the other tests, which leaves room for the title that wraps.
        window.resize(420, 80);
        auto *row = new TOCItemCellView(&window);
        row->setGeometry(0, 0, 420, 80);
        QFont font = QFont();
        font.setPixelSize(14);
        font.setBold(c.bold);
        Calls calls;
        // The flag for the current entry stays false in every case; the bold one differs only in
        // its font.
        row->configure(c.title, { font, Qt::black, std::nullopt }, QStringLiteral("12"),
                       { font, Qt::black, Qt::AlignRight }, 0, 40, false, false, [] {}, [](DisclosureButton *) {},
                       [] {}, [] {}, [] {}, [] {});
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        TOCButton *title = row->titleButton();
        // The title at the left, the page label in its column at the right.
        const QRect button(title->mapTo(&window, QPoint(0, 0)), title->size());
        // Splits the button into two areas with a gap of four columns. For a button 300 wide,
        // counted from its left edge, the title area covers columns 0 to 240 and the label area
        // 245 to 299, so the ink of one is not taken for the other's.
        const QRect titleArea(button.left(), button.top(), button.width() - 59, button.height());
        const QRect labelArea(button.right() - 54, button.top(), 55, button.height());
        EXPECT_TRUE(testsupport::waitFor([&] { return darkPixels(window, titleArea) > 20; }, 5000));
        // A lower bar than for the title, since the label is only the two digits "12". It needs no
        // wait of its own, as the title has been drawn by now.
        EXPECT_GT(darkPixels(window, labelArea), 5);
        // The case name becomes the file name with hyphens for spaces, as in
        // contents-row-a-title-of-one-line.png. The picture is only a record here: a failed save
        // does not fail the test.
        window.grab().save(testsupport::artifactPath(QStringLiteral("contents-row-%1.png")
                                                         .arg(QString::fromLatin1(c.name).replace(' ', '-'))));
    }
}
