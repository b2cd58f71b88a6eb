#pragma once

#include "app/views/containers/ViewController.h"

namespace pagemoor {

// The second tab of the information panel for a side-loaded book: its
// publisher gave no accessibility information.
class NoAccessibilityClaimsViewController : public ViewController
{
    Q_OBJECT

public:
    using ViewController::ViewController;

protected:
    QWidget *loadView() override;
};

} // namespace pagemoor
