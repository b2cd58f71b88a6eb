/*
 * Runs the search fields, text fields and text views through key, mouse and focus events and
 * counts the signals that come out. Row puts the widget between two line edits, so taking focus,
 * leaving and tabbing have somewhere to come from and go to. In the fields one change signal marks
 * the start of an edit, one each text change and one the end, and several expected counts are sums
 * of these. Counts build up over a test, so a step moved or added shifts the numbers after it.
 */
#include "app/controls/text/BasicTextField.h"
#include "app/controls/text/BasicTextFieldWithBackground.h"
#include "app/controls/text/ClosePanelSearchField.h"
#include "app/controls/text/FocusEventSearchField.h"
#include "app/controls/text/FocusEventTextView.h"
#include "app/controls/text/HeaderTextField.h"
#include "app/controls/text/NoGrowWrappingTextField.h"
#include "app/controls/text/OuterBorderSearchFieldCell.h"
#include "app/controls/text/TextFieldWithPlaceholder.h"
#include "app/controls/text/TextViewWithPlaceholderProtocol.h"
#include "app/style/AccessibilitySettings.h"
#include "support/Waits.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QStyleHints>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace pagemoor;

namespace {

// Through the window, so Qt itself makes the press, release, double-click
// and release of a real double click.
void doubleClick(QWidget *w, QPoint pos)
{
    // The events enter at the native window, so the position is converted from widget to window
    // coordinates.
    QTest::mouseDClick(w->window()->windowHandle(), Qt::LeftButton, {}, w->mapTo(w->window(), pos));
}

// Short, because tests wait for this interval to pass; a wait of three times its length, 360 ms,
// outlasts a click still held back.
constexpr int doubleClickMs = 120;

// A shown, active window: a line edit, the widget under test, a line edit.
template<typename W>
struct Row
{
    Row()
    {
        QGuiApplication::styleHints()->setMouseDoubleClickInterval(doubleClickMs);
        auto *layout = new QVBoxLayout(&window);
        // Tab order follows the order of creation, so these three must stay in the order before,
        // widget, after. The window owns them all.
        before = new QLineEdit(&window);
        widget = new W(&window);
        after = new QLineEdit(&window);
        layout->addWidget(before);
        layout->addWidget(widget);
        layout->addWidget(after);
        window.resize(300, 200);
        window.show();
        window.activateWindow();
        // Keyboard focus needs an active window; without it the hasFocus checks would fail.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    }
    QWidget window;
    QLineEdit *before = nullptr;
    W *widget = nullptr;
    QLineEdit *after = nullptr;
};

struct FocusRecorder : QObject, TextViewWithPlaceholderProtocol
{
    // Keeps each call in order, so a missing, doubled or swapped focus report shows in one list
    // comparison.
    void textViewFocusChanged(bool focused, TextViewWithPlaceholder *) override { calls << focused; }
    QList<bool> calls;
};

} // namespace

TEST(SearchFields, TypingClearingAndTheKeysOfASuggestionList)
{
    Row<FocusEventSearchField> row;
    auto *field = row.widget;
    QSignalSpy changed(field, &BasicSearchField::textChangedEvent);
    QSignalSpy canceled(field, &BasicSearchField::editCanceled);
    QSignalSpy down(field, &BasicSearchField::downArrowPressed);
    QSignalSpy up(field, &BasicSearchField::upArrowPressed);
    QSignalSpy tab(field, &BasicSearchField::tabPressed);
    QSignalSpy focus(field, &FocusEventSearchField::focusChange);

    // A click into the unfocused field: once for taking focus, once for the click.
    QTest::mouseClick(field, Qt::LeftButton, {}, QPoint(40, field->height() / 2));
    ASSERT_TRUE(field->hasFocus());
    EXPECT_EQ(focus.count(), 2);

    QTest::keyClick(field, Qt::Key_C);
    EXPECT_EQ(changed.count(), 2); // editing began, the text changed
    QTest::keyClicks(field, "at");
    // Two more changes and no second start, as the edit is still running.
    EXPECT_EQ(changed.count(), 4);

    QTest::keyClick(field, Qt::Key_Down);
    QTest::keyClick(field, Qt::Key_Up);
    EXPECT_EQ(down.count(), 1);
    EXPECT_EQ(up.count(), 1);
    EXPECT_EQ(field->cursorPosition(), 3); // the keys were taken

    QTest::keyClick(field, Qt::Key_Escape);
    EXPECT_EQ(canceled.count(), 1);
    EXPECT_EQ(field->text(), "cat");

    // Clearing is an edit too.
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(field, Qt::Key_Backspace);
    EXPECT_TRUE(field->text().isEmpty());
    // One more, from 4 to 5: Escape neither ended the edit nor counted as a change, so clearing
    // the whole text adds a single signal.
    EXPECT_EQ(changed.count(), 5);

    // Return ends the edit; Tab is reported and focus still moves on.
    QTest::keyClicks(field, "dog");
    // The count is taken relative to here, so only the signal for the end of the edit is measured.
    const int beforeReturn = changed.count();
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(changed.count(), beforeReturn + 1);
    QTest::keyClick(field, Qt::Key_Tab);
    EXPECT_EQ(tab.count(), 1);
    EXPECT_TRUE(row.after->hasFocus());
    EXPECT_EQ(focus.count(), 2); // losing focus is not reported
}

TEST(SearchFields, LeavingAfterAnEditEndsItAndTheRotorLabelPrefersHelpText)
{
    Row<ClosePanelSearchField> row;
    QSignalSpy became(row.widget, &ClosePanelSearchField::becameFirst);
    QSignalSpy changed(row.widget, &BasicSearchField::textChangedEvent);
    row.widget->setFocus();
    EXPECT_EQ(became.count(), 1);
    QTest::keyClick(row.widget, Qt::Key_X);
    row.after->setFocus();
    // Start of the edit, the typed letter and the end on leaving make three.
    EXPECT_EQ(changed.count(), 3);

    row.widget->setPlaceholderText("Search in book");
    // The placeholder serves as the label until an accessible description is set, which then wins.
    EXPECT_EQ(row.widget->rotorLabel(), "Search in book");
    row.widget->setAccessibleDescription("Search help");
    EXPECT_EQ(row.widget->rotorLabel(), "Search help");
}

TEST(SearchFields, OuterBorderRingOnlyUnderFullKeyboardAccess)
{
    OuterBorderSearchFieldCell cell;
    auto &settings = AccessibilitySettings::instance();
    // The setting is shared by the process, so its value is kept and put back at the end.
    const bool was = settings.isFullKeyboardAccessEnabled();
    settings.setFullKeyboardAccessEnabled(false);
    EXPECT_TRUE(cell.focusRingMask(QRectF(0, 0, 100, 24)).isEmpty());
    settings.setFullKeyboardAccessEnabled(true);
    EXPECT_EQ(cell.focusRingMask(QRectF(0, 0, 100, 24)).boundingRect(), QRectF(0, 0, 100, 24));
    settings.setFullKeyboardAccessEnabled(was);
}

TEST(TextFields, LabelsPressOnClickAndSkipTheKeyViewLoopWhenAsked)
{
    Row<BasicTextField> row;
    auto *label = row.widget;
    label->setEditing(BasicTextField::Editing::labelOnly);
    label->setText("Chapter 1");
    QSignalSpy pressed(label, &BasicTextField::pressed);

    QTest::mouseClick(label, Qt::LeftButton, {}, QPoint(10, 5));
    // A single click is held back until the double-click interval has passed, since a second press
    // may still turn it into a double click.
    EXPECT_EQ(pressed.count(), 0);
    EXPECT_TRUE(pressed.wait(1000));
    EXPECT_EQ(pressed.count(), 1);
    doubleClick(label, QPoint(10, 5));
    // The double click counts once and at once, from 1 to 2; its first click must not follow later
    // as a press of its own.
    EXPECT_EQ(pressed.count(), 2);
    // No late single click: a fixed time, as it proves something does not happen.
    testsupport::wait(doubleClickMs * 3);
    EXPECT_EQ(pressed.count(), 2);

    // A release outside after a press inside publishes nothing.
    QTest::mousePress(label, Qt::LeftButton, {}, QPoint(10, 5));
    QTest::mouseRelease(label, Qt::LeftButton, {}, QPoint(label->width() + 20, 5));
    // Nothing is published later: a fixed time, as it proves something does not happen.
    testsupport::wait(doubleClickMs * 3);
    EXPECT_EQ(pressed.count(), 2);

    label->setAcceptsFirst(false);
    row.before->setFocus();
    QTest::keyClick(row.before, Qt::Key_Tab);
    // With the label out of the key view loop, one Tab goes from the first line edit to the last.
    EXPECT_TRUE(row.after->hasFocus());

    EXPECT_EQ(label->accessibilityRole(), "staticText");
    label->hide();
    // The role depends on visibility as well as on the editing mode: hidden gives none, shown and
    // editable gives textField.
    EXPECT_TRUE(label->accessibilityRole().isEmpty());
    label->setEditing(BasicTextField::Editing::editable);
    label->show();
    EXPECT_EQ(label->accessibilityRole(), "textField");
}

TEST(TextFields, EditingEventsEscapeAndReturn)
{
    Row<BasicTextField> row;
    auto *field = row.widget;
    QSignalSpy changed(field, &BasicTextField::textChangedEvent);
    QSignalSpy values(field, &BasicTextField::textValue);
    QSignalSpy canceled(field, &BasicTextField::editCanceled);
    QSignalSpy entered(field, &BasicTextField::textEnterPressed);
    QSignalSpy focus(field, &BasicTextField::focusChange);

    field->setFocus();
    EXPECT_EQ(focus.count(), 1);
    QTest::keyClicks(field, "ab");
    EXPECT_EQ(changed.count(), 3);
    EXPECT_EQ(values.last().first().toString(), "ab");

    // Escape without the override: nothing published.
    QTest::keyClick(field, Qt::Key_Escape);
    EXPECT_EQ(canceled.count(), 0);
    // Escape is reported only with this flag on, and even then text and focus stay.
    field->overrideEscapeHandling = true;
    QTest::keyClick(field, Qt::Key_Escape);
    EXPECT_EQ(canceled.count(), 1);
    EXPECT_TRUE(field->hasFocus());
    EXPECT_EQ(field->text(), "ab");

    field->overrideEnterHandling = true;
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(entered.count(), 1);

    // Leaving after an edit: editing ends once more.
    row.after->setFocus();
    // Start, two letters and end add up to four, so the Escape and Return before it added nothing.
    EXPECT_EQ(changed.count(), 4);
    EXPECT_EQ(focus.last().first().toBool(), false);
}

TEST(TextFields, AttributedValuesSetFontAndColourAndPlaceholdersFollowTheText)
{
    BasicTextField field;
    QFont bold;
    bold.setBold(true);
    // Font and colour come from the attributes; tags in the string are kept as characters.
    field.setAttributedStringValue(AttributedString("<i>Bold red</i>", TextAttributes{bold, QColor(Qt::red), {}}));
    EXPECT_EQ(field.text(), "<i>Bold red</i>");
    EXPECT_TRUE(field.font().bold());
    EXPECT_EQ(field.textColor(), QColor(Qt::red));
    // An empty attributed string carries no attributes and must not reset the ones already
    // applied, so font and colour outlast it.
    field.setAttributedStringValue(AttributedString());
    EXPECT_TRUE(field.font().bold());
    field.setText("plain later");
    EXPECT_EQ(field.textColor(), QColor(Qt::red));

    Row<TextFieldWithPlaceholder> row;
    row.widget->setCustomColorPlaceholderString("Deck name");
    EXPECT_TRUE(row.widget->showsPlaceholder());
    row.widget->setFocus();
    QTest::keyClick(row.widget, Qt::Key_D);
    EXPECT_FALSE(row.widget->showsPlaceholder());
    QTest::keyClick(row.widget, Qt::Key_Backspace);
    EXPECT_TRUE(row.widget->showsPlaceholder());

    HeaderTextField header("Library");
    EXPECT_EQ(header.headingLevel, 1);
    EXPECT_FALSE(header.isEditable());

    NoGrowWrappingTextField wrapping;
    wrapping.resize(120, 40);
    // Taken before the long title is set, since a wrapping field would normally ask for more room
    // as its text grows.
    const QSize before = wrapping.sizeHint();
    wrapping.setRealAttributedString(AttributedString(QString("a long recent-activity title ").repeated(10)));
    EXPECT_EQ(wrapping.sizeHint(), before);
    EXPECT_EQ(wrapping.size(), QSize(120, 40));
}

TEST(TextViews, PlaceholderTabTakingAndFocusEvents)
{
    Row<FocusEventTextView> row;
    auto *view = row.widget;
    FocusRecorder delegate;
    view->setResponderDelegate(&delegate);
    view->setPlaceholderString("Front of card");
    QSignalSpy tab(view, &TextViewWithPlaceholder::tabPressed);
    QSignalSpy backTab(view, &TextViewWithPlaceholder::backTabPressed);
    QSignalSpy focus(view, &FocusEventTextView::focusChange);
    QSignalSpy escaped(view, &FocusEventTextView::escapedPressed);

    EXPECT_TRUE(view->showsPlaceholder());
    view->setFocus();
    EXPECT_EQ(delegate.calls, QList<bool>{true});
    EXPECT_EQ(focus.count(), 1);
    QTest::keyClick(view, Qt::Key_Q);
    EXPECT_FALSE(view->showsPlaceholder());
    QTest::keyClick(view, Qt::Key_Backspace);
    EXPECT_TRUE(view->showsPlaceholder());

    // Without the override Tab inserts a tab character and nothing is published.
    QTest::keyClick(view, Qt::Key_Tab);
    EXPECT_EQ(view->toPlainText(), "\t");
    EXPECT_EQ(tab.count(), 0);
    EXPECT_TRUE(view->hasFocus());

    // Escape is published; text and focus stay.
    QTest::keyClick(view, Qt::Key_Escape);
    EXPECT_EQ(escaped.count(), 1);
    EXPECT_EQ(view->toPlainText(), "\t");
    EXPECT_TRUE(view->hasFocus());

    view->overrideTabHandling = true;
    // Press and release are sent apart, because the report and the focus move wait for the
    // release.
    QTest::keyPress(view, Qt::Key_Tab);
    EXPECT_EQ(tab.count(), 0); // on release
    EXPECT_TRUE(view->hasFocus());
    QTest::keyRelease(view, Qt::Key_Tab);
    EXPECT_EQ(tab.count(), 1);
    EXPECT_TRUE(row.after->hasFocus());
    // Still the single tab character from before: with the override on, the key no longer types
    // one.
    EXPECT_EQ(view->toPlainText(), "\t");
    // The extra parentheses keep the macro from splitting the braced list at its comma.
    EXPECT_EQ(delegate.calls, (QList<bool>{true, false}));
    EXPECT_EQ(focus.last().first().toBool(), false);

    view->setFocus();
    // Qt reports Shift+Tab as a key of its own, Key_Backtab.
    QTest::keyPress(view, Qt::Key_Backtab, Qt::ShiftModifier);
    QTest::keyRelease(view, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(backTab.count(), 1);
    EXPECT_TRUE(row.before->hasFocus());
}
