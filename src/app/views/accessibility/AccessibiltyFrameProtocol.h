#pragma once

namespace pagemoor {

// A controller that brings the accessibility geometry of its own views up to
// date itself after its content scrolled.
class AccessibiltyFrameProtocol
{
public:
    virtual ~AccessibiltyFrameProtocol() = default;
    virtual void updateAccessibilityFrames() = 0;
};

} // namespace pagemoor
