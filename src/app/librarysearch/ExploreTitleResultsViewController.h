#pragma once

#include "app/librarysearch/SwimLane.h"
#include "app/library/LibraryCoordinator.h"

#include "app/library/LibraryViewModel_V2.h"
#include "app/views/containers/ViewController.h"

#include <QPointer>

#include <functional>
#include <vector>

namespace pagemoor {


// The title results of a library search in one lane of book cards under
// "Title Results in My Library": the page shown when the catalogue is not
// offered.
class TitleResultsViewController : public ViewController
{
    Q_OBJECT

public:
    using ViewController::ViewController;

    // Fills the lanes; `setHeight` receives the page's height (586 per lane shown).
    virtual void populate(LibraryCoordinator *libraryCoordinator, const LibraryViewModel_V2::BookList &titleMatches,
                          const std::vector<ExploreSearchResultsViewModel> &exploreResults, const QString &query,
                          std::function<void(int)> setHeight);
    SwimLane *titleLane() const { return m_titleLane; }
    virtual SwimLane *exploreLane() const { return nullptr; }
    int pageHeight() const;

protected:
    QWidget *loadView() override;
    void fillTitleLane(const LibraryViewModel_V2::BookList &titleMatches, const QString &query);
    void reportHeight();

    QPointer<LibraryCoordinator> m_libraryCoordinator;
    QPointer<SwimLane> m_titleLane;
    std::function<void(int)> m_setHeight;
};

// The title results with the catalogue's: two lanes, the user's own books
// whose titles match and, under "Title Results in %1" (the catalogue's
// name), the matching titles of the catalogue. A lane without results is
// hidden and the other moves up.
class ExploreTitleResultsViewController : public TitleResultsViewController
{
    Q_OBJECT

public:
    using TitleResultsViewController::TitleResultsViewController;

    void populate(LibraryCoordinator *libraryCoordinator, const LibraryViewModel_V2::BookList &titleMatches,
                  const std::vector<ExploreSearchResultsViewModel> &exploreResults, const QString &query,
                  std::function<void(int)> setHeight) override;
    SwimLane *exploreLane() const override { return m_exploreLane; }

protected:
    QWidget *loadView() override;

private:
    QPointer<SwimLane> m_exploreLane;
};

} // namespace pagemoor
