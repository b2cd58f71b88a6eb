/*
 * Builds the help sheet: a title bar above three picture buttons of equal height, each of which
 * closes the sheet and then calls the coordinator. loadView makes the bare widgets, and
 * viewDidLoad fills, sizes and binds them; the button accessors call view() first so that the
 * buttons exist. The coordinator must be set before the view loads, as it decides whether What's
 * New shows. Dismissing the sheet also drops the button subscriptions, which bindButtons makes.
 */
#include "app/help/HelpViewController.h"

#include "app/controls/buttons/ImageAndTextButton.h"
#include "app/help/HelpAndOnboardingCoordinator.h"
#include "app/help/OnboardingSheetViewController.h"
#include "app/shell/sheets/SheetTitlebarViewController.h"
#include "app/style/AppearanceService.h"
#include "app/style/PaletteColors.h"
#include "app/views/basic/BasicView.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace pagemoor {

namespace {

enum class Picture { whatsNew, overview, support };

// The buttons' pictures, drawn: a star, the reader with callouts, and a speech bubble.
QImage helpPicture(Picture picture)
{
    QImage image(64, 48, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor ink = PaletteColors::assetColor(QStringLiteral("PaletteBrandPrimary"));
    painter.setPen(QPen(ink, 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    if (picture == Picture::whatsNew) {
        QPainterPath star;
        // Ten points 36 degrees apart, alternating between radius 20 and 9, run counter-clockwise
        // from the top. The sine is subtracted because y grows downwards in an image: point 0 is
        // (32, 5), point 1 about (26.7, 17.7).
        for (int i = 0; i < 10; ++i) {
            const qreal radius = i % 2 ? 9 : 20;
            const qreal angle = M_PI / 2 + i * M_PI / 5;
            const QPointF point(32 + radius * std::cos(angle), 25 - radius * std::sin(angle));
            if (i == 0)
                star.moveTo(point);
            else
                star.lineTo(point);
        }
        star.closeSubpath();
        painter.drawPath(star);
    } else if (picture == Picture::overview) {
        painter.drawRoundedRect(QRectF(6, 6, 40, 34), 4, 4);
        painter.drawLine(QPointF(6, 14), QPointF(46, 14));
        // The brush is set only now, so the frame and its bar stay outlines while the two callout
        // dots are filled.
        painter.setBrush(ink);
        painter.drawEllipse(QPointF(52, 10), 5, 5);
        painter.drawEllipse(QPointF(52, 34), 5, 5);
    } else {
        QPainterPath bubble;
        bubble.addRoundedRect(QRectF(8, 6, 48, 28), 8, 8);
        // The tail starts on the bubble's lower edge at y 34, goes down to (16, 44) and returns to
        // the edge. It needs no closing line, since the bubble's own outline runs there.
        bubble.moveTo(20, 34);
        bubble.lineTo(16, 44);
        bubble.lineTo(30, 34);
        painter.drawPath(bubble);
        painter.drawText(QRectF(8, 6, 48, 28), Qt::AlignCenter, QStringLiteral("?"));
    }
    return image;
}

} // namespace

HelpViewController::HelpViewController(QObject *parent) : ViewController(parent) { }

HelpViewController::~HelpViewController() = default;

// viewDidLoad embeds this title bar in the sheet and the coordinator's showHelp shows the sheet
// through it, so both must get the same object; it is made once and owned here.
SheetTitlebarViewController *HelpViewController::sheetTitlebarViewController()
{
    if (!m_sheetTitlebarViewController) {
        m_sheetTitlebarViewController = std::make_unique<SheetTitlebarViewController>();
        m_sheetTitlebarViewController->view();
    }
    return m_sheetTitlebarViewController.get();
}

ImageAndTextButton *HelpViewController::whatsNewButton()
{
    view();
    return m_whatsNewButton;
}

ImageAndTextButton *HelpViewController::readerOverviewButton()
{
    view();
    return m_readerOverviewButton;
}

ImageAndTextButton *HelpViewController::contactSupportButton()
{
    view();
    return m_contactSupportButton;
}

QWidget *HelpViewController::loadView()
{
    m_theView = new BasicView();
    m_theView->setObjectName(QStringLiteral("helpSheet"));
    auto *layout = new QVBoxLayout(m_theView);
    layout->setContentsMargins(0, 0, 0, 24);
    layout->setSpacing(20);
    m_titlebarView = new BasicView(m_theView);
    layout->addWidget(m_titlebarView);
    auto *row = new QHBoxLayout;
    row->setContentsMargins(24, 0, 24, 0);
    row->setSpacing(20);
    // The fixed width is set here, before viewDidLoad, which measures the titles against the
    // button's width. The button is taken by reference so that the member itself is filled.
    const auto make = [&](QPointer<ImageAndTextButton> &button, const char *name) {
        button = new ImageAndTextButton(m_theView);
        button->setObjectName(QString::fromLatin1(name));
        button->setFixedWidth(160);
        row->addWidget(button);
    };
    make(m_whatsNewButton, "whatsNewButton");
    make(m_readerOverviewButton, "readerOverviewButton");
    make(m_contactSupportButton, "contactSupportButton");
    layout->addLayout(row);
    return m_theView;
}

void HelpViewController::viewDidLoad()
{
    sheetTitlebarViewController()->embed(tr("Help"), m_titlebarView);
    onAppearance(m_theView, [view = m_theView] { view->setBackgroundColor(PaletteColors::defaultBackground()); });
    TextAttributes attributes;
    QFont font = m_theView->font();
    font.setPointSize(13);
    attributes.font = font;
    attributes.color = PaletteColors::assetColor(QStringLiteral("PaletteBrightText"));
    attributes.alignment = Qt::AlignHCenter | Qt::AlignTop;
    struct Button
    {
        ImageAndTextButton *button;
        QString title;
        QImage picture;
    };
    const Button buttons[] = {
        { m_whatsNewButton, tr("What's New"), helpPicture(Picture::whatsNew) },
        { m_readerOverviewButton, tr("Reader Overview"), helpPicture(Picture::overview) },
        { m_contactSupportButton, tr("Contact Support"), helpPicture(Picture::support) },
    };
    // As tall as the tallest title needs, never less than the minimum.
    int tallest = 0;
    const QFontMetrics metrics(font);
    for (const Button &b : buttons) {
        // Titles wrap within 144 pixels, the button's 160 less 16, and the rectangle's zero height
        // does not limit the measured text. A title that measures less than one line still counts
        // as metrics.height().
        const QRect bounds = metrics.boundingRect(QRect(0, 0, b.button->width() - 16, 0), Qt::TextWordWrap, b.title);
        tallest = std::max({ tallest, bounds.height(), metrics.height() });
    }
    const int height = std::max(tallest + textBorderHeight, int(minButtonHeight));
    for (const Button &b : buttons) {
        b.button->setToolTip(b.title);
        b.button->setAccessibleName(b.title);
        b.button->setAccessibleDescription(QString());
        b.button->setFixedHeight(height);
        b.button->setBottomText(b.title);
        b.button->setBottomAttributes(attributes);
        b.button->setTopImage(b.picture);
        // A graphics effect can serve one widget at a time, so each button gets its own, which the
        // button then owns.
        auto *shadow = new QGraphicsDropShadowEffect(b.button);
        shadow->setColor(QColor(255, 255, 255, 128));
        shadow->setOffset(0, 1);
        shadow->setBlurRadius(3);
        b.button->setGraphicsEffect(shadow);
    }
    // What's New announces read aloud: it is offered once the window has it.
    m_whatsNewButton->setVisible(helpAndOnboardingCoordinator && helpAndOnboardingCoordinator->canShowWhatsNew());
    bindButtons();
}

void HelpViewController::bindButtons()
{
    // Clearing first keeps a second call from subscribing to a button twice, which would run its
    // action twice.
    m_subscriptions.clear();
    QPointer<HelpViewController> self(this);
    // Each button closes the sheet first, then acts.
    const auto bind = [&](ImageAndTextButton *button, void (HelpAndOnboardingCoordinator::*act)()) {
        button->pressed.publisher()
            .sink([self, act](const base::Unit &) {
                if (!self)
                    return;
                // Copied to a local before the sheet is dismissed, so nothing after that needs
                // self. The QPointer is tested afterwards in case the coordinator went away during
                // the dismissal.
                QPointer<HelpAndOnboardingCoordinator> coordinator = self->helpAndOnboardingCoordinator;
                self->dismissSheet();
                if (coordinator)
                    (coordinator.data()->*act)();
            })
            .store(m_subscriptions);
    };
    bind(m_readerOverviewButton, &HelpAndOnboardingCoordinator::showReaderOverview);
    bind(m_contactSupportButton, &HelpAndOnboardingCoordinator::openContactSupport);
    // What's New comes half a second after the help sheet has gone.
    m_whatsNewButton->pressed.publisher()
        .sink([self](const base::Unit &) {
            if (!self)
                return;
            QPointer<HelpAndOnboardingCoordinator> coordinator = self->helpAndOnboardingCoordinator;
            self->dismissSheet();
            // The coordinator is the timer's context, so the call is dropped if it is deleted
            // within the delay. The help controller is not captured and may be gone by then.
            if (coordinator)
                QTimer::singleShot(whatsNewDelayMs, coordinator, [coordinator] {
                    if (coordinator)
                        coordinator->showWhatsNew();
                });
        })
        .store(m_subscriptions);
}

void HelpViewController::dismissSheet()
{
    endSheetOf(this);
    // The buttons stay inert until they are bound again.
    QTimer::singleShot(0, this, [self = QPointer<HelpViewController>(this)] {
        if (self)
            self->m_subscriptions.clear();
    });
}

} // namespace pagemoor
