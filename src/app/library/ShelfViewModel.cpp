/*
 * Supplies the fixed texts and actions of the two shelves and keeps a model in step with the
 * library. The factories fill a Config, the constructor stores it, and two subscriptions then copy
 * incoming book lists and the updating flag into the model's published members. Data flows one
 * way, from the publishers into the model.
 */
#include "app/library/ShelfViewModel.h"

#include "app/config/logging/Unimplemented.h"
#include "app/library/LibraryTexts.h"

#include <cstdio>

namespace pagemoor {

namespace {
QString text(const char *key)
{
    return libraryText(key);
}
} // namespace

ShelfViewModel::Config ShelfViewModel::Config::myLibrary()
{
    Config config;
    config.title = text("My Library");
    config.shelfType = ShelfType::myLibrary;
    // Differs from the Favorites key, so the two shelves' dismissals can be told apart.
    config.hasDismissedOnboardingViewKey = QStringLiteral("hasDismissedMyLibraryViewOnboardingKey");
    config.emptyShelfTitle = text("Quickly Access Your Content");
    config.emptyShelfBody1 = text("All items that you add to your account will show up here.");
    config.emptyShelfActionButtonTitle = text("LearnMore");
    // An empty lambda rather than an unset std::function: calling an unset one throws
    // std::bad_function_call.
    config.emptyShelfActionButtonAction = [] {};
    config.onboardingTitle = text("Quickly Access Your Content");
    config.onboardingBody1 = text("my_library_onboarding_banner_message");
    config.onboardingActionButtonTitle = text("LearnMore");
    config.onboardingActionButtonA11yTitle = text("LearnMore");
    config.onboardingActionButtonA11yHint = text("Double tap to learn more about your library");
    config.onboardingActionButtonA11yInputLabels = {QStringLiteral("More")};
    config.onboardingImage = QStringLiteral("house");
    config.onboardingActionButtonAction = [] { std::printf("my library is empty, learn more\n"); };
    return config;
}

ShelfViewModel::Config ShelfViewModel::Config::favorites()
{
    Config config;
    config.title = text("Favorites");
    config.shelfType = ShelfType::favorites;
    config.hasDismissedOnboardingViewKey = QStringLiteral("hasDismissedFavoritesViewOnboardingKey");
    // The empty shelf and the onboarding card share this key and the body's, so a changed text
    // shows in both places.
    config.emptyShelfTitle = text("empty_favorites_title");
    config.emptyShelfBody1 = text("empty_favorites_body_1");
    config.emptyShelfActionButtonTitle = text("View FAQs");
    config.emptyShelfActionButtonAction = [] {};
    config.onboardingTitle = text("empty_favorites_title");
    config.onboardingBody1 = text("empty_favorites_body_1");
    config.onboardingActionButtonTitle = text("View FAQs");
    config.onboardingActionButtonA11yTitle = text("View FAQs");
    config.onboardingActionButtonA11yHint = text("Double tap to view frequently asked questions");
    config.onboardingActionButtonA11yInputLabels = {QStringLiteral("FAQs")};
    config.onboardingImage = QStringLiteral("heart");
    config.onboardingActionButtonAction = [] { std::printf("favorites is empty, view FAQs\n"); };
    return config;
}

// Each callback starts as an unimplemented() function carrying its own name, which tells which
// member was not assigned.
ShelfViewModel::ShelfViewModel(Config config, base::Publisher<std::optional<BookList>> booksPublisher,
                               base::Publisher<bool> libraryUpdatingPublisher, QObject *parent)
    : CombineViewModel(parent)
    , onShowFAQs(unimplemented<void()>("ShelfViewModel.onShowFAQs"))
    , onShowLearnMore(unimplemented<void()>("ShelfViewModel.onShowLearnMore"))
    , onUpdateLibrary(unimplemented<void()>("ShelfViewModel.onUpdateLibrary"))
    , m_config(std::move(config))
{
    // Registered before the subscriptions below, which may assign at once if a publisher sends its
    // current value on subscribing.
    registerPublished(books);
    registerPublished(libraryUpdating);
    // The lambda holds a bare `this`, so the subscription must end with the model; the set from
    // cancellables() keeps it.
    libraryUpdatingPublisher.sink([this](const bool &updating) { libraryUpdating = updating; }).store(cancellables());
    booksPublisher.sink([this](const std::optional<BookList> &list) { books = list; }).store(cancellables());
}

} // namespace pagemoor
