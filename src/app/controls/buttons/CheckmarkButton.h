#pragma once

#include "app/controls/buttons/BasicButton.h"

#include <QImage>

#include <optional>

namespace pagemoor {

// A check box drawn in code: a square box of the button's height, an
// optional icon, then the title. The on state fills the box and draws a
// thickened tick; disabled, box and title turn grey.
class CheckmarkButton : public BasicButton
{
    Q_OBJECT

public:
    explicit CheckmarkButton(QWidget *parent = nullptr);
    explicit CheckmarkButton(const QString &title, QWidget *parent = nullptr);

    // The title's colour while enabled; none: the palette's brighter text of
    // the appearance it is drawn in (black in the light one).
    std::optional<QColor> enabledTextColor;
    QColor boxOutlineColor() const;
    void setBoxOutlineColor(const QColor &color) { m_boxOutlineColor = color; update(); }
    QImage checkmarkImage;
    // The untinted icon; appearanceDidChange() makes `icon` from it.
    std::optional<QImage> baseImage;
    std::optional<QImage> shownIcon;

    void appearanceDidChange() override;
    // As wide as the box, the icon and the whole title take.
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    std::optional<QColor> m_boxOutlineColor;
};

} // namespace pagemoor
