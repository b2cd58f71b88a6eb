#pragma once

#include "app/controls/text/BasicSearchField.h"

namespace pagemoor {

// A search field that tells when it takes the keyboard focus (also on
// every click into it). Losing focus is not reported.
class FocusEventSearchField : public BasicSearchField
{
    Q_OBJECT

public:
    explicit FocusEventSearchField(QWidget *parent = nullptr);

signals:
    void focusChange(bool focused);

protected:
    void focusInEvent(QFocusEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
};

} // namespace pagemoor
