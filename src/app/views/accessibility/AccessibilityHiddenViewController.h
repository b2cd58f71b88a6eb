#pragma once

#include "app/views/containers/ViewController.h"

namespace pagemoor {

// Base of the search screens' result and empty-state controllers.
class AccessibilityHiddenViewController : public ViewController
{
    Q_OBJECT

public:
    using ViewController::ViewController;

    bool hideFromAccessibility() const { return m_hideFromAccessibility; }
    void setHideFromAccessibility(bool hide) { m_hideFromAccessibility = hide; }

private:
    bool m_hideFromAccessibility = false;
};

} // namespace pagemoor
