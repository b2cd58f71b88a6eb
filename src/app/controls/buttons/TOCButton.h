#pragma once

#include "app/controls/buttons/BasicButton.h"
#include "app/controls/text/AttributedString.h"

namespace pagemoor {

// A row of the table of contents: the entry title, and its page label in a
// 55-point column at the right, centred vertically together.
class TOCButton : public BasicButton
{
    Q_OBJECT

public:
    explicit TOCButton(QWidget *parent = nullptr);

    QString titleText;
    TextAttributes titleAttributes;
    QString pageLabel;
    TextAttributes pageLabelAttributes;

    // 40 for one line, 16 more for each further line of the taller text.
    qreal requiredHeight() const;
    // The taller of the title and the page label at their widths.
    qreal textHeight() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    qreal titleHeight() const;
    qreal labelHeight() const;
};

} // namespace pagemoor
