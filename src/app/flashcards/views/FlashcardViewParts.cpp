/*
 * Supplies the pieces the flashcard screens share: palette colours, tinted icons, button and list
 * set-up, and the animated shadow of a card. The styling functions read colours at the moment of
 * the call, so a caller that must keep up with a light or dark switch passes followAppearance() a
 * function that styles again. CardShadow keeps one radius as its state: animate() and reset()
 * change it, and the owner's painting reads it through paint().
 */
#include "app/flashcards/views/FlashcardViewParts.h"

#include "app/controls/buttons/BasicButton.h"
#include "app/flashcards/views/FlashcardImages.h"
#include "app/style/AccessibilitySettings.h"
#include "app/style/AppearanceService.h"
#include "app/style/PaletteColors.h"
#include "app/views/basic/BasicView.h"
#include "app/views/lists/ReusingTableView.h"
#include "app/style/SystemFonts.h"

#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <QWidget>
#include <QPalette>
#include <QPixmap>

namespace pagemoor::flashcardviews {

QColor named(const char *name)
{
    return PaletteColors::assetColor(QString::fromLatin1(name));
}

void colorLabel(QLabel *label, const QColor &color)
{
    // A copy of the label's own palette is edited and put back, so its other colour roles survive.
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, color);
    p.setColor(QPalette::Text, color);
    label->setPalette(p);
}

QIcon icon(const char *name, const QColor &color)
{
    // The colour is baked into the pixels, so a new appearance needs a new icon.
    return QIcon(QPixmap::fromImage(FlashcardImages::tintedImage(QString::fromLatin1(name), color)));
}

BasicButton *iconButton(QWidget *parent, const char *name)
{
    auto *button = new BasicButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setFixedSize(28, 28);
    button->setIconSize(QSize(18, 18));
    button->setBackgroundColor(Qt::transparent);
    return button;
}

void followAppearance(QObject *context, std::function<void()> apply)
{
    // With `context` as the receiver, Qt drops the connection when it is destroyed, so `apply` may
    // hold a plain pointer to it. Nothing runs at connection time: the caller sets the first
    // colours itself.
    QObject::connect(&AppearanceService::instance(), &AppearanceService::effectiveAppearanceChanged, context,
                     [apply = std::move(apply)] { apply(); });
}

void styleSaveAndCancel(BasicButton *save, BasicButton *cancel)
{
    save->setupMouseOverBackground(QObject::tr("Save"), QColor(0xFF, 0xFF, 0xFF), named("PaletteBrandPrimary"),
                                   named("PaletteBrandSecondary"), SystemFonts::systemFont(14));
    save->setFixedSize(80, 32);
    save->setAccessibleName(QObject::tr("Save"));
    cancel->setAttributedTitle(
        { QObject::tr("Cancel"), named("PaletteBrighterText"), Qt::AlignCenter, SystemFonts::systemFont(14) });
    cancel->setFixedSize(70, 32);
    cancel->setAccessibleName(QObject::tr("Cancel"));
    cancel->setBackgroundColor(Qt::transparent);
}

ListScreen makeListScreen(const char *rootName, const char *tableName, const QString &accessibleName)
{
    // The root is made without a parent and the caller must give it an owner; the table and the
    // label are its children and go with it.
    ListScreen screen;
    screen.root = new BasicView;
    screen.root->setObjectName(QString::fromLatin1(rootName));
    screen.root->setBackgroundColor(named("PaletteTOCBackground"));
    auto *layout = new QVBoxLayout(screen.root);
    layout->setContentsMargins(0, 0, 0, 0);
    screen.table = new ReusingTableView(screen.root);
    screen.table->setObjectName(QString::fromLatin1(tableName));
    screen.table->setAccessibleName(accessibleName);
    layout->addWidget(screen.table);
    screen.labelAfter = new QLabel(screen.root);
    // A hidden widget takes no room in a box layout, so the table has the full height until a
    // screen shows the label.
    screen.labelAfter->hide();
    layout->addWidget(screen.labelAfter);
    return screen;
}

void colorListGround(ReusingTableView *table)
{
    table->setGroundColorName(QStringLiteral("PaletteTOCBackground"));
}

CardShadow::CardShadow(QWidget *owner) : QObject(owner), m_owner(owner), m_animation(new QVariantAnimation(this))
{
    m_animation->setDuration(300);
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        // Each step only stores the radius and asks for a repaint; the drawing happens in the
        // owner's own paint event.
        m_radius = value.toReal();
        m_owner->update();
    });
}

void CardShadow::animate(qreal from, qreal to)
{
    // Stopped first, or a running animation would overwrite the radius set below. The steps are
    // linear: animate(2, 8) stands at 5 after 150 ms. Passing radius() as `from` carries on from a
    // half-grown shadow without a jump.
    m_animation->stop();
    if (AccessibilitySettings::instance().shouldReduceMotion()) {
        m_radius = to;
        m_owner->update();
        return;
    }
    m_animation->setStartValue(from);
    m_animation->setEndValue(to);
    m_animation->start();
}

// Unlike animate(), this asks for no repaint: the resting radius shows when the owner next paints.
void CardShadow::reset()
{
    m_animation->stop();
    m_radius = 2;
}

void CardShadow::paint(QPainter &painter, const QRectF &card, const QColor &color) const
{
    FlashcardImages::paintShadow(painter, card, 4, m_radius, color);
}

} // namespace pagemoor::flashcardviews
