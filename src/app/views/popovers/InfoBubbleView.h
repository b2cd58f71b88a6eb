#pragma once

#include <QColor>
#include <QWidget>

namespace pagemoor {

// A rounded dark bubble with a small arrow on its top or bottom edge, the
// background of the information popover.
class InfoBubbleView : public QWidget
{
    Q_OBJECT

public:
    enum class ArrowDirection { up, down };
    static constexpr int arrowHeight = 8;

    explicit InfoBubbleView(QWidget *parent = nullptr);

    QColor arrowColor() const { return m_arrowColor; }
    void setArrowColor(const QColor &color);
    QColor backgroundColor() const { return m_backgroundColor; }
    void setBackgroundColor(const QColor &color);
    ArrowDirection arrowDirection() const { return m_arrowDirection; }
    void setArrowDirection(ArrowDirection direction);
    // When on, the bubble's frame takes the arrow colour too.
    bool colorArrow() const { return m_colorArrow; }
    void setColorArrow(bool on);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_arrowColor;
    QColor m_backgroundColor;
    ArrowDirection m_arrowDirection = ArrowDirection::up;
    bool m_colorArrow = false;
};

} // namespace pagemoor
