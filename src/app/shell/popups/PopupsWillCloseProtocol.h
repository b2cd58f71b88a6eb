#pragma once

namespace pagemoor {

// The owner's notice that its popup's window or popover is closing.
class PopupsWillCloseProtocol
{
public:
    virtual ~PopupsWillCloseProtocol() = default;
    virtual void popupsWillClose() = 0;
};

} // namespace pagemoor
