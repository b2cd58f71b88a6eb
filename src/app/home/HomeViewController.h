#pragma once

#include <QScrollArea>
#include "app/views/containers/ViewController.h"
#include "base/Reactive.h"

#include <QPointer>

class QVBoxLayout;

namespace pagemoor {

class BannerViewController;
class FeatureBlocksViewController;
class FeatureSideBlockViewController;
class LibraryCoordinator;
class LibraryViewModel_V2;
class OnBoardingViewController;
class RecentActivityViewController;
class UserState;

// Home, the library window's first page, in its widget build: one
// scrolling column of blocks: the welcome card (until the person closes
// it), the recent activity (while the library has books), the library's
// feature blocks, a banner for the store or the catalogue where there is
// one, and the practice-question panel where practice questions are on,
// else the "Read & Study" blocks. The column is built anew as the book
// list, the catalogue or the welcome card's flag change. A block that
// takes the keyboard comes into sight; a recent book with the keyboard is
// the library's selected book; scrolling closes an open options menu.
class HomeViewController : public ViewController
{
    Q_OBJECT

public:
    explicit HomeViewController(QObject *parent = nullptr);
    ~HomeViewController() override;

    void configure(LibraryCoordinator *libraryCoordinator, LibraryViewModel_V2 *libraryViewModel, UserState *userState,
                   const QString &appBrand, bool drillwiseEnabled, const QString &exploreName);
    void bindLibrary();
    void bindOnboarding();
    void bindActions();
    void rebuildHome();
    // Puts the keyboard on the page's first control.
    void focusFirstControl();
    // Puts it on the first recent book (its primary button), else the first control.
    void focusFirstBook();
    // The controls the keys walk, in the order the blocks stand.
    QList<QWidget *> controls() const;

    OnBoardingViewController *onBoardingVC();
    RecentActivityViewController *recentActivityVC();
    FeatureBlocksViewController *featureBlocksVC();
    FeatureBlocksViewController *featureBlocksVC2();
    FeatureSideBlockViewController *featureSideBlockVC();
    BannerViewController *storeBannerViewController();
    BannerViewController *exploreBannerViewController();
    QScrollArea *scrollView() const { return m_scrollView; }
    // The blocks in the column now, top to bottom.
    QList<ViewController *> shownBlocks() const { return m_shown; }

protected:
    QWidget *loadView() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void addBlock(ViewController *block);
    void scrollToBlock(ViewController *block);
    void openFaqs();
    void closeOptionsMenu();

    QPointer<QWidget> m_theView;
    QPointer<QScrollArea> m_scrollView;
    QPointer<QWidget> m_stackView;
    QPointer<QVBoxLayout> m_stackLayout;
    QList<ViewController *> m_shown;
    QPointer<LibraryCoordinator> m_libraryCoordinator;
    QPointer<LibraryViewModel_V2> m_libraryViewModel;
    QPointer<UserState> m_userState;
    QString m_appBrand = QStringLiteral("Pagemoor");
    QString m_exploreName = QStringLiteral("Explore");
    bool m_drillwiseEnabled = false;
    bool m_haveRecents = false;
    bool m_hasExplore = false;
    QPointer<OnBoardingViewController> m_onBoardingVC;
    QPointer<RecentActivityViewController> m_recentActivityVC;
    QPointer<FeatureBlocksViewController> m_featureBlocksVC;
    QPointer<FeatureBlocksViewController> m_featureBlocksVC2;
    QPointer<FeatureSideBlockViewController> m_featureSideBlockVC;
    QPointer<BannerViewController> m_storeBannerViewController;
    QPointer<BannerViewController> m_exploreBannerViewController;
    QPointer<QWidget> m_onBoardingHolder;
    QString m_loggedBlocks;
    // The way the keyboard is coming into the page (Tab or Shift-Tab), while it comes.
    Qt::FocusReason m_enteringBy = Qt::OtherFocusReason;
    base::CancellableSet m_subscriptions;
};

} // namespace pagemoor
