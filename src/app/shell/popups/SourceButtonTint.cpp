/*
 * Swaps a button's icon for a tinted image and later recolours it. tint() remembers button and
 * image; untint() needs both and then forgets them, so repeating it changes nothing.
 */
#include "app/shell/popups/SourceButtonTint.h"

#include "app/controls/images/ImageTint.h"
#include "app/style/PaletteColors.h"

#include <QAbstractButton>
#include <QIcon>
#include <QPixmap>

namespace pagemoor {

void SourceButtonTint::tint(QAbstractButton *button, const std::shared_ptr<const QImage> &image,
                            const std::optional<QColor> &color)
{
    // Returning early leaves any tint already remembered in place.
    if (!button || !image)
        return;
    m_button = button;
    m_image = image;
    const QImage shown = color ? tinted(*image, *color) : *image;
    m_button->setIcon(QIcon(QPixmap::fromImage(shown)));
}

void SourceButtonTint::untint(const std::optional<QColor> &color)
{
    // The lock keeps the image alive while it is being recoloured.
    const std::shared_ptr<const QImage> image = m_image.lock();
    if (!m_button || !image)
        return;
    const QColor untint = color.value_or(PaletteColors::assetColor(QStringLiteral("PaletteUnselectedButton")));
    m_button->setIcon(QIcon(QPixmap::fromImage(tinted(*image, untint))));
    m_button = nullptr;
    m_image.reset();
}

} // namespace pagemoor
