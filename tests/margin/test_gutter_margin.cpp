// The margin beside the page on real widgets: a button beside each note at
// the height of its text, stacked where notes meet, in either direction;
// expanded, a card beside each button that edits its note in place with the
// keyboard and the mouse, keeping every character typed.
#include "../workbook/WorkbookTesting.h"

#include "app/bookmodel/BookViewModel.h"
#include "app/controls/buttons/BasicButton.h"
#include "app/margin/GutterViewController.h"
#include "app/style/PaletteColors.h"

#include "tessellor/books/Book.h"
#include "tessellor/books/BookRecord.h"
#include "tessellor/bookview/QNContentPointOfInterestSet.h"
#include "support/Waits.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>
#include <limits>

using namespace pagemoor;

namespace {

class MarginWorld : public workbooktest::WorkbookWorld
{
public:
    explicit MarginWorld(Qt::LayoutDirection direction = Qt::LeftToRight)
    {
        QGuiApplication::setLayoutDirection(direction);
        tessellor::BookRecord record;
        record.id = QStringLiteral("book-1");
        bookModel = std::make_shared<BookViewModel>(tessellor::Book::get(record));
        host.resize(400, 700);
        host.setLayoutDirection(direction);
        other = new QLineEdit(&host);
        other->setGeometry(0, 0, 10, 10);
        margin.view()->setParent(&host);
        margin.view()->setGeometry(0, 0, 400, 700);
        margin.configure(nullptr, bookModel.get(), nullptr, {});
        margin.connect(&points);
        host.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&host));
        host.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&host));
    }
    ~MarginWorld() { QGuiApplication::setLayoutDirection(Qt::LeftToRight); }

    // The reader reports notes at these heights of one page 700 high.
    void report(const QList<std::pair<tessellor::QNHighlightToken, double>> &notes, double height = 700)
    {
        QList<tessellor::QNContentPoiNote> pois;
        for (const auto &[token, y] : notes) {
            tessellor::QNContentPoiNote note;
            note.highlight = token;
            note.yLocation = y;
            note.darkColor = book->highlights()->getDarkHexColor(token);
            pois.append(note);
        }
        points.setContentHeight(height);
        points.setPoints(pois, book->highlights(), { { 0, 0, height, true } });
    }

    QRect buttonOf(tessellor::QNHighlightToken token) const
    {
        const auto found = margin.buttonMap().constFind({ token.id, PoiType::note });
        return found != margin.buttonMap().cend() && found->button ? found->button->geometry() : QRect();
    }
    GutterTextViewController *cardOf(tessellor::QNHighlightToken token) const
    {
        const auto found = margin.buttonMap().constFind({ token.id, PoiType::note });
        return found != margin.buttonMap().cend() ? found->card.data() : nullptr;
    }
    void expand()
    {
        margin.setRightGutterExpanded(true, 400);
        margin.finishExpansionChange(true);
    }

    std::shared_ptr<BookViewModel> bookModel;
    tessellor::QNContentPointOfInterestSet points;
    QWidget host;
    QLineEdit *other = nullptr;
    GutterViewController margin;
};

// Types `text` into `widget` a character at a time, as a keyboard whose
// keys give any character does.
void type(QWidget *widget, const QString &text)
{
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &release);
    }
}

} // namespace

// Collapsed, each note's button stands at its text, 22 points in from the
// page's side of the margin; notes that meet are stacked 46 points apart;
// a height that is not a number, or a page without height, moves nothing.
TEST(GutterMargin, ButtonsStandBesideTheirTextInEitherDirection)
{
    struct Case
    {
        const char *name;
        Qt::LayoutDirection direction;
        int x;
    };
    for (const Case &c : { Case { "left to right", Qt::LeftToRight, 22 }, Case { "right to left", Qt::RightToLeft, 400 - 22 - 36 } }) {
        SCOPED_TRACE(c.name);
        MarginWorld world(c.direction);
        const auto a = world.highlight(1, 1, QStringLiteral("Yellow"), QStringLiteral("alder"), QStringLiteral("first"));
        const auto b = world.highlight(1, 2, QStringLiteral("Green"), QStringLiteral("birch"), QStringLiteral("second"));
        const auto d = world.highlight(1, 3, QStringLiteral("Blue"), QStringLiteral("cedar"), QStringLiteral("third"));
        world.report({ { d, 400.4 }, { a, 120 }, { b, 120 } });
        ASSERT_TRUE(testsupport::waitFor([&] { return world.margin.buttonMap().size() == 3; }, 5000));
        EXPECT_EQ(world.buttonOf(a), QRect(c.x, 120, 36, 36));
        EXPECT_EQ(world.buttonOf(b), QRect(c.x, 166, 36, 36));
        EXPECT_EQ(world.buttonOf(d), QRect(c.x, 400, 36, 36));
        EXPECT_EQ(world.buttonOf(a).width(), 36);

        world.points.setContentHeight(std::numeric_limits<double>::quiet_NaN());
        world.points.setContentHeight(0);
        world.points.setPoints({}, world.book->highlights(), { { 0, 0, 0, true } });
        EXPECT_TRUE(world.margin.buttonMap().isEmpty());
        world.report({ { a, 200 }, { b, std::numeric_limits<double>::infinity() } });
        EXPECT_EQ(world.margin.buttonMap().size(), 1);
        EXPECT_EQ(world.buttonOf(a), QRect(c.x, 200, 36, 36));
    }
}

