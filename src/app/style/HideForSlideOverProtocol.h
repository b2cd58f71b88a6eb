#pragma once

namespace pagemoor {

// Views and buttons under a panel that slides over them park their tooltip
// while it is shown (hide true) and restore it when it is gone (hide false).
class HideForSlideOverProtocol
{
public:
    virtual ~HideForSlideOverProtocol() = default;
    virtual void hideForSlideOver(bool hide) = 0;
};

} // namespace pagemoor
