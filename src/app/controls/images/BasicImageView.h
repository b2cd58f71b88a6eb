#pragma once

#include "app/style/PaletteColors.h"
#include "app/style/RotorItemProtocol.h"

#include <QImage>
#include <QWidget>

class QMimeData;

namespace pagemoor {

class ClickTiming;
class DragAndDropTarget;

// The kit's image view. It can take keyboard focus and be pressed like a
// button (Return or Space on release; a click one double-click interval
// after release; a double click at once), paints an optional styled
// background and border ("wants layer"), and passes file drags on to the
// drop target of the screen it is in. A hidden view is no accessibility element.
class BasicImageView : public QWidget, public RotorItemProtocol
{
    Q_OBJECT

public:
    explicit BasicImageView(QWidget *parent = nullptr);
    ~BasicImageView() override;

    QImage image() const { return m_image; }
    void setImage(const QImage &image);

    QColor borderColor() const { return m_borderColor.value_or(PaletteColors::defaultBackground()); }
    void setBorderColor(const QColor &color);
    QColor backgroundColor() const { return m_backgroundColor.value_or(PaletteColors::defaultBackground()); }
    void setBackgroundColor(const QColor &color);
    qreal cornerRadius = 0;
    qreal borderWidth = 0;
    bool wantsLayer() const { return m_wantsLayer; }
    void setWantsLayer(bool wants);

    bool acceptsFirst() const { return focusPolicy() != Qt::NoFocus; }
    void setAcceptsFirst(bool accepts) { setFocusPolicy(accepts ? Qt::StrongFocus : Qt::NoFocus); }
    bool haveKeyDown() const { return m_haveKeyDown; }
    bool isAccessibilityElement() const { return !isHidden(); }

    // Publishes `pressed`.
    void takeAction();
    // The screen's drop target, found by walking up the parents.
    virtual DragAndDropTarget *dropTarget() const;
    virtual bool shouldAllowDrag(const QMimeData &data) const;

    QString rotorLabel() const override { return accessibleName(); }
    QObject *rotorTargetElement() const override { return const_cast<BasicImageView *>(this); }

signals:
    void focusChange(bool focused);
    void pressed();

protected:
    void paintEvent(QPaintEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    // The rectangle the image is drawn in: scaled down to fit, centred.
    QRectF imageRect() const;

private:
    QImage m_image;
    std::optional<QColor> m_borderColor;
    std::optional<QColor> m_backgroundColor;
    bool m_wantsLayer = false;
    bool m_haveKeyDown = false;
    ClickTiming *m_clicks = nullptr;
};

} // namespace pagemoor
