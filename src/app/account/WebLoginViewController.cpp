/*
 * Builds the sign-in screen and keeps it in step with the user view model's status. loadView()
 * creates the widgets; viewDidLoad() fills and connects them and ends by subscribing through
 * bindLoginStatus(), after which handleStatus() chooses between the offline group and the browser
 * group. While m_openPageWhenIdle is set, an idle status also opens the sign-in page; a running
 * sign-in or the back button clears the flag, and from then on the page waits for a press on the
 * link. The status handler uses the widgets and the progress controller directly, so the view has
 * to be loaded before the status is bound.
 */
#include "app/account/WebLoginViewController.h"

#include "app/account/AuthCoordinator.h"
#include "app/config/logging/LogFunction.h"
#include "app/controls/buttons/BasicButton.h"
#include "app/controls/images/DrawnImages.h"
#include "app/controls/images/ImageTint.h"
#include "app/controls/buttons/LinkButton.h"
#include "app/style/PaletteColors.h"
#include "app/views/accessibility/AccessibilityAnnouncer.h"
#include "app/views/basic/BasicView.h"
#include "app/views/progress/ProgressIndicatorViewController.h"

#include <QAccessible>
#include <QBuffer>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <QVBoxLayout>

namespace pagemoor {

namespace {

QColor brightText()
{
    return PaletteColors::assetColor(QStringLiteral("PaletteBrightText"));
}

// Font and palette are copied, changed and set back, so the label keeps its font family and its
// other palette colours.
void style(QLabel *label, qreal points, QFont::Weight weight)
{
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    QFont font = label->font();
    font.setPointSizeF(points);
    font.setWeight(weight);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, brightText());
    label->setPalette(palette);
}

void heading(QLabel *label)
{
    style(label, 15, QFont::DemiBold);
}

void body(QLabel *label)
{
    style(label, 13, QFont::Normal);
}

// "arrow-curved-left": an arrow that curves back to the left, 20 x 20, black.
QImage curvedLeftArrow()
{
    // 40 x 40 pixels at ratio 2 make 20 x 20 logical units, and the painter works in those units:
    // the point (16, 15) lands on pixel (32, 30).
    QImage image(40, 40, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    // A new QImage holds uninitialised pixels, so it is cleared before anything is drawn.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(Qt::black, 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.setPen(pen);
    QPainterPath curve;
    curve.moveTo(16, 15);
    // The curve ends at (5, 7), which is also the tip of the head drawn below; move both together.
    curve.cubicTo(16, 9, 12, 7, 5, 7);
    painter.drawPath(curve);
    QPainterPath head;
    head.moveTo(9, 3);
    head.lineTo(5, 7);
    head.lineTo(9, 11);
    painter.drawPath(head);
    return image;
}

} // namespace

WebLoginViewController::WebLoginViewController(QObject *parent) : ViewController(parent) { }

WebLoginViewController::~WebLoginViewController() = default;

QWidget *WebLoginViewController::loadView()
{
    // The view is made without a parent and handed to the caller. The widgets below are its
    // children and go with it, which is why the members are QPointers.
    auto *view = new BasicView;
    view->setObjectName(QStringLiteral("SignInView"));
    m_theView = view;
    m_unavailableHeader = new QLabel(view);
    m_unavailableHeader->setObjectName(QStringLiteral("unavailableHeaderTextField"));
    m_unavailableMessage = new QLabel(view);
    m_unavailableMessage->setObjectName(QStringLiteral("unavailableMessageTextField"));
    m_retryButton = new LinkButton(view);
    m_retryButton->setObjectName(QStringLiteral("retryButton"));
    m_useBrowserHeader = new QLabel(view);
    m_useBrowserHeader->setObjectName(QStringLiteral("useBrowserHeaderLabel"));
    m_useBrowserDescription = new QLabel(view);
    m_useBrowserDescription->setObjectName(QStringLiteral("useBrowserDescriptionLabel"));
    m_progressView = new QWidget(view);
    m_progressView->setObjectName(QStringLiteral("progressView"));
    m_signInAgainButton = new LinkButton(view);
    m_signInAgainButton->setObjectName(QStringLiteral("signInAgainButton"));
    m_backButton = new BasicButton(view);
    m_backButton->setObjectName(QStringLiteral("backButton"));
    // The back button stays out of the column layout: its fixed size and place keep it in the
    // corner whichever group is shown.
    m_backButton->setFixedSize(30, 30);
    m_backButton->move(16, 16);

    auto *column = new QVBoxLayout(view);
    column->setContentsMargins(40, 24, 40, 24);
    // This stretch and the one at the end centre the column. Hidden widgets take no room in a
    // layout, so the offline and browser groups can share it.
    column->addStretch();
    column->addWidget(m_unavailableHeader);
    column->addWidget(m_unavailableMessage);
    column->addWidget(m_retryButton, 0, Qt::AlignHCenter);
    column->addWidget(m_useBrowserHeader);
    column->addWidget(m_useBrowserDescription);
    column->addSpacing(12);
    column->addWidget(m_progressView, 0, Qt::AlignHCenter);
    column->addSpacing(12);
    column->addWidget(m_signInAgainButton, 0, Qt::AlignHCenter);
    column->addStretch();
    m_backButton->raise();
    return view;
}

void WebLoginViewController::viewDidLoad()
{
    m_theView->setBackgroundColor(PaletteColors::assetColor(QStringLiteral("PaletteAllOnes")));

    // The offline group: the error picture over "No internet connection".
    m_unavailableHeader->setTextFormat(Qt::RichText);
    heading(m_unavailableHeader);
    // The picture goes into the label's rich text as a base64 PNG, so picture and words form one
    // widget and are hidden together.
    const QImage error = DrawnImages::redError();
    QByteArray png;
    {
        // The inner scope closes the buffer before png is read.
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        error.save(&buffer, "PNG");
    }
    // The translated words are escaped because they are placed inside markup, where a "&" or "<"
    // would be read as HTML.
    m_unavailableHeader->setText(
        QStringLiteral("<div align=\"center\"><img src=\"data:image/png;base64,%1\" width=\"40\" "
                       "height=\"40\"/><br/><br/>%2</div>")
            .arg(QString::fromLatin1(png.toBase64()), tr("No internet connection").toHtmlEscaped()));
    // The label's text is markup, so the plain words are given separately for accessibility.
    m_unavailableHeader->setAccessibleName(tr("No internet connection"));
    m_unavailableHeader->setAccessibleDescription(tr("heading level 1"));
    body(m_unavailableMessage);
    m_unavailableMessage->setText(tr("You must be online to log in."));

    m_retryButton->setText(tr("Please connect to a network and try again."));
    m_retryButton->setAccessibleName(m_retryButton->text());
    QPointer<WebLoginViewController> self(this);
    m_subscriptions.store(m_retryButton->pressed.publisher().sink([self](const base::Unit &) {
        if (self)
            self->retry();
    }));

    m_signInAgainButton->setText(tr("Open the sign-in page again"));
    m_signInAgainButton->setAccessibleName(m_signInAgainButton->text());
    // Hidden until updateSignInAgain() finds that the link may be offered.
    m_signInAgainButton->setHidden(true);
    m_subscriptions.store(
        m_signInAgainButton->pressed.publisher().sink([self](const base::Unit &) {
            if (self)
                self->retry();
        }));

    redrawBackButton();
    m_backButton->setHidden(true);
    m_backButton->setToolTip(tr("Previous Page"));
    m_backButton->setAccessibleName(tr("Previous Page"));
    m_backButton->setAccessibleDescription(QString());
    m_subscriptions.store(m_backButton->pressed.publisher().sink([self](const base::Unit &) {
        if (self)
            self->back();
    }));
    // The icon is a bitmap with the palette's colours already drawn in, so a change of appearance
    // needs a new one.
    connect(m_theView, &BasicView::didChangeEffectiveAppearance, this,
            &WebLoginViewController::redrawBackButton);

    heading(m_useBrowserHeader);
    body(m_useBrowserDescription);
    m_useBrowserHeader->setAccessibleName(m_useBrowserHeader->text());
    m_useBrowserHeader->setAccessibleDescription(tr("heading level 1"));

    m_progressIndicatorVC = new ProgressIndicatorViewController(this);
    m_progressIndicatorVC->view();
    m_progressIndicatorVC->setup(m_progressView, std::nullopt, { true, true }, 1.0);
    m_progressIndicatorVC->setToolTip(std::nullopt);
    // Both groups start hidden, and the first status delivered shows one of them. With hidden set,
    // the status argument changes no text.
    configureBrowserGroup(true, UserViewModel::Status::unavailable);
    setOfflineGroupHidden(true);
    m_progressIndicatorVC->animate(true);

    // setUserViewModel() only stores the pointer, so the model has to be set before the view loads
    // for these connections to be made.
    if (m_userViewModel) {
        connect(m_userViewModel, &UserViewModel::browserSignInRunningChanged, this,
                &WebLoginViewController::updateSignInAgain);
        connect(m_userViewModel, &UserViewModel::signInTaskEnded, this,
                &WebLoginViewController::updateSignInAgain);
    }
    // Comes last because the present status is applied at once, and handleStatus() needs the
    // widgets and the progress controller ready.
    bindLoginStatus();
}

void WebLoginViewController::redrawBackButton()
{
    if (!m_backButton)
        return;
    const QImage image = makeBackButtonImage(
        PaletteColors::assetColor(QStringLiteral("PaletteDropShadowStyle10Percent")),
        QColor(QStringLiteral("#FFFFFF")), QColor(QStringLiteral("#000000")));
    m_backButton->setIcon(QIcon(QPixmap::fromImage(image)));
    m_backButton->setIconSize(QSize(30, 30));
}

QImage WebLoginViewController::makeBackButtonImage(const QColor &shadow, const QColor &fill,
                                                   const QColor &tint)
{
    QImage image(60, 60, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    // The same palette colour as the view's background, so the corners around the disc blend into
    // it.
    image.fill(PaletteColors::assetColor(QStringLiteral("PaletteAllOnes")));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    // The shadow, down and to the right, then the disc.
    painter.setBrush(shadow);
    painter.drawEllipse(QRectF(1.0, 1.0, 28.5, 28.5));
    painter.setBrush(fill);
    painter.drawEllipse(QRectF(0.5, 0.5, 28.5, 28.5));
    painter.drawImage(QRectF(5, 5, 20, 20), tinted(curvedLeftArrow(), tint));
    return image;
}

void WebLoginViewController::bindLoginStatus()
{
    // Dropping the old subscription first keeps a repeated call from handling each status twice.
    // The new one has no earlier value to compare with, so the present status passes
    // removeDuplicates() even when it was handled before; back() relies on that.
    m_loginStatusSubscriptions.clear();
    if (!m_userViewModel)
        return;
    QPointer<WebLoginViewController> self(this);
    m_loginStatusSubscriptions.store(m_userViewModel->status().publisher().removeDuplicates().sink(
        [self](const UserViewModel::Status &status) {
            if (self)
                self->handleStatus(status);
        }));
}

void WebLoginViewController::handleStatus(UserViewModel::Status status)
{
    // Stored before the switch because updateSignInAgain(), called at the end, compares it with
    // the model's present value.
    m_lastStatus = status;
    switch (status) {
    case UserViewModel::Status::idle: {
        setOfflineGroupHidden(true);
        configureBrowserGroup(false, status);
        m_progressIndicatorVC->setToolTip(std::nullopt);
        // After a sign-in that did not succeed, or once the person went back,
        // the page is opened again only when the person asks.
        if (m_openPageWhenIdle && m_userViewModel) {
            QPointer<UserViewModel> model = m_userViewModel;
            // Deferred to the event loop so that the sign-in does not start inside the delivery of
            // the status that asked for it. The timer is dropped if this controller goes first,
            // and the QPointer covers the model going first.
            QTimer::singleShot(0, this, [model] {
                if (model)
                    model->signInWithBrowser();
            });
        }
        break;
    }
    case UserViewModel::Status::signingIn:
        // From here on an idle status no longer opens the page by itself: idle, signingIn, idle
        // opens it once and then shows the link.
        m_openPageWhenIdle = false;
        setOfflineGroupHidden(true);
        configureBrowserGroup(false, status);
        m_progressIndicatorVC->setToolTip(std::nullopt);
        activateWindow();
        break;
    // m_openPageWhenIdle is left as it is. A screen that starts offline and then turns idle still
    // opens the page by itself.
    case UserViewModel::Status::unavailable:
        configureBrowserGroup(true, status);
        setOfflineGroupHidden(false);
        m_progressIndicatorVC->setToolTip(tr("Please connect to a network and try again."));
        break;
    }
    updateSignInAgain();
}

void WebLoginViewController::activateWindow()
{
    QPointer<QWidget> window = m_theView ? m_theView->window() : nullptr;
    const auto bringForward = [window] {
        if (window) {
            window->raise();
            window->activateWindow();
        }
    };
    bringForward();
    // Brings the window forward a second time after one second, which also covers a window that
    // took the front in between. A window destroyed by then is skipped.
    QTimer::singleShot(1000, this, bringForward);
}

void WebLoginViewController::configureBrowserGroup(bool hidden, UserViewModel::Status status)
{
    // The texts change only when the group is shown for idle or signingIn; hiding it leaves the
    // last ones in place. Every such call also announces them, even if they are the same as
    // before.
    if (!hidden && status != UserViewModel::Status::unavailable) {
        if (status == UserViewModel::Status::signingIn) {
            const QString header = tr("Retrieving Library Information...");
            const QString description = tr("this may take a moment...");
            m_useBrowserHeader->setText(header);
            m_useBrowserDescription->setText(description);
            AccessibilityAnnouncer::announce(header + description);
        } else {
            const QString header = tr("Log in with Browser");
            const QString description = tr("Please log into the browser window");
            m_useBrowserHeader->setText(header);
            m_useBrowserDescription->setText(description);
            AccessibilityAnnouncer::announce(header);
            AccessibilityAnnouncer::announce(description);
        }
    }
    m_backButton->setHidden(hidden);
    m_useBrowserHeader->setHidden(hidden);
    m_useBrowserDescription->setHidden(hidden);
}

void WebLoginViewController::setOfflineGroupHidden(bool hidden)
{
    m_retryButton->setHidden(hidden);
    m_unavailableHeader->setHidden(hidden);
    m_unavailableMessage->setHidden(hidden);
}

// Both the last handled status and the model's present one must be idle. A signal that arrives
// while the two differ keeps the link hidden, and handleStatus() calls this again once the new
// status is delivered.
void WebLoginViewController::updateSignInAgain()
{
    // Offered while the screen waits for the person and no sign-in window is open.
    const bool offer = m_userViewModel && m_lastStatus == UserViewModel::Status::idle
        && m_userViewModel->status().value() == UserViewModel::Status::idle
        && !m_userViewModel->isBrowserSignInRunning() && !m_userViewModel->isSignInRunning();
    m_signInAgainButton->setHidden(!offer);
}

// Serves both links, the offline one and "Open the sign-in page again". The sign-in starts from
// the event loop, after the press has been handled; without a model the press does nothing.
void WebLoginViewController::retry()
{
    if (!m_userViewModel)
        return;
    QPointer<UserViewModel> model = m_userViewModel;
    QTimer::singleShot(0, this, [model] {
        if (model)
            model->signInWithBrowser();
    });
}

// Acts on the coordinator's model and on the coordinator's present screen, not on this object's
// own pointers. The session is cleaned up before the screen binds again, so the link is judged by
// the model's state after that.
void WebLoginViewController::back()
{
    QPointer<AuthCoordinator> coordinator = m_authCoordinator;
    if (!coordinator)
        return;
    if (UserViewModel *model = coordinator->userViewModel())
        model->cleanUpWebAuthSession();
    if (WebLoginViewController *screen = coordinator->webLoginViewController()) {
        // The present status again, with the link that opens the page.
        screen->m_openPageWhenIdle = false;
        // The flag above and this reset must come before bindLoginStatus(), which may deliver idle
        // at once: with the flag still set, the page just closed would open again.
        screen->m_lastStatus.reset();
        screen->bindLoginStatus();
    }
}

} // namespace pagemoor
