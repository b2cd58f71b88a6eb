#pragma once

#include "app/shell/popups/PopupsWillCloseProtocol.h"

#include <QAbstractButton>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QPointF>

#include <functional>
#include <memory>

namespace pagemoor {

class HighlightItem;
class NoScrollStackViewController;
class PopupWindows;
class SingleButtonViewController;

// What an annotation row of the workbook gives the action menu of its highlight.
class AnnotationItemDelegate
{
public:
    virtual ~AnnotationItemDelegate() = default;
    virtual void showCurrentPageMarker() = 0;
    // The row's own activation (goes to the highlight in the book), when set.
    virtual std::function<void()> actionMethod() const = 0;
    virtual std::shared_ptr<HighlightItem> highlightItem() const = 0;
    // Deletes a highlight, when the list set it.
    virtual std::function<void(const std::shared_ptr<HighlightItem> &)> deleteMethod() const = 0;
    virtual bool noteEditable() const = 0;
    virtual void setNoteEditing(bool editing) = 0;
    virtual void cancelNoteEdit() = 0;
};

// The small menu of one highlight in the workbook's list: "View in Book",
// "Delete highlight" and "Edit Note" or "Add Note", in a popup below the
// row's menu button. It only builds, places and closes the menu; the row
// carries out the chosen action. GUI thread only.
class AnnotationMenuCoordinator : public QObject, public PopupsWillCloseProtocol
{
    Q_OBJECT
public:
    explicit AnnotationMenuCoordinator(AnnotationItemDelegate *annotationItemDelegate, QObject *parent = nullptr);
    ~AnnotationMenuCoordinator() override;

    // Opens the menu centred below `anchor` (global coordinates).
    void showMenu(bool hasNote, bool showNoteItem, bool showDeleteItem, QAbstractButton *button,
                  std::function<void()> closedMethod, QPointF anchor);
    void popupsWillClose() override;

    bool popupShowing() const { return m_popupShowing; }
    NoScrollStackViewController *stackViewController();
    PopupWindows *currentPopup() const { return m_currentPopup.get(); }
    // The rows of the open (or last) menu, from the top.
    QList<SingleButtonViewController *> rows() const;

private:
    void buildMenuItems(bool hasNote, bool showNoteItem, bool showDeleteItem);
    void closeCurrentPopup();
    void focusFirstRow();

    AnnotationItemDelegate *m_annotationItemDelegate = nullptr;
    bool m_popupShowing = false;
    std::unique_ptr<PopupWindows> m_currentPopup;
    QPointer<QAbstractButton> m_button;
    std::function<void()> m_closedMethod;
    std::unique_ptr<NoScrollStackViewController> m_stackViewController;
    QList<QPointer<SingleButtonViewController>> m_rows;
};

} // namespace pagemoor
