#pragma once

#include "app/controls/BasicSearchField.h"

// A search field that tells when it becomes the focus widget.
class ClosePanelSearchField : public BasicSearchField
{
    Q_OBJECT

public:
    explicit ClosePanelSearchField(QWidget *parent = nullptr);

signals:
    void becameFirst();

protected:
    void focusInEvent(QFocusEvent *event) override;
};
