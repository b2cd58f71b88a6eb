#pragma once

#include "app/views/basic/BasicView.h"

#include <QPointer>

class QMimeData;

namespace pagemoor {

class DragAndDropDelegate;

// The library window's drop target for EPUB book files: while an acceptable
// drag hovers, the view dims to 30 % and carries a thick grey outline; a drop
// hands the files to the delegate. A drag is accepted only when dropping is
// on, the delegate can still open files, and at least one dragged item is a
// regular EPUB file (judged by content).
class DragAndDropView : public BasicView
{
    Q_OBJECT

public:
    // How much of the view shows while an acceptable drag hovers over it.
    static constexpr double receivingOpacity = 0.3;

    explicit DragAndDropView(QWidget *parent = nullptr);

    // The delegate must be a QObject implementing DragAndDropDelegate; it is
    // not owned (held weakly).
    void setDragAndDropDelegate(QObject *delegate);
    DragAndDropDelegate *dragAndDropDelegate() const;
    bool dragAndDropDisabled() const { return m_disabled; }
    void setDragAndDropDisabled(bool disabled) { m_disabled = disabled; }
    bool isReceivingDrag() const { return m_receiving; }

    virtual bool shouldAllowDrag(const QMimeData *data) const;
    // The dragged local files that are EPUB books.
    static QList<QUrl> epubFiles(const QMimeData *data);

protected:
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void setReceiving(bool receiving);

    QWidget *m_wash;
    QPointer<QObject> m_delegate;
    bool m_disabled = false;
    bool m_receiving = false;
};

} // namespace pagemoor
