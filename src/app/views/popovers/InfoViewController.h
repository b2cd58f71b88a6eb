#pragma once

#include "app/style/PaletteColors.h"
#include "app/views/containers/ViewController.h"

#include <QColor>
#include <QFont>
#include <QPixmap>
#include <QPointer>

#include <optional>

#include "app/views/popovers/InfoBubbleView.h"
#include <QLabel>

namespace pagemoor {

// The content of a small dark information bubble: a few lines of light text,
// optionally with an image on the leading side. The label is always 200
// wide and as tall as the text needs, at least one line.
class InfoViewController : public ViewController
{
    Q_OBJECT

public:
    // The caller's text with its font and colour; no font measures with the
    // system font at 16 px.
    struct Text {
        QString text;
        std::optional<QFont> font;
        QColor color = PaletteColors::qntWhite();
    };

    static constexpr int labelWidth = 200;
    static constexpr int leadingWithImage = 54;
    static constexpr int leadingWithoutImage = 10;
    static QColor bubbleColor() { return PaletteColors::qntFrost9(); }

    explicit InfoViewController(QObject *parent = nullptr);

    InfoBubbleView *mainView() const { return m_mainView; }
    QLabel *imageView() const { return m_imageView; }
    QLabel *label() const { return m_label; }
    int labelLeading() const { return m_labelLeading; }
    bool isPopup() const { return m_isPopup; }
    void setPopup(bool popup) { m_isPopup = popup; }

    // Shows the text, sizes the label and shows or hides the image. May be
    // called again on a shown bubble.
    virtual void setText(const Text &text, const std::optional<QPixmap> &image = std::nullopt);

protected:
    QWidget *loadView() override;
    void viewDidLoad() override;

private:
    void layoutBubble();

    QPointer<InfoBubbleView> m_mainView;
    QPointer<QLabel> m_imageView;
    QPointer<QLabel> m_label;
    int m_labelLeading = leadingWithoutImage;
    bool m_isPopup = false;
};

} // namespace pagemoor
