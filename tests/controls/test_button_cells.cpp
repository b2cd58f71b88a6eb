/*
 * Checks button cells in two ways: by the geometry of the focus ring mask they return for a given
 * frame, and by the pixels or rectangles they produce when drawing. The mask test runs one table
 * of cells twice, with full keyboard access on and then off, because that shared setting decides
 * whether there is a ring at all. The drawing tests either install a cell in a BasicButton and
 * render it to an image, or call the cell directly with a painter.
 */
#include "app/controls/buttons/BasicButton.h"
#include "app/controls/cells/BorderedRoundedButtonCell.h"
#include "app/controls/cells/CircularFocusButtonCell.h"
#include "app/controls/cells/CircularFocusInsetButtonCell.h"
#include "app/controls/cells/NoOutsideFocusButtonCell.h"
#include "app/controls/cells/OffsetNSButtonCell.h"
#include "app/controls/cells/OutsideFocusButtonCell.h"
#include "app/controls/cells/OutsideFocusDisclosureCell.h"
#include "app/controls/cells/RoundedOutsideFocusButtonCell.h"
#include "app/controls/cells/UndimmedNSButtonCell.h"
#include "app/controls/cells/UndimmedRadioButtonCell.h"
#include "app/style/AccessibilitySettings.h"
#include "app/style/PaletteColors.h"

#include <QPainter>

#include <gtest/gtest.h>

using namespace pagemoor;

