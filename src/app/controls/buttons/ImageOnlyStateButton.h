#pragma once

#include "app/controls/buttons/BasicButton.h"

#include <QImage>

#include <optional>

namespace pagemoor {

// The state tile with a centred image (70 % of the largest size that fits)
// instead of a title.
class ImageOnlyStateButton : public BasicButton
{
    Q_OBJECT

public:
    explicit ImageOnlyStateButton(QWidget *parent = nullptr);

    QColor onColor() const;
    void setOnColor(const QColor &color);
    QColor buttonColor() const;
    void setButtonColor(const QColor &color);
    QImage image() const { return m_image; }
    void setImage(const QImage &image);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    std::optional<QColor> m_onColor, m_buttonColor;
    QImage m_image;
};

} // namespace pagemoor
