#pragma once

#include "app/controls/buttons/BasicButton.h"

namespace pagemoor {

// A text button whose background is a rounded plate inset by 3 points, with
// the title centred on it; a border, if any, follows the button's edge.
class SpaceButton : public BasicButton
{
    Q_OBJECT

public:
    explicit SpaceButton(QWidget *parent = nullptr);
    explicit SpaceButton(const QString &title, QWidget *parent = nullptr);

    // The plate the background fills.
    QRectF plateRect() const { return QRectF(rect()).adjusted(3, 3, -3, -3); }

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace pagemoor
