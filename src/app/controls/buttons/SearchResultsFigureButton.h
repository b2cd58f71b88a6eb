#pragma once

#include "app/controls/buttons/BasicButton.h"
#include "app/controls/text/AttributedString.h"

#include <QImage>

#include <optional>

namespace pagemoor {

// A figure hit of the in-book search: the thumbnail fitted into a framed
// 70 x 65 box at the left, then the title, the caption (at most
// maxLinesForCaption lines) and the page label at the right on the title's line.
class SearchResultsFigureButton : public BasicButton
{
    Q_OBJECT

public:
    explicit SearchResultsFigureButton(QWidget *parent = nullptr);

    // Fits the image into the box, centred; an empty image keeps the last frame.
    void setFigureImage(const std::optional<QImage> &image);
    std::optional<QImage> figureImage() const { return m_figureImage; }
    QRectF scaledImageFrame() const { return m_scaledImageFrame; }

    std::optional<AttributedString> figureTitle;
    std::optional<AttributedString> caption;
    std::optional<AttributedString> pageLabel;
    qreal maxLinesForCaption = 5;

    // The row height the texts need at the current width, at least 80.
    qreal requiredHeight() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    std::optional<QImage> m_figureImage;
    QRectF m_scaledImageFrame{0, 15, 70, 65};
};

} // namespace pagemoor
