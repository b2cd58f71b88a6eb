#pragma once

#include "app/shell/updates/SoftwareUpdater.h"

#include <QString>

#include <memory>

namespace pagemoor {

// The software-update wrapper the application coordinator owns: no updater
// until setup() is given the update server's address, then one whose two
// switches the menu and the settings show.
class UpdateWrangler
{
public:
    UpdateWrangler();
    ~UpdateWrangler();

    // The updater, or null before setup() (or after one with an address
    // that is not a web address).
    SoftwareUpdater *updaterController() const { return m_updaterController.get(); }

    // Makes the updater for the feed at `address` (http or https only).
    void setup(const QString &address);

private:
    std::unique_ptr<SoftwareUpdater> m_updaterController;
};

} // namespace pagemoor
