#pragma once

namespace pagemoor {

// Buttons that look selected while they hold keyboard focus: BasicButton
// tells an adopter setSelected(true) on focus and setSelected(false) when
// focus leaves.
class SidebarStyleButton
{
public:
    virtual ~SidebarStyleButton() = default;
    virtual void setSelected(bool selected) = 0;
};

} // namespace pagemoor
