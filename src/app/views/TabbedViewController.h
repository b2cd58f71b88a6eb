#pragma once

#include <QIcon>
#include <QObject>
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
class TabbedViewController : public QObject
{
    Q_OBJECT

public:
    static constexpr double buttonBufferSize = 5.0;
    static constexpr double minButtonSpacing = 24.0;
    static constexpr double buttonLeadingTrailingSpacing = 24.0;

    struct Tab {
        QString title;
        QIcon icon;
        std::optional<QString> count;
        QWidget *content = nullptr; // taken over by the container
    };

    explicit TabbedViewController(QObject *parent = nullptr);
    ~TabbedViewController() override;

    BasicView *view() const { return m_view; }
    QToolButton *tabButton(int number) const; // 1 to 3
    QWidget *contentView() const;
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
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void paintUnderline();

    QPointer<BasicView> m_view;
    QWidget *m_strip;
    std::array<QToolButton *, 3> m_buttons{};
    std::array<Tab, 3> m_tabs;
    QStackedWidget *m_content;
    std::optional<int> m_selectedTab;
    bool m_iconMode = false;
};