// Expanded, the cards stand beside their buttons and no two buttons or
// cards overlap; a note of many lines shows five with "more".
TEST(GutterMargin, ExpandedCardsNeverOverlap)
{
    MarginWorld world;
    const QString longNote = QStringLiteral("line\n").repeated(9) + QStringLiteral("end");
    QList<std::pair<tessellor::QNHighlightToken, double>> notes;
    for (int i = 0; i < 4; ++i)
        notes.append({ world.highlight(1, i + 1, QStringLiteral("Yellow"), QStringLiteral("t"),
                                       i == 1 ? longNote : QStringLiteral("note %1").arg(i)),
                       100.0 + 10 * i });
    world.report(notes);
    world.expand();
    QList<QRect> taken;
    for (const auto &[token, y] : notes) {
        GutterTextViewController *card = world.cardOf(token);
        ASSERT_TRUE(card);
        EXPECT_TRUE(card->view()->isVisible());
        const QRect button = world.buttonOf(token);
        EXPECT_EQ(card->view()->geometry().left(), button.right() + 1 + 15);
        EXPECT_EQ(card->view()->geometry().top(), button.top());
        const QRect both = button.united(card->view()->geometry());
        for (const QRect &other : std::as_const(taken))
            EXPECT_FALSE(other.intersects(both)) << QDebug::toString(other).toStdString() << " and "
                                                 << QDebug::toString(both).toStdString();
        taken.append(both);
    }
    GutterTextViewController *tall = world.cardOf(notes[1].first);
    EXPECT_TRUE(tall->moreToggle()->isVisible());
    const int shortHeight = tall->view()->height();
    QTest::mouseClick(tall->moreToggle(), Qt::LeftButton);
    EXPECT_EQ(tall->moreToggle()->text(), QStringLiteral("less"));
    EXPECT_GT(tall->view()->height(), shortHeight);
    // The cards below made room for it.
    EXPECT_GE(world.buttonOf(notes[2].first).top(), tall->view()->geometry().bottom());
}

// A click on the note's text edits it in place: what is typed is stored
// with every character (markup, accents, spaces) on Return, a line break
// with Shift+Return; Escape keeps the stored note; the keyboard leaving
// the card stores what was typed; and so does the margin going away.
TEST(GutterMargin, CardEditsTheNoteInPlaceAndKeepsEveryCharacter)
{
    MarginWorld world;
    const auto token = world.highlight(1, 1, QStringLiteral("Yellow"), QStringLiteral("alder"), QStringLiteral("Tide"));
    world.report({ { token, 150 } });
    world.expand();
    GutterTextViewController *card = world.cardOf(token);
    ASSERT_TRUE(card);
    EXPECT_EQ(card->noteTextLabel()->text(), QStringLiteral("Tide"));

    // Return stores it.
    QTest::mouseClick(card->noteTextLabel(), Qt::LeftButton);
    ASSERT_TRUE(card->inEditMode());
    ASSERT_TRUE(testsupport::waitFor([&] { return card->editor()->hasFocus(); }, 5000));
    type(card->editor(), QStringLiteral(" <b>&amp; é  "));
    QTest::keyClick(card->editor(), Qt::Key_Return, Qt::ShiftModifier);
    type(card->editor(), QStringLiteral("%1 turns"));
    QTest::keyClick(card->editor(), Qt::Key_Return);
    const QString typed = QStringLiteral("Tide <b>&amp; é  \n%1 turns");
    EXPECT_FALSE(card->inEditMode());
    EXPECT_EQ(world.book->highlights()->getNoteText(token), typed);
    EXPECT_EQ(card->noteTextLabel()->text(), typed);

    // Escape keeps what was stored.
    QTest::mouseClick(card->noteTextLabel(), Qt::LeftButton);
    ASSERT_TRUE(card->inEditMode());
    type(card->editor(), QStringLiteral(" dropped"));
    QTest::keyClick(card->editor(), Qt::Key_Escape);
    EXPECT_FALSE(card->inEditMode());
    EXPECT_EQ(world.book->highlights()->getNoteText(token), typed);

    // The keyboard going elsewhere keeps what was typed.
    world.report({ { token, 150 } });
    card = world.cardOf(token);
    QTest::mouseClick(card->noteTextLabel(), Qt::LeftButton);
    ASSERT_TRUE(testsupport::waitFor([&] { return card->editor()->hasFocus(); }, 5000));
    type(card->editor(), QStringLiteral(" kept"));
    // A refresh of the margin while typing leaves the typing alone.
    world.report({ { token, 160 } });
    EXPECT_EQ(card->editor()->toPlainText(), typed + QStringLiteral(" kept"));
    world.other->setFocus(Qt::MouseFocusReason);
    ASSERT_TRUE(testsupport::waitFor([&] { return !card->inEditMode(); }, 5000));
    EXPECT_EQ(world.book->highlights()->getNoteText(token), typed + QStringLiteral(" kept"));

    // The margin hidden (the window closes, another panel comes) keeps it too.
    QTest::mouseClick(card->noteTextLabel(), Qt::LeftButton);
    ASSERT_TRUE(testsupport::waitFor([&] { return card->editor()->hasFocus(); }, 5000));
    type(card->editor(), QStringLiteral(" closing"));
    world.host.hide();
    EXPECT_EQ(world.book->highlights()->getNoteText(token), typed + QStringLiteral(" kept closing"));
}

