/*
 * Gives the developer screens a shared button style and ties radio buttons into groups where one
 * press switches the rest off.
 */
#include "app/settings/developer/DeveloperButtons.h"

#include "app/controls/buttons/BasicRadioButton.h"
#include "app/style/SystemFonts.h"

#include <QFontMetrics>
#include <QPointer>

namespace pagemoor {

// The title is read from the button, so its text must be set before this call. A title 120 pixels
// wide gives a minimum width of 152.
void styleDeveloperButton(BasicButton *button, const QColor &background, const QColor &hover)
{
    const QString title = button->text();
    button->setupMouseOverBackground(title, QColor(QStringLiteral("#FFFFFF")), background, hover,
                                     SystemFonts::systemFont(18));
    button->setCornerRadius(4);
    // As wide as its title needs.
    button->setMinimumWidth(QFontMetrics(SystemFonts::systemFont(18)).horizontalAdvance(title) + 32);
    button->setToolTip(title);
    button->setAccessibleName(title);
}

void makeRadioGroup(const QList<BasicRadioButton *> &buttons, base::CancellableSet &into,
                    std::function<void(BasicRadioButton *)> changed)
{
    // Guarded pointers let a binding outlive some of the buttons; destroyed ones are skipped.
    QList<QPointer<BasicRadioButton>> group;
    for (BasicRadioButton *button : buttons)
        group << button;
    for (BasicRadioButton *button : buttons) {
        QPointer<BasicRadioButton> pressed(button);
        button->pressed.publisher()
            .sink([group, pressed, changed](const base::Unit &) {
                if (!pressed)
                    return;
                // Pressing the button that is already on keeps it on, and changed still runs,
                // after the whole group is up to date.
                for (const auto &other : group) {
                    if (other)
                        other->setIsOn(other == pressed);
                }
                if (changed)
                    changed(pressed);
            })
            .store(into);
    }
}

} // namespace pagemoor
