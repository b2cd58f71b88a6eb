#pragma once

#include "app/controls/buttons/ButtonWithImageSpace.h"

namespace pagemoor {

// A title between a leading image and a second image that takes the title's
// colour, laid out flush right (flush left right to left). Hover colours are
// its own: useMouseOverColors() and useMouseOffColors().
class ButtonWithTwoImages : public ButtonWithImageSpace
{
    Q_OBJECT

public:
    explicit ButtonWithTwoImages(QWidget *parent = nullptr);
    explicit ButtonWithTwoImages(const QString &title, QWidget *parent = nullptr);

    // Own colour set, separate from the base's properties of the same meaning.
    QColor ownTextColor = PaletteColors::brighterText();
    QColor ownMouseOffTextColor = PaletteColors::brighterText();
    QColor ownMouseOverTextColor = PaletteColors::brandPrimary();
    QColor ownMouseOffBackgroundColor = PaletteColors::defaultBackground();
    QColor ownMouseOverBackgroundColor = PaletteColors::defaultBackground();
    qreal ownImageSpacing = 12;
    qreal ownMaxRows = 1;
    std::optional<QImage> tintedSecondImage;
    std::optional<QImage> secondImage;
    std::optional<QImage> leadingImage() const { return m_leadingImage; }
    void setLeadingImage(const std::optional<QImage> &image);

    void useMouseOverColors();
    void useMouseOffColors();
    // Connects the two colour sets to the tracking-delegate events.
    void observeOwnHover();

    void appearanceDidChange() override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void useColors(const QColor &text, const QColor &background);
    std::optional<QImage> m_leadingImage;
};

} // namespace pagemoor
