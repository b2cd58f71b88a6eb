/*
 * Gives sheets a common look through free functions that keep no state of their own.
 * addButtonRow() creates the two buttons and returns them through its reference parameters; the
 * style functions then set title, size and colours on a button the caller passes in.
 */
#include "app/views/containers/SheetLooks.h"

#include "app/controls/buttons/BasicButton.h"
#include "app/style/AppearanceService.h"
#include "app/style/PaletteColors.h"
#include "app/views/basic/BasicView.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include <algorithm>

namespace pagemoor::SheetLooks {

void styleSheetView(BasicView *view)
{
    // The background colour is looked up anew whenever this callback runs.
    onAppearance(view, [view] { view->setBackgroundColor(PaletteColors::defaultBackground()); });
    view->setShadowColor(PaletteColors::dropShadow());
    view->setShadowOffset(QSizeF(view->width(), -5));
    view->setShadowRadius(5);
}

void addButtonRow(QVBoxLayout *layout, BasicButton *&cancelButton, BasicButton *&confirmButton,
                  const QString &confirmName, const QMargins &margins)
{
    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(margins);
    // The stretch comes before the buttons and takes the spare width, which pushes both to the
    // right edge.
    buttons->addStretch(1);
    cancelButton = new BasicButton;
    cancelButton->setObjectName(QStringLiteral("cancelButton"));
    buttons->addWidget(cancelButton);
    confirmButton = new BasicButton;
    confirmButton->setObjectName(confirmName);
    buttons->addWidget(confirmButton);
    layout->addLayout(buttons);
}

void styleConfirmButton(BasicButton *button, const QString &title)
{
    QFont font;
    font.setPointSizeF(13);
    button->setAttributedTitle(AttributedTitle { title, QColor(0xff, 0xff, 0xff), Qt::AlignCenter, font });
    // The title is set first so that the size hint can account for it. A hint of 62 gives a width
    // of 80, a hint of 118 stays 118.
    button->setFixedSize(std::max(80, button->sizeHint().width()), 32);
    button->setBorderWidth(0);
    button->setBackgroundColor(PaletteColors::brandPrimary());
    button->setCornerRadius(6);
}

void styleCancelButton(BasicButton *button, const QString &title)
{
    QFont font;
    font.setPointSizeF(13);
    button->setAttributedTitle(AttributedTitle { title, PaletteColors::brighterText(), Qt::AlignCenter, font });
    // The same minimum as the confirming button, so two short titles give buttons of equal width.
    button->setFixedSize(std::max(80, button->sizeHint().width()), 32);
}

} // namespace pagemoor::SheetLooks
