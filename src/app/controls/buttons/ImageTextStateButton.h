#pragma once

#include "app/controls/buttons/BasicButton.h"

#include <QImage>

#include <optional>

namespace pagemoor {

// The state tile with an image and the title side by side, centred as a
// group; on and off each have their own image and title colour, and the on
// state fills the tile with the accent colour. Draws nothing until both
// images and a title are set.
class ImageTextStateButton : public BasicButton
{
    Q_OBJECT

public:
    explicit ImageTextStateButton(QWidget *parent = nullptr);
    explicit ImageTextStateButton(const QString &title, QWidget *parent = nullptr);

    QColor onColor() const;
    void setOnColor(const QColor &color);
    QColor textColor() const;
    void setTextColor(const QColor &color);
    QColor selectedTextColor = QColor(0, 0, 0);
    QColor buttonColor() const;
    void setButtonColor(const QColor &color);
    std::optional<QImage> selectedImage;
    std::optional<QImage> unselectedImage;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    std::optional<QColor> m_onColor, m_textColor, m_buttonColor;
};

} // namespace pagemoor
