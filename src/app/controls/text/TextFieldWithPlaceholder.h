#pragma once

#include "app/controls/text/BasicTextField.h"

#include <optional>

namespace pagemoor {

// A text field whose placeholder has attributes of its own and is centred
// both ways; it shows while the field is empty.
class TextFieldWithPlaceholder : public BasicTextField
{
    Q_OBJECT

public:
    explicit TextFieldWithPlaceholder(QWidget *parent = nullptr);

    std::optional<QString> customColorPlaceholderString() const { return m_placeholder; }
    void setCustomColorPlaceholderString(const std::optional<QString> &placeholder);
    TextAttributes placeholderAttributes;

    // Whether the placeholder is drawn now.
    bool showsPlaceholder() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    std::optional<QString> m_placeholder;
};

} // namespace pagemoor
