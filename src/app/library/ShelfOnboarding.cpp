/*
 * Picks the texts, icon and stored flag of a shelf's first-visit card from one bool, true for My
 * Library and false for Favorites. The same bool must go to forShelf() and seenFlag(), or closing
 * one shelf's card would mark the other's as seen.
 */
#include "app/library/ShelfOnboarding.h"

#include "app/account/UserState.h"
#include "app/library/LibraryTexts.h"

#include <QCoreApplication>

namespace pagemoor {

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("Library", text);
}

} // namespace

ShelfOnboarding ShelfOnboarding::forShelf(bool isMyLibrary)
{
    if (isMyLibrary) {
        // The braces fill the struct by position: icon, welcome, details, button title, tooltip.
        return {QStringLiteral("book_icon_new"), tr("Quickly Access Your Content"),
                tr("All items that you add to your account will show up here. Don't see a title you expected? "
                   "Check that it was bought with the e-mail address associated with your Quenlow account."),
                libraryText("LearnMore"), tr("Go to our library help page in your browser")};
    }
    return {QStringLiteral("heart_icon"), tr("Organize Your Content for Quick Access"),
            tr("Add any title to your Favorites folder for quick reference or to save it for later. Simply select "
               "the more options icon and choose \u201cAdd to Favorites.\u201d"),
            tr("View FAQs"), tr("Go to our frequently asked questions page in your browser")};
}

base::CurrentValueSubject<bool> &ShelfOnboarding::seenFlag(UserState &state, bool isMyLibrary)
{
    // A reference into the given state, so sending to it changes the user's own flag; it must not
    // outlive that state.
    return isMyLibrary ? state.hasUserSeen11_0_LibraryOnBoarding : state.hasUserSeen11_0_FavoritesOnBoarding;
}

} // namespace pagemoor
