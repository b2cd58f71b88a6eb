/*
 * Sets colours and images on button widgets, puts them through hover, selection, focus and angle
 * changes, and checks the result in their fields or in the pixels of a grabbed picture. The images
 * passed in are squares of one colour, so a single pixel tells which tint was applied or where the
 * image was placed. Hover is produced by sending events or calling the style methods, while
 * keyboard focus needs a real active window. Disclosure buttons draw from an image cache shared by
 * the class, so those tests compare its entry count.
 */
#include "app/controls/buttons/BigButton.h"
#include "app/controls/buttons/ButtonWithImageSpace.h"
#include "app/controls/buttons/ButtonWithTwoImages.h"
#include "app/controls/buttons/DisclosureButton.h"
#include "app/style/AccessibilitySettings.h"
#include "app/style/PaletteColors.h"
#include "app/style/SystemFonts.h"
#include "support/Waits.h"

#include <QLineEdit>
#include <climits>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace pagemoor;

namespace {

QImage square(const QColor &color, int side)
{
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(color);
    return image;
}

// QColor built from a QRgb ignores the alpha, so these comparisons look at colour only and say
// nothing about transparency.
QRgb pixel(const QImage &image, int x, int y)
{
    return QColor(image.pixel(x, y)).rgb();
}

// sendEvent delivers at once, so the button has reacted by the time this returns, and the real
// cursor is not moved.
void enter(QWidget *widget)
{
    QEnterEvent event(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QApplication::sendEvent(widget, &event);
}

void leave(QWidget *widget)
{
    QEvent event(QEvent::Leave);
    QApplication::sendEvent(widget, &event);
}

// Where a chevron drawn in dark ink points: the side of its bounding box
// where the ink is narrowest (the apex), against the opposite side (the two
// ends of its arms).
QString chevronDirection(const QImage &image)
{
    QList<QPoint> ink;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            // fromRgba keeps the alpha, which the test below needs. Ink must be both opaque and
            // dark, so a light disc behind the chevron is not counted.
            const QColor c = QColor::fromRgba(image.pixel(x, y));
            if (c.alpha() > 128 && c.value() < 160)
                ink << QPoint(x, y);
        }
    // Without ink, spread would subtract its untouched start values and overflow.
    if (ink.isEmpty())
        return "none";
    // Starts as a null rectangle, which a union ignores, so the box grows from the first ink
    // point.
    QRect box;
    for (const QPoint &p : ink)
        box |= QRect(p, QSize(1, 1));
    // Length of the ink along one edge of the box, measured over the points nearSide accepts. The
    // box is built from the ink itself, so each edge has at least one such point.
    auto spread = [&](auto nearSide, bool alongX) {
        int lo = INT_MAX, hi = INT_MIN;
        for (const QPoint &p : ink)
            if (nearSide(p)) {
                lo = std::min(lo, alongX ? p.x() : p.y());
                hi = std::max(hi, alongX ? p.x() : p.y());
            }
        return hi - lo;
    };
    // Each edge is taken two pixels deep, so that a soft outermost row does not decide the result
    // alone.
    const int top = spread([&](QPoint p) { return p.y() <= box.top() + 1; }, true);
    const int bottom = spread([&](QPoint p) { return p.y() >= box.bottom() - 1; }, true);
    const int left = spread([&](QPoint p) { return p.x() <= box.left() + 1; }, false);
    const int right = spread([&](QPoint p) { return p.x() >= box.right() - 1; }, false);
    // The axis with the larger difference is the one the chevron points along. For one pointing
    // down, the arm ends spread wide at the top and the apex is narrow at the bottom, say 12
    // against 2, while left and right are about equal: 10 beats 0, and top > bottom gives "down".
    if (std::abs(top - bottom) > std::abs(left - right))
        return top > bottom ? "down" : "up";
    return left > right ? "right" : "left";
}

// A window: a line edit, the button, another line edit; shown and active.
template<typename B>
struct FocusWindow
{
    // The button is created right after before, so one Tab from there reaches it. The last line
    // edit gives the focus somewhere to go when it leaves the button. The window owns all three.
    FocusWindow()
    {
        auto *layout = new QVBoxLayout(&window);
        before = new QLineEdit(&window);
        button = new B(&window);
        button->setMinimumSize(160, 36);
        layout->addWidget(before);
        layout->addWidget(button);
        layout->addWidget(new QLineEdit(&window));
        window.show();
        window.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    }
    QWidget window;
    QLineEdit *before = nullptr;
    B *button = nullptr;
};

} // namespace

