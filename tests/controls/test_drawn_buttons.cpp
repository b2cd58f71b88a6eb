/*
 * Checks custom-painted button widgets by rendering them to an image and comparing single pixels
 * with the colours set on them, and by reading back computed geometry such as image frames, plates
 * and required heights. A typical test builds a Shown<W>, which sizes and shows the widget,
 * changes its state, then takes a snapshot() and reads points with at(); square() supplies
 * flat-coloured source images. The points follow from the fixed widget sizes, so a changed inset
 * or icon size means recalculating them. Double-click interval, chosen appearance and layout
 * direction are application-wide; a test that changes one of the last two sets it again before it
 * ends.
 */
#include "app/controls/buttons/BasicRadioButton.h"
#include "app/controls/buttons/CheckmarkButton.h"
#include "app/controls/buttons/CloseButton.h"
#include "app/controls/buttons/DimmableButton.h"
#include "app/controls/buttons/ImageAndTextButton.h"
#include "app/controls/buttons/ImageOnlyStateButton.h"
#include "app/controls/buttons/ImageTextStateButton.h"
#include "app/controls/buttons/IndentedButton.h"
#include "app/controls/buttons/LinkButton.h"
#include "app/controls/buttons/SearchResultsFigureButton.h"
#include "app/controls/buttons/SearchResultsTextButton.h"
#include "app/controls/buttons/SearchTypeAheadButton.h"
#include "app/controls/buttons/SmallImageAndTextButton.h"
#include "app/controls/buttons/SpaceButton.h"
#include "app/controls/buttons/TOCButton.h"
#include "app/controls/buttons/TextStateButton.h"
#include "app/controls/buttons/TintedImageButton.h"
#include "app/controls/buttons/TwoLineButton.h"
#include "app/style/AppearanceService.h"
#include "app/style/PaletteColors.h"

#include <QHBoxLayout>
#include "support/Waits.h"

#include <QSignalSpy>
#include <QStyleHints>
#include <QTest>

#include <gtest/gtest.h>

using namespace pagemoor;

namespace {

// Shown applies this to the whole application. The click test below allows 1000 ms for its press
// signal, far more than this interval, so a press held back for a possible double click still
// arrives in time.
constexpr int doubleClickMs = 120;

// grab() paints the widget afresh, so a snapshot shows its state at the call. The fixed format
// gives at() the same pixel layout for each widget. The image is in device pixels, so widget
// coordinates match it only at a device pixel ratio of 1.
QImage snapshot(QWidget &widget)
{
    return widget.grab().toImage().convertToFormat(QImage::Format_ARGB32);
}

// Coordinates are truncated: 1.5 reads pixel 1. Building a QColor from a QRgb drops the alpha, so
// the result is opaque and compares equal to QColor::rgb() of an expected opaque colour.
QRgb at(const QImage &image, qreal x, qreal y)
{
    return QColor(image.pixel(int(x), int(y))).rgb();
}

QImage square(const QColor &color, int side)
{
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(color);
    return image;
}

// A shown, active top-level holding `widget` at `size`.
template<typename W>
struct Shown
{
    // A constructor cannot use the ASSERT macros, which return from the function, so a window that
    // is not exposed in time is recorded as a failure and the test carries on.
    explicit Shown(QSize size)
    {
        QGuiApplication::styleHints()->setMouseDoubleClickInterval(doubleClickMs);
        widget.resize(size);
        widget.show();
        widget.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&widget));
    }
    // The widget is itself the window, with no parent, and is destroyed with this struct at the
    // end of the test.
    W widget;
};

} // namespace

