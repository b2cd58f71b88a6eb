/*
 * Checks the pieces and geometry behind text highlighting, the sliders, the link text view and two
 * text cells. Expected positions are worked out from the sizes set in each test, and the bar's
 * colours are read from a grab of the slider. Markup passed in as text must come out as text. The
 * slider bubble depends on a flag, an optional text and a running drag, so the order in which a
 * test switches these matters.
 */
#include "app/controls/sliders/CustomSliderCell.h"
#include "app/controls/sliders/ReadingSpeedSliderCell.h"
#include "app/controls/text/HighlightedText.h"
#include "app/controls/text/LinkCursorTextView.h"
#include "app/controls/text/NoBorderVerticallyCenteredTextFieldCell.h"
#include "app/controls/text/UnderlinedTextFieldCell.h"

#include <QTest>

#include <gtest/gtest.h>

using namespace pagemoor;

namespace {

using Piece = HighlightedText::Piece;

TEST(HighlightedText, FindsEveryOccurrenceWithoutOverlap)
{
    struct Case
    {
        QString text, highlight;
        QList<Piece> pieces;
    };
    // Matches are taken from the left and the search resumes after each one: Banana with an gives
    // B, an, an, a, and neighbouring matches stay separate pieces. Case is ignored, yet a piece
    // keeps the spelling of the text. Without a match, or with an empty highlight, the whole text
    // is one plain piece, even when it is empty.
    const Case cases[] = {
        {"Banana", "an", {{"B", false}, {"an", true}, {"an", true}, {"a", false}}},
        {"banana", "BAN", {{"ban", true}, {"ana", false}}},
        {"aaaa", "aa", {{"aa", true}, {"aa", true}}},
        {"aaa", "aa", {{"aa", true}, {"a", false}}},
        {"Banana", "", {{"Banana", false}}},
        {"Banana", "x", {{"Banana", false}}},
        {"", "x", {{"", false}}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(HighlightedText::pieces(c.text, c.highlight), c.pieces) << c.text.toStdString();
    // Markup in either text stays text.
    EXPECT_EQ(HighlightedText::styledText("<img src=x>a&b", "a"), "&lt;img src=x&gt;<b>a</b>&amp;b");
}

TEST(Sliders, BarFillsToTheKnobAndTheKnobIgnoresLayoutDirection)
{
    CustomSliderCell slider;
    slider.resize(220, 24);
    slider.setRange(0, 100);
    slider.setValue(50);
    slider.setFilledColor(Qt::red);
    slider.setEmptyColor(Qt::blue);
    const qreal k = slider.knobRect().center().x();
    QImage ltr = slider.grab().toImage();
    const int barY = int(slider.barRect().center().y());
    EXPECT_EQ(ltr.pixelColor(15, barY), QColor(Qt::red));
    EXPECT_EQ(ltr.pixelColor(205, barY), QColor(Qt::blue));

    slider.setLayoutDirection(Qt::RightToLeft);
    EXPECT_EQ(slider.knobRect().center().x(), k);
    QImage rtl = slider.grab().toImage();
    // The fill now starts from the other side, so the same x changes from red to blue while the
    // knob stays.
    EXPECT_EQ(rtl.pixelColor(15, barY), QColor(Qt::blue));
    EXPECT_EQ(rtl.pixelColor(195, barY), QColor(Qt::red));

    // An empty range puts the knob at the start.
    slider.setRange(5, 5);
    EXPECT_EQ(slider.fraction(), 0);
    EXPECT_EQ(slider.knobRect().left(), 0);
}

TEST(Sliders, CustomStyleKnobRunsPastTheBarEnd)
{
    ReadingSpeedSliderCell slider;
    slider.resize(208, 36);
    slider.setRange(0, 10);
    slider.setValue(0);
    // The knob is 8 by 24: centred in a height of 36 it starts at (36 - 24) / 2 = 6, and its left
    // edge travels 208 - 8 = 200 px.
    EXPECT_EQ(slider.knobRect(), QRectF(0, 6, 8, 24));
    slider.setValue(10);
    EXPECT_EQ(slider.knobRect(), QRectF(200, 6, 8, 24));
    EXPECT_EQ(slider.knobColor(), QColor(Qt::gray));
    slider.useCustomStyle = false;
    slider.setColors(Qt::red, Qt::blue, Qt::green);
    // Colours given while the custom style is off do not reach the knob, so the flag has to be set
    // before setColors.
    EXPECT_EQ(slider.knobColor(), QColor(Qt::gray));
    slider.useCustomStyle = true;
    slider.setColors(Qt::red, Qt::blue, Qt::green);
    EXPECT_EQ(slider.knobColor(), QColor(Qt::green));
    // The custom style never shows a bubble.
    slider.shouldShowTooltip = true;
    slider.setTooltipValue(QString("1.0x"));
    EXPECT_FALSE(slider.bubbleVisible());
}

TEST(Sliders, BubbleShowsWhileDraggingAndStaysInside)
{
    ReadingSpeedSliderCell slider;
    slider.useCustomStyle = false;
    slider.shouldShowTooltip = true;
    slider.resize(300, 90);
    slider.setRange(0, 100);
    slider.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&slider));
    slider.setTooltipValue(QString());
    // showBubble tells whether a bubble is wanted, bubbleVisible whether one is drawn. An empty
    // string counts as a text and wants one; nullopt outside a drag does not.
    EXPECT_TRUE(slider.showBubble());
    EXPECT_FALSE(slider.bubbleVisible()); // an empty text draws nothing
    slider.setTooltipValue(std::nullopt);
    EXPECT_FALSE(slider.showBubble());

    slider.setTooltipValue(QString("1.5x"));
    slider.setTooltipValue(std::nullopt);
    const QPoint knob = slider.knobRect().center().toPoint();
    QTest::mousePress(&slider, Qt::LeftButton, {}, knob);
    EXPECT_TRUE(slider.showBubble());
    slider.setTooltipValue(QString("1.0x"));
    EXPECT_TRUE(slider.bubbleVisible());
    QTest::mouseRelease(&slider, Qt::LeftButton, {}, knob);
    EXPECT_FALSE(slider.showBubble());

    // Near either end the bubble stays 2 px inside the slider.
    slider.setTooltipValue(QString("1.0x"));
    slider.setValue(0);
    // The rectangle is checked 8 px in from its edges: it starts at -6 for value 0 and ends at 306
    // for value 100 in a slider 300 wide.
    EXPECT_EQ(slider.bubbleBodyRect().left() + 8, 2);
    slider.setValue(100);
    EXPECT_NEAR(slider.bubbleBodyRect().right() - 8, 300 - 2, 0.01);
}

TEST(LinkCursorTextView, HitTestsLinksWithOnePixelTolerance)
{
    LinkCursorTextView view;
    view.resize(400, 60);
    view.setText("Voices can be improved.", "Send feedback", "https://example.invalid/feedback");
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    const QList<QRectF> links = view.linkRects();
    ASSERT_EQ(links.size(), 1);
    // The reported boxes include the tolerance, so taking 1 px off each side gives back the bare
    // link; 0.5 px beyond that is still a hit.
    const QRectF link = links.first().adjusted(1, 1, -1, -1);
    EXPECT_TRUE(view.isOverLink(link.center()));
    EXPECT_TRUE(view.isOverLink(QPointF(link.right() + 0.5, link.center().y())));
    EXPECT_FALSE(view.isOverLink(QPointF(5, link.center().y()))); // plain text
    EXPECT_FALSE(view.isOverLink(QPointF(link.center().x(), link.bottom() + 20))); // below the text

    // Over the link the pointing hand shows; a click reports the target.
    QTest::mouseMove(view.viewport(), link.center().toPoint());
    EXPECT_EQ(view.viewport()->cursor().shape(), Qt::PointingHandCursor);
    QTest::mouseMove(view.viewport(), QPoint(5, int(link.center().y())));
    EXPECT_EQ(view.viewport()->cursor().shape(), Qt::ArrowCursor);
    QString clicked;
    QObject::connect(&view, &LinkCursorTextView::linkClicked, [&](const QString &url) { clicked = url; });
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, link.center().toPoint());
    EXPECT_EQ(clicked, "https://example.invalid/feedback");

