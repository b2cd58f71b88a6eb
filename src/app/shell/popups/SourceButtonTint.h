#pragma once

#include <QColor>
#include <QImage>
#include <QPointer>

#include <memory>
#include <optional>

class QAbstractButton;

namespace pagemoor {

// The tinted look of the button that opened a popup or popover, and its
// return to the unselected look when the popup goes.
class SourceButtonTint
{
public:
    // Gives `button` the image, tinted with `color` when one is given.
    void tint(QAbstractButton *button, const std::shared_ptr<const QImage> &image,
              const std::optional<QColor> &color);
    // Puts the unselected look back (the palette's unselected-button colour
    // unless `color` is given); nothing when no tint is in place or its image is gone.
    void untint(const std::optional<QColor> &color);
    QAbstractButton *button() const { return m_button; }

private:
    QPointer<QAbstractButton> m_button;
    std::weak_ptr<const QImage> m_image;
};

} // namespace pagemoor
