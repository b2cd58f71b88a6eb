#pragma once

#include <QString>

class QLabel;
class QPushButton;
class QSlider;
class QVBoxLayout;
class QWidget;

namespace pagemoor {

class BasicView;

// What the two Display pages of the Reader Preferences sheet (the content
// controls and the reader options) share: the pane itself, its headings,
// the small and large "A" of a text-size row, and the mirroring of their
// sliders in a right-to-left layout.
namespace displaypane {

// A pane named `objectName`, its column laid out with the pages' margins.
BasicView *makePane(const QString &objectName, QVBoxLayout **column);

// A bold heading of `pointSize` points; with `accessibleHeading` a screen
// reader hears it as a heading.
QLabel *heading(const QString &text, qreal pointSize, QWidget *parent, bool accessibleHeading = false);

// The text-size row's buttons: a small and a large "A" (12 and 22 points).
void setTextSizeButtonFonts(QPushButton *smaller, QPushButton *larger);

bool rightToLeft();

// A slider's value for a setting's value and back: its minimum stands on the
// right in a right-to-left layout.
int mirrored(const QSlider *slider, int value);

} // namespace displaypane

} // namespace pagemoor
