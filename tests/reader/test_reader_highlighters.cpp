// The highlighters of a reader window: the Fast Highlighting command of the
// reader's menu (checked from the book's stored flag, stored again when
// chosen, off for side-loaded books) and the Highlighters tab of the Reader
// Preferences sheet, which lists the user's highlighters.
#include "ReaderTesting.h"
#include "highlights/HighlightsTesting.h"

#include "app/controls/buttons/BasicButton.h"
#include "app/controls/buttons/ButtonWithImageSpace.h"
#include "app/highlights/HighlighterListViewModel.h"
#include "app/highlights/HighlightersCoordinator.h"
#include "app/highlights/ManageHighlighterItemViewController.h"
#include "app/highlights/ManageHighlightersViewController.h"
#include "app/reader/ReaderViewModel.h"
#include "app/reader/commands/BookMenuViewController.h"
#include "app/reader/commands/ReaderMenus.h"
#include "app/reader/display/PreferencesCoordinator.h"
#include "app/reader/display/ReaderPreferencesViewController.h"
#include "app/views/containers/PreferencesTabViewController.h"

#include "tessellor/annotations/QNHighlighter.h"
#include "tessellor/annotations/UserAnnotations.h"
#include "support/Waits.h"

#include <QMenuBar>

using namespace readertest;
using testsupport::EpubSection;
using testsupport::EpubWriter;

namespace {

const auto *const environment = ::testing::AddGlobalTestEnvironment(new Environment);

QByteArray highlighterBook()
{
    EpubWriter writer;
    writer.setTitle(QStringLiteral("The Highlighted Orchard"));
    for (int i = 1; i <= 2; ++i) {
        EpubSection section(QStringLiteral("s%1").arg(i), QStringLiteral("Chapter %1").arg(i));
        section.paragraphs = 12;
        writer.addSection(section);
    }
    return writer.toByteArray();
}

} // namespace

TEST(ReaderHighlighters, FastHighlightingFromTheMenuIsStoredForTheBook)
{
    ReaderSession session;
    BookViewModel model(session.book(QStringLiteral("orchard-fast"), highlighterBook()));
    QMenuBar bar;
    QPointer<BookViewController> front;
    ReaderMenus menus(&bar, [&]() -> BookMenuViewController * { return front.data(); });
    OpenReader reader;
    ASSERT_TRUE(openAndWait(session, &model, reader));
    front = reader.controller;
    HighlightersCoordinator *highlighters = reader.coordinator->highlightersCoordinator();
    ASSERT_NE(highlighters, nullptr);
    EXPECT_TRUE(highlighters->showFastHighlighters);
    EXPECT_EQ(highlighters->tessellorBookVC, reader.engine);
    ReaderViewModel *readerViewModel = reader.coordinator->readerViewModel();
    ASSERT_NE(readerViewModel, nullptr);
    EXPECT_FALSE(readerViewModel->bookFastHighlighting());

    QAction *item = menus.item(ReaderMenuAction::toggleFastHighlights);
    ASSERT_NE(item, nullptr);
    menus.validate();
    EXPECT_TRUE(item->isEnabled());
    EXPECT_FALSE(item->isChecked());

    // Chosen from the menu: the flag is stored and the engine switched; the item shows it.
    item->trigger();
    ASSERT_TRUE(testsupport::waitFor([&] { return readerViewModel->bookFastHighlighting(); }, engineWait));
    EXPECT_TRUE(reader.engine->fastHighlightMode());
    menus.validate();
    EXPECT_TRUE(item->isChecked());
    EXPECT_EQ(highlighters->readBookFastHighlighting(), std::optional<bool>(true));

    item->trigger();
    ASSERT_TRUE(testsupport::waitFor([&] { return !readerViewModel->bookFastHighlighting(); }, engineWait));
    EXPECT_FALSE(reader.engine->fastHighlightMode());
    menus.validate();
    EXPECT_FALSE(item->isChecked());
}