TEST(ButtonWithImageSpace, SelectionSwapsColourSetsAndRestoresTheSavedOnes)
{
    ButtonWithImageSpace button("Contents");
    button.mouseOffBackgroundColorSaved = Qt::white;
    button.mouseOverBackgroundColor = Qt::blue;
    button.mouseOffTextColorSaved = Qt::black;
    button.mouseOverTextColor = Qt::yellow;
    button.mouseOffImage = square(Qt::black, 8);
    button.imageColor = Qt::gray;
    button.mouseOverImageColor = Qt::red;

    // Selecting puts on the mouse-over set, and the image is tinted along with the text: the black
    // square comes out red.
    button.setSelected(true);
    EXPECT_EQ(button.backgroundColor(), QColor(Qt::blue));
    EXPECT_EQ(button.textColor, QColor(Qt::yellow));
    EXPECT_EQ(pixel(button.image(), 1, 1), QColor(Qt::red).rgb());
    // Hover out on a selected button keeps the selected look.
    button.applyMouseOffStyle();
    EXPECT_EQ(button.textColor, QColor(Qt::yellow));
    EXPECT_EQ(pixel(button.image(), 1, 1), QColor(Qt::red).rgb());

    button.mouseOffBackgroundColor = Qt::green; // the current one is not what comes back
    button.setSelected(false);
    EXPECT_EQ(button.backgroundColor(), QColor(Qt::white));
    EXPECT_EQ(button.textColor, QColor(Qt::black));
    // The image goes back to imageColor.
    EXPECT_EQ(pixel(button.image(), 1, 1), QColor(Qt::gray).rgb());
}

TEST(ButtonWithImageSpace, DisabledButtonsIgnoreHoverInButNotHoverOut)
{
    ButtonWithImageSpace button("Search");
    button.mouseOverBackgroundColor = Qt::blue;
    button.mouseOffBackgroundColor = Qt::white;
    button.mouseOverTextColor = Qt::red;
    button.mouseOffTextColor = Qt::black;
    button.observeHover();
    button.setEnabled(false);
    // Hovering in while disabled must leave the look as it was.
    button.applyMouseOverStyle();
    EXPECT_NE(button.textColor, QColor(Qt::red));
    button.setEnabled(true);
    button.applyMouseOverStyle();
    EXPECT_EQ(button.textColor, QColor(Qt::red));
    EXPECT_EQ(button.backgroundColor(), QColor(Qt::blue));
    // Disabled while it still shows the hover look. Hovering out has to work in this state, or the
    // button would stay blue.
    button.setEnabled(false);
    button.applyMouseOffStyle();
    EXPECT_EQ(button.textColor, QColor(Qt::black));
    EXPECT_EQ(button.backgroundColor(), QColor(Qt::white));
}

TEST(ButtonWithImageSpace, KeyboardFocusShowsTheSelectedLook)
{
    FocusWindow<ButtonWithImageSpace> w;
    w.button->setText("Highlights");
    w.button->mouseOverBackgroundColor = Qt::blue;
    w.button->mouseOffBackgroundColorSaved = Qt::white;
    w.before->setFocus();
    QTest::keyClick(w.before, Qt::Key_Tab);
    ASSERT_TRUE(w.button->hasFocus());
    // Focus that arrives by Tab selects the button, so it takes on its mouse-over background.
    EXPECT_TRUE(w.button->selected());
    EXPECT_EQ(w.button->backgroundColor(), QColor(Qt::blue));
    QTest::keyClick(w.button, Qt::Key_Tab);
    // keyClick has already sent a release. One more, reaching the button after the focus has left,
    // must not bring the selected look back.
    QTest::keyRelease(w.button, Qt::Key_Tab);
    EXPECT_FALSE(w.button->hasFocus());
    EXPECT_FALSE(w.button->selected());
    EXPECT_EQ(w.button->backgroundColor(), QColor(Qt::white));
}

TEST(ButtonWithImageSpace, LayoutOfImageAndTitle)
{
    ButtonWithImageSpace button;
    button.resize(120, 30);
    button.setBackgroundColor(Qt::white);
    button.setBaseImage({square(Qt::red, 10), std::nullopt});
    // Without a title only the image: at x = 0.
    QImage image = button.grab().toImage();
    // The image covers x 0 to 9, and y = 15 is the middle of the 30-point height.
    EXPECT_EQ(pixel(image, 5, 15), QColor(Qt::red).rgb());
    // The image's 10 plus 12 gives 22. A title without an image needs its text width plus 32, as
    // checked below.
    EXPECT_EQ(button.fittingWidth(), 10 + 12);
    ButtonWithImageSpace noImage("Go");
    const qreal textWidth = QFontMetricsF(SystemFonts::system13()).horizontalAdvance("Go");
    EXPECT_DOUBLE_EQ(noImage.fittingWidth(), textWidth + 20 + 12);

    // Two rows allowed, but a title that fits one keeps the one-line box.
    ButtonWithImageSpace wrapping("Short");
    wrapping.resize(300, 60);
    wrapping.maxRows = 2;
    EXPECT_LT(wrapping.heightForRows(2), 30);
    wrapping.setText("A rather long bookmark title that has to wrap onto a second line here");
    // The long title and the narrow width together force a second row, so two rows now come out
    // more than a point taller than one.
    wrapping.resize(150, 60);
    EXPECT_GT(wrapping.heightForRows(2), wrapping.heightForRows(1) + 1);
}

