#pragma once

#include "app/controls/text/BasicTextField.h"

namespace pagemoor {

// A label that draws `realAttributedString` wrapped within its bounds (the
// last visible line cut with "…") instead of its own value, so its size
// never follows the text.
class NoGrowWrappingTextField : public BasicTextField
{
    Q_OBJECT

public:
    explicit NoGrowWrappingTextField(QWidget *parent = nullptr);

    AttributedString realAttributedString() const { return m_real; }
    void setRealAttributedString(const AttributedString &text);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    AttributedString m_real;
};

} // namespace pagemoor
