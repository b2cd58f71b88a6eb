#pragma once

#include "app/views/basic/BasicView.h"

namespace pagemoor {

// A transparent shield: mouse, wheel and hover events stop here, so the
// views behind it cannot be used.
class PreventInteractionView : public BasicView
{
    Q_OBJECT
public:
    explicit PreventInteractionView(QWidget *parent = nullptr);

protected:
    bool event(QEvent *event) override;
};

} // namespace pagemoor
