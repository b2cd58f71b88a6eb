/*
 * Joins the focus order of a QML scene to that of the surrounding widgets. event() catches Tab,
 * offers it to the focused control and, if the control leaves it unaccepted, falls back on
 * QWidget's own Tab handling. moveFocus() steps through focusChain() and leaves the scene past
 * either end, while focusInEvent() enters it at the matching end. A shared map from scene window
 * to host lets hostOf() find the widget that shows an item.
 */
#include "app/controls/focus/KeyboardFocusHost.h"

#include "app/controls/kit/ControlsEnvironment.h"

#include <QHash>
#include <QKeyEvent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScrollArea>

namespace pagemoor {

namespace {

// The map owns nothing: a host adds itself in its constructor and removes itself in its
// destructor.
QHash<const QQuickWindow *, KeyboardFocusHost *> &hosts()
{
    static QHash<const QQuickWindow *, KeyboardFocusHost *> map;
    return map;
}

// Shift-Tab can arrive as Backtab or as Tab with Shift, so both keys count; Ctrl and Alt
// combinations are left to Qt.
bool isTabKey(const QKeyEvent *key)
{
    return (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab)
        && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
}

constexpr int scrollMargin = 40;

} // namespace

KeyboardFocusHost::KeyboardFocusHost(QWidget *parent) : QQuickWidget(parent)
{
    installControlsQml(engine());
    setResizeMode(QQuickWidget::SizeRootObjectToView);
    setFocusPolicy(Qt::StrongFocus);
    setClearColor(Qt::transparent);
    hosts().insert(quickWindow(), this);
}

KeyboardFocusHost::~KeyboardFocusHost()
{
    hosts().remove(quickWindow());
}

KeyboardFocusHost *KeyboardFocusHost::hostOf(const QQuickItem *item)
{
    if (!item || !item->window())
        return nullptr;
    return hosts().value(item->window());
}

QList<QQuickItem *> KeyboardFocusHost::focusChain() const
{
    QList<QQuickItem *> chain;
    QQuickItem *root = quickWindow()->contentItem();
    QQuickItem *item = root->nextItemInFocusChain(true);
    // The chain is circular, so the walk ends back at the root; meeting an already listed item
    // ends it too.
    while (item && item != root && !chain.contains(item)) {
        if (item->activeFocusOnTab() && item->isVisible() && item->isEnabled())
            chain.append(item);
        item = item->nextItemInFocusChain(true);
    }
    return chain;
}

void KeyboardFocusHost::moveFocus(QQuickItem *from, bool forward)
{
    const QList<QQuickItem *> chain = focusChain();
    const qsizetype index = chain.indexOf(from);
    // An item outside the chain enters at the near end. With 3 controls, forward from index 2
    // gives 3 and backward from index 0 gives -1; both leave the scene, as does an empty chain.
    const qsizetype next = index < 0 ? (forward ? 0 : chain.size() - 1) : index + (forward ? 1 : -1);
    if (next < 0 || next >= chain.size()) {
        // Past either end: the next widget of the window takes over.
        QWidget::focusNextPrevChild(forward);
        return;
    }
    chain.at(next)->forceActiveFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
}

bool KeyboardFocusHost::event(QEvent *event)
{
    // Qt would move focus on a Tab press before the scene sees it; the
    // controls get it first and move focus themselves.
    if (event->type() == QEvent::KeyPress && isTabKey(static_cast<QKeyEvent *>(event))) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (quickWindow()->activeFocusItem() && quickWindow()->activeFocusItem() != quickWindow()->contentItem()) {
            // Ignored first, so that finding the event accepted afterwards shows that the key was
            // used.
            key->ignore();
            keyPressEvent(key);
            if (key->isAccepted())
                return true;
        }
        const bool forward = key->key() == Qt::Key_Tab && !(key->modifiers() & Qt::ShiftModifier);
        return QWidget::focusNextPrevChild(forward);
    }
    return QQuickWidget::event(event);
}

bool KeyboardFocusHost::focusNextPrevChild(bool next)
{
    return QWidget::focusNextPrevChild(next);
}

void KeyboardFocusHost::focusInEvent(QFocusEvent *event)
{
    QQuickWidget::focusInEvent(event);
    // After other reasons, such as a mouse click, focus within the scene stays as the base class
    // left it.
    const QList<QQuickItem *> chain = focusChain();
    if (chain.isEmpty())
        return;
    if (event->reason() == Qt::TabFocusReason)
        chain.first()->forceActiveFocus(Qt::TabFocusReason);
    else if (event->reason() == Qt::BacktabFocusReason)
        chain.last()->forceActiveFocus(Qt::BacktabFocusReason);
}

void KeyboardFocusHost::scrollToVisible(const QRectF &sceneRect)
{
    QRect band = sceneRect.toAlignedRect();
    if (band.isEmpty())
        band = QRect(band.topLeft(), QSize(1, 1));
    for (QWidget *w = parentWidget(); w; w = w->parentWidget()) {
        auto *area = qobject_cast<QScrollArea *>(w);
        if (!area || !area->widget())
            continue;
        // Mapped anew for each area, since scrolling an inner one moves this widget within the
        // outer ones.
        const QPoint inContent = mapTo(area->widget(), band.center());
        // Margins count from the centre: a band 20 px high asks for 10 + 40, which is 40 px beyond
        // each edge.
        area->ensureVisible(inContent.x(), inContent.y(), band.width() / 2, band.height() / 2 + scrollMargin);
    }
}

} // namespace pagemoor
