#pragma once

#include "app/controls/buttons/TintedImageButton.h"

namespace pagemoor {

// The close button of panels and popups: an "x" in the text colour inside
// the square inscribed in the button's circle, with a light grey disc behind
// it while the pointer is over it.
class CloseButton : public TintedImageButton
{
    Q_OBJECT

public:
    explicit CloseButton(QWidget *parent = nullptr);

    // Names what the button closes ("Close Panel"): tooltip and accessible name.
    void setup(const QString &toolTip);

    // Where the image is drawn: fitted into the inscribed square, never enlarged.
    QRectF imageRect() const;

    void appearanceDidChange() override;

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace pagemoor
