#pragma once

namespace pagemoor {

// The entries of the main menu a brand can offer.
enum class MainMenuButtonType {
    updateLibrary,
    help,
    rateApp,
    myAccount,
    signOut,
};

} // namespace pagemoor
