// The navigation lists: layers, filing by class, searches with filters,
// directions and a current item, and the popup a person moves through.
#include "app/views/accessibility/AccessibilityAnnouncer.h"
#include "app/views/accessibility/RotorHandler.h"
#include "app/views/accessibility/RotorPopup.h"
#include "app/views/basic/BasicView.h"
#include "app/views/lists/QNCollectionView.h"

#include "support/Waits.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace pagemoor;

namespace {

// A heading field as the controls kit makes it: recognised by class name.
class HeaderTextField : public QLabel, public RotorItemProtocol
{
    Q_OBJECT
    Q_PROPERTY(int headingLevel MEMBER level)
public:
    HeaderTextField(const QString &text, int headingLevel, QWidget *parent)
        : QLabel(text, parent), level(headingLevel)
    {
    }
    QString rotorLabel() const override { return text(); }
    QObject *rotorTargetElement() const override { return const_cast<HeaderTextField *>(this); }
    // The headingLevel property reads and writes this field directly, so code that holds no more
    // than a QObject can get the level by name.
    int level;
};

class BasicButton : public QPushButton, public RotorItemProtocol
{
    Q_OBJECT
public:
    using QPushButton::QPushButton;
    QString rotorLabel() const override { return text(); }
    QObject *rotorTargetElement() const override { return const_cast<BasicButton *>(this); }
};

// rotorLabel() here is the text being edited, not a caption, so what a person types changes the
// label.
class BasicTextField : public QLineEdit, public RotorItemProtocol
{
    Q_OBJECT
public:
    using QLineEdit::QLineEdit;
    QString rotorLabel() const override { return text(); }
    QObject *rotorTargetElement() const override { return const_cast<BasicTextField *>(this); }
};

using Kind = RotorHandler::Kind;
using Direction = RotorHandler::Direction;

// Runs one search and boils the optional result down to its widget, null when there is none. The
// label counts for custom lists alone: left out, it is a null string and the Buttons label stands
// in, whereas an empty string that is not null goes through as given.
QWidget *found(const RotorHandler &handler, Kind kind, const QString &filter, Direction direction,
               QObject *current = nullptr, const QString &label = {})
{
    RotorHandler::Rotor rotor{kind, kind == Kind::custom ? (label.isNull() ? RotorHandler::buttonsLabel() : label)
                                                         : QString()};
    const auto result = handler.rotorResult(rotor, {direction, filter, current});
    return result ? result->item : nullptr;
}

} // namespace

TEST(RotorHandler, LayersAndFiling)
{
    RotorHandler handler;
    EXPECT_EQ(found(handler, Kind::heading, {}, Direction::next), nullptr) << "no layer: nothing";
    // A null window still makes a layer, but no lists are installed for it.
    handler.setupRotors(nullptr);
    EXPECT_EQ(handler.layerCount(), 1);
    EXPECT_TRUE(handler.customRotors().empty()) << "no window: no rotors installed";

    QWidget window;
    handler.setupRotors(&window);
    ASSERT_EQ(handler.customRotors().size(), 5u);
    // The popup test counts on this place: three steps right from the first list end at the
    // buttons.
    EXPECT_EQ(handler.customRotors()[3].label, "Buttons");

    auto *heading = new HeaderTextField("Library", 1, &window);
    auto *field = new QLineEdit(&window);
    auto *button = new BasicButton("Open", &window);
    auto *grid = new QNCollectionView(&window);
    // A bare QWidget matches no class that the handler files, so it must turn up in none of the
    // four lists below.
    auto *plain = new QWidget(&window);
    for (QWidget *w : QList<QWidget *>{heading, field, button, grid, plain})
        handler.addItem(w);
    handler.addItem(button);
    RotorItemGroup *top = handler.topLayer();
    EXPECT_EQ(top->headingItems(), QList<QWidget *>{heading});
    EXPECT_EQ(top->textFieldItems(), QList<QWidget *>{field});
    EXPECT_EQ(top->buttonItems(), QList<QWidget *>{button}) << "no duplicates";
    EXPECT_EQ(top->groupItems(), QList<QWidget *>{grid});

    // A panel over the window: its own layer, then back to the root.
    handler.pushRotorItemGroup();
    // The button still lies in the layer below; a search that went past the top layer would return
    // it here.
    EXPECT_EQ(found(handler, Kind::custom, {}, Direction::next), nullptr);
    handler.popRotorItemsToRoot();
    EXPECT_EQ(found(handler, Kind::custom, {}, Direction::next), button);
    // A custom search is matched by label, so an unknown one finds nothing even with a button
    // filed.
    EXPECT_EQ(found(handler, Kind::custom, {}, Direction::next, nullptr, "Other"), nullptr);
    EXPECT_EQ(found(handler, Kind::link, {}, Direction::next), nullptr) << "nothing fills the links";
}

