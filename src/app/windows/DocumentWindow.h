#pragma once

#include "app/views/windows/MyWindow.h"

class QMenuBar;

namespace pagemoor {

class TabHost;

// A window of its own for books, figure viewers and flashcard reviews (the
// library window holds the same kinds as tabs). It carries its own tabs,
// takes its title from the current tab and leaves it to the window
// controller to close what it shows when the person closes it.
class DocumentWindow : public MyWindow
{
    Q_OBJECT

public:
    explicit DocumentWindow(QWidget *parent = nullptr);

    TabHost *tabHost() const { return m_tabHost; }
    // The window's menu bar: the menus of `from` (the library window's), the
    // same menus, so that each acts on what is in front wherever it is chosen.
    void shareMenus(const QMenuBar *from);
    QMenuBar *menuBar() const { return m_menuBar; }

signals:
    // The person asked to close the window (its close button, the window
    // manager); the window stays until the controller closes it.
    void closeRequested(DocumentWindow *window);
    void frameChanged(DocumentWindow *window);

protected:
    void closeEvent(QCloseEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void updateTitle();

    TabHost *m_tabHost = nullptr;
    QMenuBar *m_menuBar = nullptr;
};

} // namespace pagemoor
