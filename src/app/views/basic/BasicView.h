#pragma once

#include "app/style/HideForSlideOverProtocol.h"
#include "app/style/RotorItemProtocol.h"

#include <QColor>
#include <QSizeF>
#include <QWidget>

#include <optional>

namespace pagemoor {

class ClickTiming;

// The widget the application's custom views stand on: painted styling
// (background, border, corner radius, shadow) from plain properties, keyboard
// focus with an optional focus ring, keys that act on release and are
// published as signals (each key family switchable between Qt's own handling
// and the view's signals), and click, hover and appearance signals.
class BasicView : public QWidget, public HideForSlideOverProtocol, public RotorItemProtocol
{
    Q_OBJECT
    Q_PROPERTY(QColor borderColor READ borderColor WRITE setBorderColor)
    Q_PROPERTY(QColor backgroundColor READ backgroundColor WRITE setBackgroundColor)
    Q_PROPERTY(qreal cornerRadius READ cornerRadius WRITE setCornerRadius)
    Q_PROPERTY(qreal borderWidth READ borderWidth WRITE setBorderWidth)
    Q_PROPERTY(float shadowOpacity READ shadowOpacity WRITE setShadowOpacity)
    Q_PROPERTY(QColor shadowColor READ shadowColor WRITE setShadowColor)
    Q_PROPERTY(QSizeF shadowOffset READ shadowOffset WRITE setShadowOffset)
    Q_PROPERTY(qreal shadowRadius READ shadowRadius WRITE setShadowRadius)
    Q_PROPERTY(bool acceptsFirst READ acceptsFirst WRITE setAcceptsFirst)

public:
    static constexpr const char *trackingIdTag = "trackingDelegate";

    explicit BasicView(QWidget *parent = nullptr);
    ~BasicView() override;

    // Key families handled by the view itself instead of Qt.
    bool overrideTabHandling() const { return m_overrideTabHandling; }
    void setOverrideTabHandling(bool on) { m_overrideTabHandling = on; }
    bool overrideArrowHandling() const { return m_overrideArrowHandling; }
    void setOverrideArrowHandling(bool on) { m_overrideArrowHandling = on; }
    bool overrideEscapeHandling() const { return m_overrideEscapeHandling; }
    void setOverrideEscapeHandling(bool on) { m_overrideEscapeHandling = on; }
    bool useBasicFocusMe() const { return m_useBasicFocusMe; }
    void setUseBasicFocusMe(bool on) { m_useBasicFocusMe = on; }
    bool haveKeyDown() const { return m_haveKeyDown; }

    // Whether the view takes keyboard focus (its focus policy follows).
    bool acceptsFirst() const { return m_acceptsFirst; }
    void setAcceptsFirst(bool accepts);

    // Styling. Assigning any of these turns painting on ("wants layer").
    // The two colours are the palette's default background, in the current
    // appearance, until one is set.
    QColor borderColor() const;
    void setBorderColor(const QColor &color);
    QColor backgroundColor() const;
    void setBackgroundColor(const QColor &color);
    qreal cornerRadius() const { return m_cornerRadius; }
    void setCornerRadius(qreal radius);
    qreal borderWidth() const { return m_borderWidth; }
    void setBorderWidth(qreal width);
    float shadowOpacity() const { return m_shadowOpacity; }
    void setShadowOpacity(float opacity);
    QColor shadowColor() const { return m_shadowColor; }
    void setShadowColor(const QColor &color);
    QSizeF shadowOffset() const { return m_shadowOffset; }
    void setShadowOffset(QSizeF offset);
    qreal shadowRadius() const { return m_shadowRadius; }
    void setShadowRadius(qreal radius);
    bool wantsLayer() const { return m_wantsLayer; }
    void setWantsLayer(bool wants);

    // The tooltip parked while a panel slides over the view.
    std::optional<QString> savedTooltip() const { return m_savedTooltip; }

    void hideForSlideOver(bool hide) override;
    // Called on a sliding panel's view: every sibling of this view and their
    // descendants (not this view's own) hide or restore their tooltips.
    virtual void hideSiblingsForSlideOver(bool hide);

    // Dispatch of a released key (Qt key code); returns whether it was handled.
    virtual bool handleKeyDown(int key, bool shift);

    // Hover reporting; the screens that own a hover-sensitive view turn it on.
    virtual void setupTrackingArea();
    virtual void removeTrackingAreas();
    bool hasTrackingArea() const { return m_trackingArea; }

    QString rotorLabel() const override;
    QObject *rotorTargetElement() const override { return nullptr; }

    virtual bool isFlipped() const { return false; }

public slots:
    // Publishes `pressed`.
    void takeAction();

signals:
    void pressed();
    void focusChange(bool focused);
    void equalPressed();
    void minusPressed();
    void escapePressed();
    // true for an auto-repeat while held, false at the release.
    void downArrowPressed(bool repeat);
    void leftArrowPressed(bool repeat);
    void rightArrowPressed(bool repeat);
    void upArrowPressed(bool repeat);
    void tabPressed();
    void backTabPressed();
    void enteredTrackingArea();
    void leftTrackingArea();
    // The light/dark appearance changed; delivered on a later turn of the
    // event loop, once the new palette is in place.
    void didChangeEffectiveAppearance();

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

    // Paints background and border from the style properties.
    void paintStyle(QPainter &painter) const;
    ClickTiming *clickTiming() const { return m_click; }

private:
    void styleChanged();
    void updateShadow();

    bool m_haveKeyDown = false;
    bool m_useBasicFocusMe = false;
    bool m_overrideTabHandling = false;
    bool m_overrideArrowHandling = false;
    bool m_overrideEscapeHandling = false;
    bool m_acceptsFirst = false;
    std::optional<QString> m_savedTooltip;
    bool m_trackingArea = false;
    bool m_appearancePending = false;
    bool m_wantsLayer = false;

    std::optional<QColor> m_borderColor;
    std::optional<QColor> m_backgroundColor;
    qreal m_cornerRadius = 0;
    qreal m_borderWidth = 0;
    float m_shadowOpacity = 1.0f;
    QColor m_shadowColor = Qt::transparent;
    QSizeF m_shadowOffset;
    qreal m_shadowRadius = 0;

    ClickTiming *m_click = nullptr;
};

} // namespace pagemoor