// A highlighter's name and a note that look like markup are shown as they
// are written: in the card's colour line's tooltip, in the card and its
// tooltip, before and after the note is edited.
TEST(GutterMargin, NamesAndNotesShowAsWritten)
{
    MarginWorld world;
    const QString name = QStringLiteral("<b>Sea</b> & <i>Salt</i>");
    world.byLabel(QStringLiteral("Yellow"))->setLabel(name);
    const QString note = QStringLiteral("<u>Spring</u> tides &amp; <h1>neap</h1>");
    const auto token = world.highlight(1, 1, name, QStringLiteral("alder"), note);
    world.report({ { token, 150 } });
    world.expand();
    GutterTextViewController *card = world.cardOf(token);
    ASSERT_TRUE(card);
    EXPECT_EQ(highlightstest::shownToolTip(card->colourLine()->toolTip()), name);
    EXPECT_EQ(card->noteTextLabel()->text(), note);
    EXPECT_EQ(card->noteTextLabel()->textFormat(), Qt::PlainText);

    QTest::mouseClick(card->noteTextLabel(), Qt::LeftButton);
    ASSERT_TRUE(testsupport::waitFor([&] { return card->editor()->hasFocus(); }, 5000));
    type(card->editor(), QStringLiteral(" <b>high</b>"));
    QTest::keyClick(card->editor(), Qt::Key_Return);
    const QString saved = note + QStringLiteral(" <b>high</b>");
    EXPECT_EQ(world.book->highlights()->getNoteText(token), saved);
    EXPECT_EQ(card->noteTextLabel()->text(), saved);
    EXPECT_EQ(highlightstest::shownToolTip(card->noteTextLabel()->toolTip()),
              QStringLiteral("Highlight Note: \u201c%1\u201d click to edit").arg(saved));
}

// Collapsing the margin keeps what a card holds, then hides the cards.
TEST(GutterMargin, CollapsingKeepsTheEditAndHidesTheCards)
{
    MarginWorld world;
    const auto token = world.highlight(1, 1, QStringLiteral("Yellow"), QStringLiteral("alder"), QStringLiteral("Ebb"));
    world.report({ { token, 150 } });
    world.expand();
    GutterTextViewController *card = world.cardOf(token);
    QTest::mouseClick(card->noteTextLabel(), Qt::LeftButton);
    ASSERT_TRUE(testsupport::waitFor([&] { return card->editor()->hasFocus(); }, 5000));
    type(card->editor(), QStringLiteral(" and flow"));
    world.margin.setRightGutterExpanded(false, 400);
    world.margin.finishExpansionChange(false);
    EXPECT_EQ(world.book->highlights()->getNoteText(token), QStringLiteral("Ebb and flow"));
    EXPECT_FALSE(card->view()->isVisible());
    EXPECT_EQ(world.buttonOf(token).left(), 22);
}

// Around a dark page the margin's background is dark; back on a light page,
// light again.
TEST(GutterMargin, AroundADarkPageTheMarginIsDark)
{
    MarginWorld world;
    const QPoint inside(200, 650);
    for (const bool dark : { true, false }) {
        SCOPED_TRACE(dark ? "dark" : "light");
        world.margin.setSurfacesDark(dark);
        const QColor expected = PaletteColors::assetColor(QStringLiteral("PaletteTOCBackground"), dark);
        const QColor shown = world.host.grab().toImage().pixelColor(inside);
        EXPECT_EQ(shown, expected) << qPrintable(shown.name()) << " for " << qPrintable(expected.name());
    }
}
