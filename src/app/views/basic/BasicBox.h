#pragma once

#include "app/style/RotorItemProtocol.h"

#include <QColor>
#include <QFrame>

#include <optional>

namespace pagemoor {

// The kit's box: a plain coloured rectangle, mostly a separator line above
// and below lists, tabs and cells. Takes the keyboard focus by default and
// is listed as a group in the navigation lists. Its colour shows once
// painting is on (wantsLayer).
class BasicBox : public QFrame, public RotorItemProtocol
{
    Q_OBJECT
    Q_PROPERTY(QColor backgroundColor READ backgroundColor WRITE setBackgroundColor)
public:
    explicit BasicBox(QWidget *parent = nullptr);

    bool acceptsFirst() const { return m_acceptsFirst; }
    void setAcceptsFirst(bool accepts);
    // The palette's default background, in the current appearance, until one is set.
    QColor backgroundColor() const;
    void setBackgroundColor(const QColor &color);
    bool wantsLayer() const { return m_wantsLayer; }
    void setWantsLayer(bool wants);

    QString rotorLabel() const override { return accessibleName(); }
    QObject *rotorTargetElement() const override { return nullptr; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_acceptsFirst = true;
    bool m_wantsLayer = false;
    std::optional<QColor> m_backgroundColor;
};

} // namespace pagemoor
