#pragma once

#include "app/controls/text/BasicTextField.h"

namespace pagemoor {

// A text field that fills its rounded shape with a background colour.
class BasicTextFieldWithBackground : public BasicTextField
{
    Q_OBJECT

public:
    using BasicTextField::BasicTextField;

    std::optional<QColor> backgroundColor() const { return m_background; }
    void setBackgroundColor(const std::optional<QColor> &color);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    std::optional<QColor> m_background;
};

} // namespace pagemoor
