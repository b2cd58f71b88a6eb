#pragma once

#include "app/views/containers/ViewController.h"

#include "base/CancellableSet.h"

#include <QImage>
#include <QPointer>

#include <array>
#include <optional>

class QScrollArea;
class QStackedWidget;
class QWidget;

namespace pagemoor {

class BasicBox;
class BasicButton;
class BasicView;

// A container with a strip of exactly three tabs above a content area. Each
// tab has an icon, a title and an optional count ("Content (12)"); the
// selected tab is in the link colour with an underline. When the strip is
// too narrow for the three labels, all tabs show their icons, with the count
// alone beside the icon where there is one. The selected tab's content is
// the only one shown; the strip scrolls sideways to the selected tab when it
// is wider than the container.
class TabbedViewController : public ViewController
{
    Q_OBJECT

public:
    static constexpr double buttonBufferSize = 5.0;
    static constexpr double minButtonSpacing = 24.0;
    static constexpr double buttonLeadingTrailingSpacing = 24.0;
    static constexpr double boxLeadingSize = 3.0;
    static constexpr int iconOnlyWidth = 21;
    static constexpr int iconWithCountExtra = 31;
    static constexpr int stripHeight = 36;

    struct Tab
    {
        QString title;
        QImage icon;
        std::optional<QString> count;
        QWidget *content = nullptr; // taken over by the container
    };

    explicit TabbedViewController(QObject *parent = nullptr);

    BasicView *theView();
    BasicButton *tabButton(int number); // 1 to 3
    BasicBox *tabUnderline(int number);
    BasicBox *tabContainerBox();
    QScrollArea *tabContainerScrollView();
    QWidget *contentView();
    std::optional<int> selectedTab() const { return m_selectedTab; }
    bool isIconMode() const { return m_iconMode; }
    // The tab's label: its title, and its count after a blank.
    QString labelText(int number) const;
    // The strip's gap between two tabs after the last layout.
    double tabGap() const { return m_gap; }

    // Fills the three tabs and selects the first.
    virtual void populate(const Tab &tab1, const Tab &tab2, const Tab &tab3);
    // Selects a tab as its button would, showing its content.
    virtual void selectTab1() { selectTab(1); }
    virtual void selectTab2() { selectTab(2); }
    virtual void selectTab3() { selectTab(3); }
    void selectTab(int number);
    // Records the selection and refreshes the strip (not the content), then
    // publishes tabChanged.
    virtual void setSelectedTab(int number);
    // Moves the selected state and the underline to the tab.
    virtual void markSelected(int number);
    virtual void layoutTabs();
    // Re-tints the icons and the labels for the current appearance.
    virtual void updateTabImages();

signals:
    void tabChanged();

protected:
    QWidget *loadView() override;
    void viewDidLoad() override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    virtual void setupSubscriptions();

private:
    int visibleTabs() const;

    QPointer<QScrollArea> m_scrollView;
    QPointer<BasicBox> m_tabContainerBox;
    QPointer<QWidget> m_strip;
    QPointer<BasicBox> m_bottomLine;
    QPointer<QStackedWidget> m_content;
    std::array<QPointer<BasicButton>, 3> m_buttons {};
    std::array<QPointer<BasicBox>, 3> m_lines {};
    std::array<Tab, 3> m_tabs;
    std::optional<int> m_selectedTab;
    bool m_iconMode = false;
    double m_gap = minButtonSpacing;
    base::CancellableSet m_subscriptions;
};

} // namespace pagemoor
