#pragma once

#include "app/controls/buttons/BasicButton.h"
#include "app/controls/text/AttributedString.h"

#include <QImage>

#include <optional>
#include <vector>

namespace pagemoor {

// A compact tile: an image of fixed size (40 x 40 unless changed) over a
// caption, with its own background while the pointer is over it. The image
// is tinted for the appearance unless it is a book cover.
class SmallImageAndTextButton : public BasicButton
{
    Q_OBJECT

public:
    explicit SmallImageAndTextButton(QWidget *parent = nullptr);

    // Takes the image (drawn into a 40 x 40 copy when it has pixels), the
    // caption and its attributes, and installs the hover backgrounds.
    void setup(const QImage &image, const QString &bottomText, const TextAttributes &bottomAttributes);

    std::optional<QImage> buttonImage() const { return m_buttonImage; }
    QImage baseImage() const { return m_baseImage; }
    std::optional<QString> bottomText() const { return m_bottomText; }
    TextAttributes bottomAttributes() const { return m_bottomAttributes; }

    // The hover backgrounds are the base's mouseOffBackgroundColor (clear)
    // and mouseOverBackgroundColor (the info-button hover colour).
    qreal actualImageWidth = 40;
    qreal actualImageHeight = 40;
    bool isBookCover = false;

    void appearanceDidChange() override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    std::optional<QImage> m_buttonImage;
    std::optional<QString> m_bottomText;
    TextAttributes m_bottomAttributes;
    QImage m_baseImage;
    std::vector<base::Cancellable> m_subscriptions;
};

} // namespace pagemoor
