#pragma once

#include "app/controls/buttons/BasicButton.h"

#include <QImage>

#include <optional>

namespace pagemoor {

// A radio choice drawn in code: a 14-point ring, filled with a white dot in
// the on state, the title beside it and an optional image after the title;
// mirrored for right-to-left layouts.
class BasicRadioButton : public BasicButton
{
    Q_OBJECT

public:
    explicit BasicRadioButton(QWidget *parent = nullptr);
    explicit BasicRadioButton(const QString &title, QWidget *parent = nullptr);

    std::optional<QImage> trailingImage;

    // Where the ring is drawn (x = width - 15 right to left, else 0).
    QRectF ringRect() const;

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace pagemoor
