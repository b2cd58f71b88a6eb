#pragma once

#include "app/config/clients/LocationsClient.h"
#include "app/config/dependencies/DependencyValues.h"
#include "app/views/containers/ViewController.h"
#include "base/Reactive.h"

#include <QPointer>

#include <QCoroTask>

#include <optional>

class QLabel;
class QPushButton;
class QStackedWidget;
class QVariantAnimation;

namespace pagemoor {

class BookCardGrid;
class LibraryCoordinator;
class NullLibraryView;
class OnBoardingViewController;
class UserState;

// One shelf of the widget build: My Library (no group name) or a named
// collection (Favorites). A header with the shelf's title, its title count
// and the Store button, over the grid of the shelf's books, or the empty
// shelf when it has none. Above the header of a shelf with books stands its
// onboarding card until the person closes it, which the user state keeps.
// Every action goes to the library coordinator.
class BookListViewController : public ViewController
{
    Q_OBJECT

public:
    explicit BookListViewController(QObject *parent = nullptr);
    ~BookListViewController() override;

    // Once, after creation. The user state (held weakly) keeps whether the
    // shelf's onboarding card was closed; without one the card shows.
    void configure(const std::optional<QString> &groupName, LibraryCoordinator *coordinator,
                   UserState *userState = nullptr);

    bool isMyLibrary() const { return !m_groupName; }
    // The remembered selection of a named collection (the card that last had the focus).
    std::optional<int> selectedIndexPath;
    // Moves the remembered selection one card back (a book is leaving Favorites).
    void selectPreviousItemAfterRemoval();
    void restoreSelection();

    BookCardGrid *grid() const;
    NullLibraryView *nullLibraryView() const;
    QLabel *headerLabel() const { return m_header; }
    QLabel *descriptionLabel() const { return m_description; }
    QPushButton *storeButton() const { return m_storeButton; }
    bool isShowingGrid() const;

    QCoro::Task<> openShelfSupportPage();
    QCoro::Task<> openStoreMainPage();

    // The onboarding card: its container above the header, the card once
    // it was first shown, the container's height and the header's distance
    // from the top of the page.
    QWidget *onboardingView() const { return m_onboardingView; }
    OnBoardingViewController *onBoardingVC() const;
    int onBoardingHeight() const { return m_onBoardingHeight; }
    int headerLabelTop() const { return m_headerLabelTop; }
    static constexpr int kHiddenCardHeight = 212;
    static constexpr int kCardHeightBeforeMeasure = 146;
    static constexpr int kHeaderTopWithoutCard = 24;
    static constexpr int kHeaderGapBelowCard = 36;
    static constexpr int kHeaderMoveMs = 500;

protected:
    QWidget *loadView() override;
    virtual void bindOnboardingCard();
    // The person closed the card: it goes, and the header moves up.
    virtual void hideOnboardingCard();

private:
    void updateTitleCount(int count);
    void openAddress(const std::optional<QString> &address);
    // After the grid is shown: the card shows while the shelf's flag is false.
    void showOrHideOnboardingCard();
    void hideOnboardingCardAtOnce();
    OnBoardingViewController *makeOnboardingCard();
    void placeCardInTabOrder();
    void setOnBoardingHeight(int height);
    void setHeaderLabelTop(int top);

    std::optional<QString> m_groupName;
    QPointer<LibraryCoordinator> m_coordinator;
    Dependency<LocationsClient> m_locations;
    QPointer<QLabel> m_header;
    QPointer<QLabel> m_description;
    QPointer<QPushButton> m_storeButton;
    QPointer<QStackedWidget> m_stack;
    QPointer<BookCardGrid> m_grid;
    QPointer<NullLibraryView> m_nullView;
    bool m_nullConfigured = false;
    bool m_gridShown = false;
    base::CancellableSet m_subscriptions;
    QPointer<UserState> m_userState;
    QPointer<QWidget> m_topArea;
    QPointer<QWidget> m_onboardingView;
    QPointer<OnBoardingViewController> m_onBoardingVC;
    QPointer<QVariantAnimation> m_headerAnimation;
    int m_onBoardingHeight = kHiddenCardHeight;
    int m_headerLabelTop = kHeaderTopWithoutCard;
    base::CancellableSet m_onBoardingSubscriptions;
};

} // namespace pagemoor
