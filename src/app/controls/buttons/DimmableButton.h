#pragma once

#include "app/controls/buttons/BasicButton.h"
#include "app/style/PaletteColors.h"

#include <optional>

namespace pagemoor {

// A text-only button that draws its title in one colour while enabled and
// another while disabled.
class DimmableButton : public BasicButton
{
    Q_OBJECT

public:
    explicit DimmableButton(QWidget *parent = nullptr);
    explicit DimmableButton(const QString &title, QWidget *parent = nullptr);

    QColor enabledTextColor() const { return m_enabled.value_or(PaletteColors::allOnes()); }
    void setEnabledTextColor(const QColor &color) { m_enabled = color; update(); }
    QColor disabledTextColor() const { return m_disabled.value_or(PaletteColors::brightText()); }
    void setDisabledTextColor(const QColor &color) { m_disabled = color; update(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    std::optional<QColor> m_enabled, m_disabled;
};

} // namespace pagemoor
