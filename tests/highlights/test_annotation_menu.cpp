// The action menu of one highlight of the workbook's list: its rows for a
// highlight with and without a note and for a followed one, its size and
// place, and the choices it hands back to the row.
#include "HighlightsTesting.h"

#include "app/controls/buttons/ButtonWithImageSpace.h"
#include "app/highlights/AnnotationMenuCoordinator.h"
#include "app/highlights/HighlightItem.h"
#include "app/shell/popups/PopupWindows.h"
#include "app/views/containers/NoScrollStackViewController.h"

#include <QPushButton>

using namespace highlightstest;

namespace {

const auto *const environment = ::testing::AddGlobalTestEnvironment(new HighlightsEnvironment);

// A workbook row that records what the menu asks of it.
class RecordingRow : public AnnotationItemDelegate
{
public:
    void showCurrentPageMarker() override { calls << QStringLiteral("marker"); }
    std::function<void()> actionMethod() const override
    {
        return [this] { const_cast<RecordingRow *>(this)->calls << QStringLiteral("activate"); };
    }
    std::shared_ptr<HighlightItem> highlightItem() const override { return item; }
    std::function<void(const std::shared_ptr<HighlightItem> &)> deleteMethod() const override
    {
        return [this](const std::shared_ptr<HighlightItem> &) { const_cast<RecordingRow *>(this)->calls << QStringLiteral("delete"); };
    }
    bool noteEditable() const override { return true; }
    void setNoteEditing(bool editing) override { calls << (editing ? QStringLiteral("edit") : QStringLiteral("stop")); }
    void cancelNoteEdit() override { calls << QStringLiteral("new note"); }

    std::shared_ptr<HighlightItem> item;
    QStringList calls;
};

QStringList rowTitles(AnnotationMenuCoordinator &menu)
{
    QStringList titles;
    for (auto *button : menu.stackViewController()->view()->findChildren<ButtonWithImageSpace *>())
        if (button->isVisibleTo(menu.stackViewController()->view()))
            titles << button->text();
    return titles;
}

ButtonWithImageSpace *rowButton(AnnotationMenuCoordinator &menu, const char *name)
{
    return menu.stackViewController()->view()->findChild<ButtonWithImageSpace *>(QString::fromLatin1(name));
}

} // namespace

TEST(AnnotationMenu, OffersTheRowsOfTheHighlightAndItsSize)
{
    struct Case
    {
        const char *name;
        bool hasNote;
        bool showNote;
        bool showDelete;
        QStringList titles;
        int height;
    };
    const Case cases[] = {
        { "followed highlight", false, false, false, { "View in Book" }, 25 },
        { "no note item", true, false, true, { "View in Book", "Delete highlight" }, 50 },
        { "with a note", true, true, true, { "View in Book", "Delete highlight", "Edit Note" }, 100 },
        { "without a note", false, true, true, { "View in Book", "Delete highlight", "Add Note" }, 100 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        RecordingRow row;
        AnnotationMenuCoordinator menu(&row);
        menu.showMenu(c.hasNote, c.showNote, c.showDelete, nullptr, {}, QPointF(500, 300));
        ASSERT_TRUE(menu.popupShowing());
        EXPECT_EQ(rowTitles(menu), c.titles);
        QWidget *window = menu.currentPopup()->window();
        ASSERT_TRUE(window);
        EXPECT_EQ(window->size(), QSize(260, c.height));
        // Centred below the anchor.
        EXPECT_EQ(window->geometry().topLeft(), QPoint(370, 310));
    }
}

TEST(AnnotationMenu, HandsTheChoiceToTheRowAndClosesFirst)
{
    struct Case
    {
        const char *row;
        QStringList calls;
    };
    const Case cases[] = {
        { "viewInBook", { "marker", "activate" } },
        { "deleteHighlight", { "delete" } },
        { "editNote", { "edit" } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.row);
        RecordingRow row;
        HighlighterWorld world({ QStringLiteral("Mellow Yellow") }, { Color::yellow });
        row.item = std::make_shared<HighlightItem>(tessellor::QNHighlightToken { 1 }, nullptr, nullptr);
        QPushButton source;
        source.show();
        int closed = 0;
        AnnotationMenuCoordinator menu(&row);
        menu.showMenu(true, true, true, &source, [&] { ++closed; }, QPointF(400, 200));
        ButtonWithImageSpace *button = rowButton(menu, c.row);
        ASSERT_TRUE(button);
        ASSERT_TRUE(QTest::qWaitFor([&] { return button->isVisible() && button->width() > 100; }, 5000));
        // Until the popup has the keyboard, a click only brings it to the front.
        ASSERT_TRUE(QTest::qWaitFor([&] { return button->window()->isActiveWindow(); }, 5000));
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !row.calls.isEmpty(); }, 5000));
        EXPECT_EQ(row.calls, c.calls);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !menu.popupShowing(); }, 5000));
        EXPECT_EQ(closed, 1);
        // The row's menu button hides again once the menu closed.
        EXPECT_FALSE(source.isVisible());
    }
}
