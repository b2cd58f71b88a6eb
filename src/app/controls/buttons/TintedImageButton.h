#pragma once

#include "app/controls/buttons/BasicButton.h"
#include "app/controls/images/ImageAndTint.h"

#include <QImage>

#include <optional>

namespace pagemoor {

// An image button with a base image and an alternative image, each kept
// untinted with its tint and shown tinted; the base image can also sit on a
// light grey disc. Both are re-tinted when the appearance changes; a
// disabled button draws its image faint.
class TintedImageButton : public BasicButton
{
    Q_OBJECT

public:
    enum class Circle { none, disc };

    // The base image, its tint and whether it sits on a disc.
    struct BaseImage
    {
        std::optional<QImage> image;
        std::optional<QColor> tint;
        std::optional<Circle> circle;
        // The disc's colour where the button's ground is not the
        // appearance's own (the reader's toolbar on a dark page).
        std::optional<QColor> circleColor;
    };

    // How much of its image a disabled button draws.
    static constexpr qreal disabledImageOpacity = 0.35;

    explicit TintedImageButton(QWidget *parent = nullptr);

    bool usingBaseImage() const { return m_usingBaseImage; }
    void setUsingBaseImage(bool useBase);
    BaseImage baseImage() const { return m_baseImage; }
    void setBaseImage(const BaseImage &image);
    ImageAndTint altImage() const { return m_altImage; }
    void setAltImage(const ImageAndTint &image);
    std::optional<QImage> handledBaseImage() const { return m_handledBaseImage; }
    std::optional<QImage> handledAltImage() const { return m_handledAltImage; }
    // The image drawn now.
    QImage shownImage() const { return m_shownImage; }

    virtual void refreshBaseImage();
    void refreshAltImage();
    void appearanceDidChange() override;

protected:
    void paintEvent(QPaintEvent *event) override;
    // The disc follows the button's size.
    void resizeEvent(QResizeEvent *event) override;
    void setShownImage(const QImage &image);

private:
    bool m_usingBaseImage = true;
    std::optional<QImage> m_handledBaseImage;
    BaseImage m_baseImage;
    std::optional<QImage> m_handledAltImage;
    ImageAndTint m_altImage;
    QImage m_shownImage;
};

} // namespace pagemoor
