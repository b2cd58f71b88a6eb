#include "app/librarysearch/ExploreTitleResultsViewController.h"

#include "app/library/LibraryCoordinator.h"
#include "app/library/views/BookCardView.h"
#include "app/librarysearch/ExploreCardView.h"
#include "app/librarysearch/SwimLane.h"
#include "app/searchbox/TypeAheadResults.h"

#include <QCoreApplication>
#include <QVBoxLayout>

namespace pagemoor {

QWidget *TitleResultsViewController::loadView()
{
    auto *theView = new QWidget;
    theView->setObjectName(QStringLiteral("titleResults"));
    auto *layout = new QVBoxLayout(theView);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_titleLane = new SwimLane(theView);
    m_titleLane->setObjectName(QStringLiteral("titleLane"));
    m_titleLane->setHeading(tr("Title Results in My Library"));
    layout->addWidget(m_titleLane);
    layout->addStretch();
    return theView;
}

int TitleResultsViewController::pageHeight() const
{
    int height = 0;
    if (m_titleLane && !m_titleLane->isHidden())
        height += SwimLane::laneHeight;
    if (exploreLane() && !exploreLane()->isHidden())
        height += SwimLane::laneHeight;
    return height;
}

void TitleResultsViewController::reportHeight()
{
    if (m_setHeight)
        m_setHeight(pageHeight());
}

void TitleResultsViewController::fillTitleLane(const LibraryViewModel_V2::BookList &titleMatches, const QString &)
{
    m_titleLane->setResultCount(qsizetype(titleMatches.size()));
    m_titleLane->setHidden(titleMatches.empty());
    QPointer<LibraryCoordinator> coordinator = m_libraryCoordinator;
    m_titleLane->setCards(int(titleMatches.size()), [coordinator, titleMatches](int index) -> QWidget * {
        auto *card = new BookCardView;
        card->setShowAuthor(true);
        card->configure(titleMatches[size_t(index)], coordinator, index);
        return card;
    });
}

void TitleResultsViewController::populate(LibraryCoordinator *libraryCoordinator,
                                          const LibraryViewModel_V2::BookList &titleMatches,
                                          const std::vector<ExploreSearchResultsViewModel> &,
                                          const QString &query, std::function<void(int)> setHeight)
{
    view();
    m_libraryCoordinator = libraryCoordinator;
    m_setHeight = std::move(setHeight);
    fillTitleLane(titleMatches, query);
    m_titleLane->show();
    reportHeight();
}

QWidget *ExploreTitleResultsViewController::loadView()
{
    QWidget *theView = TitleResultsViewController::loadView();
    m_exploreLane = new SwimLane(theView);
    m_exploreLane->setObjectName(QStringLiteral("exploreLane"));
    auto *layout = static_cast<QVBoxLayout *>(theView->layout());
    layout->insertWidget(1, m_exploreLane);
    m_titleLane->hide();
    m_exploreLane->hide();
    return theView;
}

void ExploreTitleResultsViewController::populate(LibraryCoordinator *libraryCoordinator,
                                                 const LibraryViewModel_V2::BookList &titleMatches,
                                                 const std::vector<ExploreSearchResultsViewModel> &exploreResults,
                                                 const QString &query, std::function<void(int)> setHeight)
{
    view();
    m_libraryCoordinator = libraryCoordinator;
    m_setHeight = std::move(setHeight);
    fillTitleLane(titleMatches, query);
    const QString name = libraryCoordinator && !libraryCoordinator->brand().exploreName.isEmpty()
        ? libraryCoordinator->brand().exploreName
        : tr("Explore");
    m_exploreLane->setHeading(fillFormat(tr("Title Results in %1"), name));
    m_exploreLane->setResultCount(qsizetype(exploreResults.size()));
    m_exploreLane->setHidden(exploreResults.empty());
    QPointer<LibraryCoordinator> coordinator = libraryCoordinator;
    m_exploreLane->setCards(int(exploreResults.size()), [coordinator, exploreResults](int index) -> QWidget * {
        auto *card = new ExploreCardView(exploreResults[size_t(index)]);
        card->onPress = [coordinator](const ExploreSearchResultsViewModel &result) {
            // A catalogue title the person already has opens (or downloads) as in the library.
            if (!coordinator)
                return;
            if (auto book = coordinator->bookViewModel(result.fqid))
                coordinator->openOrDownload(book);
        };
        return card;
    });
    reportHeight();
}

} // namespace pagemoor
