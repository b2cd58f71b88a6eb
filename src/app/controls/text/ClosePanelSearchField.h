#pragma once

#include "app/controls/text/BasicSearchField.h"

namespace pagemoor {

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

} // namespace pagemoor
