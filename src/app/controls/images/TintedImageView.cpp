/*
 * Keeps the untouched base image beside its tinted copy, so an appearance change can tint afresh
 * from the base and not on top of an earlier tint.
 */
#include "app/controls/images/TintedImageView.h"

#include "app/controls/images/ImageTint.h"
#include "app/style/AppearanceService.h"

#include <QTimer>

namespace pagemoor {

TintedImageView::TintedImageView(QWidget *parent) : BasicImageView(parent)
{
    // A turn later, so colours that follow the appearance already resolve anew.
    connect(&AppearanceService::instance(), &AppearanceService::effectiveAppearanceChanged, this,
            [this] { QTimer::singleShot(0, this, &TintedImageView::refreshImage); });
}

void TintedImageView::setBaseImage(const ImageAndTint &image)
{
    m_baseImage = image;
    if (!image.image)
        return;
    m_handledBaseImage = image.tint ? tinted(*image.image, *image.tint) : *image.image;
    setImage(*m_handledBaseImage);
}

void TintedImageView::refreshImage()
{
    // Only a tinted image needs redoing; otherwise the last handled image is set again, or a null
    // one if there has been none.
    if (m_baseImage.image && m_baseImage.tint)
        m_handledBaseImage = tinted(*m_baseImage.image, *m_baseImage.tint);
    setImage(m_handledBaseImage.value_or(QImage()));
}

} // namespace pagemoor
