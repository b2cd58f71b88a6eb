#pragma once

#include "app/style/RotorItemProtocol.h"

#include <QScrollArea>

namespace pagemoor {

// The application's scroll area: it can refuse keyboard focus, draws an
// optional border, and while a screen reader listens tells it after each
// scroll that the views of its content moved.
class BasicScrollView : public QScrollArea, public RotorItemProtocol
{
    Q_OBJECT
    Q_PROPERTY(bool acceptsFirst READ acceptsFirst WRITE setAcceptsFirst)
    Q_PROPERTY(qreal borderWidth READ borderWidth WRITE setBorderWidth)

public:
    explicit BasicScrollView(QWidget *parent = nullptr);

    bool acceptsFirst() const { return m_acceptsFirst; }
    void setAcceptsFirst(bool accepts);

    // The border drawn while wantsLayer is on; stored only until then.
    qreal borderWidth() const { return m_borderWidth; }
    void setBorderWidth(qreal width) { m_borderWidth = width; }
    bool wantsLayer() const { return m_wantsLayer; }
    void setWantsLayer(bool wants);
    // The border width actually drawn.
    qreal layerBorderWidth() const { return m_layerBorderWidth; }
    virtual void updateLayer();

    // After a scroll: on the next turn of the event loop, every view of the
    // content reports its new place to assistive technologies, or its
    // controller does so itself (AccessibiltyFrameProtocol).
    virtual void updateAccessibilityAfterScroll();

    QString rotorLabel() const override;
    QObject *rotorTargetElement() const override { return nullptr; }

protected:
    // Whether an assistive technology listens now.
    virtual bool isScreenReaderRunning() const;
    // Tells assistive technologies that `view` moved.
    virtual void postLayoutChanged(QWidget *view);

    void wheelEvent(QWheelEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void updateAccessibility(QWidget *view);

    bool m_acceptsFirst = true;
    qreal m_borderWidth = 0;
    qreal m_layerBorderWidth = 0;
    bool m_wantsLayer = false;
};

} // namespace pagemoor
