/*
 * Describes what a shelf shows: published members that can change while it is in use, and a Config
 * fixed at construction. The constructor takes the Config plus two publishers, which feed `books`
 * and `libraryUpdating`; the texts are read through config().
 */
#pragma once

#include "app/bookmodel/BookViewModel.h"
#include "app/views/support/CombineViewModel.h"
#include "base/Reactive.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace pagemoor {

enum class ShelfType { myLibrary = 0, favorites = 1 };

// The model of one shelf (My Library or Favorites): its books and whether
// the library is updating, mirrored from the library model, and the shelf's
// vocabulary.
class ShelfViewModel : public CombineViewModel
{
    Q_OBJECT

public:
    using BookList = std::vector<std::shared_ptr<BookViewModel>>;

    struct Config
    {
        QString title;
        ShelfType shelfType = ShelfType::myLibrary;
        QString hasDismissedOnboardingViewKey;
        QString emptyShelfTitle;
        QString emptyShelfBody1;
        // Neither factory sets this, so it stays an empty string for both shelves.
        QString emptyShelfBody2;
        QString emptyShelfActionButtonTitle;
        // Unset by default, and calling it then throws; both factories assign a callable.
        std::function<void()> emptyShelfActionButtonAction;
        QString onboardingTitle;
        QString onboardingBody1;
        QString onboardingActionButtonTitle;
        QString onboardingActionButtonA11yTitle;
        QString onboardingActionButtonA11yHint;
        QStringList onboardingActionButtonA11yInputLabels;
        QString onboardingImage;
        std::function<void()> onboardingActionButtonAction;

        static Config myLibrary();
        static Config favorites();
    };

    ShelfViewModel(Config config, base::Publisher<std::optional<BookList>> booksPublisher,
                   base::Publisher<bool> libraryUpdatingPublisher, QObject *parent = nullptr);

    // No list and an empty list are different values here: it holds none until a list arrives.
    base::Published<std::optional<BookList>> books;
    base::Published<bool> libraryUpdating{false};
    base::Published<bool> shouldShowOnboarding{false};
    base::Published<std::shared_ptr<BookViewModel>> bookNeedingVoiceOverFocus;
    base::Published<bool> needsVoiceOverFocusOnArrival{false};
    const Config &config() const { return m_config; }

    // Public so that the owner can replace the defaults the constructor installs.
    std::function<void()> onShowFAQs;
    std::function<void()> onShowLearnMore;
    std::function<void()> onUpdateLibrary;

private:
    // No setter exists: another vocabulary needs another model.
    Config m_config;
};

} // namespace pagemoor
