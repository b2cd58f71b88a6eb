/*
 * Gives question panels their colours, fonts, shadows and sizes. Colours are looked up by name
 * when a function runs, so a look stays as it was until it is applied again. The button looks
 * differ in their colours and meet in applyButtonLook(). Set the label texts before calling
 * fitToContent(), because the heights are measured from them.
 */
#include "app/shell/questions/QuestionPanelStyle.h"

#include "app/controls/buttons/BasicButton.h"
#include "app/style/PaletteColors.h"
#include "app/style/SystemFonts.h"
#include "app/views/basic/BasicView.h"

#include <QFontMetricsF>
#include <QGraphicsDropShadowEffect>
#include <QLabel>
#include <QLayout>

#include <algorithm>

namespace pagemoor {

namespace {

QColor palette(const char *name)
{
    return PaletteColors::assetColor(QString::fromLatin1(name));
}

void addShadow(QWidget *widget, QPointF offset)
{
    // The widget owns the effect, and setting a new one deletes the effect it had, so repeated
    // calls do not pile up shadows.
    auto *shadow = new QGraphicsDropShadowEffect(widget);
    shadow->setColor(palette("PaletteDropShadowStyle10Percent"));
    // The offsets are given with y up; the screen's y grows downwards.
    shadow->setOffset(offset.x(), -offset.y());
    shadow->setBlurRadius(6);
    widget->setGraphicsEffect(shadow);
}

} // namespace

namespace QuestionPanelStyle {

void applyPanelLook(BasicView *panel, std::initializer_list<BasicButton *> shadowedButtons)
{
    panel->setBackgroundColor(palette("PaletteAllOnes"));
    panel->setCornerRadius(panelCornerRadius);
    panel->setWantsLayer(true);
    // Offsets are given with y up; the screen's y grows downwards. A blur
    // of 6 is a shadow radius of 3.
    panel->setShadowColor(palette("PaletteDropShadowStyle10Percent"));
    panel->setShadowOffset(QSizeF(4, 4));
    panel->setShadowRadius(3);
    // With the sign of y turned in addShadow(), (2, -2) becomes 2 right and 2 down on the screen.
    for (BasicButton *button : shadowedButtons)
        addShadow(button, QPointF(2, -2));
}

void removePanelShadow(BasicView *panel)
{
    panel->setShadowColor(Qt::transparent);
}

void styleLabel(QLabel *label, bool title)
{
    // Plain text keeps markup characters in a title or question visible as typed.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    label->setFocusPolicy(Qt::NoFocus);
    label->setFont(SystemFonts::systemFont(title ? 13 : 11, title ? QFont::Bold : QFont::Normal));
    QPalette colors = label->palette();
    colors.setColor(QPalette::WindowText, palette("PaletteBrightText"));
    label->setPalette(colors);
}

void setLabelText(QLabel *label, const QString &text, bool title)
{
    styleLabel(label, title);
    label->setText(text);
}

void applyButtonLook(BasicButton *button, const QString &title, const QColor &textColor,
                     const QColor &background, const QColor &hoverBackground)
{
    button->setupMouseOverBackground(title, textColor, background, hoverBackground,
                                     SystemFonts::systemFont(13, QFont::Medium));
    button->setText(title);
    button->setFixedHeight(buttonHeight);
    button->setBorderWidth(0);
    button->setCornerRadius(buttonCornerRadius);
    button->setToolTip(title);
}

void applyOkLook(BasicButton *button, const QString &title)
{
    applyButtonLook(button, title, QColor(QStringLiteral("#FFFFFF")),
                    palette("PaletteBrandPrimary"), palette("PaletteBrandSecondary"));
}

void applyCancelLook(BasicButton *button, const QString &title)
{
    applyButtonLook(button, title, palette("PaletteBrighterText"), palette("PaletteAllOnes"),
                    palette("PaletteTOCBackground"));
}

void fitToContent(QWidget *root, std::initializer_list<QLabel *> labels, int width)
{
    // Polishing settles the fonts of the root and its children, which the measuring below depends
    // on.
    root->ensurePolished();
    // An empty label collapses to height 0. heightForWidth() can answer -1 for no preference,
    // which max() turns into 0.
    for (QLabel *label : labels)
        label->setFixedHeight(label->text().isEmpty() ? 0
                                                      : std::max(0, label->heightForWidth(width)));
    // Layouts cache their size hints, nested ones too; without this adjustSize() could still use
    // the old label heights.
    for (QLayout *layout : root->findChildren<QLayout *>())
        layout->invalidate();
    root->adjustSize();
}

qreal titleWidth(const BasicButton *button)
{
    const AttributedTitle title = button->shownTitle();
    // This is the bare advance of the text in its own font, without any padding of the button.
    return QFontMetricsF(title.font).horizontalAdvance(title.text);
}

} // namespace QuestionPanelStyle

} // namespace pagemoor