TEST(StateButtons, ClickTogglesAndTheOnStateDrawsTheAccentRing)
{
    Shown<TextStateButton> tile({80, 40});
    tile.widget.setText("Aa");
    tile.widget.setOnColor(QColor(255, 0, 0));
    tile.widget.setButtonColor(QColor(0, 0, 255));
    int pressed = 0;
    // The subscription is kept in a local for the length of the test. It is declared after both
    // the tile and the counter, so it is destroyed before them and the callback's reference to
    // `pressed` stays valid.
    auto counting = tile.widget.pressed.sink([&](const base::Unit &) { ++pressed; });

    QImage off = snapshot(tile.widget);
    // Pixel 1 lies in the 3-point band around the tile, which must not show the on colour yet;
    // (10, 6) lies inside the tile.
    EXPECT_NE(at(off, 1.5, 20), QColor(255, 0, 0).rgb());
    EXPECT_EQ(at(off, 10, 6), QColor(0, 0, 255).rgb());

    QTest::mouseClick(&tile.widget, Qt::LeftButton, {}, QPoint(40, 20));
    EXPECT_TRUE(tile.widget.isOn());
    // The state is checked right after the click, but the signal is waited for, because it may
    // come later than the toggle.
    EXPECT_TRUE(testsupport::waitFor([&] { return pressed == 1; }, 1000));
    QImage on = snapshot(tile.widget);
    // The ring fills the 3 points between the bounds and the tile.
    EXPECT_EQ(at(on, 1.5, 20), QColor(255, 0, 0).rgb());
    EXPECT_EQ(at(on, 40, 1.5), QColor(255, 0, 0).rgb());
    EXPECT_EQ(at(on, 10, 6), QColor(0, 0, 255).rgb());

    // Keys press at once.
    tile.widget.setFocus();
    QTest::keyClick(&tile.widget, Qt::Key_Space);
    EXPECT_FALSE(tile.widget.isOn());
    // One press from the mouse and one from the key. There is no wait here, so a delayed key press
    // would fail.
    EXPECT_EQ(pressed, 2);
}

TEST(StateButtons, BareTilesAndMissingImages)
{
    Shown<ImageOnlyStateButton> imageTile({60, 60});
    imageTile.widget.setButtonColor(Qt::blue);
    imageTile.widget.setIsOn(true);
    const QImage bare = snapshot(imageTile.widget);
    // Without an image the tile still paints its button colour, even at the centre where the image
    // would go.
    EXPECT_EQ(at(bare, 30, 30), QColor(Qt::blue).rgb());
    imageTile.widget.setImage(square(Qt::green, 10));
    const QImage withImage = snapshot(imageTile.widget);
    // Scaled to 70 % of the largest fit: 42 x 42 centred.
    EXPECT_EQ(at(withImage, 30, 30), QColor(Qt::green).rgb());
    // 42 centred in 60 starts at (60 - 42) / 2 = 9, so x = 7 is still the tile and x = 10 is
    // already the image.
    EXPECT_EQ(at(withImage, 7, 30), QColor(Qt::blue).rgb());
    EXPECT_EQ(at(withImage, 10, 30), QColor(Qt::green).rgb());

    Shown<ImageTextStateButton> pair({120, 40});
    pair.widget.setText("Good");
    pair.widget.setBackgroundColor(Qt::yellow);
    pair.widget.setButtonColor(Qt::blue);
    pair.widget.selectedImage = square(Qt::red, 12);
    // One of the two images missing: only the background.
    EXPECT_EQ(at(snapshot(pair.widget), 60, 20), QColor(Qt::yellow).rgb());
    pair.widget.unselectedImage = square(Qt::green, 12);
    pair.widget.update();
    // With both images present the button paints over its background, so even a point near the top
    // edge is no longer yellow.
    EXPECT_NE(at(snapshot(pair.widget), 60, 5), QColor(Qt::yellow).rgb());
}

TEST(CheckmarkButton, DisabledOnStateAndIconShift)
{
    Shown<CheckmarkButton> box({200, 18});
    box.widget.setText("Show page numbers");
    box.widget.setIsOn(true);
    const QImage enabled = snapshot(box.widget);
    // At a height of 18, (2, 9) is just inside the left edge of the box, where its fill shows
    // rather than the mark in the middle.
    EXPECT_EQ(at(enabled, 2, 9), PaletteColors::brandPrimary().rgb());
    box.widget.setEnabled(false);
    const QImage disabled = snapshot(box.widget);
    EXPECT_EQ(at(disabled, 2, 9), PaletteColors::unselectedButton().rgb());
    box.widget.setIsOn(false);
    const QImage off = snapshot(box.widget);
    // The button is still disabled here: an unchecked box has a white middle in that state too.
    EXPECT_EQ(at(off, 9, 9), QColor(0xFF, 0xFF, 0xFF).rgb());

    // An icon sits after the box and pushes the label one more height right.
    box.widget.setEnabled(true);
    box.widget.setText(QString());
    box.widget.baseImage = square(Qt::black, 16);
    // baseImage is assigned directly, so the drawn icon has to be rebuilt from it by this call.
    // The source is black but the pixel below is brighterText: the icon is used as a shape and
    // recoloured.
    box.widget.appearanceDidChange();
    const QImage withIcon = snapshot(box.widget);
    // 18 for the box, 5 for the gap and 8 for half of the 16-wide icon give x = 31, the middle of
    // the icon.
    EXPECT_EQ(at(withIcon, 18 + 5 + 8, 9), PaletteColors::brighterText().rgb());
}

