/*
 * Gives a HeadingLabel the heading role in Qt's accessibility tree, through an interface factory
 * that the first label's constructor installs, and uses the label's text as its name unless an
 * accessible name is set.
 */
#include "app/help/HeadingLabel.h"

#include <QAccessibleWidget>

namespace pagemoor {

namespace {

class AccessibleHeading : public QAccessibleWidget
{
public:
    explicit AccessibleHeading(QWidget *widget) : QAccessibleWidget(widget, QAccessible::Heading) {}

    QString text(QAccessible::Text kind) const override
    {
        const auto *label = static_cast<const QLabel *>(widget());
        if (kind == QAccessible::Name && label->accessibleName().isEmpty())
            return label->text();
        return QAccessibleWidget::text(kind);
    }
};

QAccessibleInterface *headingFactory(const QString &className, QObject *object)
{
    // This string must match the class's qualified name, so renaming the class or its namespace
    // means changing it here too; null leaves other objects to Qt's other factories.
    if (className == QLatin1String("pagemoor::HeadingLabel") && object && object->isWidgetType())
        return new AccessibleHeading(static_cast<QWidget *>(object));
    return nullptr;
}

} // namespace

HeadingLabel::HeadingLabel(QWidget *parent) : QLabel(parent)
{
    static const bool installed = [] {
        QAccessible::installFactory(headingFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

} // namespace pagemoor
