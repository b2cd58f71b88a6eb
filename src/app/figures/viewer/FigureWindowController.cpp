/*
 * Builds the toolbar of a figure window and passes its presses on. A press runs from the action's
 * triggered signal to a method here, which checks the thread and sends an empty value to whoever
 * listens; no zooming or help is done here. The icons are painted in code with the toolbar's text
 * colour baked into their pixels, so updateIcons() must run again for them to follow a changed
 * palette.
 */
#include "app/figures/viewer/FigureWindowController.h"

#include "app/config/clients/MainThread.h"

#include <QAction>
#include <QPainter>
#include <QPainterPath>
#include <QSizePolicy>
#include <QToolBar>
#include <QToolButton>

namespace pagemoor {

namespace {

enum class Symbol { zoomIn, zoomOut, help };

// A magnifying glass with a plus or a minus, or a question mark in a
// circle, in the toolbar's text colour.
QIcon symbolIcon(Symbol symbol, const QColor &ink)
{
    // Holds one drawing for each mode, so a disabled item shows the same shape at 35% opacity.
    QIcon icon;
    for (const QIcon::Mode mode : { QIcon::Normal, QIcon::Disabled }) {
        // 40 pixels at the ratio of 2.0 set below make a 20 by 20 icon, the toolbar's icon size.
        QImage image(QSize(40, 40), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        QColor colour = ink;
        if (mode == QIcon::Disabled)
            colour.setAlphaF(0.35);
        painter.setPen(QPen(colour, 3.2, Qt::SolidLine, Qt::RoundCap));
        if (symbol == Symbol::help) {
            painter.drawEllipse(QRectF(4, 4, 32, 32));
            QPainterPath hook;
            hook.moveTo(14.5, 15.5);
            hook.cubicTo(14.5, 8.5, 26, 8.5, 26, 15.5);
            hook.cubicTo(26, 20, 20, 20.5, 20, 25);
            painter.drawPath(hook);
            // The dot is filled without an outline: the 3.2 wide pen would add 1.6 to its radius
            // of 2.2.
            painter.setBrush(colour);
            painter.setPen(Qt::NoPen);
            painter.drawEllipse(QPointF(20, 30.5), 2.2, 2.2);
        } else {
            painter.drawEllipse(QRectF(5, 5, 22, 22));
            painter.drawLine(QPointF(24, 24), QPointF(35, 35));
            // The lens spans 5 to 27, so its centre is 16; both strokes run 5.5 to either side of
            // it.
            painter.drawLine(QPointF(10.5, 16), QPointF(21.5, 16));
            if (symbol == Symbol::zoomIn)
                painter.drawLine(QPointF(16, 10.5), QPointF(16, 21.5));
        }
        painter.end();
        // Set only after painting, because a painter opened on an image of ratio 2.0 would scale
        // the coordinates above and push much of the drawing off the canvas.
        image.setDevicePixelRatio(2.0);
        icon.addPixmap(QPixmap::fromImage(image), mode);
    }
    return icon;
}

} // namespace

FigureWindowController::FigureWindowController(QObject *parent) : QObject(parent) {}

FigureWindowController::~FigureWindowController() = default;

QToolBar *FigureWindowController::windowDidLoad(QWidget *parent)
{
    // A later call returns the toolbar already built and ignores its parent argument.
    if (m_toolbar)
        return m_toolbar;
    m_toolbar = new QToolBar(parent);
    m_toolbar->setObjectName(QStringLiteral("FigureToolbar"));
    m_toolbar->setMovable(false);
    m_toolbar->setFloatable(false);
    m_toolbar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    m_toolbar->setContextMenuPolicy(Qt::PreventContextMenu);
    m_toolbar->setIconSize(QSize(20, 20));
    // This empty widget takes up the spare width and so pushes the items added after it to the far
    // end.
    auto *flexibleSpace = new QWidget(m_toolbar);
    flexibleSpace->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_toolbar->addWidget(flexibleSpace);
    auto item = [this](const char *name, const QString &label, const QString &toolTip, void (FigureWindowController::*action)()) {
        QAction *made = m_toolbar->addAction(label);
        made->setObjectName(QString::fromLatin1(name));
        made->setToolTip(toolTip);
        connect(made, &QAction::triggered, this, action);
        // The button shows only an icon, so assistive tools get the label as its accessible name.
        if (auto *button = qobject_cast<QToolButton *>(m_toolbar->widgetForAction(made))) {
            button->setObjectName(QString::fromLatin1(name));
            button->setAccessibleName(label);
        }
        return made;
    };
    m_zoomOutItem = item("ZoomOut", tr("Zoom Out"), tr("Zoom Out"), &FigureWindowController::zoomOut);
    m_zoomInItem = item("ZoomIn", tr("Zoom In"), tr("Zoom In"), &FigureWindowController::zoomIn);
    m_helpItem = item("Help", tr("Help"), tr("Open the help window"), &FigureWindowController::showHelp);
    // Comes after the items are made, since they start without icons and updateIcons() passes over
    // missing ones.
    updateIcons();
    return m_toolbar;
}

void FigureWindowController::updateIcons()
{
    if (!m_toolbar)
        return;
    const QColor ink = m_toolbar->palette().color(QPalette::WindowText);
    if (m_zoomOutItem)
        m_zoomOutItem->setIcon(symbolIcon(Symbol::zoomOut, ink));
    if (m_zoomInItem)
        m_zoomInItem->setIcon(symbolIcon(Symbol::zoomIn, ink));
    if (m_helpItem)
        m_helpItem->setIcon(symbolIcon(Symbol::help, ink));
}

void FigureWindowController::zoomIn()
{
    assertMainThread("FigureWindowController::zoomIn");
    zoomInPressed.send(base::Unit{});
}

void FigureWindowController::zoomOut()
{
    assertMainThread("FigureWindowController::zoomOut");
    zoomOutPressed.send(base::Unit{});
}

void FigureWindowController::showHelp()
{
    assertMainThread("FigureWindowController::showHelp");
    helpPressed.send(base::Unit{});
}

} // namespace pagemoor
