#pragma once

#include <QColor>
#include <QFont>

#include <functional>

namespace pagemoor::librarycolors {

// A named palette colour for the current appearance, else `fallback`.
QColor named(const char *assetName, const char *fallback);
// The header font of the shelves: Roboto Slab semibold 32 where it is installed.
QFont headerFont();
QFont systemFont(int pixelSize, QFont::Weight weight = QFont::Normal);
// Runs `apply` now and after every change between light and dark, while `context` lives.
void followAppearance(class QObject *context, std::function<void()> apply);
// Gives `widget` the window and text colours of two named colours.
void setColors(class QWidget *widget, const QColor &window, const QColor &text);
// A one-point grey line across its parent.
class QWidget *divider(class QWidget *parent);

} // namespace pagemoor::librarycolors
