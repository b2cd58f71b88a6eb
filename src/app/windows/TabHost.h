#pragma once

#include <QPointer>
#include <QWidget>

class QStackedWidget;
class QTabBar;

namespace pagemoor {

// The tabs of one window: a tab bar over a stack of pages. The bar shows
// once there are two tabs or more. A page keeps its own title and can be
// taken out (to move into another window) without being destroyed. The
// bar's context menu offers to close a tab and to move it into a window of
// its own.
class TabHost : public QWidget
{
    Q_OBJECT

public:
    explicit TabHost(QWidget *parent = nullptr);
    ~TabHost() override;

    // Adds a page right after the current tab and makes it current (or,
    // without `inFront`, leaves the current tab in front); `closable` gives
    // the tab its close button.
    int addTab(QWidget *page, const QString &title, bool closable = true, bool inFront = true);
    // Takes a page out of the tabs; it is not destroyed.
    QWidget *takeTab(QWidget *page);

    int count() const;
    QWidget *page(int index) const;
    QList<QWidget *> pages() const;
    int indexOf(QWidget *page) const;
    QWidget *currentPage() const;
    void setCurrentPage(QWidget *page);
    void setTabTitle(QWidget *page, const QString &title);
    QString tabTitle(QWidget *page) const;
    QTabBar *tabBar() const { return m_tabBar; }

signals:
    void closeRequested(QWidget *page);
    void moveToNewWindowRequested(QWidget *page);
    void currentPageChanged(QWidget *page);
    void tabTitleChanged(QWidget *page);
    void countChanged(int count);

private:
    static QString barText(const QString &title);
    void updateBar();
    void showTabMenu(const QPoint &position);

    QTabBar *m_tabBar = nullptr;
    QStackedWidget *m_stack = nullptr;
    QList<QPointer<QWidget>> m_pages;
};

} // namespace pagemoor
