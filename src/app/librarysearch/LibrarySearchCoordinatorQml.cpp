// The library search coordinator's QML build: the view before a search,
// the tabbed results and the no-results view as QML pages in the Search
// page's content area, sized by the height of what they show.
#include "app/librarysearch/LibrarySearchCoordinator.h"

#include "app/config/logging/LogFunction.h"
#include "app/controls/focus/KeyboardFocusHost.h"
#include "app/library/LibraryCoordinator.h"
#include "app/librarysearch/QmlExploreCovers.h"
#include "app/librarysearch/QmlSearchResults.h"
#include "app/searchbox/HeightReporter.h"
#include "app/searchbox/SearchQml.h"
#include "app/shell/windows/MainViewController.h"

#include <QQmlEngine>
#include <QQuickItem>

#include <cmath>

// Outside the namespace: the resource macro declares a global function.
static void registerLibrarySearchQml()
{
    // The macro pulls in the resource's initializer by name; without such a reference a linker may
    // drop QML that is compiled into a static library.
    Q_INIT_RESOURCE(librarysearch_qml);
}

namespace pagemoor {

namespace {

// The local static runs the registration at the first call and never again. Each method here that
// builds a page from a qrc URL calls this first, since such a URL resolves only to registered
// resources.
void ensureResources()
{
    static const bool registered = [] {
        registerLibrarySearchQml();
        return true;
    }();
    Q_UNUSED(registered);
}

// A page that reports its content's height to `onHeight` (its first
// positive height, then changes of more than half a point).
SearchQmlPage *reportingPage(const QString &source, std::vector<std::pair<QString, QObject *>> contexts,
                             std::function<void(qreal)> onHeight, QObject *parent)
{
    // Has no parent yet; the loop below gives it the page, as it does every object in `contexts`.
    // Callers thereby hand over what they pass in: it is deleted with the page, not by them.
    auto *reporter = new HeightReporter(std::move(onHeight));
    contexts.emplace_back(QStringLiteral("reporter"), reporter);
    auto *page = new SearchQmlPage(QUrl(source), contexts, parent);
    // The page keeps what its QML reads.
    for (const auto &[name, object] : contexts)
        object->setParent(page);
    return page;
}

} // namespace

// Cover URLs name their provider by its id, so an engine needs one under that id before its QML
// asks for a cover. The engine owns what is added. The images are in a store that all providers
// share, so one provider per engine is enough.
void installExploreCovers(QQmlEngine *engine)
{
    if (!engine->imageProvider(QLatin1String(QmlExploreCovers::providerId)))
        engine->addImageProvider(QLatin1String(QmlExploreCovers::providerId), new QmlExploreCovers);
}

SearchQmlPage *LibrarySearchCoordinator::qmlResultsPage() const
{
    return m_qmlResultsPage;
}

QmlSearchResults *LibrarySearchCoordinator::qmlResults() const
{
    return m_qmlResults;
}

// Needs the Search page to exist. The least height is set at once, and later reports of the new
// page replace it: a report of 470.2 gives 471, one of 300 stays at 459.
void LibrarySearchCoordinator::showQmlNoSearchNullView()
{
    ensureResources();
    QPointer<HomeSearchViewController> home = m_homeSearchViewController;
    // A new view each time: it reports its first height again.
    auto *page = reportingPage(QStringLiteral("qrc:/pagemoor/searchbox/NoSearchNullView.qml"), {},
                               [home](qreal height) {
                                   if (home)
                                       home->setContentHeight(qMax(noSearchHeight, int(std::ceil(height))));
                               },
                               this);
    // The former page goes when control is back in the event loop, so it is not destroyed while
    // the new one is being put in its place.
    if (m_qmlNoSearchPage)
        m_qmlNoSearchPage->deleteLater();
    m_qmlNoSearchPage = page;
    home->setContentHeight(noSearchHeight);
    myPresent(page, home, home->contentView());
}

void LibrarySearchCoordinator::showQmlNoResults(const QString &query)
{
    ensureResources();
    QPointer<HomeSearchViewController> home = m_homeSearchViewController;
    QPointer<LibraryCoordinator> coordinator = m_libraryCoordinator;
    const LibraryBrand brand = coordinator ? coordinator->brand() : LibraryBrand();
    auto *noResults = new QmlNoSearchResults(query, brand.shopNowEnabled, coordinator && coordinator->quenlowStore(),
                                             [coordinator] {
                                                 if (!coordinator)
                                                     return;
                                                 coordinator->hideInfoPanel(true, true);
                                                 coordinator->openStoreInBrowser(true);
                                             });
    auto *page = reportingPage(QStringLiteral("qrc:/pagemoor/librarysearch/NoSearchResultsNullView.qml"),
                               {{QStringLiteral("noResults"), noResults}},
                               [home](qreal height) {
                                   if (home)
                                       home->setContentHeight(qMax(noResultsMinimumHeight, int(std::ceil(height))));
                               },
                               this);
    if (m_noResultsViewController)
        m_noResultsViewController->deleteLater();
    m_noResultsViewController = page;
    home->setContentHeight(noResultsMinimumHeight);
    myPresent(page, home, home->contentView());
}

// Unlike the two null views, the results page is made once and kept; a later search only gives it
// new results. If the page is destroyed, both guarded pointers turn null and the next search
// builds the pair again.
void LibrarySearchCoordinator::showQmlResults(const QString &query, const LibrarySearchResults &results,
                                              ResultsTabs tab)
{
    ensureResources();
    QPointer<LibrarySearchCoordinator> self = this;
    if (!m_qmlResultsPage) {
        m_qmlResults = new QmlSearchResults(m_libraryCoordinator, this);
        m_qmlResultsPage = new SearchQmlPage(QUrl(QStringLiteral("qrc:/pagemoor/librarysearch/ResultsContainerView.qml")),
                                             {{QStringLiteral("results"), m_qmlResults}}, this);
        // Set ahead of the view() call below, so the cover provider can be in place when the QML
        // loads.
        m_qmlResultsPage->prepareEngine = installExploreCovers;
        m_qmlResults->setParent(m_qmlResultsPage);
        m_qmlResults->onShowResultDetails = [self](const BookContentSearchResultsViewModel &match) {
            if (self && self->m_qmlResultsPage)
                self->showSearchPanel(match, self->m_qmlResultsPage->quickWidget());
        };
        m_qmlResults->onTabOut = [self] {
            if (self && self->m_homeSearchViewController)
                self->m_homeSearchViewController->tabOut();
        };
        m_qmlResultsPage->view();
        m_qmlResults->setHostWidget(m_qmlResultsPage->quickWidget());
        if (QQuickItem *root = m_qmlResultsPage->rootItem()) {
            // The content area is as high as the tab's page.
            connect(root, &QQuickItem::implicitHeightChanged, this, [self] {
                if (self)
                    self->applyQmlResultsHeight();
            });
        }
    }
    m_qmlResults->setResults(query, results.titleMatches, results.explore, results.contentMatches, tab);
    myPresent(m_qmlResultsPage, m_homeSearchViewController, m_homeSearchViewController->contentView());
    // Height changes that came before the page had a parent widget were ignored, so the current
    // height is applied once it is presented.
    applyQmlResultsHeight();
}

// Rounds up, so 612.3 gives 613 and no fraction of a point is cut off; there is no least height
// here, unlike in the null views. A page whose view has no parent widget is not in the content
// area and must not size it.
void LibrarySearchCoordinator::applyQmlResultsHeight()
{
    QQuickItem *root = m_qmlResultsPage ? m_qmlResultsPage->rootItem() : nullptr;
    if (!root || !m_homeSearchViewController || !m_qmlResultsPage->view()->parentWidget())
        return;
    m_homeSearchViewController->setContentHeight(int(std::ceil(root->implicitHeight())));
}

} // namespace pagemoor
