#pragma once

#include "app/config/clients/LocationsClient.h"
#include "app/config/dependencies/DependencyValues.h"
#include "app/library/ContainerCoordinator.h"
#include "app/style/RotorItemProtocol.h"
#include "base/Reactive.h"

#include <QImage>
#include <QPointer>

#include <QCoroTask>

#include <memory>

class QAbstractButton;
class QLabel;
class QScrollArea;
class QStackedWidget;
class QToolButton;

namespace pagemoor {

class AccessibilityClaimsViewController;
class BookDetailsViewController;
class BookViewModel;
class InfoCoverButton;
class LibraryCoordinator;
class NoAccessibilityClaimsViewController;
class ResourceKindTag;

// The book information panel of the widget build: it lies over the library
// (a click beside it closes it) with a close button, the book's cover (its
// primary action), title, edition and kinds, and the tabs "Details" and
// the accessibility claims (a side-loaded book has none). Escape closes it;
// every close goes through the library coordinator, which returns the focus
// to the card that opened it. Made once and reused for every book.
class ViewPanelViewController : public InfoPanelViewController, public RotorItemProtocol
{
    Q_OBJECT

public:
    static constexpr int panelWidth = 460;
    static constexpr int headerWithTabs = 230;
    static constexpr int headerWithoutTabs = 187;

    explicit ViewPanelViewController(LibraryCoordinator *coordinator, QObject *parent = nullptr);
    ~ViewPanelViewController() override;

    // Shows a book on tab 1 (accessibility) or 0 (Details, for any other value).
    void populate(std::shared_ptr<BookViewModel> book, int selectedTab);
    void populate(const std::shared_ptr<BookViewModel> &book, quint8 tab) override { populate(book, int(tab)); }
    void selectTab(quint8 tab) override { handleButtonClick(tab == 1 ? 1 : 0); }
    void focusPanel() override { focusCoverButton(); }
    // Shows a tab; an index out of range is ignored.
    void handleButtonClick(int tabIndex);
    // The cover takes the focus; the panel is announced a second later.
    void focusCoverButton();
    void updateDocViewHeight(int tabIndex);
    // Offers the panel (a heading), its cover, title, close button and, when
    // shown, edition to the current group of the rotor handler delegate.
    void registerRotorItems() override;

    // The panel's label, "Book Information"; focus goes to no element of its own.
    QString rotorLabel() const override;
    QObject *rotorTargetElement() const override { return nullptr; }

    const std::shared_ptr<BookViewModel> &bookViewModel() const { return m_book; }
    int selectedTab() const { return m_selectedTab; }
    QString titleText() const override;
    QString editionText() const;
    QList<QAbstractButton *> tabButtons() const { return m_tabs; }
    QWidget *tabBar() const { return m_tabBar; }
    QAbstractButton *coverButton() const;
    // The cover's size as drawn now (it grows under the pointer).
    QSizeF coverShownSize() const;
    QToolButton *closeButton() const;
    QWidget *closeArea() const { return m_closeArea; }
    QWidget *panel() const { return m_panel; }
    BookDetailsViewController *detailsTab() const;
    AccessibilityClaimsViewController *claimsTab() const;
    NoAccessibilityClaimsViewController *noClaimsTab() const;
    ViewController *currentTab() const;
    int docViewHeight() const;

protected:
    QWidget *loadView() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void close(bool restoreFocus);
    void pressCover();
    QCoro::Task<> setUpClaims(std::shared_ptr<BookViewModel> book, quint64 generation);

    QPointer<LibraryCoordinator> m_coordinator;
    Dependency<LocationsClient> m_locations;
    std::shared_ptr<BookViewModel> m_book;
    quint64 m_generation = 0;
    int m_selectedTab = 0;
    QPointer<QWidget> m_closeArea;
    QPointer<QWidget> m_panel;
    QPointer<QToolButton> m_closeButton;
    QPointer<QScrollArea> m_scrollArea;
    QPointer<QWidget> m_docView;
    InfoCoverButton *m_cover = nullptr;
    QPointer<QLabel> m_title;
    QPointer<QLabel> m_edition;
    QPointer<ResourceKindTag> m_kinds;
    QPointer<QWidget> m_tabBar;
    QList<QAbstractButton *> m_tabs;
    QPointer<QStackedWidget> m_content;
    QPointer<BookDetailsViewController> m_details;
    QPointer<AccessibilityClaimsViewController> m_claims;
    QPointer<NoAccessibilityClaimsViewController> m_noClaims;
    base::CancellableSet m_subscriptions;
};

} // namespace pagemoor
