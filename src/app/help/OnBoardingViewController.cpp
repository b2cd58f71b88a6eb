/*
 * Builds a card with an icon, two texts, an action button and a close button. configure loads the
 * view, fills it and binds the controls, whose presses and focus changes go out through this
 * controller's own publishers. Each time the view is shown, an event filter leads to
 * viewDidAppear, which measures the texts after layout and sends the card's height. A change of
 * appearance recolours the card from the values configure stored.
 */
#include "app/help/OnBoardingViewController.h"

#include "app/controls/buttons/BigButton.h"
#include "app/controls/buttons/CloseButton.h"
#include "app/controls/images/BasicImageView.h"
#include "app/controls/images/ImageTint.h"
#include "app/help/HeadingLabel.h"
#include "app/help/HelpResources.h"
#include "app/help/WrappedTextHeight.h"
#include "app/style/AppearanceService.h"
#include "app/style/PaletteColors.h"
#include "app/style/SystemFonts.h"
#include "app/views/basic/BasicView.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>

#include <chrono>
#include <cmath>
#include <limits>

namespace pagemoor {

namespace {

// In milliseconds, the unit of the default clock; bindControls compares differences of its
// readings with it.
constexpr qint64 kPressSpacingMs = 300;
// The space above the heading, between the texts and below the explanation.
constexpr qreal kTopSpace = 32;
// The three spaces serve both loadView's layout and the sum in updateCalculatedHeight, so a change
// here reaches both. The layout cuts them to whole numbers, so fractions would make the two
// differ.
constexpr qreal kTextSpace = 16;
constexpr qreal kBottomSpace = 32;

// Tells the card each time its view is shown.
class AppearFilter : public QObject
{
public:
    // The filter is a child of the view it watches, so it lives as long as that view.
    AppearFilter(QObject *parent, std::function<void()> onShow) : QObject(parent), m_onShow(std::move(onShow)) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show && m_onShow)
            m_onShow();
        // The base class returns false, so the show event still reaches the view.
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_onShow;
};

QString paletteColor(const char *name)
{
    return QString::fromLatin1(name);
}

} // namespace

// The default clock is steady: setting the system time does not move it, so the spacing of presses
// stays right. The icon starts as the home icon until configure replaces it.
OnBoardingViewController::OnBoardingViewController(QObject *parent)
    : ViewController(parent)
    , clock([] {
        return qint64(std::chrono::duration_cast<std::chrono::milliseconds>(
                          std::chrono::steady_clock::now().time_since_epoch())
                          .count());
    })
    , m_icon(icon(QStringLiteral("home_icon")))
{
}

OnBoardingViewController::~OnBoardingViewController() = default;

BasicView *OnBoardingViewController::innerView() const { return m_innerView; }
CloseButton *OnBoardingViewController::closeButton() const { return m_closeButton; }
BigButton *OnBoardingViewController::faqButton() const { return m_faqButton; }
BasicImageView *OnBoardingViewController::homeIconView() const { return m_homeIconView; }
QLabel *OnBoardingViewController::welcomeLabel() const { return m_welcomeLabel; }
QLabel *OnBoardingViewController::detailsLabel() const { return m_detailsLabel; }

QImage OnBoardingViewController::icon(const QString &assetName)
{
    static const QStringList known { QStringLiteral("home_icon"), QStringLiteral("book_icon_new"),
                                     QStringLiteral("heart_icon") };
    // Names outside the list give a null image, for which drawIconImage draws the circle alone.
    if (!known.contains(assetName))
        return {};
    return helpImage(assetName);
}

QColor OnBoardingViewController::iconCircleColor()
{
    // The circle and the glyph share two colours and swap them in dark mode, so this and
    // iconTintColor have to be changed together.
    return PaletteColors::assetColor(paletteColor(isDarkMode() ? "PaletteBrandHomeIconColor"
                                                               : "PaletteBrandHomeIconBackground"));
}

QColor OnBoardingViewController::iconTintColor()
{
    return PaletteColors::assetColor(paletteColor(isDarkMode() ? "PaletteBrandHomeIconBackground"
                                                               : "PaletteBrandHomeIconColor"));
}

