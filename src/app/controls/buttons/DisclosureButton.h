#pragma once

#include "app/controls/buttons/BasicButton.h"
#include "app/style/PaletteColors.h"

#include <QImage>

class QPropertyAnimation;

namespace pagemoor {

// The chevron that opens and closes a chapter row or a side panel. The
// chevron turns smoothly between the collapsed and the expanded angle (the
// `angle` property can be animated); the small variant shows a hover disc,
// the large one sits on a white disc with a soft shadow. The unturned
// chevron images are drawn once per look and shared by every button; the
// turn itself happens while painting, so turning adds no images.
class DisclosureButton : public BasicButton
{
    Q_OBJECT
    Q_PROPERTY(float angle READ angle WRITE setAngle)

public:
    explicit DisclosureButton(QWidget *parent = nullptr);

    float angle() const { return m_currentAngle; }
    void setAngle(float angle);
    // Turns to `angle` over `durationMs` when animations are set up, else at once.
    void animateAngle(float angle, int durationMs = 500);

    bool largeDisclosure = false;
    qreal imageWidth = 26;
    qreal imageHeight = 26;
    QColor circleColor = QColor(0xFF, 0xFF, 0xFF);
    QColor tintColor = PaletteColors::theme6A();
    QColor hoverBackgroundColor = PaletteColors::hoverBackground();
    float collapsedAngle = 0;
    float expandedAngle = 180;

    bool hovered() const { return m_hovered; }
    // The owning row tracks the pointer and tells the button.
    void setHovered(bool hovered);

    // The chevron turned to `angle` (drawn on request, not kept).
    QImage image(bool hovered, float angle) const;
    // The unturned chevron with or without the hover disc, from the shared cache.
    QImage makeBaseImage(bool hovered);
    // Makes both images again from the size, variant and colours set now.
    void refreshImages();
    QImage baseImage;
    QImage baseHoverImage;
    // Prepares the small variant for turning: 26 x 26, clear background, angle 90.
    void setupAnimations();
    bool animationsEnabled() const { return m_animationsEnabled; }

    // The angle the chevron is drawn at: 90 - angle for the large variant.
    float turningAngle(float angle) const { return largeDisclosure ? 90 - angle : angle; }

    // Entries in the shared cache of unturned images.
    static int cachedBaseImageCount();

    void appearanceDidChange() override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    float m_currentAngle = 0;
    bool m_hovered = false;
    bool m_animationsEnabled = false;
    QPropertyAnimation *m_animation = nullptr;
};

} // namespace pagemoor
