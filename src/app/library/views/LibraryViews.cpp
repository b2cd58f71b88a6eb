/*
 * Makes the shelves and the information panel in either build and carries out the operations that
 * callers need on them, so callers can hold plain base class pointers. The makers choose by `qml`;
 * the later operations find out the build with qobject_cast and do nothing for a controller they
 * don't handle. No state is kept here.
 */
#include "app/library/views/LibraryViews.h"

#include "app/library/ContainerCoordinator.h"
#include "app/library/LibraryCoordinator.h"
#include "app/library/qml/QmlShelfViewController.h"
#include "app/library/views/BookCardGrid.h"
#include "app/library/views/BookListViewController.h"
#include "app/library/views/NullLibraryView.h"
#include "app/library/views/ViewPanelViewController.h"

#include <QCoreApplication>
#include <QQuickItem>
#include <QQuickWidget>
#include <QSettings>
#include <QUrl>

namespace pagemoor {

bool LibraryViews::preferQmlSetting()
{
    // The variable can only switch QML on: any other value, 0 included, falls through to the
    // stored setting.
    if (qEnvironmentVariableIntValue("PAGEMOOR_LIBRARY_QML") == 1)
        return true;
    return QSettings().value(QStringLiteral("Library/PreferQml"), false).toBool();
}

ViewController *LibraryViews::makeShelf(Tab::Kind kind, LibraryCoordinator *coordinator, bool qml, QObject *parent,
                                       UserState *userState)
{
    // No group stands for My Library, and every kind other than favorites gets it. The group of
    // Favorites is its translated name.
    const std::optional<QString> group = kind == Tab::Kind::favorites
        ? std::optional(QCoreApplication::translate("Library", "Favorites"))
        : std::nullopt;
    if (qml) {
        auto *shelf = new QmlShelfViewController(group, coordinator, parent, userState);
        shelf->view();
        return shelf;
    }
    auto *shelf = new BookListViewController(parent);
    // The widget shelf's view is asked for before configure(), whereas the QML shelf receives the
    // same data in its constructor, ahead of view().
    shelf->view();
    shelf->configure(group, coordinator, userState);
    return shelf;
}

InfoPanelViewController *LibraryViews::makeInfoPanel(LibraryCoordinator *coordinator, bool qml, QObject *parent)
{
    if (qml)
        return new PanelHolderViewController(coordinator, parent);
    return new ViewPanelViewController(coordinator, parent);
}

bool LibraryViews::isQmlPanel(const InfoPanelViewController *panel)
{
    // A null panel gives false, since qobject_cast passes null through.
    return qobject_cast<const PanelHolderViewController *>(panel) != nullptr;
}

void LibraryViews::openWebAddress(LibraryCoordinator *coordinator, const std::optional<QString> &address)
{
    if (!address || !coordinator)
        return;
    // Strict parsing makes a malformed address an invalid URL instead of a repaired one.
    const QUrl url(*address, QUrl::StrictMode);
    if (LibraryUi::isWebAddress(url))
        coordinator->ui().openURL(url);
}

void LibraryViews::openWebAddress(LibraryCoordinator *coordinator, const std::optional<QString> &address,
                                  const QUrl &fallback)
{
    if (!coordinator)
        return;
    // A text of nothing but spaces counts as no address. The fallback has to pass the same web
    // check as an address does.
    if (!address || address->trimmed().isEmpty()) {
        if (LibraryUi::isWebAddress(fallback))
            coordinator->ui().openURL(fallback);
        return;
    }
    openWebAddress(coordinator, address);
}

void LibraryViews::focusShelf(ViewController *shelf)
{
    // isVisibleTo() asks whether the grid would show once the shelf's view does, so the choice
    // between grid and empty shelf also works before the shelf is on screen.
    if (auto *widgets = qobject_cast<BookListViewController *>(shelf)) {
        // The grid selects its card (the first one the first time), or the empty shelf its first button.
        if (BookCardGrid *grid = widgets->grid(); grid && grid->isVisibleTo(widgets->view()))
            grid->setFocus(Qt::TabFocusReason);
        else if (NullLibraryView *empty = widgets->nullLibraryView())
            empty->topButton()->setFocus(Qt::TabFocusReason);
        return;
    }
    if (auto *qml = qobject_cast<QmlShelfViewController *>(shelf); qml && qml->quickWidget()) {
        // The quick widget takes the focus first, because an item in its scene gets keys only
        // while the widget has them. The grid is found through the root item's "grid" property; if
        // that is missing or hidden, the focus stays with the widget.
        qml->quickWidget()->setFocus(Qt::TabFocusReason);
        if (QQuickItem *root = qml->quickWidget()->rootObject()) {
            if (auto *grid = root->property("grid").value<QQuickItem *>(); grid && grid->isVisible())
                grid->forceActiveFocus(Qt::TabFocusReason);
        }
    }
}

void LibraryViews::selectPreviousItemAfterRemoval(ViewController *favoritesShelf)
{
    // Only the widget shelf is handled; a QML shelf or a null pointer passes through without
    // effect.
    if (auto *shelf = qobject_cast<BookListViewController *>(favoritesShelf))
        shelf->selectPreviousItemAfterRemoval();
}

void LibraryViews::clearSelection(ViewController *shelf)
{
    // This clears the remembered index path only and asks the grid for nothing.
    if (auto *widgets = qobject_cast<BookListViewController *>(shelf))
        widgets->selectedIndexPath.reset();
}

} // namespace pagemoor
