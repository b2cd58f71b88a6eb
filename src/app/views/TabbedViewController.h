#pragma once

#include "app/views/ViewController.h"

#include <QIcon>
#include <QPointer>

#include <array>
#include <optional>

class BasicView;
class QStackedWidget;
class QToolButton;
class QWidget;

// A container with a strip of exactly three tabs above a content area. Each
// tab has an icon, a title and an optional count ("Content (12)"); the
// selected tab is in the link colour with an underline. When the strip is
// too narrow for the labels, the tabs show their icons (with the count
// alone beside them). The selected tab's content is the only one shown.
class TabbedViewController : public ViewController
{
    Q_OBJECT

public:
    static constexpr double buttonBufferSize = 5.0;
    static constexpr double minButtonSpacing = 24.0;
    static constexpr double buttonLeadingTrailingSpacing = 24.0;

    struct Tab
    {
        QString title;
        QIcon icon;
        std::optional<QString> count;
        QWidget *content = nullptr; // taken over by the container
    };

    explicit TabbedViewController(QObject *parent = nullptr);

    BasicView *theView();
    QToolButton *tabButton(int number); // 1 to 3
    QWidget *contentView();
    std::optional<int> selectedTab() const { return m_selectedTab; }
    bool isIconMode() const { return m_iconMode; }
    QString labelText(int number) const;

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
    virtual void layoutTabs();

signals:
    void tabChanged();

protected:
    QWidget *loadView() override;
    void viewDidLoad() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void paintUnderline();

    QWidget *m_strip = nullptr;
    std::array<QToolButton *, 3> m_buttons {};
    std::array<Tab, 3> m_tabs;
    QStackedWidget *m_content = nullptr;
    std::optional<int> m_selectedTab;
    bool m_iconMode = false;
};