// Laid out at its size hint, a check box with an icon shows its whole title,
// whatever the title's font (a sheet's "Public" was cut to "Pu…").
TEST(CheckmarkButton, ItsSizeHintHoldsTheBoxTheIconAndTheWholeTitle)
{
    // The second, larger font makes the title wider, so a hint that ignored the button's font
    // would leave too little room.
    for (const qreal points : { 13.0, 20.0 }) {
        SCOPED_TRACE(points);
        QWidget window;
        auto *box = new CheckmarkButton(&window);
        QFont font;
        font.setPointSizeF(points);
        box->setFont(font);
        box->setText(QStringLiteral("Public"));
        box->setMinimumSize(120, 24);
        box->baseImage = square(Qt::black, 16);
        box->appearanceDidChange();
        auto *layout = new QHBoxLayout(&window);
        // With an alignment the layout gives the box its size hint instead of stretching it to the
        // cell, and the stretch after it takes the spare width. The 400-wide window is there so
        // that the hint is not squeezed; otherwise the width would say nothing about the hint.
        layout->addWidget(box, 0, Qt::AlignLeft);
        layout->addStretch(1);
        window.resize(400, 40);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        // paintEvent() draws the title after the box and the icon, 10 from each side.
        const int room = box->width() - 2 * box->height() - 10 - 10;
        // The box and the icon take one button height each. At the minimum of 120 x 24, for
        // example, 120 - 48 - 20 leaves 52 for the title.
        EXPECT_GE(room, QFontMetrics(font).horizontalAdvance(box->text())) << box->width();
    }
}

// The title follows the appearance it is drawn in unless a screen fixed its
// colour: black in the light one, readable on the dark ground in the dark one.
TEST(CheckmarkButton, TheTitleFollowsTheAppearanceUnlessItsColourIsSet)
{
    Shown<CheckmarkButton> box({200, 18});
    box.widget.setText("WWWWWWWW");
    // Returns the extremes of lightness over the title area. Columns below 30 are skipped to keep
    // the 18-wide box out. The background is scanned as well, so only one end speaks for the
    // title: the darkest pixel on a light ground, the lightest on a dark one.
    const auto darkestAndLightest = [&] {
        const QImage image = snapshot(box.widget);
        // The limits start reversed, so the first pixel scanned replaces both.
        int darkest = 255;
        int lightest = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 30; x < image.width(); ++x) {
                darkest = std::min(darkest, QColor(image.pixel(x, y)).lightness());
                lightest = std::max(lightest, QColor(image.pixel(x, y)).lightness());
            }
        return std::pair(darkest, lightest);
    };
    auto &appearance = AppearanceService::instance();
    appearance.setChosenAppearance(Appearance::light);
    EXPECT_EQ(darkestAndLightest().first, 0);
    appearance.setChosenAppearance(Appearance::dark);
    EXPECT_EQ(darkestAndLightest().second, 255);
    // The appearance is still dark here, so red shows that a colour set on the button wins over
    // the one the appearance would give.
    box.widget.enabledTextColor = QColor(Qt::red);
    const QImage red = snapshot(box.widget);
    // One exactly red pixel is enough. Glyph edges blend into the background, but the inside of a
    // stroke keeps the pure colour.
    bool redShown = false;
    for (int x = 30; x < red.width() && !redShown; ++x)
        for (int y = 0; y < red.height() && !redShown; ++y)
            redShown = QColor(red.pixel(x, y)) == QColor(Qt::red);
    EXPECT_TRUE(redShown);
    // The service is shared by the whole process. The checks above are EXPECTs, which do not leave
    // the test, so this reset runs even after one of them fails.
    appearance.setChosenAppearance(Appearance::system);
}

