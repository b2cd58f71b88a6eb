#pragma once

#include "app/controls/buttons/BasicButton.h"
#include "app/controls/text/AttributedString.h"

#include <QImage>

#include <optional>

namespace pagemoor {

// One type-ahead suggestion: a small icon at the left, a top line and a
// bottom line indented past the icon column.
class SearchTypeAheadButton : public BasicButton
{
    Q_OBJECT

public:
    explicit SearchTypeAheadButton(QWidget *parent = nullptr);

    std::optional<QImage> sideImage;
    std::optional<AttributedString> topString;
    std::optional<AttributedString> bottomString;
    qreal offset = 12;
    qreal topHeight = 30;

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace pagemoor
