#pragma once

namespace pagemoor {

// A tab of the book information panel that knows how tall its content is
// below the panel's header.
class InfoPanelTab
{
public:
    virtual ~InfoPanelTab() = default;
    virtual int contentHeight() const = 0;
};

} // namespace pagemoor