    // A wrapped link has a box per line; markup is text.
    view.resize(120, 200);
    view.setText("<b>Read</b>", "a link that wraps over two lines", "x");
    EXPECT_EQ(view.toPlainText(), "<b>Read</b> a link that wraps over two lines");
    EXPECT_GE(view.linkRects().size(), 2);
    // An empty link text is a single blank link.
    view.setText("Text", "", "x");
    EXPECT_EQ(view.linkRects().size(), 1);
}

TEST(TextFieldCells, TitleIsCentredByTheMeasuredHeight)
{
    NoBorderVerticallyCenteredTextFieldCell cell;
    cell.setText("One line");
    const QRectF bounds(0, 10, 200, 80);
    const QRectF title = cell.titleRectForBounds(bounds);
    // The space above the title is half of what is left over, so the height follows from y: a
    // title 20 high starts at 10 + 30 = 40, and 80 - 2 * 30 = 20.
    const qreal h = 80 - 2 * (title.y() - 10);
    EXPECT_GT(h, 10);
    EXPECT_LT(h, 30);
    EXPECT_EQ(title.bottom(), bounds.bottom());
    // A long text is measured as at most two lines.
    cell.setText(QString("word ").repeated(200));
    const QRectF twoLines = cell.titleRectForBounds(bounds);
    EXPECT_NEAR(80 - 2 * (twoLines.y() - 10), 2 * h, 6);
}

TEST(TextFieldCells, UnderlinesTheFirstTwoLinesOnly)
{
    UnderlinedTextFieldCell cell;
    cell.resize(120, 100);
    cell.setText("");
    EXPECT_TRUE(cell.underlineBars().isEmpty());
    cell.setText("Short");
    ASSERT_EQ(cell.underlineBars().size(), 1);
    const QRectF bar = cell.underlineBars().first();
    EXPECT_EQ(bar.x(), 2);
    EXPECT_EQ(bar.height(), 3);
    cell.setText("one two three four five six seven eight nine ten eleven twelve");
    const QList<QRectF> bars = cell.underlineBars();
    ASSERT_EQ(bars.size(), 2);
    for (const QRectF &b : bars)
        EXPECT_LE(b.width(), 120);
    EXPECT_GT(bars[1].y(), bars[0].y());
}

} // namespace