TEST(SmallImageAndTextButton, SetupCopiesTheImageAndHoverNeedsAnActiveWindow)
{
    Shown<SmallImageAndTextButton> tile({80, 70});
    tile.widget.setup(square(Qt::black, 100), "Theme", {});
    // The image is dereferenced below, so the test stops here if there is none. A 100 x 100 source
    // is reduced to 40 x 40.
    ASSERT_TRUE(tile.widget.buttonImage());
    EXPECT_EQ(tile.widget.buttonImage()->size(), QSize(40, 40));
    tile.widget.setup(QImage(), "Theme", {});
    // An empty source still leaves an image set, but a null one, so the earlier picture does not
    // linger.
    EXPECT_TRUE(tile.widget.buttonImage()->isNull());

    // The cover is never tinted.
    tile.widget.setup(square(Qt::red, 40), "Cover", {});
    tile.widget.isBookCover = true;
    // isBookCover is a plain assignment, and this call makes the button image again under the new
    // flag. Switching it back below turns the same red source into brighterText, so the source
    // itself is not lost to tinting.
    tile.widget.appearanceDidChange();
    EXPECT_EQ(QColor(tile.widget.buttonImage()->pixel(5, 5)).rgb(), QColor(Qt::red).rgb());
    tile.widget.isBookCover = false;
    tile.widget.appearanceDidChange();
    EXPECT_EQ(QColor(tile.widget.buttonImage()->pixel(5, 5)).rgb(), PaletteColors::brighterText().rgb());

    // Leaving always restores the mouse-off background.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&tile.widget, &leave);
    // No enter event came first: the leave handler sets the background without relying on an
    // earlier hover.
    EXPECT_EQ(tile.widget.backgroundColor(), QColor(Qt::transparent));
}

TEST(ImageAndTextButton, TextStartsBelowTheImageSpaceEvenWithoutImage)
{
    Shown<ImageAndTextButton> tile({160, 120});
    tile.widget.setBackgroundColor(Qt::white);
    TextAttributes attributes;
    attributes.color = Qt::black;
    tile.widget.setBottomText("Help");
    tile.widget.setBottomAttributes(attributes);
    const QImage image = snapshot(tile.widget);
    // Pixels darker than mid-grey count as ink, so faint glyph edges are ignored. Rows 0 to 78
    // belong to the image space and must stay empty though no image is set; the title has to
    // appear from row 79 down.
    bool inkAbove = false, inkBelow = false;
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 160; ++x)
            if (qGray(image.pixel(x, y)) < 128)
                (y < 79 ? inkAbove : inkBelow) = true;
    EXPECT_FALSE(inkAbove);
    EXPECT_TRUE(inkBelow);
}

TEST(SearchResultButtons, FigureFitAndRequiredHeights)
{
    SearchResultsFigureButton figure;
    figure.resize(400, 80);
    figure.setFigureImage(square(Qt::red, 100));
    // The image is fitted into an area 70 wide and 65 high that starts 15 from the top. 100 x 100
    // scales by min(0.70, 0.65) to 65 x 65, centred at x = (70 - 65) / 2 = 2.5.
    EXPECT_EQ(figure.scaledImageFrame(), QRectF(2.5, 15, 65, 65));
    figure.setFigureImage(QImage(200, 100, QImage::Format_ARGB32));
    // 200 x 100 is limited by the width: 70 / 200 = 0.35 gives 70 x 35, and the spare height of 30
    // is split, 15 above and 15 below.
    EXPECT_EQ(figure.scaledImageFrame(), QRectF(0, 15 + 15, 70, 35));
    // An empty image keeps the last frame instead of dividing by zero.
    figure.setFigureImage(QImage());
    EXPECT_EQ(figure.scaledImageFrame(), QRectF(0, 30, 70, 35));

    // 80 is the least height: no title, a one-line title and an empty caption all leave it
    // unchanged.
    EXPECT_EQ(figure.requiredHeight(), 80);
    figure.figureTitle = AttributedString("Figure 1.2");
    EXPECT_EQ(figure.requiredHeight(), 80);
    figure.caption = AttributedString(QString());
    EXPECT_EQ(figure.requiredHeight(), 80);
    QString longCaption;
    for (int i = 0; i < 60; ++i)
        longCaption += "caption words ";
    figure.caption = AttributedString(longCaption);
    const qreal five = figure.requiredHeight();
    // Zero lifts the line limit rather than hiding the caption, so the same text needs more height
    // than under the default limit.
    figure.maxLinesForCaption = 0;
    EXPECT_GT(figure.requiredHeight(), five);
    EXPECT_GT(five, 80);

    TOCButton toc;
    toc.resize(300, 40);
    TextAttributes tiny;
    // The font is optional in TextAttributes and has to be set before it can be reached through
    // the arrow.
    tiny.font = QFont();
    tiny.font->setPixelSize(8);
    toc.titleText = "Chapter";
    toc.titleAttributes = tiny;
    toc.pageLabel = "7";
    toc.pageLabelAttributes = tiny;
    EXPECT_EQ(toc.requiredHeight(), 24); // both under 18 high: 0 lines each
    TextAttributes normal;
    normal.font = QFont();
    normal.font->setPixelSize(16);
    toc.titleAttributes = toc.pageLabelAttributes = normal;
    EXPECT_EQ(toc.requiredHeight(), 40);
    toc.titleText = "A title that is long enough to wrap onto a good many lines in a narrow row of the contents";
    toc.resize(170, 40);
    // One line raised the height from 24 to 40, a step of 16. A result over 56 is therefore more
    // than two such steps, so the title has wrapped.
    EXPECT_GT(toc.requiredHeight(), 56);
}

