#pragma once

#include "app/highlights/AnnotationMenuCoordinator.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

namespace pagemoor {

class WorkbookAnnotationsViewController;

// One highlight row of the Highlights & Notes list as its action menu sees
// it: the list paints the row; this holds what the row does and the row's
// menu, made on first use and kept while the row is listed.
class AnnotationItemCellView : public QObject, public AnnotationItemDelegate
{
    Q_OBJECT
public:
    AnnotationItemCellView(qint32 highlightId, WorkbookAnnotationsViewController *list);
    ~AnnotationItemCellView() override;

    const qint32 highlightId;
    // Set by the list: the row's own activation, and deleting its highlight.
    std::function<void()> rowAction;
    std::function<void(const std::shared_ptr<HighlightItem> &)> rowDelete;

    AnnotationMenuCoordinator *annotationMenuCoordinator();
    // The menu, once made (none before the first press).
    AnnotationMenuCoordinator *existingMenuCoordinator() const { return m_annotationMenuCoordinator.get(); }

    void showCurrentPageMarker() override;
    std::function<void()> actionMethod() const override { return rowAction; }
    std::shared_ptr<HighlightItem> highlightItem() const override;
    std::function<void(const std::shared_ptr<HighlightItem> &)> deleteMethod() const override { return rowDelete; }
    bool noteEditable() const override;
    void setNoteEditing(bool editing) override;
    void cancelNoteEdit() override;

private:
    QPointer<WorkbookAnnotationsViewController> m_list;
    std::unique_ptr<AnnotationMenuCoordinator> m_annotationMenuCoordinator;
};

} // namespace pagemoor
