#include "app/windows/SignedInLibrary.h"

#include "app/account/UserState.h"
#include "app/account/UserViewModel.h"
#include "app/bookmodel/BookViewModel.h"
#include "app/config/brand/FeedbackSurvey.h"
#include "app/config/settings/AppConfiguration.h"
#include "app/library/ContainerCoordinator.h"
#include "app/library/LibraryCoordinator.h"
#include "app/library/LibraryViewModel_V2.h"
#include "app/home/TopViewController.h"
#include "app/shell/windows/MainViewController.h"
#include "app/windows/LibraryWindowLink.h"
#include "app/windows/WindowManager.h"
#include "tessellor/books/Book.h"

namespace pagemoor {

SignedInLibrary::SignedInLibrary(WindowManager &manager) : m_manager(manager)
{
}

SignedInLibrary::~SignedInLibrary() = default;

void SignedInLibrary::start(UserViewModel *userViewModel, const std::shared_ptr<AppConfiguration> &config)
{
    stop();
    LibraryBrand brand;
    if (config) {
        brand.brand = config->brand();
        brand.urlScheme = config->urlScheme();
        brand.shopNowEnabled = config->shopNowEnabled();
        brand.showAccountEnabled = config->showAccountEnabled();
        brand.feedbackEnabled = bool(FeedbackSurvey::brandAddress(config->helpFeedbackUrl()));
        brand.exploreName = config->exploreName();
    }
    brand.sideLoadedBooksFolder = m_manager.sideLoadedFolder();
    // The signed-in user's library model, which the account keeps until the
    // sign-out; without an account one of our own.
    m_viewModel = LibraryViewModel_V2::forUser(userViewModel);
    if (!m_viewModel) {
        base::CurrentValueSubject<bool> noExplore(false);
        base::PassthroughSubject<std::shared_ptr<tessellor::QNLink>> noLinks;
        m_ownViewModel = std::make_unique<LibraryViewModel_V2>(noExplore.publisher(), noLinks.publisher());
        m_viewModel = m_ownViewModel.get();
    }
    // The library opens on Home.
    m_viewModel->setSelectedTab(Tab::home());
    if (!m_windowLink)
        m_windowLink = std::make_unique<LibraryWindowLink>(m_manager);
    m_coordinator = std::make_unique<LibraryCoordinator>(brand);
    // The library window's root: the sidebar, Home and the Search page of
    // the library's search beside the shelves.
    m_coordinator->setRootFactory([](LibraryCoordinator &coordinator, QObject *parent) -> LibraryRootViewController * {
        return new TopViewController(coordinator, parent);
    });
    m_coordinator->setWindowHost(m_windowLink.get());
    m_coordinator->setLibraryViewModel(m_viewModel);
    // The library shows its screens in the library window: the loading
    // screen at once, its root with the shelves on the next turn. The menu
    // commands about books reach it through the same main view controller.
    m_coordinator->setMainViewController(m_manager.mainViewController());
    if (userViewModel)
        m_coordinator->setDrillwiseEnabledPublisher(userViewModel->drillwiseIsEnabled().publisher());
    m_coordinator->start();
}

void SignedInLibrary::stop()
{
    QPointer<ViewController> root = rootScreen();
    if (m_coordinator) {
        m_coordinator->stop();
        if (MainViewController *main = m_manager.mainViewController())
            main->setLibraryCoordinator(nullptr);
    }
    // The library's root and its shelves go with the library they show.
    if (root) {
        root->removeFromParentViewController();
        root->deleteLater();
    }
    // The library may be the one asking (sign-out from its own command): its
    // objects go once that call has returned.
    if (auto *coordinator = m_coordinator.release())
        coordinator->deleteLater();
    // The account's model stays with the account; our own goes.
    m_viewModel = nullptr;
    if (auto *model = m_ownViewModel.release())
        model->deleteLater();
}

LibraryRootViewController *SignedInLibrary::rootScreen() const
{
    ContainerCoordinator *container = m_coordinator ? m_coordinator->containerCoordinator() : nullptr;
    return container ? container->topViewController() : nullptr;
}

std::shared_ptr<BookViewModel> SignedInLibrary::bookViewModel(const std::shared_ptr<tessellor::Book> &book)
{
    if (!book)
        return nullptr;
    if (m_coordinator) {
        if (auto model = m_coordinator->bookViewModel(book->id()))
            return model;
    }
    // Not listed yet (a book just imported, or opened before the first list):
    // the library makes its model now and keeps it for the next list.
    if (m_viewModel) {
        const auto models = m_viewModel->bookViewModels({book});
        if (!models.empty() && models.front())
            return models.front();
    }
    return std::make_shared<BookViewModel>(book);
}

} // namespace pagemoor