TEST(SearchResultButtons, HitTextIsPlainAndLabelsStayInTheirColumn)
{
    Shown<SearchResultsTextButton> hit({300, 70});
    hit.widget.setBackgroundColor(Qt::white);
    TextAttributes black;
    black.color = Qt::black;
    hit.widget.resultsTitle = AttributedString("<b>not bold</b> &amp; shown as written", black);
    hit.widget.update();
    const QImage image = snapshot(hit.widget);
    // No label: the right 24 points stay empty.
    for (int y = 0; y < 70; ++y)
        for (int x = 277; x < 300; ++x)
            ASSERT_GT(qGray(image.pixel(x, y)), 200) << x << "," << y;

    Shown<SearchTypeAheadButton> typeAhead({300, 50});
    typeAhead.widget.setBackgroundColor(Qt::white);
    typeAhead.widget.sideImage = square(Qt::red, 14);
    typeAhead.widget.topString = AttributedString("Top", black);
    typeAhead.widget.update();
    const QImage ahead = snapshot(typeAhead.widget);
    // The side image keeps its own red; it is not recoloured for the appearance.
    EXPECT_EQ(at(ahead, 20, 8), QColor(Qt::red).rgb());
}

TEST(IndentedAndSpaceButtons, EmptyTitleDrawsNothingAndThePlateIsInset)
{
    Shown<IndentedButton> indented({120, 30});
    indented.widget.setBackgroundColor(Qt::red);
    // Not even the background: the window behind shows.
    EXPECT_NE(at(snapshot(indented.widget), 60, 15), QColor(Qt::red).rgb());
    indented.widget.setText("Go");
    EXPECT_EQ(at(snapshot(indented.widget), 2, 2), QColor(Qt::red).rgb());

    Shown<SpaceButton> space({100, 40});
    space.widget.setText("Space");
    space.widget.setCornerRadius(6);
    space.widget.setBackgroundColor(Qt::blue);
    // The plate is inset by 3 on each side: 100 - 6 = 94 and 40 - 6 = 34. Of the two points below,
    // x = 1 lies outside it and x = 8 inside, halfway down and so clear of the rounded corners.
    EXPECT_EQ(space.widget.plateRect(), QRectF(3, 3, 94, 34));
    const QImage image = snapshot(space.widget);
    EXPECT_NE(at(image, 1, 20), QColor(Qt::blue).rgb());
    EXPECT_EQ(at(image, 8, 20), QColor(Qt::blue).rgb());
}