TEST(BigButton, HoverGrowsWithAShadowAndSelectionAddsToTheSize)
{
    QWidget window;
    window.resize(400, 200);
    auto *first = new QLineEdit(&window); // takes the focus, so the button is not selected
    auto *big = new BigButton(&window);
    big->move(100, 100);
    big->configure("Get started", BigButton::Style::primary, std::nullopt, Qt::Horizontal | Qt::Vertical);
    first->setFocus();
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window)); // hover counts in the active window only
    // The real cursor may happen to lie over the button, so this starts it from a known state
    // without hover.
    leave(big);
    // Read before any hover, because the sizes below are all counted from it. It can be
    // fractional, while the widget's size is rounded to whole points.
    const qreal base = big->minWidth;
    EXPECT_NEAR(base, QFontMetricsF(big->titleFont()).horizontalAdvance("Get started") + 44, 0.5);
    EXPECT_EQ(big->size(), QSize(int(std::lround(base)), 40));
    EXPECT_EQ(big->borderColor(), PaletteColors::brandPrimary());
    EXPECT_EQ(big->backgroundColor(), PaletteColors::allOnes());

    // Hover adds 4 to width and height, selection adds 2, and the two add up. The height goes from
    // 40 to 44 with hover, to 46 with both, and to 42 once the pointer has left the selected
    // button.
    enter(big);
    EXPECT_TRUE(big->hasShadow());
    EXPECT_EQ(big->size(), QSize(int(std::lround(base + 4)), 44));
    EXPECT_EQ(big->titleFont().pixelSize(), 17);
    big->setSelected(true);
    EXPECT_EQ(big->size(), QSize(int(std::lround(base + 6)), 46));
    EXPECT_EQ(big->titleFont().pixelSize(), 16);
    leave(big);
    EXPECT_FALSE(big->hasShadow());
    EXPECT_EQ(big->size(), QSize(int(std::lround(base + 2)), 42));

    auto *secondary = new BigButton(&window);
    secondary->configure("Explore", BigButton::Style::secondary, square(Qt::black, 16), {});
    EXPECT_EQ(secondary->backgroundColor(), QColor(Qt::transparent));
    EXPECT_EQ(secondary->borderColor(), QColor(0xFF, 0xFF, 0xFF));
    // The black square comes out white, so the secondary style tints its image too.
    EXPECT_EQ(pixel(secondary->image(), 3, 3), QColor(0xFF, 0xFF, 0xFF).rgb());
    // The image adds its width and 12 to the width the title needs.
    EXPECT_NEAR(secondary->minWidth,
                QFontMetricsF(secondary->titleFont()).horizontalAdvance("Explore") + 44 + 16 + 12, 0.5);
}

TEST(ButtonWithTwoImages, SecondImageFollowsTheTitleColourAndMirrors)
{
    ButtonWithTwoImages button("Chapter 3");
    button.resize(240, 30);
    button.setBackgroundColor(Qt::white);
    button.setLeadingImage(square(Qt::black, 10));
    button.secondImage = square(Qt::black, 10);
    // The second image takes its tint from these colours, which belong to this class, so red must
    // show up in it once the mouse-over set is applied.
    button.ownMouseOverTextColor = Qt::red;
    button.ownMouseOffTextColor = Qt::blue;
    button.useMouseOverColors();
    ASSERT_TRUE(button.tintedSecondImage);
    EXPECT_EQ(pixel(*button.tintedSecondImage, 1, 1), QColor(Qt::red).rgb());
    QImage shown = button.grab().toImage();
    // The 10-point image fills x 230 to 239 of the 240-point button, so 235 is inside it.
    EXPECT_EQ(pixel(shown, 235, 15), QColor(Qt::red).rgb()); // flush right

    button.secondImage.reset();
    button.appearanceDidChange();
    EXPECT_TRUE(button.tintedSecondImage); // the last one stays
    // Changing to the mouse-off colours is what finally drops the tinted copy, since secondImage
    // is now empty.
    button.useMouseOffColors();
    EXPECT_FALSE(button.tintedSecondImage);

    // Right-to-left is in force only while the button is built, and is put back at once so that
    // nothing else is affected. The button must still draw mirrored when grabbed later.
    QGuiApplication::setLayoutDirection(Qt::RightToLeft);
    ButtonWithTwoImages mirrored("Chapter 3");
    QGuiApplication::setLayoutDirection(Qt::LeftToRight);
    mirrored.resize(240, 30);
    mirrored.setBackgroundColor(Qt::white);
    mirrored.setLeadingImage(square(Qt::black, 10));
    mirrored.secondImage = square(Qt::black, 10);
    mirrored.useMouseOverColors();
    // Mirrored, the second image is flush left, so x = 4 falls inside it.
    EXPECT_EQ(pixel(mirrored.grab().toImage(), 4, 15), QColor(mirrored.ownMouseOverTextColor).rgb());
}

