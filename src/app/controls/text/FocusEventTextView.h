#pragma once

#include "app/controls/text/TextViewWithPlaceholder.h"

namespace pagemoor {

// A text view that publishes its focus changes and Escape (which then does
// nothing else: text and focus stay).
class FocusEventTextView : public TextViewWithPlaceholder
{
    Q_OBJECT

public:
    explicit FocusEventTextView(QWidget *parent = nullptr);

signals:
    void escapedPressed();
    void focusChange(bool focused);

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
};

} // namespace pagemoor
