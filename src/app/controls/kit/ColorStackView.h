#pragma once

#include "app/style/PaletteColors.h"

#include <QBoxLayout>
#include <QWidget>

#include <optional>

namespace pagemoor {

// A stack of views (a box layout) on a solid background colour, painted
// while the view "wants a layer".
class ColorStackView : public QWidget
{
    Q_OBJECT

public:
    explicit ColorStackView(Qt::Orientation orientation = Qt::Vertical, QWidget *parent = nullptr);

    QBoxLayout *stackLayout() const { return m_layout; }
    void addArrangedSubview(QWidget *view) { m_layout->addWidget(view); }

    QColor backgroundColor() const { return m_background.value_or(PaletteColors::defaultBackground()); }
    void setBackgroundColor(const QColor &color);
    bool wantsLayer() const { return m_wantsLayer; }
    void setWantsLayer(bool wants);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QBoxLayout *m_layout;
    std::optional<QColor> m_background;
    bool m_wantsLayer = false;
};

} // namespace pagemoor
