/*
 * Passes the parent to BasicButton and does no set-up of its own.
 */
#include "app/controls/HighlighterButton.h"

HighlighterButton::HighlighterButton(QWidget *parent) : BasicButton(parent) {}
