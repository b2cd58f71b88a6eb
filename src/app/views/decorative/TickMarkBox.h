#pragma once

#include "app/views/basic/BasicBox.h"

namespace pagemoor {

// A small rounded grey tick mark (corner radius 2), and nothing else.
class TickMarkBox : public BasicBox
{
    Q_OBJECT
public:
    using BasicBox::BasicBox;

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace pagemoor
