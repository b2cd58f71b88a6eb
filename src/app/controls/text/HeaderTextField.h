#pragma once

#include "app/controls/text/BasicTextField.h"

namespace pagemoor {

// A text field that is a heading for screen readers, at `headingLevel`.
class HeaderTextField : public BasicTextField
{
    Q_OBJECT

public:
    explicit HeaderTextField(QWidget *parent = nullptr);
    explicit HeaderTextField(const QString &text, QWidget *parent = nullptr);

    int headingLevel = 1;
};

} // namespace pagemoor
