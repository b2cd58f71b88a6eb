#pragma once

namespace pagemoor {

// A popup (window or popover) that can be closed by its content.
class PopupsProtocol
{
public:
    virtual ~PopupsProtocol() = default;
    virtual void closePopup() = 0;
};

} // namespace pagemoor