TEST(DisclosureButton, AnglesPointTheChevronAndTurningAddsNoImages)
{
    DisclosureButton small;
    small.resize(26, 26);
    small.setupAnimations();
    small.tintColor = Qt::black;
    small.baseImage = small.makeBaseImage(false);
    small.baseHoverImage = small.makeBaseImage(true);
    // Counted after both the plain and the hover image exist, so any later rise would come from
    // turning the chevron.
    const int cached = DisclosureButton::cachedBaseImageCount();

    // The large flag decides what an angle means: 0 points down on a small button and right on a
    // large one, and 180 is the reverse of each.
    const struct {
        float angle;
        bool large;
        QString direction;
    } cases[] = {{0, false, "down"}, {180, false, "up"}, {0, true, "right"}, {180, true, "left"}};
    for (const auto &c : cases) {
        small.largeDisclosure = c.large;
        EXPECT_EQ(chevronDirection(small.image(false, c.angle)), c.direction) << c.angle << " large " << c.large;
    }
    small.largeDisclosure = false;

    // A turn over many angles draws at paint time only.
    for (float a = 0; a <= 180; a += 7.5f) {
        // Goes through 25 angles from 0 to 180. grab() forces a real paint at each one, so an
        // image stored per angle would show in the count below.
        small.setAngle(a);
        small.grab();
    }
    EXPECT_EQ(DisclosureButton::cachedBaseImageCount(), cached);
    // An equal cache key means that the stored image came back instead of a new one being drawn.
    EXPECT_EQ(small.makeBaseImage(false).cacheKey(), small.baseImage.cacheKey());

    // Hover shows the disc in the hover colour; the large variant looks the same hovered or not.
    small.hoverBackgroundColor = Qt::green;
    // The hover image carries the disc colour from the time it was made, so it has to be made
    // again after the colour changes.
    small.baseHoverImage = small.makeBaseImage(true);
    small.setHovered(true);
    // Near the left edge at half height: on the disc but clear of the chevron.
    EXPECT_EQ(pixel(small.grab().toImage(), 3, 13), QColor(Qt::green).rgb());

    DisclosureButton large;
    large.setupAnimations();
    large.largeDisclosure = true;
    // makeBaseImage is given only the hover state and takes the rest from the button, so the flag
    // and the sizes are set first.
    large.imageWidth = large.imageHeight = 40;
    large.baseImage = large.makeBaseImage(false);
    large.baseHoverImage = large.makeBaseImage(true);
    EXPECT_EQ(large.baseImage.pixel(20, 9), large.baseHoverImage.pixel(20, 9));
    EXPECT_EQ(QColor(large.baseImage.pixel(20, 9)).rgb(), QColor(0xFF, 0xFF, 0xFF).rgb());
}

TEST(DisclosureButton, AnimatedTurnEndsAtTheTargetAndAppearanceClearsTheCache)
{
    DisclosureButton button;
    button.animateAngle(180, 50); // not set up: at once
    EXPECT_EQ(button.angle(), 180);
    button.setupAnimations();
    // Setting up moves the angle to 90, whatever it was before.
    EXPECT_EQ(button.angle(), 90);
    button.animateAngle(0, 50);
    // Once set up, animateAngle returns before the angle has changed; the turn runs in the event
    // loop while waitFor waits.
    EXPECT_EQ(button.angle(), 90);
    ASSERT_TRUE(testsupport::waitFor([&] { return button.angle() == 0; }, 5000));
    // Compared exactly, since the turn must finish on the target itself and not just close to it.
    EXPECT_EQ(button.angle(), 0);

    button.makeBaseImage(false);
    button.appearanceDidChange();
    // The cache is shared, so earlier buttons may have left entries in it. The exact count holds
    // only if the change drops those.
    EXPECT_EQ(DisclosureButton::cachedBaseImageCount(), 2);
}