TEST(ReaderHighlighters, SideLoadedBooksHaveNoFastHighlighting)
{
    ReaderSession session;
    auto book = session.book(QStringLiteral("orchard-own"), highlighterBook());
    book->setSideLoaded(true);
    BookViewModel model(book);
    OpenReader reader;
    ASSERT_TRUE(openAndWait(session, &model, reader));
    HighlightersCoordinator *highlighters = reader.coordinator->highlightersCoordinator();
    ASSERT_NE(highlighters, nullptr);
    EXPECT_FALSE(highlighters->showFastHighlighters);
    EXPECT_FALSE(reader.controller->validate(ReaderMenuAction::toggleFastHighlights));
    reader.controller->toggleFastHighlights();
    testsupport::wait(100); // nothing to wait for: the command must change nothing
    EXPECT_FALSE(reader.coordinator->readerViewModel()->bookFastHighlighting());
}

TEST(ReaderHighlighters, ThePreferencesSheetShowsTheHighlightersTab)
{
    ReaderSession session;
    // The account's highlighters come from the platform's user service.
    auto annotations = tessellor::UserAnnotations::forSession(tessellor::TessellorSession::shared());
    ASSERT_TRUE(annotations);
    tessellor::TessellorSession::shared().setUserService(
        std::make_shared<highlightstest::HighlighterUserService>(annotations));
    struct Restore
    {
        ~Restore() { tessellor::TessellorSession::shared().setUserService(nullptr); }
    } restore;
    BookViewModel model(session.book(QStringLiteral("orchard-tab"), highlighterBook()));
    OpenReader reader;
    ASSERT_TRUE(openAndWait(session, &model, reader));
    HighlightersCoordinator *highlighters = reader.coordinator->highlightersCoordinator();
    ASSERT_NE(highlighters, nullptr);
    ASSERT_TRUE(highlighters->highlighterListViewModel) << "the signed-in user's list";
    annotations->createHighlighter(QStringLiteral("Meadow Notes"), tessellor::QNHighlighterColorEnum::teal, false);

    QWidget *window = session.windows->readerWindow.get();
    auto *preferences = reader.coordinator->preferencesCoordinator();
    preferences->showReaderPreferences(ReaderPreferencesTab::highlighters, nullptr, window, nullptr);
    auto *sheet = preferences->readerPreferencesVC();
    ASSERT_NE(sheet, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(sheet->view()->window()));
    ASSERT_EQ(sheet->tabCount(), 2);
    EXPECT_EQ(sheet->selectedTab(), 1);
    ManageHighlightersViewController *manage = highlighters->manageHighlightersVC();
    ASSERT_TRUE(testsupport::waitFor([&] { return manage->view()->isVisible(); }, engineWait));
    QStringList titles;
    ASSERT_TRUE(testsupport::waitFor([&] {
        titles.clear();
        for (auto *row : manage->rows())
            titles << row->titleButton()->text();
        return titles.contains(QStringLiteral("Meadow Notes"));
    }, engineWait)) << titles.join(", ").toStdString();
    EXPECT_TRUE(manage->fastHighlightingButton()->isVisible());

    // The switch on the tab and the reader's flag are one.
    QTest::mouseClick(manage->fastHighlightingButton(), Qt::LeftButton);
    ASSERT_TRUE(testsupport::waitFor([&] { return reader.coordinator->readerViewModel()->bookFastHighlighting(); },
                                engineWait));
    saveScreenshot(sheet->view()->window(), QStringLiteral("01-highlighters-tab"));

    // The Display tab is the first one.
    preferences->showReaderPreferences(ReaderPreferencesTab::display, nullptr, window, nullptr);
    sheet = preferences->readerPreferencesVC();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(sheet->view()->window()));
    EXPECT_EQ(sheet->selectedTab(), 0);
    EXPECT_TRUE(manage->fastHighlightingButton()->isOn());
}
