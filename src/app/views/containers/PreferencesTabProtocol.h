#pragma once

namespace pagemoor {

// The host of a strip of preferences tabs, told which tab a person pressed.
class PreferencesTabProtocol
{
public:
    virtual ~PreferencesTabProtocol() = default;
    virtual void handleButtonClick(int tabIndex) = 0;
};

} // namespace pagemoor
