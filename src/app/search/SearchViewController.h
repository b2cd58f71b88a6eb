// The search panel of a reader window: its heading and close button, the
// slot of the search box (the box offers the book's recent searches and,
// while the person types, the contents entries whose titles hold the text;
// the slot grows to show them, animated unless motion is reduced), the
// progress dots and the content area, which shows one screen at a time: the
// null screen, the line shown while a search runs, no results, a failure, or
// the result tabs. The coordinator decides what the content area shows; the
// panel hands the box's searches, heights and picks to it.
#pragma once

#include "app/searchbox/TypeAheadResults.h"
#include "app/views/containers/ViewController.h"
#include "base/CancellableSet.h"

#include <QPointer>

#include <functional>

class QLabel;
class QPropertyAnimation;

namespace pagemoor {

class CloseButton;
class FocusEventSearchField;
class ProgressIndicatorViewController;
class SearchBoxViewController;
class SearchCoordinator;

// The slot the search box stands in: as high as `slotHeight`.
class SearchBoxSlot : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(int slotHeight READ slotHeight WRITE setSlotHeight)
public:
    using QWidget::QWidget;
    int slotHeight() const { return height(); }
    void setSlotHeight(int height) { setFixedHeight(height); }
};

class SearchViewController : public ViewController
{
    Q_OBJECT
public:
    // How long the slot takes to change its height.
    static constexpr int heightAnimationMs = 300;

    explicit SearchViewController(QObject *parent = nullptr);
    ~SearchViewController() override;

    QLabel *headerLabel();
    CloseButton *closeButton();
    SearchBoxViewController *searchBoxViewController();
    FocusEventSearchField *searchField();
    SearchBoxSlot *searchBoxView();
    QWidget *contentView();
    ProgressIndicatorViewController *progressIndicatorVC();
    // Puts `screen` alone into the content area (the one shown before is hidden, not deleted).
    void present(QWidget *screen);
    QWidget *presented() const { return m_presented; }
    // The height the slot is on its way to (or at).
    int searchBoxHeight() const { return m_wantedHeight; }

    // The box's callbacks. Each does nothing once the coordinator is gone.
    void doSearch(const QString &text);
    void setSearchBoxHeight(int height);
    void doTypeAheadSearch(const QString &text);
    void handleTypeAhead(const TypeAheadResults &result);

    std::function<void()> panelCloseMethod;
    QPointer<SearchCoordinator> searchCoordinatorDelegate;

    void setupSubscriptions();

protected:
    QWidget *loadView() override;
    void viewDidLoad() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QLabel *m_header = nullptr;
    CloseButton *m_closeButton = nullptr;
    SearchBoxSlot *m_searchBoxView = nullptr;
    QWidget *m_progressView = nullptr;
    QWidget *m_content = nullptr;
    QPointer<QWidget> m_presented;
    QPointer<SearchBoxViewController> m_searchBoxViewController;
    QPointer<ProgressIndicatorViewController> m_progressIndicatorVC;
    QPointer<QPropertyAnimation> m_heightAnimation;
    int m_wantedHeight = 0;
    base::CancellableSet m_subscriptions;
};

} // namespace pagemoor