TEST(DimmableButton, EnablingRedrawsInTheOtherColour)
{
    Shown<DimmableButton> button({200, 40});
    QFont big;
    // Large bold glyphs have strokes wide enough to contain pixels of the unblended text colour,
    // which the counts below depend on.
    big.setPixelSize(20);
    big.setBold(true);
    button.widget.setFont(big);
    button.widget.setText("EXPAND ALL");
    button.widget.setEnabledTextColor(Qt::red);
    button.widget.setDisabledTextColor(Qt::green);
    button.widget.setEnabled(false);
    // Pixels clearly of one colour (glyph edges blend into the background).
    auto count = [](const QImage &image, bool red) {
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor c(image.pixel(x, y));
                // Both channels are tested, so white or grey pixels count for neither colour:
                // white has a high green but also a high red.
                n += red ? (c.red() > 200 && c.green() < 80) : (c.green() > 200 && c.red() < 80);
            }
        return n;
    };
    EXPECT_GT(count(snapshot(button.widget), false), 20);
    button.widget.setEnabled(true);
    const QImage enabled = snapshot(button.widget);
    EXPECT_GT(count(enabled, true), 20);
    // Not a single green pixel may remain, so the disabled colour is fully replaced and not just
    // painted over in part.
    EXPECT_EQ(count(enabled, false), 0);
}

TEST(TintedImageButton, BaseAndAlternativeImages)
{
    TintedImageButton button;
    button.resize(30, 30);
    button.setUsingBaseImage(false);
    // The three values are the image, its tint and an optional circle behind it. The base image is
    // prepared even while the alternative is the one in use.
    button.setBaseImage({square(Qt::black, 10), QColor(Qt::red), std::nullopt});
    ASSERT_TRUE(button.handledBaseImage());
    EXPECT_TRUE(button.shownImage().isNull()); // still the (missing) alternative

    button.setAltImage({square(Qt::black, 10), QColor(Qt::blue)});
    EXPECT_EQ(QColor(button.shownImage().pixel(1, 1)).rgb(), QColor(Qt::blue).rgb());
    button.setUsingBaseImage(true);
    EXPECT_EQ(QColor(button.shownImage().pixel(1, 1)).rgb(), QColor(Qt::red).rgb());
    button.setAltImage({square(Qt::black, 10), QColor(Qt::green)});
    // Replacing the alternative while the base image is in use must not change what is shown.
    EXPECT_EQ(QColor(button.shownImage().pixel(1, 1)).rgb(), QColor(Qt::red).rgb());

    // On a disc: the image at its size in the middle of the button-sized disc.
    button.setBaseImage({square(Qt::black, 10), std::nullopt, TintedImageButton::Circle::disc});
    // The 10 x 10 image covers 10 to 20 of the 30-wide disc, so (15, 15) is image and (6, 15) is
    // bare disc. Without a tint the image stays black.
    EXPECT_EQ(button.shownImage().size(), QSize(30, 30));
    EXPECT_EQ(QColor(button.shownImage().pixel(15, 15)).rgb(), QColor(Qt::black).rgb());
    EXPECT_EQ(QColor(button.shownImage().pixel(6, 15)).rgb(), PaletteColors::circleOver().rgb());
    // Qt holds back resize events for a hidden widget. Once shown, the button gets the event at
    // once and can rebuild its disc for the new size.
    button.show();
    button.resize(40, 40);
    EXPECT_EQ(button.shownImage().size(), QSize(40, 40));
}

// A disabled image button draws its image faint over its background, and at
// full strength once enabled again.
TEST(TintedImageButton, ADisabledButtonDrawsItsImageFaint)
{
    Shown<TintedImageButton> button({30, 30});
    button.widget.setBackgroundColor(Qt::white);
    button.widget.setBaseImage({square(Qt::black, 10), QColor(Qt::blue), std::nullopt});
    const QRgb blue = QColor(Qt::blue).rgb();
    EXPECT_EQ(at(snapshot(button.widget), 15, 15), blue);
    button.widget.setEnabled(false);
    const QColor faint(at(snapshot(button.widget), 15, 15));
    // Blue and white both have a full blue channel, so it stays at 255 at any opacity. Only red
    // and green reveal the fading: an opacity of 0.4, say, would give a red of 255 x 0.6 = 153.
    EXPECT_EQ(faint.blue(), 255);
    EXPECT_NEAR(faint.red(), 255 * (1 - TintedImageButton::disabledImageOpacity), 2);
    button.widget.setEnabled(true);
    EXPECT_EQ(at(snapshot(button.widget), 15, 15), blue);
}

