#pragma once

#include "app/controls/buttons/ButtonWithImageSpace.h"

namespace pagemoor {

// The large, fully rounded call-to-action button: primary (light fill,
// brand-coloured title and border) or secondary (clear fill, white title and
// border, for use over pictures). It grows and casts a shadow while hovered.
class BigButton : public ButtonWithImageSpace
{
    Q_OBJECT

public:
    enum class Style { primary, secondary };

    explicit BigButton(QWidget *parent = nullptr);

    // Sets the title and the width it needs (title + 44, + image + 12).
    void setTitle(const QString &title);
    void configure(const QString &title, Style style, const std::optional<QImage> &image,
                   Qt::Orientations managedSize);
};

} // namespace pagemoor
