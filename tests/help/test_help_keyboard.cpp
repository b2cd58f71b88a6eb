// The keyboard help: the keys bolded in a panel's list (the image viewer's,
// in its own words and in a translation that words it otherwise), and the
// Keyboard Shortcuts sheet that lists the menus' commands with their keys,
// read from a real menu bar, shown as a real sheet and closed from the keys.
#include "app/help/KeyboardHelpViewController.h"
#include "app/help/KeyboardShortcuts.h"
#include "app/help/KeyboardShortcutsViewController.h"
#include "app/style/AppearanceService.h"
#include "app/views/basic/BasicView.h"
#include "shell/SheetTesting.h"

#include <QAccessible>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

#include <gtest/gtest.h>

namespace {

using Range = KeyboardHelpViewController::Range;

// The parts of `text` in bold.
QStringList boldParts(const QString &text, const QList<Range> &ranges)
{
    QStringList parts;
    for (const Range &range : ranges)
        parts << text.mid(range.start, range.length);
    return parts;
}

TEST(KeyboardHelp, TheImageViewersListBoldsTheFirstOccurrenceOfEachKey)
{
    struct Case
    {
        const char *name;
        QString text;
        QStringList keys;
        QStringList bold;
        QList<qsizetype> starts;
    };
    const QString english = KeyboardHelpViewController::imageViewerText();
    const Case cases[] = {
        // One plus and the minus of "+ / -": the first "-" in the English text.
        { "English", english, KeyboardHelpViewController::imageViewerKeys(),
          { "+", "-", "<", ">", "^V", "Arrow keys" },
          { english.indexOf("+ / -"), english.indexOf("+ / -") + 4, english.indexOf('<'), english.indexOf('>'),
            english.indexOf("^V"), english.indexOf("Arrow keys") } },
        // A translation without the words "Arrow keys": that part stays regular.
        { "no arrow keys", QStringLiteral("Zoom: + / -\nMove: cursor keys"), { "+", "-", "Arrow keys" },
          { "+", "-" }, { 6, 10 } },
        // A symbol used earlier in the text: its first occurrence is bold.
        { "symbol earlier", QStringLiteral("Back-and-forth: < / >\nZoom: + / -"), { "-", "<" }, { "-", "<" },
          { 4, 16 } },
    };
    for (const Case &c : cases) {
        const QList<Range> ranges = KeyboardHelpViewController::firstOccurrences(c.text, c.keys);
        EXPECT_EQ(boldParts(c.text, ranges), c.bold) << c.name;
        QList<qsizetype> starts;
        for (const Range &range : ranges)
            starts << range.start;
        EXPECT_EQ(starts, c.starts) << c.name;
    }
}

TEST(KeyboardHelp, ShowsItsHeadingAsAHeadingAndItsKeysInBold)
{
    KeyboardHelpViewController help;
    help.showImageViewerShortcuts();
    EXPECT_EQ(help.headerLabel()->text(), QStringLiteral("Image viewer keyboard shortcuts"));
    EXPECT_EQ(help.headerLabel()->accessibleName(), help.headerLabel()->text());
    QAccessibleInterface *heading = QAccessible::queryAccessibleInterface(help.headerLabel());
    ASSERT_NE(heading, nullptr);
    EXPECT_EQ(heading->role(), QAccessible::Heading);
    const QString rich = help.descriptionLabel()->text();
    EXPECT_TRUE(rich.contains(QStringLiteral("<b>Arrow keys</b>")));
    EXPECT_TRUE(rich.contains(QStringLiteral("<b>^V</b>")));
    EXPECT_TRUE(rich.contains(QStringLiteral("<b>&lt;</b>"))) << "a key is escaped, not read as markup";
    EXPECT_EQ(rich.count(QStringLiteral("<br>")), 3);
    // A heading without text is read out as the empty text.
    help.setShortcuts(QString(), QStringLiteral("x"), {});
    EXPECT_TRUE(help.headerLabel()->accessibleName().isEmpty());
}

// A menu bar like the application's: a command with its own shortcut, one
// whose keys the reader answers (the property), a submenu, and items the
// sheet leaves out (no keys, hidden, a separator).
class ShortcutsSheet : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_main.setWindowTitle(QStringLiteral("Library"));
        m_main.setGeometry(100, 100, 800, 700);
        QMenu *file = m_main.menuBar()->addMenu(QStringLiteral("&File"));
        file->addAction(QStringLiteral("Open…"))->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
        file->addAction(QStringLiteral("Update Library"));
        file->addSeparator();
        QAction *hidden = file->addAction(QStringLiteral("Shop"));
        hidden->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
        hidden->setVisible(false);
        QMenu *go = m_main.menuBar()->addMenu(QStringLiteral("&Go"));
        QAction *next = go->addAction(QStringLiteral("Next Page\tRight"));
        next->setProperty(keyboardHelpKeysProperty, QVariant::fromValue(QList<QKeySequence> {
                                                         QKeySequence(Qt::Key_Right), QKeySequence(Qt::Key_Space) }));
        QMenu *colors = go->addMenu(QStringLiteral("Page &Color"));
        colors->addAction(QStringLiteral("Dark"))->setShortcut(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_D));
        m_main.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_main));
    }

    void TearDown() override
    {
        AppearanceService::instance().setChosenAppearance(Appearance::light);
        AppearanceService::instance().applyToApplication();
    }

    QMainWindow m_main;
};

