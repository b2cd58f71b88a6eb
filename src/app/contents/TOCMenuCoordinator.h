#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

#include <memory>

namespace pagemoor {

class NoScrollStackViewController;
class PopupWindows;
class SingleButtonViewController;
class TOCCoordinator;

// The small menu of the contents panel's "More book options" button: the
// rows Citation and Copy URL in a popup below the button. It only builds,
// places and closes the menu; choosing a row closes the popup first, then
// the contents coordinator opens the sheet. A row whose sheet the window
// cannot show is left out. GUI thread only.
class TOCMenuCoordinator : public QObject
{
    Q_OBJECT
public:
    explicit TOCMenuCoordinator(QObject *parent = nullptr);
    ~TOCMenuCoordinator() override;

    QPointer<TOCCoordinator> tocCoordinator;

    // Whether the menu would show any row.
    bool hasRows() const;
    // Opens the menu with its top-left corner at (x, y), in global coordinates.
    void showMenu(int x, int y);

    PopupWindows *currentPopup() const { return m_currentPopup.get(); }
    NoScrollStackViewController *stackViewController();
    QList<SingleButtonViewController *> rows() const;

private:
    void buildMenu();
    void closeCurrentPopup();
    void focusFirstRow();

    std::unique_ptr<PopupWindows> m_currentPopup;
    std::unique_ptr<NoScrollStackViewController> m_stackViewController;
    QList<QPointer<SingleButtonViewController>> m_rows;
};

} // namespace pagemoor
