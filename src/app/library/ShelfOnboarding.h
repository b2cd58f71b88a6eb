#pragma once

#include "base/Reactive.h"

#include <QString>

namespace pagemoor {

class UserState;

// The first-visit card of a shelf, the same in both builds: what it says,
// and the flag of the user's state that records that the person closed it
// ("UserHasSeen11_0_LibraryOnboarding" for My Library,
// "UserHasSeen11_0_FavoritesOnboarding" for Favorites).
struct ShelfOnboarding
{
    QString iconName;
    QString welcome;
    QString details;
    QString buttonTitle;
    // The button's tooltip and accessible description.
    QString toolTip;

    static ShelfOnboarding forShelf(bool isMyLibrary);
    static base::CurrentValueSubject<bool> &seenFlag(UserState &state, bool isMyLibrary);
};

} // namespace pagemoor
