/*
 * Builds an arrowed bubble with a label and an optional image, and sizes it to its text.
 * loadView() makes the widgets and viewDidLoad() colours them; setText() then measures the text,
 * picks the label's left edge and ends in layoutBubble(), which places everything and fixes the
 * bubble's size.
 */
#include "app/views/popovers/InfoViewController.h"

#include "app/views/popovers/InfoBubbleView.h"

#include <QFontMetricsF>
#include <QLabel>

#include <algorithm>
#include <cmath>

namespace pagemoor {

namespace {
constexpr int margin = 10;
constexpr int imageSize = 34;
}

InfoViewController::InfoViewController(QObject *parent) : ViewController(parent)
{
}

QWidget *InfoViewController::loadView()
{
    auto *bubble = new InfoBubbleView;
    m_mainView = bubble;
    m_imageView = new QLabel(bubble);
    m_imageView->setFixedSize(imageSize, imageSize);
    m_imageView->setScaledContents(true);
    m_imageView->hide();
    m_label = new QLabel(bubble);
    m_label->setWordWrap(true);
    m_label->setTextFormat(Qt::PlainText);
    m_label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_label->setAutoFillBackground(true);
    return bubble;
}

void InfoViewController::viewDidLoad()
{
    m_mainView->setArrowColor(bubbleColor());
    m_mainView->setBackgroundColor(bubbleColor());
    QPalette palette = m_label->palette();
    palette.setColor(QPalette::Window, bubbleColor());
    m_label->setPalette(palette);
}

void InfoViewController::setText(const Text &text, const std::optional<QPixmap> &image)
{
    // Called for its effect: the label and image used below exist only once the view has been
    // loaded.
    view();
    m_label->setText(text.text);
    QFont font = text.font.value_or([] {
        QFont system;
        system.setPixelSize(16);
        return system;
    }());
    m_label->setFont(font);
    // Starting from the label's own palette keeps the background colour viewDidLoad() put there.
    QPalette palette = m_label->palette();
    palette.setColor(QPalette::WindowText, text.color);
    m_label->setPalette(palette);

    const QFontMetricsF metrics(font);
    const qreal lineHeight = metrics.height();
    // The rectangle's zero height sets no limit; only its width matters, for the wrapping. The
    // line height below is the floor, so an empty text still gets one line.
    const qreal textHeight =
        metrics.boundingRect(QRectF(0, 0, labelWidth, 0), Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, text.text)
            .height();
    const int height = int(std::ceil(std::max(lineHeight, textHeight)));
    m_label->setFixedSize(labelWidth, height);

    if (image) {
        m_labelLeading = leadingWithImage;
        m_imageView->setPixmap(*image);
        m_imageView->show();
    } else {
        m_labelLeading = leadingWithoutImage;
        m_imageView->hide();
    }
    layoutBubble();
}

void InfoViewController::layoutBubble()
{
    const int top = InfoBubbleView::arrowHeight + margin;
    m_label->move(m_labelLeading, top);
    // A label taller than the image has the image centred beside it; with a shorter one the
    // difference is negative and the image stays at the top.
    m_imageView->move(margin, top + std::max(0, (m_label->height() - imageSize) / 2));
    // isHidden() asks about the image's own state; isVisible() would be false as long as the
    // bubble itself is not on screen. With an image and a 20 px label the bubble is 54 + 200 + 10
    // = 264 wide and 18 + 34 + 10 = 62 tall.
    const int contentHeight = std::max(m_label->height(), !m_imageView->isHidden() ? imageSize : 0);
    m_mainView->setFixedSize(m_labelLeading + labelWidth + margin, top + contentHeight + margin);
}

} // namespace pagemoor
