#pragma once

#include "app/controls/buttons/BasicButton.h"
#include "app/controls/text/AttributedString.h"

#include <optional>

namespace pagemoor {

// A text hit of the in-book search: the hit text on at most two lines and
// the page label in a column at the right (at least 24 points wide).
class SearchResultsTextButton : public BasicButton
{
    Q_OBJECT

public:
    explicit SearchResultsTextButton(QWidget *parent = nullptr);

    std::optional<AttributedString> resultsTitle;
    std::optional<AttributedString> pageLabel;
    qreal titleTopOffset = 14;
    qreal titleBottomOffset = 14;
    qreal maxLines = 2;

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace pagemoor
