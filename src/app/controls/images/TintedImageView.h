#pragma once

#include "app/controls/images/BasicImageView.h"
#include "app/controls/images/ImageAndTint.h"

#include <optional>

namespace pagemoor {

// An image view that shows its image tinted and tints it again after the
// appearance changes.
class TintedImageView : public BasicImageView
{
    Q_OBJECT

public:
    explicit TintedImageView(QWidget *parent = nullptr);

    ImageAndTint baseImage() const { return m_baseImage; }
    void setBaseImage(const ImageAndTint &image);
    std::optional<QImage> handledBaseImage() const { return m_handledBaseImage; }
    void refreshImage();

private:
    ImageAndTint m_baseImage;
    std::optional<QImage> m_handledBaseImage;
};

} // namespace pagemoor