TEST_F(ShortcutsSheet, ListsTheMenusCommandsThatHaveKeysAndOnlyThose)
{
    const QList<KeyboardShortcut> shortcuts = keyboardShortcuts(m_main.menuBar());
    const QList<KeyboardShortcut> expected = {
        { QStringLiteral("File"), QStringLiteral("Open"), { QKeySequence(Qt::CTRL | Qt::Key_O) } },
        { QStringLiteral("Go"), QStringLiteral("Next Page"), { QKeySequence(Qt::Key_Right), QKeySequence(Qt::Key_Space) } },
        { QStringLiteral("Go > Page Color"), QStringLiteral("Dark"), { QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_D) } },
    };
    EXPECT_EQ(shortcuts, expected);
    EXPECT_EQ(keysText(expected.at(1).keys), QStringLiteral("Right, Space"));
}

TEST_F(ShortcutsSheet, TheSheetShowsEachMenuWithItsCommandsKeysInBoldAndEscapeClosesIt)
{
    KeyboardShortcutsViewController sheet;
    sheet.populate(keyboardShortcuts(m_main.menuBar()));
    const QString text = sheet.helpViewController()->text();
    EXPECT_EQ(text, QStringLiteral("File\nOpen: Ctrl+O\n\nGo\nNext Page: Right, Space\n\nGo > Page Color\nDark: Ctrl+Alt+D"));
    EXPECT_EQ(boldParts(text, sheet.helpViewController()->boldRanges()),
              (QStringList { "File", "Ctrl+O", "Go", "Right, Space", "Go > Page Color", "Ctrl+Alt+D" }));
    sheet.showSheet(&m_main);
    QWidget *window = waitForSheet(&m_main);
    ASSERT_NE(window, nullptr);
    screenShot(window, QStringLiteral("keyboard-shortcuts-light"));
    AppearanceService::instance().setChosenAppearance(Appearance::dark);
    AppearanceService::instance().applyToApplication();
    ASSERT_TRUE(testsupport::waitFor([] { return AppearanceService::instance().isDark(); }));
    screenShot(window, QStringLiteral("keyboard-shortcuts-dark"));
    const QColor ground = static_cast<BasicView *>(sheet.view())->backgroundColor();
    const QColor words = sheet.helpViewController()->descriptionLabel()->palette().color(QPalette::WindowText);
    EXPECT_GT(std::abs(ground.lightness() - words.lightness()), 120);
    window->activateWindow();
    ASSERT_TRUE(testsupport::waitFor([&] { return QApplication::activeWindow() == window; }));
    QTest::keyClick(window, Qt::Key_Escape);
    ASSERT_TRUE(testsupport::waitFor([&] { return !WindowSheets::attachedSheet(&m_main); }));
}

} // namespace