TEST(RotorHandler, SearchesByFilterDirectionAndCurrentItem)
{
    QWidget window;
    RotorHandler handler;
    handler.setupRotors(&window);
    auto *h1 = new HeaderTextField("Overview", 1, &window);
    auto *h2 = new HeaderTextField("Chapter one", 2, &window);
    auto *h3 = new HeaderTextField("Chapter two", 2, &window);
    // The order of filing is the order of the search: next goes h1, h2, h3 and previous goes back
    // from h3.
    for (auto *h : {h1, h2, h3})
        handler.addHeadingItem(h);

    EXPECT_EQ(found(handler, Kind::heading, {}, Direction::next), h1);
    EXPECT_EQ(found(handler, Kind::heading, {}, Direction::previous), h3);
    EXPECT_EQ(found(handler, Kind::heading, "CHAPTER", Direction::next), h2);
    EXPECT_EQ(found(handler, Kind::heading, "chapter", Direction::next, h2), h3);
    // There is no wrap-around: after the last match the search ends with no result.
    EXPECT_EQ(found(handler, Kind::heading, "chapter", Direction::next, h3), nullptr);
    // The current item filtered out: start again from the start.
    EXPECT_EQ(found(handler, Kind::heading, "chapter", Direction::next, h1), h2);
    // A number also matches the heading level.
    EXPECT_EQ(found(handler, Kind::heading, "2", Direction::previous), h3);
    // The filter is read as a number, sign included: +1 gives 1, the level of h1, though no title
    // holds that text.
    EXPECT_EQ(found(handler, Kind::heading, "+1", Direction::next), h1);
    EXPECT_EQ(found(handler, Kind::heading, ".*", Direction::next), nullptr) << "filters are text, not patterns";

    // Mixed with a plain view, the list is searched as views: by label only.
    auto *box = new BasicView(&window);
    box->setAccessibleName("Panel 2");
    handler.addHeadingItem(box);
    // h2 and h3 have level 2 and come earlier in the list, so a search by level would have
    // returned h2.
    EXPECT_EQ(found(handler, Kind::heading, "2", Direction::next), box);
    const auto result = handler.rotorResult({Kind::heading, {}}, {Direction::next, "panel", nullptr});
    ASSERT_TRUE(result);
    EXPECT_EQ(result->targetElement, nullptr) << "a plain view is not a landmark target";
}

TEST(RotorPopup, KeysMoveThroughTheListsAndReturnFocusesTheItem)
{
    QWidget window;
    window.resize(400, 300);
    auto *name = new BasicTextField("Name", &window);
    name->setGeometry(10, 10, 200, 30);
    RotorHandler handler;
    handler.setupRotors(&window);
    auto *open = new BasicButton("Open", &window);
    auto *close = new BasicButton("Close", &window);
    open->move(10, 60);
    close->move(10, 100);
    handler.addItem(open);
    handler.addItem(close);
    handler.addItem(name);
    RotorPopup::install(&handler, &window);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.activateWindow();
    // A widget has the focus just while its window is active, so hasFocus() at the end could not
    // come true without this wait.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    QTest::keyClick(&window, Qt::Key_U, Qt::ControlModifier | Qt::AltModifier);
    auto *popup = window.findChild<RotorPopup *>();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->list()->count(), 0) << "no headings";
    // Right in the filter field switches lists instead of moving the text cursor: from headings to
    // text fields, then past the third list to the buttons at index 3.
    QTest::keyClick(popup->filterField(), Qt::Key_Right);
    EXPECT_EQ(popup->list()->count(), 1) << "text fields";
    QTest::keyClick(popup->filterField(), Qt::Key_Right);
    QTest::keyClick(popup->filterField(), Qt::Key_Right);
    ASSERT_EQ(popup->list()->count(), 2) << "buttons";
    // Open is row 0, so one step down lands on Close; its label also goes to the window's live
    // region.
    QTest::keyClick(popup->filterField(), Qt::Key_Down);
    EXPECT_EQ(popup->list()->currentItem()->text(), "Close");
    EXPECT_EQ(AccessibilityAnnouncer::liveRegion(&window)->accessibleName(), "Close");
    // Open holds "op" and Close does not, which leaves one row for Return to act on.
    QTest::keyClicks(popup->filterField(), "op");
    ASSERT_EQ(popup->list()->count(), 1);
    QTest::keyClick(popup->filterField(), Qt::Key_Return);
    EXPECT_TRUE(testsupport::waitFor([&] { return open->hasFocus(); }));
}

#include "test_rotors.moc"
