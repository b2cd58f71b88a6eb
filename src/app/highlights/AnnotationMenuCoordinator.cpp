/*
 * Builds a popup of one to three button rows for a highlight and hands the chosen row's action to
 * the annotation item delegate. showMenu() closes the previous popup, empties the shared stack,
 * fills it with new rows and opens a new popup over it. A click on a row closes the popup first
 * and then runs the action. When the popup reports that it is closing, popupsWillClose() hides the
 * menu button and calls the caller's closed callback.
 */
#include "app/highlights/AnnotationMenuCoordinator.h"

#include "app/controls/buttons/ButtonWithImageSpace.h"
#include "app/highlights/HighlightItem.h"
#include "app/config/logging/LogFunction.h"
#include "app/shell/popups/PopupWindows.h"
#include "app/style/PaletteColors.h"
#include "app/style/SystemFonts.h"
#include "app/views/basic/BasicView.h"
#include "app/views/containers/NoScrollStackViewController.h"
#include "app/views/containers/SingleButtonViewController.h"

#include <QTimer>
#include <QVBoxLayout>

namespace pagemoor {

namespace {

constexpr int menuWidth = 260;
constexpr int rowHeight = 25;

} // namespace

// The delegate is kept as a plain pointer and tested just for null, so it has to stay alive for as
// long as a row can be clicked.
AnnotationMenuCoordinator::AnnotationMenuCoordinator(AnnotationItemDelegate *annotationItemDelegate, QObject *parent)
    : QObject(parent)
    , m_annotationItemDelegate(annotationItemDelegate)
{
}

AnnotationMenuCoordinator::~AnnotationMenuCoordinator()
{
    // The callback is dropped before the popup is destroyed, so a close reported during teardown
    // cannot reach the caller. Rows that are already gone read as null here, and deleting null
    // does nothing.
    m_closedMethod = nullptr;
    m_currentPopup.reset();
    for (const auto &row : std::exchange(m_rows, {}))
        delete row.data();
}

// Created on first use and kept for later menus, which is why showMenu() has to empty it before it
// adds rows.
NoScrollStackViewController *AnnotationMenuCoordinator::stackViewController()
{
    if (!m_stackViewController) {
        m_stackViewController = std::make_unique<NoScrollStackViewController>();
        m_stackViewController->view();
        // Rows follow one another edge to edge from the top.
        m_stackViewController->stackView()->setSpacing(0);
        m_stackViewController->stackView()->setContentsMargins(0, 0, 0, 0);
        m_stackViewController->stackView()->setAlignment(Qt::AlignTop);
    }
    return m_stackViewController.get();
}

// The popup object stays after closing, until the next showMenu() or the destructor replaces or
// destroys it, so currentPopup() may return a closed popup.
void AnnotationMenuCoordinator::closeCurrentPopup()
{
    // The keyboard goes back to the window the menu opened over, then the
    // window hides (which tells popupsWillClose()).
    if (m_currentPopup)
        m_currentPopup->closePopup();
}

QList<SingleButtonViewController *> AnnotationMenuCoordinator::rows() const
{
    QList<SingleButtonViewController *> shown;
    for (const auto &row : m_rows)
        if (row)
            shown.append(row.data());
    return shown;
}

// The popup is centred by taking half the menu width off the anchor's x: an anchor at (400, 300)
// gives a top left corner of (270, 310).
void AnnotationMenuCoordinator::showMenu(bool hasNote, bool showNoteItem, bool showDeleteItem, QAbstractButton *button,
                                         std::function<void()> closedMethod, QPointF anchor)
{
    m_closedMethod = std::move(closedMethod);
    closeCurrentPopup();
    // The stack lets go of the old rows before they are scheduled for deletion. Deletion waits for
    // the event loop, so a row whose click handler is still running is not destroyed under it.
    stackViewController()->removeAllItems();
    // The rows of an earlier menu go with their views.
    for (const auto &row : std::exchange(m_rows, {}))
        if (row)
            row->deleteLater();
    buildMenuItems(hasNote, showNoteItem, showDeleteItem);
    // The note row decides first: with it the height is 100, otherwise 50 for two rows of 25, or
    // 25 for "View in Book" alone.
    const int height = showNoteItem ? 100 : showDeleteItem ? 50 : rowHeight;
    QWidget *view = stackViewController()->view();
    view->resize(menuWidth, height);
    PopupWindowsOptions options;
    options.title = tr("Annotation action menu");
    m_currentPopup = std::make_unique<PopupWindows>(stackViewController(), PopupWindowStyle::noTitleBar, options);
    m_currentPopup->setWillCloseDelegate(this);
    m_button = button;
    m_popupShowing = true;
    // Centred below the anchor.
    m_currentPopup->show(true, true, QPointF(anchor.x() - menuWidth / 2.0, anchor.y() + 10));
    // A widget that is its own window was sized above; when it sits inside another window, that
    // window needs the same size.
    if (QWidget *window = view->window(); window && window != view)
        window->resize(menuWidth, height);
    PM_LOG(QStringLiteral("annotation menu opened with %1 rows").arg(m_rows.size()));
    focusFirstRow();
}

// Focus is set on the next pass of the event loop. By then a newer menu may have deleted the row
// or the window may be hidden, hence the guarded pointer and the visibility test.
void AnnotationMenuCoordinator::focusFirstRow()
{
    if (m_rows.isEmpty() || !m_rows.first())
        return;
    QPointer<SingleButtonViewController> first = m_rows.first();
    QTimer::singleShot(0, this, [first] {
        if (!first || !first->view()->window() || !first->view()->window()->isVisible())
            return;
        first->view()->window()->activateWindow();
        first->theButton()->setFocus(Qt::OtherFocusReason);
    });
}

void AnnotationMenuCoordinator::buildMenuItems(bool hasNote, bool showNoteItem, bool showDeleteItem)
{
    struct Item
    {
        const char *name;
        QString label;
        QString tooltip;
        std::function<void(AnnotationItemDelegate &)> action;
    };
    QList<Item> items;
    items.append({ "viewInBook", tr("View in Book"), tr("View in Book navigates to the Highlight in the Book"),
                   [](AnnotationItemDelegate &row) {
                       row.showCurrentPageMarker();
                       if (const auto action = row.actionMethod())
                           action();
                   } });
    if (showDeleteItem)
        items.append({ "deleteHighlight", tr("Delete highlight"), tr("Delete the highlight from the book"),
                       [](AnnotationItemDelegate &row) {
                           // Both the highlight and the delete function may be missing; then the
                           // click just closes the menu.
                           const auto item = row.highlightItem();
                           const auto remove = row.deleteMethod();
                           if (item && remove)
                               remove(item);
                       } });
    if (showNoteItem && hasNote)
        items.append({ "editNote", tr("Edit Note"), tr("Edit the note attached to the highlight"),
                       [](AnnotationItemDelegate &row) {
                           if (row.noteEditable())
                               row.setNoteEditing(true);
                       } });
    else if (showNoteItem)
        items.append({ "addNote", tr("Add Note"), tr("Enter a note to add to the highlight"),
                       [](AnnotationItemDelegate &row) { row.cancelNoteEdit(); } });

    QPointer<AnnotationMenuCoordinator> self(this);
    for (const Item &item : items) {
        auto *row = new SingleButtonViewController;
        row->styleAsMenuRow(item.name, item.label, item.tooltip, std::nullopt, menuWidth, rowHeight);
        // The handler outlives the local item list, so it needs its own copy of the action.
        const auto action = item.action;
        row->actionMethod = [self, action](const QVariant &) {
            if (!self)
                return;
            self->closeCurrentPopup();
            if (self->m_annotationItemDelegate)
                action(*self->m_annotationItemDelegate);
        };
        const QString label = item.label;
        // The row the keyboard is on, for those who follow the menu by ear.
        row->focusMethod = [label] { PM_LOG(QStringLiteral("menu item: ") + label); };
        row->theView()->setupTrackingArea();
        row->setupSubscriptions();
        stackViewController()->addItem(row);
        m_rows.append(row);
    }
}

// The showing flag is lowered first, so a callback that asks popupShowing() already gets false.
void AnnotationMenuCoordinator::popupsWillClose()
{
    m_popupShowing = false;
    if (m_button)
        m_button->hide();
    if (m_closedMethod)
        m_closedMethod();
}

} // namespace pagemoor
