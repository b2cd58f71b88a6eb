#pragma once

#include "app/controls/buttons/BasicButton.h"
#include "app/controls/buttons/SidebarStyleButton.h"
#include "app/controls/images/ImageAndTint.h"
#include "app/style/PaletteColors.h"

#include <QImage>

#include <optional>
#include <vector>

class QGraphicsDropShadowEffect;

namespace pagemoor {

// The kit's general button: an optional image and a title side by side,
// with three colour sets (mouse off, mouse over, selected) for title,
// background and image tint. Keyboard focus shows as the selected look.
// In big-button mode it grows and casts a shadow while hovered and draws a
// focus ring while selected under Full Keyboard Access.
class ButtonWithImageSpace : public BasicButton, public SidebarStyleButton
{
    Q_OBJECT

public:
    // How the drop shadow of a hovered big button looks.
    struct DropShadow
    {
        QColor color = QColor(0, 0, 0, 85);
        QPointF offset{0, 0};
        qreal blurRadius = 0;
    };

    explicit ButtonWithImageSpace(QWidget *parent = nullptr);
    explicit ButtonWithImageSpace(const QString &title, QWidget *parent = nullptr);

    QColor textColor = PaletteColors::brighterText();
    QColor mouseOffTextColor = Qt::white;
    QColor mouseOverTextColor = PaletteColors::brandPrimary();
    QColor mouseOffTextColorSaved = Qt::white;
    QColor mouseOffBackgroundColorSaved = PaletteColors::defaultBackground();
    QColor disabledTextColor = PaletteColors::unselectedButton();
    qreal imageSpacing = 12;
    bool trailing = false;
    bool centered = true;
    qreal maxRows = 1;
    std::optional<QImage> mouseOffImage;
    std::optional<QColor> imageColor;
    std::optional<QColor> mouseOverImageColor;
    bool circleOnMouseOver = false;
    qreal horizontalBorder = 0;
    bool isBigButton = false;
    DropShadow buttonDropShadow;
    qreal minWidth = 10;
    // The image sits next to the title rather than at the side margin.
    bool imageHugsTitle = false;
    bool bordered = false;

    bool selected() const { return m_selected; }
    void setSelected(bool selected) override;

    // The big-button mode keeps these sides of the button at its target size
    // (none by default).
    Qt::Orientations managedSize() const { return m_managedSize; }
    void setManagedSize(Qt::Orientations sides);
    // The size a big button takes in its current hover and selection state.
    QSizeF bigButtonTargetSize() const;
    bool hasShadow() const { return m_hasShadow; }

    // The shown image: the base image tinted, or untinted without a tint.
    QImage image() const { return m_image; }
    std::optional<QImage> handledBaseImage() const { return m_handledBaseImage; }
    ImageAndTint baseImage() const { return m_baseImage; }
    virtual void setBaseImage(const ImageAndTint &image);

    void applyMouseOverStyle();
    void applyMouseOffStyle();
    // Connects the hover looks to the tracking-delegate events and adds the
    // tracking area for them.
    void observeHover();

    virtual qreal heightForRows(qreal rows) const;
    // The title font of the current state (16 or 17 in big-button mode).
    QFont titleFont() const;
    virtual qreal fittingWidth() const;

    void appearanceDidChange() override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void setShownImage(const QImage &image);
    // Called when text, hover or selection change a big button's size.
    void updateBigButtonGeometry();

    std::vector<base::Cancellable> m_subscriptions;

private:
    bool m_selected = false;
    bool m_hasShadow = false;
    Qt::Orientations m_managedSize;
    QImage m_image;
    std::optional<QImage> m_handledBaseImage;
    ImageAndTint m_baseImage;
};

} // namespace pagemoor
