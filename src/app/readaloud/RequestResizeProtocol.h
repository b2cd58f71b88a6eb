#pragma once

namespace pagemoor {

// A settings tab asks the window that shows it to measure it again: the
// receiver sizes itself for the tab it shows now.
class RequestResizeProtocol
{
public:
    virtual ~RequestResizeProtocol() = default;
    virtual void requestResize() = 0;
};

} // namespace pagemoor
