#pragma once

#include "app/searchbox/HomeSearchViewController.h"

#include "app/controls/buttons/BasicButton.h"

#include "app/librarysearch/ResultsTabs.h"
#include "app/views/containers/ViewController.h"
#include "base/Reactive.h"

#include <QPointer>
#include <QStringList>

#include <QCoroTask>

#include <functional>
#include <vector>

namespace pagemoor {



// One tab of the results: its title button and the underline shown while
// it is selected.
class ResultTabViewController : public ViewController
{
    Q_OBJECT

public:
    using ViewController::ViewController;

    void configure(int tabIndex, int numberOfTabs, const QString &title, ViewController *viewController);
    void setSelected(bool selected);
    bool isSelected() const { return m_selected; }
    ViewController *viewController() const { return m_viewController; }
    BasicButton *button() const { return m_button; }
    // The width of the title as drawn, plus its margins.
    int tabWidth() const;

    base::PassthroughSubject<ResultTabViewController *> buttonPressed;

protected:
    QWidget *loadView() override;
    void viewDidLoad() override;

private:
    QPointer<BasicButton> m_button;
    QPointer<QWidget> m_bottomLine;
    QPointer<ViewController> m_viewController;
    int m_tabIndex = 0;
    int m_numberOfTabs = 0;
    bool m_selected = false;
    base::CancellableSet m_subscriptions;
};

// The results area of the library search: a strip of text tabs ("Titles",
// "Book Content") above one result page at a time.
class ResultsContainerViewController : public ViewController
{
    Q_OBJECT

public:
    static constexpr int leadingIndent = 19;
    static constexpr int tabSpacing = 24;
    static constexpr int stripHeight = 44;
    // The page height while a partial-results view is shown.
    static constexpr int partialResultsPageHeight = 278;

    using ViewController::ViewController;

    void populate(const QStringList &titles, const std::vector<ViewController *> &viewControllers,
                  ResultsTabs selectedTab, HomeSearchViewController *homeSearchViewController);
    QCoro::Task<> selectTab(ResultsTabs tab);
    const std::vector<QPointer<ResultTabViewController>> &tabs() const { return m_tabs; }
    ResultTabViewController *tab(ResultsTabs tab) const;
    // The page shown now.
    ViewController *shownViewController() const;
    QWidget *tabStrip() const { return m_tabContainerBoxView; }
    // Told after a tab's page is shown.
    std::function<void(ViewController *)> didShow;
    // The keyboard to the selected tab.
    void focusSelectedTab();
    // Tab on the last tab goes into the page shown: `focusContent` gives it
    // the keyboard (false: the page's first stop takes it).
    std::function<bool(ViewController *)> focusContent;

protected:
    QWidget *loadView() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QCoro::Task<> handleButtonClick(ResultTabViewController *tab);
    void layoutTabs();
    // The first widget of `page` that takes the keyboard from Tab; false without one.
    static bool focusFirstStop(QWidget *page);

    QPointer<QWidget> m_tabContainerBoxView;
    QPointer<QWidget> m_contentView;
    std::vector<QPointer<ResultTabViewController>> m_tabs;
    QPointer<HomeSearchViewController> m_homeSearchViewController;
    // Each populate starts a generation; a late selection of an earlier one is dropped.
    quint64 m_generation = 0;
    base::CancellableSet m_subscriptions;
};

} // namespace pagemoor