QWidget *OnBoardingViewController::loadView()
{
    m_view = new BasicView;
    m_view->setObjectName(QStringLiteral("onBoardingView"));
    auto *outer = new QVBoxLayout(m_view);
    // No border yet; configure sets these margins from its border size.
    outer->setContentsMargins(0, 0, 0, 0);
    m_innerView = new BasicView(m_view);
    m_innerView->setObjectName(QStringLiteral("onBoardingCard"));
    outer->addWidget(m_innerView);

    auto *row = new QHBoxLayout(m_innerView);
    row->setContentsMargins(24, 0, 8, 0);
    row->setSpacing(0);
    m_homeIconView = new BasicImageView(m_innerView);
    m_homeIconView->setObjectName(QStringLiteral("onBoardingIcon"));
    m_homeIconView->setFixedSize(83, 83);
    // From the leading edge the row holds the icon, the texts, the action button and the close
    // button. Only the texts have a stretch factor, so they take up the spare width.
    row->addWidget(m_homeIconView, 0, Qt::AlignVCenter);
    row->addSpacing(16);

    auto *texts = new QVBoxLayout;
    texts->setContentsMargins(0, int(kTopSpace), 0, int(kBottomSpace));
    texts->setSpacing(int(kTextSpace));
    m_welcomeLabel = new HeadingLabel(m_innerView);
    m_welcomeLabel->setObjectName(QStringLiteral("onBoardingWelcome"));
    m_detailsLabel = new QLabel(m_innerView);
    m_detailsLabel->setObjectName(QStringLiteral("onBoardingDetails"));
    for (QLabel *label : {m_welcomeLabel.data(), m_detailsLabel.data()}) {
        label->setWordWrap(true);
        label->setTextFormat(Qt::PlainText);
        label->setAlignment(Qt::AlignLeading | Qt::AlignTop);
        label->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        label->setMinimumWidth(120);
    }
    texts->addWidget(m_welcomeLabel);
    texts->addWidget(m_detailsLabel);
    row->addLayout(texts, 1);
    row->addSpacing(24);

    m_faqButton = new BigButton(m_innerView);
    m_faqButton->setObjectName(QStringLiteral("onBoardingButton"));
    row->addWidget(m_faqButton, 0, Qt::AlignVCenter);
    row->addSpacing(34);

    m_closeButton = new CloseButton(m_innerView);
    m_closeButton->setObjectName(QStringLiteral("onBoardingClose"));
    m_closeButton->setFixedSize(32, 32);
    auto *closeColumn = new QVBoxLayout;
    closeColumn->setContentsMargins(0, 8, 0, 0);
    closeColumn->addWidget(m_closeButton);
    // The stretch keeps the close button at the top of the card, 8 below its edge, while the icon
    // and the action button are centred.
    closeColumn->addStretch();
    row->addLayout(closeColumn);

    // The filter belongs to the view and not to this controller, so its callback checks that the
    // controller still exists.
    QPointer<OnBoardingViewController> self(this);
    m_view->installEventFilter(new AppearFilter(m_view, [self] {
        if (self)
            self->viewDidAppear();
    }));
    return m_view;
}

void OnBoardingViewController::viewDidLoad()
{
    m_innerView->setCornerRadius(8);
    m_innerView->setShadowOpacity(0.5f);
    m_innerView->setShadowColor(QColor(0, 0, 0, 128));
    m_innerView->setShadowOffset(QSizeF(0, 0));
    m_innerView->setShadowRadius(2);
    m_homeIconView->setBackgroundColor(Qt::transparent);
    // The icon is decoration: the heading says what the card is about.
    m_homeIconView->setAccessibleName(QString());
    m_homeIconView->setAcceptsFirst(false);
    m_closeButton->setup(tr("Close"));
    m_closeButton->useBasicFocusMe = true;
    m_welcomeLabel->setFocusPolicy(Qt::NoFocus);
    m_detailsLabel->setFocusPolicy(Qt::NoFocus);
    applyColors();
    // The texts follow through their colours, the icon is drawn again.
    QPointer<OnBoardingViewController> self(this);
    // The buttons are set up anew as well, because they keep the colours they were given at setup.
    // The title and tool tip they need come from the members that configure stored.
    connect(m_view, &BasicView::didChangeEffectiveAppearance, this, [self] {
        if (!self)
            return;
        self->applyColors();
        self->styleButtons();
        self->drawIconImage();
    });
}

void OnBoardingViewController::applyColors()
{
    const QColor text = PaletteColors::assetColor(paletteColor("PaletteBrightText"));
    m_view->setBackgroundColor(PaletteColors::assetColor(paletteColor("PaletteTOCBackground")));
    m_innerView->setBackgroundColor(PaletteColors::assetColor(paletteColor("PaletteAllOnes")));
    for (QLabel *label : {m_welcomeLabel.data(), m_detailsLabel.data()}) {
        // Starts from the label's present palette, so only the text colour changes.
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, text);
        label->setPalette(palette);
    }
}

void OnBoardingViewController::configure(const QImage &icon, const QString &welcome, const QString &details,
                                         const QString &buttonTitle, qreal borderSize, const QString &toolTip)
{
    // Loads the view first: the labels, the buttons and the layout used below are made in
    // loadView.
    view();
    m_buttonTitle = buttonTitle;
    m_borderSize = borderSize;
    m_icon = icon;
    drawIconImage();
    // Layout margins are whole numbers, so a border of 7.6 becomes 8 here, while m_borderSize
    // keeps the exact value for the height.
    const int border = int(std::lround(borderSize));
    m_view->layout()->setContentsMargins(border, border, border, border);

    m_welcomeLabel->setText(welcome);
    m_welcomeLabel->setFont(SystemFonts::systemFont(24));
    m_welcomeLabel->setAccessibleName(welcome);
    m_welcomeLabel->setAccessibleDescription(tr("heading level 1"));
    m_detailsLabel->setText(details);
    m_detailsLabel->setFont(SystemFonts::systemFont(16, QFont::Light));
    m_detailsLabel->setAccessibleName(details);

    // Stored before styleButtons, which reads the title and tool tip from the members, now and at
    // later changes of appearance.
    m_toolTip = toolTip;
    styleButtons();
    bindControls();
}

