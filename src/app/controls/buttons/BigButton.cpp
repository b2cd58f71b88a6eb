/*
 * Sets up the inherited image-and-title button as a big button by filling in its public fields,
 * then lets the base do the painting, hover and sizing. configure() depends on its order: image
 * and big-button mode come before setTitle(), which measures the one and needs the other to
 * resize.
 */
#include "app/controls/buttons/BigButton.h"

#include "app/controls/kit/KitDrawing.h"
#include "app/style/SystemFonts.h"

#include <QFontMetricsF>

namespace pagemoor {

BigButton::BigButton(QWidget *parent) : ButtonWithImageSpace(parent) {}

void BigButton::setTitle(const QString &title)
{
    setText(title);
    const QFont font = SystemFonts::systemFont(16);
    setAttributedTitle(AttributedTitle{title, PaletteColors::allOnes(), Qt::AlignCenter, font});
    // Computed once per call, so an image set later is not counted. A title 100 wide with an image
    // 24 wide needs 100 + 44 + 24 + 12 = 180.
    minWidth = QFontMetricsF(font).horizontalAdvance(title) + 44;
    if (!image().isNull())
        minWidth += KitDrawing::imageSize(image()).width() + 12;
    setAccessibleName(title);
    updateBigButtonGeometry();
}

void BigButton::configure(const QString &title, Style style, const std::optional<QImage> &image,
                          Qt::Orientations managedSize)
{
    const bool primary = style == Style::primary;
    const QColor titleColor = primary ? PaletteColors::brandPrimary() : QColor(0xFF, 0xFF, 0xFF);
    const QColor fill = primary ? PaletteColors::allOnes() : QColor(Qt::transparent);

    setText(title);
    // Equal colours in all states keep the title unchanged when setSelected() swaps the off and
    // over sets.
    textColor = mouseOffTextColor = mouseOverTextColor = titleColor;
    setFont(SystemFonts::systemFont(16));
    maxRows = 1;
    setBackgroundColor(fill);
    centered = true;
    trailing = false;
    imageHugsTitle = true;
    horizontalBorder = 0;
    imageSpacing = 12;
    setBaseImage({image, titleColor});
    mouseOffImage = image;
    imageColor = mouseOverImageColor = titleColor;
    circleOnMouseOver = false;
    isBigButton = true;
    disabledTextColor = PaletteColors::unselectedButton();
    mouseOffBackgroundColor = mouseOffBackgroundColorSaved = mouseOverBackgroundColor = fill;
    mouseOffTextColorSaved = titleColor;
    setToolTip(title);
    setAccessibleDescription(QString());
    // applyMouseOverStyle() doubles this radius, so the effect gets a blur of 12.
    buttonDropShadow = DropShadow{QColor(0, 0, 0, 77), QPointF(4, 4), 6};
    observeHover();
    setTitle(title);
    setBorderColor(titleColor);
    setBorderWidth(2);
    setCornerRadius(22);
    setAccessibleName(title);
    // The sides are handed over once minWidth is known, so the resize this triggers uses the final
    // width.
    setManagedSize(managedSize);
    update();
}

} // namespace pagemoor
