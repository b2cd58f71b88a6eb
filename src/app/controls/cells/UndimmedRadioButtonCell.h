#pragma once

#include "app/controls/cells/OutsideFocusButtonCell.h"

namespace pagemoor {

// A radio button that looks the same enabled or not.
class UndimmedRadioButtonCell : public OutsideFocusButtonCell
{
public:
    void drawWithFrame(QPainter &painter, const QRectF &frame, const BasicButton &button) override;
};

} // namespace pagemoor