void OnBoardingViewController::styleButtons()
{
    // Both take their colours from the appearance of the moment.
    m_closeButton->setup(tr("Close"));
    m_closeButton->useBasicFocusMe = true;
    m_faqButton->configure(m_buttonTitle, BigButton::Style::primary, std::nullopt, Qt::Horizontal | Qt::Vertical);
    m_faqButton->useBasicFocusMe = true;
    m_faqButton->setToolTip(m_toolTip);
    m_faqButton->setAccessibleDescription(m_toolTip);
}

void OnBoardingViewController::drawIconImage()
{
    if (!m_homeIconView)
        return;
    // Drawn at twice the size, for sharp edges on high-density screens.
    constexpr qreal scale = 2;
    // The image has 166 by 166 pixels and a pixel ratio of 2, so the painter works in 83 by 83
    // units, the size of the icon view.
    QImage image(QSize(83, 83) * scale, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(scale);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setPen(Qt::NoPen);
    painter.setBrush(iconCircleColor());
    // Leaves 2 units free on each side: 2 + 79 + 2 = 83.
    painter.drawEllipse(QRectF(2, 2, 79, 79));
    QImage glyph = m_icon;
    if (!glyph.isNull()) {
        // Scaled to 70 by 70 pixels, which at ratio 2 fill the 35 by 35 units drawn below. The
        // glyph is stretched to a square, whatever its proportions.
        glyph = glyph.scaled(QSize(35, 35) * scale, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        glyph.setDevicePixelRatio(scale);
    }
    // An image that is not valid is drawn as it is, untinted and unscaled.
    if (!glyph.isNull())
        painter.drawImage(QRectF(24, 24, 35, 35), tinted(glyph, iconTintColor()));
    // Painting is ended before the image is handed over, so the view receives a finished picture.
    painter.end();
    m_homeIconView->setImage(image);
}

qreal OnBoardingViewController::textHeight(const QLabel *label)
{
    // Depends on the label's present width, so the layouts have to be up to date before this is
    // called.
    return wrappedTextHeight(label->text(), label->font(), label->width());
}

void OnBoardingViewController::updateCalculatedHeight()
{
    if (!m_welcomeLabel || !m_detailsLabel)
        return;
    // The labels follow the card's width first, so they are measured as they will be shown.
    if (m_view && m_view->layout())
        m_view->layout()->activate();
    // The outer layout goes first because it gives the inner card its width; the inner one then
    // divides that width among the labels.
    if (m_innerView && m_innerView->layout())
        m_innerView->layout()->activate();
    // Only the texts decide the height, not the icon or the buttons. With a border of 10 and texts
    // of 30 and 60 it is 20 + 30 + 60 + 32 + 16 + 32 = 190.
    const qreal height = 2 * m_borderSize + textHeight(m_welcomeLabel) + textHeight(m_detailsLabel) + kTopSpace
        + kTextSpace + kBottomSpace;
    calculatedHeight.send(height);
}

void OnBoardingViewController::bindControls()
{
    // configure may run more than once; without clearing, each press would then be sent once for
    // every earlier binding too.
    m_subscriptions.clear();
    QPointer<OnBoardingViewController> self(this);
    // Close presses are passed on without any spacing.
    m_closeButton->pressed.publisher()
        .sink([self](const base::Unit &) {
            if (self)
                self->closePressed.send(base::Unit());
        })
        .store(m_subscriptions);
    // A press counts only when 0.3 s have passed since the last press that counted.
    m_faqButton->pressed.publisher()
        .map([self](const base::Unit &) { return self && self->clock ? self->clock() : qint64(0); })
        .scan(std::numeric_limits<qint64>::min() / 2,
              [](qint64 kept, qint64 now) { return now - kept >= kPressSpacingMs ? now : kept; })
        .removeDuplicates()
        .sink([self](const qint64 &) {
            if (self)
                self->buttonPressed.send(base::Unit());
        })
        .store(m_subscriptions);
    // Both buttons feed one publisher, so a listener learns that focus came or went but not at
    // which button.
    m_closeButton->focusChange.publisher()
        .mergeWith(m_faqButton->focusChange.publisher())
        .sink([self](const bool &focused) {
            if (self)
                self->focusChange.send(focused);
        })
        .store(m_subscriptions);
}

void OnBoardingViewController::viewDidAppear()
{
    // Measured once the layout has placed the labels.
    QPointer<OnBoardingViewController> self(this);
    // Waits for the event loop, by which time the view may be hidden again or gone, hence the
    // checks. With this controller as context, the call is dropped if the controller is destroyed
    // first.
    QTimer::singleShot(0, this, [self] {
        if (self && self->m_view && self->m_view->isVisible())
            self->updateCalculatedHeight();
    });
}

} // namespace pagemoor
