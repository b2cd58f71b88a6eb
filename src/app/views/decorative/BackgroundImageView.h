#pragma once

#include "app/views/basic/BasicView.h"

#include <QImage>

namespace pagemoor {

// An image drawn from the view's top-left corner, shrunk to fit while
// keeping its aspect ratio (or stretched to the view when asked).
class BackgroundImageView : public BasicView
{
    Q_OBJECT
public:
    using BasicView::BasicView;
    void setImage(const QImage &image);
    QImage image() const { return m_image; }
    bool respectAspectRatio = true;
    virtual QSizeF fittedImageSize(const QSizeF &imageSize) const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QImage m_image;
};

} // namespace pagemoor