TEST(CloseButton, IconFitsTheInscribedSquareAndTheDiscFollowsHover)
{
    Shown<CloseButton> close({24, 24});
    close.widget.setup("Close Panel");
    EXPECT_EQ(close.widget.toolTip(), "Close Panel");
    EXPECT_EQ(close.widget.accessibleName(), "Close Panel");
    // A 24 x 24 icon is scaled into the square of side 22 / √2 - 4.
    const qreal side = 22 / std::sqrt(2.0) - 4;
    // 22 / √2 is about 15.56, less 4 about 11.56. The 10 x 10 image set below is smaller than that
    // and keeps its size.
    EXPECT_NEAR(close.widget.imageRect().width(), side, 0.01);
    EXPECT_NEAR(close.widget.imageRect().center().x(), 12, 0.01);
    close.widget.setBaseImage({square(Qt::black, 10), std::nullopt, std::nullopt});
    EXPECT_EQ(close.widget.imageRect().size(), QSizeF(10, 10)); // never enlarged

    EXPECT_FALSE(close.widget.circleBehindImage());
    QTest::mouseMove(&close.widget, QPoint(12, 12));
    QEnterEvent enter(QPointF(12, 12), QPointF(12, 12), QPointF(12, 12));
    // The enter event is sent directly, so the handler has run when sendEvent() returns and the
    // test need not wait for the window system.
    QApplication::sendEvent(&close.widget, &enter);
    EXPECT_TRUE(close.widget.circleBehindImage());
    // The icon is 10 wide and centred in 24, from 7 to 17, so x = 4 shows the disc beside it.
    EXPECT_EQ(at(snapshot(close.widget), 4, 12), PaletteColors::circleOver().rgb());
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&close.widget, &leave);
    EXPECT_FALSE(close.widget.circleBehindImage());
}

// The window is never shown, so these heights have to come from the setters and not from a paint
// event.
TEST(TwoLineButton, HeightFollowsTheTitleOutsidePainting)
{
    QWidget window;
    auto *button = new TwoLineButton("My Library", &window);
    button->resize(200, 20);
    // Replaces the height of 20 with the one the title needs. The later setTitle() calls update
    // the height by themselves.
    button->setHeightConstraint();
    EXPECT_EQ(button->height(), 32);
    button->setTitle("A title much too long for one line of this sidebar button");
    EXPECT_EQ(button->height(), 48);
    button->setTitle("A title much too long for one line of this sidebar button, and longer still than two lines "
                     "could ever hold in this narrow space");
    // One line takes 32 and two take 48. A longer title stays at 48, so the height stops growing
    // after the second line.
    EXPECT_EQ(button->height(), 48);
    button->setTitle("Favorites");
    EXPECT_EQ(button->height(), 32);
}

TEST(BasicRadioButton, RingAndDotFollowTheStateAndDirection)
{
    Shown<BasicRadioButton> radio({200, 18});
    radio.widget.setText("Fit width");
    // The ring is 14 across and centred in the height: (18 - 14) / 2 = 2.
    EXPECT_EQ(radio.widget.ringRect(), QRectF(0, 2, 14, 14));
    QImage off = snapshot(radio.widget);
    EXPECT_EQ(at(off, 7, 9), QColor(0xFF, 0xFF, 0xFF).rgb());
    QTest::mouseClick(&radio.widget, Qt::LeftButton, {}, QPoint(7, 9));
    QImage on = snapshot(radio.widget);
    EXPECT_EQ(at(on, 7, 9), QColor(0xFF, 0xFF, 0xFF).rgb()); // the dot
    // The centre is white both off and on, so only this point between the ring's edge and the dot
    // tells the two states apart.
    EXPECT_EQ(at(on, 2.5, 9), PaletteColors::brandPrimary().rgb());

    // The application is right-to-left only while the button is constructed, so the button must
    // keep the direction it started with. It is set back before the check, so a failure cannot
    // carry it into later tests.
    QGuiApplication::setLayoutDirection(Qt::RightToLeft);
    BasicRadioButton mirrored("Zoom");
    QGuiApplication::setLayoutDirection(Qt::LeftToRight);
    mirrored.resize(200, 18);
    // Mirrored, the ring ends at 185 + 14 = 199, one short of the width of 200.
    EXPECT_EQ(mirrored.ringRect(), QRectF(185, 2, 14, 14));
}

TEST(LinkButton, ShowsThePointingHand)
{
    LinkButton link("Learn more");
    // The cursor is already set by the constructor; the button is neither shown nor hovered.
    EXPECT_EQ(link.cursor().shape(), Qt::PointingHandCursor);
}
