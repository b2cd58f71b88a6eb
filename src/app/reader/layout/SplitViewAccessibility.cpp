/*
 * Supplies Qt with accessibility interfaces for the split view and its dividers. Qt calls the
 * factory with a class name, and the two classes answer from the live widgets at each query, so
 * they hold no state of their own. A divider reaches its position and limits through the split
 * view that is its direct parent.
 */
#include "app/reader/layout/SplitViewAccessibility.h"

#include "app/reader/layout/BasicSplitView.h"

#include <QAccessibleWidget>
#include <QPointer>

namespace pagemoor {

namespace {

class SplitViewAccessible : public QAccessibleWidget
{
public:
    explicit SplitViewAccessible(BasicSplitView *view)
        : QAccessibleWidget(view, QAccessible::Grouping)
    {
    }

    QAccessible::Role role() const override
    {
        // Read at each query, so the role follows the flag without a new interface; the role given
        // to the constructor is overridden. The cast relies on the factory having matched the
        // class name.
        const auto *view = static_cast<const BasicSplitView *>(object());
        return view->accessibilityRolesHidden() ? QAccessible::NoRole : QAccessible::Grouping;
    }
};

class SplitDividerAccessible : public QAccessibleWidget, public QAccessibleValueInterface
{
public:
    explicit SplitDividerAccessible(SplitDivider *divider)
        : QAccessibleWidget(divider, QAccessible::Splitter)
    {
    }

    QAccessible::Role role() const override { return movable() ? QAccessible::Splitter : QAccessible::NoRole; }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        // The value interface is offered just while the divider can move. The cast matters: this
        // is the second base class, and the caller gets a bare void pointer that has to point at
        // that base.
        if (type == QAccessible::ValueInterface && movable())
            return static_cast<QAccessibleValueInterface *>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QVariant currentValue() const override
    {
        BasicSplitView *view = splitView();
        // Without a parent split view the value is an invalid QVariant, as are the limits below.
        return view ? QVariant(view->dividerCoordinate(divider()->index())) : QVariant();
    }
    void setCurrentValue(const QVariant &value) override
    {
        if (BasicSplitView *view = splitView(); view && value.canConvert<double>())
            view->dragDivider(divider()->index(), value.toDouble());
    }
    QVariant maximumValue() const override
    {
        BasicSplitView *view = splitView();
        return view ? QVariant(view->maximumCoordinate(divider()->index())) : QVariant();
    }
    QVariant minimumValue() const override
    {
        BasicSplitView *view = splitView();
        return view ? QVariant(view->minimumCoordinate(divider()->index())) : QVariant();
    }
    QVariant minimumStepSize() const override { return 1.0; }

private:
    SplitDivider *divider() const { return static_cast<SplitDivider *>(object()); }
    BasicSplitView *splitView() const { return qobject_cast<BasicSplitView *>(divider()->parentWidget()); }
    // False too when the parent is not a split view, which removes both role and value.
    bool movable() const
    {
        const BasicSplitView *view = splitView();
        return view && view->isDividerMovable(divider()->index());
    }
};

QAccessibleInterface *splitViewAccessibleFactory(const QString &key, QObject *object)
{
    if (key == QLatin1String(BasicSplitView::staticMetaObject.className()))
        return new SplitViewAccessible(static_cast<BasicSplitView *>(object));
    if (key == QLatin1String(SplitDivider::staticMetaObject.className()))
        return new SplitDividerAccessible(static_cast<SplitDivider *>(object));
    // Null tells Qt that this factory does not handle the class, and it goes on looking.
    return nullptr;
}

} // namespace

void installSplitViewAccessibility()
{
    // The static initialiser runs once, so repeated calls do not register the factory again.
    static const bool installed = [] {
        QAccessible::installFactory(splitViewAccessibleFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

} // namespace pagemoor
