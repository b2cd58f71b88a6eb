#pragma once

#include <QColor>
#include <QIcon>
#include <QObject>

#include <functional>

class QLabel;
class QString;
class QPainter;
class QRectF;
class QVariantAnimation;
class QWidget;

namespace pagemoor {

class BasicButton;
class BasicView;
class ReusingTableView;

// The small pieces the flashcard screens are built of.
namespace flashcardviews {

// The palette's colour of that asset name, for the present appearance.
QColor named(const char *name);
void colorLabel(QLabel *label, const QColor &color);
// A flashcard icon (FlashcardImages) tinted with `color`.
QIcon icon(const char *name, const QColor &color);
// A borderless 28-point button for an 18-point icon.
BasicButton *iconButton(QWidget *parent, const char *name);
// Runs `apply` at each change between the light and the dark appearance,
// while `context` lives.
void followAppearance(QObject *context, std::function<void()> apply);
// An editor's Save (filled with the brand's colour) and Cancel (plain) buttons.
void styleSaveAndCancel(BasicButton *save, BasicButton *cancel);

// A list screen: its ground, the list filling it, and a hidden label under the list.
struct ListScreen
{
    BasicView *root = nullptr;
    ReusingTableView *table = nullptr;
    QLabel *labelAfter = nullptr;
};
ListScreen makeListScreen(const char *rootName, const char *tableName, const QString &accessibleName);
// The list's ground in the panel's colour, in either appearance.
void colorListGround(ReusingTableView *table);

// The soft shadow under a card, growing (2 to 8 points) while the pointer
// is over it, in 0.3 s unless motion is reduced; its owner paints it.
class CardShadow : public QObject
{
public:
    explicit CardShadow(QWidget *owner);
    qreal radius() const { return m_radius; }
    void animate(qreal from, qreal to);
    // At rest at once.
    void reset();
    void paint(QPainter &painter, const QRectF &card, const QColor &color) const;

private:
    QWidget *m_owner;
    QVariantAnimation *m_animation;
    qreal m_radius = 2;
};

} // namespace flashcardviews

} // namespace pagemoor
