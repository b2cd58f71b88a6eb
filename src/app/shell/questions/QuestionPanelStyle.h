#pragma once

#include <QColor>
#include <QString>

#include <initializer_list>

class QLabel;
class QWidget;

namespace pagemoor {

class BasicButton;
class BasicView;

// The look the question panels share: a rounded panel with a soft shadow,
// centred bold title and question texts, and flat rounded answer buttons
// whose background changes under the pointer.
namespace QuestionPanelStyle {

inline constexpr int panelCornerRadius = 11;
inline constexpr int buttonHeight = 32;
inline constexpr int buttonCornerRadius = 4;
// Room around the panel for its shadow.
inline constexpr int shadowMargin = 10;

// The panel's look that does not depend on the question: background
// "PaletteAllOnes", corner radius, the panel's shadow and the buttons' shadows.
void applyPanelLook(BasicView *panel, std::initializer_list<BasicButton *> shadowedButtons);
// Takes the panel's shadow away (a window of its own needs none).
void removePanelShadow(BasicView *panel);
// The title (bold 13) or the question (11), centred, never taking the focus.
void styleLabel(QLabel *label, bool title);
void setLabelText(QLabel *label, const QString &text, bool title);
// An answer button: medium 13 centred title in `textColor`, 32 high,
// borderless, corner radius 4, `background` and `hoverBackground` under the
// pointer; its tool-tip is the title until the caller sets another.
void applyButtonLook(BasicButton *button, const QString &title, const QColor &textColor,
                     const QColor &background, const QColor &hoverBackground);
// The confirming and the cancelling look of applyButtonLook().
void applyOkLook(BasicButton *button, const QString &title);
void applyCancelLook(BasicButton *button, const QString &title);
// Gives the wrapped labels the height their text takes at `width`, then
// sizes the panel's root to its content.
void fitToContent(QWidget *root, std::initializer_list<QLabel *> labels, int width);
// The width of a button's title as the text system measures it.
qreal titleWidth(const BasicButton *button);

} // namespace QuestionPanelStyle

} // namespace pagemoor
