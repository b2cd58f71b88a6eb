/*
 * Adds no painting or event handling of its own to BasicButton.
 */
#include "app/controls/buttons/HighlighterButton.h"

namespace pagemoor {

HighlighterButton::HighlighterButton(QWidget *parent) : BasicButton(parent) {}

} // namespace pagemoor
