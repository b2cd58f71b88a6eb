#include "app/views/accessibility/AccessibilityAnnouncer.h"

#include "app/config/logging/LogFunction.h"

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QWidget>

namespace pagemoor {

namespace AccessibilityAnnouncer {

namespace {
constexpr const char *regionName = "accessibilityLiveRegion";
}

QWidget *liveRegion(QWidget *window)
{
    if (!window)
        return nullptr;
    if (auto *existing = window->findChild<QLabel *>(regionName, Qt::FindDirectChildrenOnly))
        return existing;
    auto *label = new QLabel(window);
    label->setObjectName(regionName);
    label->setTextFormat(Qt::PlainText);
    // Present for assistive technologies, invisible and out of the way.
    label->setGeometry(0, 0, 1, 1);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    label->lower();
    label->show();
    return label;
}

void announce(const QString &text)
{
    QWidget *window = QApplication::activeWindow();
    if (!window) {
        const QWidgetList windows = QApplication::topLevelWidgets();
        for (QWidget *candidate : windows) {
            if (candidate->isWindow() && !candidate->isHidden()) {
                window = candidate;
                break;
            }
        }
    }
    if (!window) {
        PM_LOG("no main window?");
        return;
    }
    // The application's log, never the terminal: what a screen reader says
    // is no message for the person who started the program.
    PM_LOG(QStringLiteral("Announcing: ") + text);
    auto *label = static_cast<QLabel *>(liveRegion(window));
    label->setText(text);
    label->setAccessibleName(text);
    QAccessibleEvent nameChanged(label, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&nameChanged);
    QAccessibleEvent alert(label, QAccessible::Alert);
    QAccessible::updateAccessibility(&alert);
}

} // namespace AccessibilityAnnouncer

} // namespace pagemoor
