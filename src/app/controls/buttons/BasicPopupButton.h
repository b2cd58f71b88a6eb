#pragma once

#include <QComboBox>
#include <QImage>

#include <optional>

namespace pagemoor {

// The application's pop-up button: its own drop-down indicator (a rounded
// square in the fill colour with arrows at the trailing edge, or a plain
// arrow while disabled), a painted background, and a menu that Return and
// Space open on key release.
class BasicPopupButton : public QComboBox
{
    Q_OBJECT

public:
    explicit BasicPopupButton(QWidget *parent = nullptr);

    const bool isRTOL;

    // True while the menu shows, and for 0.1 s after it closed, so the
    // release of the key that closed it does not reopen it.
    bool menuIsOpen() const { return m_menuIsOpen; }

    const QImage arrowImage;
    QImage disabledArrowImage() const { return m_disabledArrowImage; }

    QColor fillColor() const;
    void setFillColor(const QColor &color);
    QColor backgroundColor() const;
    void setBackgroundColor(const QColor &color);

    void showPopup() override;
    void hidePopup() override;

    // Where the indicator square (enabled) or arrow (disabled) is drawn.
    QRectF indicatorRect() const;
    QRectF arrowRect() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;

private:
    void appearanceDidChange();
    static QImage makeDisabledArrow();

    bool m_menuIsOpen = false;
    QImage m_disabledArrowImage;
    std::optional<QColor> m_fillColor;
    std::optional<QColor> m_backgroundColor;
};

} // namespace pagemoor