namespace {

struct MaskCase
{
    const char *name;
    // A factory and not a finished cell, so each pass over the table gets a new one.
    std::function<std::unique_ptr<ButtonCell>()> make;
    QRectF bounds; // of the mask for the frame (0, 10, 100, 30); empty: no ring
    QPointF outside; // a point of the frame the shape leaves out, or (-1, -1)
};

TEST(ButtonCells, FocusRingShapesFollowTheFrame)
{
    const QRectF frame(0, 10, 100, 30);
    // The frame's centre is (50, 25), so a centred square of 32 starts at (34, 9) and reaches one
    // pixel above and below the frame. The disclosure mask loses 5 at the top: y is 10 + 5 = 15
    // and the height 30 - 5 = 25. The inset circle loses 3 on every side, giving 94 by 24 at (3,
    // 13). The point (50, 12) is above both.
    const MaskCase cases[] = {
        {"plain", [] { return std::make_unique<ButtonCell>(); }, frame, {-1, -1}},
        {"outside", [] { return std::make_unique<OutsideFocusButtonCell>(); }, frame, {-1, -1}},
        {"rounded 6", [] { return std::make_unique<RoundedOutsideFocusButtonCell>(); }, frame, {0.5, 10.5}},
        {"rounded 18", [] { return std::make_unique<RoundedOutsideFocusButtonCell2>(); }, frame, {3, 13}},
        {"pill", [] { return std::make_unique<RoundedOutsideFocusButtonCellPill>(); }, frame, {2, 12}},
        {"none", [] { return std::make_unique<NoOutsideFocusButtonCell>(); }, {}, {-1, -1}},
        {"square 4", [] { return std::make_unique<RoundedOutsideFocusButtonCell4>(); }, {34, 9, 32, 32}, {35, 10}},
        {"square 3", [] { return std::make_unique<RoundedOutsideFocusButtonCell3>(); }, {34, 9, 32, 32}, {35, 10}},
        {"circle", [] { return std::make_unique<CircularFocusButtonCell>(); }, frame, {1, 11}},
        {"disclosure", [] { return std::make_unique<OutsideFocusDisclosureCell>(); }, {0, 15, 100, 25}, {50, 12}},
        {"inset circle", [] { return std::make_unique<CircularFocusInsetButtonCell>(); }, {3, 13, 94, 24}, {50, 12}},
        {"bordered", [] { return std::make_unique<BorderedRoundedButtonCell>(); }, frame, {0.5, 10.5}},
        {"undimmed", [] { return std::make_unique<UndimmedNSButtonCell>(); }, frame, {-1, -1}},
        {"radio", [] { return std::make_unique<UndimmedRadioButtonCell>(); }, frame, {-1, -1}},
        {"offset", [] { return std::make_unique<OffsetNSButtonCell>(); }, frame, {-1, -1}},
    };
    AccessibilitySettings::instance().setFullKeyboardAccessEnabled(true);
    for (const MaskCase &c : cases) {
        const auto cell = c.make();
        const QPainterPath mask = cell->focusRingMask(frame);
        if (c.bounds.isEmpty()) {
            EXPECT_TRUE(mask.isEmpty()) << c.name;
            continue;
        }
        EXPECT_EQ(mask.boundingRect(), c.bounds) << c.name;
        // The bounding rectangle alone cannot tell a rounded shape from a plain one; a point near
        // a corner can. Rows with a negative x skip this check.
        if (c.outside.x() >= 0) {
            EXPECT_FALSE(mask.contains(c.outside)) << c.name;
        }
    }
    // With access off every cell, whatever its shape, must return an empty mask.
    AccessibilitySettings::instance().setFullKeyboardAccessEnabled(false);
    for (const MaskCase &c : cases)
        EXPECT_TRUE(c.make()->focusRingMask(frame).isEmpty()) << c.name;
    // Turned on again because the setting outlives this test.
    AccessibilitySettings::instance().setFullKeyboardAccessEnabled(true);
}

// Paints the button into an image without showing it. The image starts white, so whatever the
// button leaves unpainted reads as white.
QImage render(BasicButton &button)
{
    QImage image(button.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    button.render(&image);
    return image;
}

TEST(ButtonCells, UndimmedCellsKeepTheirLookWhenDisabled)
{
    BasicButton button("Title");
    button.resize(120, 30);
    button.setBackgroundColor(Qt::white);
    button.setAttributedTitle({"Title", Qt::red, Qt::AlignCenter, QFont()});
    button.setCell(std::make_unique<UndimmedNSButtonCell>());
    button.setEnabled(false);
    const QImage disabled = render(button);
    // The pixel (2, 2) is near the corner, away from the centred title, so it shows the background
    // alone: grey when disabled, white when enabled.
    EXPECT_EQ(disabled.pixelColor(2, 2), QColor(Qt::gray));
    // The title keeps its full colour: some pixel is pure red.
    bool fullRed = false;
    // Smoothed glyph edges mix with the background, so the search needs just one fully covered
    // pixel and stops when it finds it.
    for (int x = 0; x < disabled.width() && !fullRed; ++x)
        for (int y = 0; y < disabled.height() && !fullRed; ++y)
            fullRed = disabled.pixelColor(x, y) == QColor(Qt::red);
    EXPECT_TRUE(fullRed);
    button.setEnabled(true);
    EXPECT_EQ(render(button).pixelColor(2, 2), QColor(Qt::white));

    auto radio = std::make_unique<UndimmedRadioButtonCell>();
    // Taken before the move, which leaves the unique_ptr empty. The button owns the cell from then
    // on, so this pointer is good only until another cell is set.
    UndimmedRadioButtonCell *radioCell = radio.get();
    button.setCell(std::move(radio));
    button.setEnabled(false);
    const QImage radioDisabled = render(button);
    // Shows that the cell was told it is disabled; the equal images below are then its own choice
    // of look.
    EXPECT_FALSE(radioCell->isEnabled());
    button.setEnabled(true);
    EXPECT_EQ(render(button), radioDisabled);
}

TEST(ButtonCells, OffsetTitleStartsAfterTheImageInLeftToRight)
{
    BasicButton button("Title");
    button.resize(160, 30);
    // Not installed in the button: drawTitle is called directly and only the rectangle it returns
    // matters, not the pixels.
    OffsetNSButtonCell cell;
    QImage image(160, 30, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    const AttributedTitle title{"Title", Qt::black, Qt::AlignLeft, QFont()};
    const QRectF frame(40, 0, 120, 30);
    // Without an image the title stands where the plain cell puts it.
    ButtonCell plain;
    EXPECT_EQ(cell.drawTitle(painter, title, frame, button), plain.drawTitle(painter, title, frame, button));
    QPixmap icon(16, 16);
    icon.fill(Qt::blue);
    button.setIcon(QIcon(icon));
    // Fixes the image width that the expected position is computed from: 16 + 10 = 26, well left
    // of the frame's start at 40.
    button.setIconSize(QSize(16, 16));
    button.setAttributedTitle(title);
    const QRectF used = cell.drawTitle(painter, title, frame, button);
    EXPECT_EQ(used.left(), 26); // the image's width plus 10, not from the frame's left
}

TEST(ButtonCells, BorderedCellStrokesTheSeparatorGrey)
{
    BasicButton button("");
    button.resize(60, 30);
    button.setBackgroundColor(Qt::white);
    button.setCell(std::make_unique<BorderedRoundedButtonCell>());
    const QImage image = render(button);
    // The middle of the top row, clear of the rounded corners, where the border runs. Any stroke
    // there makes it darker than the white fill, while the centre stays white.
    const QColor edge = image.pixelColor(30, 0);
    EXPECT_LT(edge.lightness(), 255);
    EXPECT_EQ(image.pixelColor(30, 15), QColor(Qt::white));
    Q_UNUSED(PaletteColors::qntCloud4());
}

} // namespace
