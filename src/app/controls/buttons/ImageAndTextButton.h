#pragma once

#include "app/controls/buttons/BasicButton.h"
#include "app/controls/text/AttributedString.h"

#include <QImage>

#include <optional>

namespace pagemoor {

// A large tile: an image at its own size centred 43 points below the top,
// and a wrapped text below it from 79 points down with 8-point margins.
class ImageAndTextButton : public BasicButton
{
    Q_OBJECT

public:
    explicit ImageAndTextButton(QWidget *parent = nullptr);

    std::optional<QImage> topImage() const { return m_topImage; }
    void setTopImage(const std::optional<QImage> &image) { m_topImage = image; update(); }
    std::optional<QString> bottomText() const { return m_bottomText; }
    void setBottomText(const std::optional<QString> &text) { m_bottomText = text; update(); }
    TextAttributes bottomAttributes() const { return m_bottomAttributes; }
    void setBottomAttributes(const TextAttributes &attributes) { m_bottomAttributes = attributes; update(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    std::optional<QImage> m_topImage;
    std::optional<QString> m_bottomText;
    TextAttributes m_bottomAttributes;
};

} // namespace pagemoor
