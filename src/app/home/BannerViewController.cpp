/*
 * Shows the home page's banner: a rounded, darkened picture with a header, an optional description
 * and one button. loadView() builds the widgets, and configure() loads them if needed and fills
 * them, choosing between a header alone and a header with description. Button clicks go through
 * buttonPressed(), which throttles them before sending on pressed, and the button's focus changes
 * go out on focusChange through the event filter. The picture is painted by a private widget that
 * reads its image name at each paint.
 */
#include "app/home/BannerViewController.h"

#include "app/home/HomeIcons.h"
#include "app/home/HomePushButton.h"
#include "app/library/views/LibraryColors.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QStyleHints>
#include <QTimer>
#include <QVBoxLayout>

namespace pagemoor {

namespace {

// The picture, its corners rounded, and the tint over it.
class BannerPicture : public QWidget
{
public:
    using QWidget::QWidget;
    // A plain field with no setter, so whoever changes it must call update() as well, as
    // configure() does.
    QString imageName;

protected:
    // The clip is set first, so both the picture and the tint get the 4 px corners. The picture is
    // requested in device pixels and then tagged with the ratio: a 600 by 200 widget at ratio 2
    // asks for 1200 by 400 and still draws at 600 by 200. The tint's alpha is 0.3 of 255, or 76.5,
    // rounded to 77.
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath clip;
        clip.addRoundedRect(QRectF(rect()), 4, 4);
        painter.setClipPath(clip);
        const qreal ratio = devicePixelRatioF();
        QImage picture = homeicons::picture(imageName, size() * ratio);
        picture.setDevicePixelRatio(ratio);
        painter.drawImage(QPointF(0, 0), picture);
        // Black at 0.3 over it, the same in either appearance: the white lines read on it.
        painter.fillRect(rect(), QColor(0, 0, 0, 77));
    }
};

// The radius depends on the height: 40 px of content plus two 2 px borders is 44 px, and 22 px is
// half of that, which gives fully round ends. Change these numbers together. Hover and keyboard
// focus share one look.
QString bannerButtonStyle()
{
    return QStringLiteral("QPushButton { background: transparent; color: #FFFFFF; border: 2px solid #FFFFFF;"
                          " border-radius: 22px; padding: 0 22px; min-height: 40px; }"
                          "QPushButton:hover, QPushButton:focus { background: #FFFFFF; color: #002244; }"
                          "QPushButton:disabled { color: #DDDDDD; border-color: #DDDDDD; }");
}

} // namespace

BannerViewController::BannerViewController(QObject *parent)
    : ViewController(parent)
{
}

QWidget *BannerViewController::loadView()
{
    m_theView = new QWidget;
    m_theView->setObjectName(QStringLiteral("homeBanner"));
    auto *outer = new QVBoxLayout(m_theView);
    outer->setContentsMargins(33, 16, 33, 16);
    auto *picture = new BannerPicture(m_theView);
    m_innerView = picture;
    m_innerView->setFixedHeight(pictureHeight);
    auto *layout = new QVBoxLayout(m_innerView);
    layout->setContentsMargins(40, 30, 40, 30);
    layout->setSpacing(12);
    m_justHeaderLabel = new QLabel(m_innerView);
    m_headerLabel = new QLabel(m_innerView);
    m_descriptionLabel = new QLabel(m_innerView);
    // Plain text keeps markup in a header or description from being interpreted, and the
    // transparent background lets the picture show through.
    for (QLabel *label : {m_justHeaderLabel.data(), m_headerLabel.data(), m_descriptionLabel.data()}) {
        label->setTextFormat(Qt::PlainText);
        label->setWordWrap(true);
        label->setFocusPolicy(Qt::NoFocus);
        label->setStyleSheet(QStringLiteral("color: #FFFFFF; background: transparent;"));
    }
    m_justHeaderLabel->setFont(librarycolors::systemFont(30));
    m_headerLabel->setFont(librarycolors::systemFont(30));
    m_descriptionLabel->setFont(librarycolors::systemFont(20));
    layout->addStretch();
    layout->addWidget(m_justHeaderLabel);
    layout->addWidget(m_headerLabel);
    layout->addWidget(m_descriptionLabel);
    m_storeButton = new HomePushButton(m_innerView);
    m_storeButton->setObjectName(QStringLiteral("bannerButton"));
    m_storeButton->setCursor(Qt::PointingHandCursor);
    m_storeButton->setFont(librarycolors::systemFont(16));
    m_storeButton->setStyleSheet(bannerButtonStyle());
    m_storeButton->installEventFilter(this);
    layout->addSpacing(8);
    layout->addWidget(m_storeButton, 0, Qt::AlignLeft);
    layout->addStretch();
    outer->addWidget(m_innerView);
    connect(m_storeButton, &QPushButton::clicked, this, &BannerViewController::buttonPressed);
    return m_theView;
}

void BannerViewController::configure(const QString &header, const std::optional<QString> &description,
                                     const QString &imageName, const QString &buttonTitle, const QString &toolTip)
{
    view();
    m_imageName = imageName;
    // The cast holds because loadView() puts nothing but a BannerPicture in m_innerView. The class
    // has no Q_OBJECT, so qobject_cast could not be used on it.
    static_cast<BannerPicture *>(m_innerView.data())->imageName = imageName;
    m_innerView->update();
    // What counts is whether a description was given, not whether it has text: an empty string
    // still selects the two-label form. Just one of the two header labels is visible, and the
    // hidden one keeps its old text.
    const bool withDescription = description.has_value();
    m_justHeaderLabel->setVisible(!withDescription);
    m_headerLabel->setVisible(withDescription);
    m_descriptionLabel->setVisible(withDescription);
    (withDescription ? m_headerLabel : m_justHeaderLabel)->setText(header);
    m_descriptionLabel->setText(description.value_or(QString()));
    m_storeButton->setText(buttonTitle);
    m_storeButton->setToolTip(toolTip);
    m_storeButton->setAccessibleName(buttonTitle);
    // A tooltip equal to the title is left out, so that assistive tools are not handed the same
    // words twice.
    m_storeButton->setAccessibleDescription(toolTip == buttonTitle ? QString() : toolTip);
}

void BannerViewController::buttonPressed()
{
    // The first press of two seconds counts.
    if (m_lastPress && m_lastPress->elapsed() < throttleMs)
        return;
    // Only a press that counts restarts the clock. Of presses at 0, 1.5 and 2.1 seconds, the first
    // and third go through; the second is dropped without extending the wait.
    m_lastPress.emplace();
    m_lastPress->start();
    m_storeButton->setEnabled(false);
    QPointer<QPushButton> button = m_storeButton;
    const bool hadFocus = button->hasFocus();
    pressed.send(base::Unit());
    // The button is enabled again after the double-click interval, sooner than the throttle ends.
    // With an interval of 500 ms, a click at one second does reach this method and is turned away
    // by the check at the top.
    QTimer::singleShot(QGuiApplication::styleHints()->mouseDoubleClickInterval(), this, [button, hadFocus] {
        if (!button)
            return;
        button->setEnabled(true);
        if (hadFocus && button->isVisible() && !QApplication::focusWidget())
            button->setFocus(Qt::OtherFocusReason);
    });
}

bool BannerViewController::eventFilter(QObject *watched, QEvent *event)
{
    // Sends true when the button gains focus and false when it loses it. The event still goes on
    // to the base class.
    if (watched == m_storeButton && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
        focusChange.send(event->type() == QEvent::FocusIn);
    return ViewController::eventFilter(watched, event);
}

} // namespace pagemoor
