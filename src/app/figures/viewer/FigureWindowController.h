#pragma once

#include "base/Reactive.h"

#include <QAction>
#include <QObject>
#include <QToolBar>
#include <QPointer>

class QWidget;

namespace pagemoor {

// The toolbar of a figure viewer: after a flexible space, Zoom Out, Zoom In
// and Help, icons only and not customisable. A click on an item is sent on
// its subject; the image pane acts on it and enables the zoom items.
// GUI thread only.
class FigureWindowController : public QObject
{
    Q_OBJECT

public:
    explicit FigureWindowController(QObject *parent = nullptr);
    ~FigureWindowController() override;

    // Makes the toolbar ("FigureToolbar") as a child of `parent`.
    QToolBar *windowDidLoad(QWidget *parent);
    QToolBar *toolbar() const { return m_toolbar; }

    base::PassthroughSubject<base::Unit> zoomInPressed;
    base::PassthroughSubject<base::Unit> zoomOutPressed;
    base::PassthroughSubject<base::Unit> helpPressed;

    QAction *zoomInItem() const { return m_zoomInItem; }
    QAction *zoomOutItem() const { return m_zoomOutItem; }

    void zoomIn();
    void zoomOut();
    void showHelp();

    // Draws the items' symbols again in the colours of the look now shown.
    void updateIcons();

private:
    QPointer<QToolBar> m_toolbar;
    QPointer<QAction> m_zoomInItem;
    QPointer<QAction> m_zoomOutItem;
    QPointer<QAction> m_helpItem;
};

} // namespace pagemoor
