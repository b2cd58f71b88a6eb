#pragma once

namespace pagemoor {

class PopupsProtocol;

// Adopted by content controllers that close their own popup (a menu after a
// choice): the popup hands itself over on every show. Keep it weakly; the
// popup's owner keeps it alive.
class PopupsViewController
{
public:
    virtual ~PopupsViewController() = default;
    virtual void setPopupDelegate(PopupsProtocol *popup) = 0;
};

} // namespace pagemoor
