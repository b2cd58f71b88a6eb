#pragma once

#include <QWidget>

#include <optional>

class QParallelAnimationGroup;

namespace pagemoor {

// The keyboard focus ring: a border drawn over a widget's edge, inside its
// bounds, that grows from 0 to 3 px and fades in over 0.4 s, to the brand's
// colour itself: at half of it the ring stood out less than 3:1 from a
// light ground. It lets mouse
// events through and follows its widget's size. Made and removed by
// setKeyboardFocusRing().
class FocusRingOverlay : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(qreal ringWidth READ ringWidth WRITE setRingWidth)
    Q_PROPERTY(qreal ringAlpha READ ringAlpha WRITE setRingAlpha)

public:
    static constexpr qreal fullWidth = 3.0;
    static constexpr qreal fullAlpha = 1.0;
    static constexpr int durationMs = 400;

    explicit FocusRingOverlay(QWidget *target);

    // The overlay shown on `target`, or nullptr.
    static FocusRingOverlay *find(const QWidget *target);

    qreal ringWidth() const { return m_ringWidth; }
    void setRingWidth(qreal width);
    qreal ringAlpha() const { return m_ringAlpha; }
    void setRingAlpha(qreal alpha);
    qreal cornerRadius() const { return m_cornerRadius; }
    void setCornerRadius(qreal radius);
    // The brand's colour unless set.
    QColor ringColor() const;
    void setColor(const QColor &color);

    // Starts the grow-and-fade-in animation, named "color and width".
    void animateIn();
    QParallelAnimationGroup *animation() const { return m_animation; }

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    qreal m_ringWidth = fullWidth;
    qreal m_ringAlpha = fullAlpha;
    qreal m_cornerRadius = 0;
    std::optional<QColor> m_color;
    QParallelAnimationGroup *m_animation = nullptr;
};

// Shows (visible true) or takes away the keyboard focus ring on `on`. Does
// nothing without a widget or while Full Keyboard Access is off. Taking it
// away is immediate; the corner radius is only set when showing.
void setKeyboardFocusRing(QWidget *on, bool visible, qreal cornerRadius);

// Which arrivals of the keyboard show the ring.
enum class RingedFocus {
    // Every one but a click's (the keyboard given back by a sheet too).
    notByMouse,
    // Only Tab and Shift+Tab: for what takes the keyboard by itself as it
    // shows (a book's page), where a ring at every arrival would stay.
    byTabOnly,
};

// For a control that draws no focus of its own (a slider, a tab bar, a web
// page): rings `ringed` (by default `focusable`) while `focusable` or a
// widget inside it has the keyboard, as `when` says.
void ringWhileFocused(QWidget *focusable, qreal cornerRadius, RingedFocus when = RingedFocus::notByMouse,
                      QWidget *ringed = nullptr);

} // namespace pagemoor
