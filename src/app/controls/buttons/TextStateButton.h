#pragma once

#include "app/controls/buttons/BasicButton.h"

#include <optional>

namespace pagemoor {

// A rounded option tile with its title centred; the on state adds a 3-point
// accent ring around the tile.
class TextStateButton : public BasicButton
{
    Q_OBJECT

public:
    explicit TextStateButton(QWidget *parent = nullptr);
    explicit TextStateButton(const QString &title, QWidget *parent = nullptr);

    QColor onColor() const;
    void setOnColor(const QColor &color);
    QColor textColor() const;
    void setTextColor(const QColor &color);
    QColor buttonColor() const;
    void setButtonColor(const QColor &color);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    std::optional<QColor> m_onColor, m_textColor, m_buttonColor;
};

} // namespace pagemoor
