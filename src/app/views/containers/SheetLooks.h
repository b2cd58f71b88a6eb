#pragma once

#include <QMargins>
#include <QString>

class QVBoxLayout;

namespace pagemoor {

class BasicButton;
class BasicView;

// What sheets share: their background and shadow, and the
// row of Cancel and the confirming button at the bottom right.
namespace SheetLooks {

void styleSheetView(BasicView *view);
// Adds the button row to `layout`; the buttons are named "cancelButton" and `confirmName`.
void addButtonRow(QVBoxLayout *layout, BasicButton *&cancelButton, BasicButton *&confirmButton,
                  const QString &confirmName, const QMargins &margins = {});
// The confirming button: a white title on the brand colour, 32 high, rounded.
void styleConfirmButton(BasicButton *button, const QString &title);
// The button beside it that goes back: its title in the same font, on the
// sheet's ground, as high.
void styleCancelButton(BasicButton *button, const QString &title);

} // namespace SheetLooks

} // namespace pagemoor
