/*
 * Shows one recently read book as a card: cover with download ring, title, edition, reading
 * progress, options button and primary button. A call to configure() binds the card to a book
 * model, subscribes to its download state and then fills the widgets through populate(). Each
 * later state runs through updateStateTexts(), which keeps button wording, tooltips, spoken names
 * and the enabled state in step. Covers arrive later from the cover cache and are accepted only if
 * their book is still the one shown. Clicks on the cover and the primary button both end in the
 * library coordinator, while the options button hands the card to the shared menu as its handler
 * until popupsWillClose() is called.
 */
#include "app/home/RecentActivityBookCardViewController.h"

#include "app/bookmodel/BookViewModel.h"
#include "app/config/dependencies/DependencyValues.h"
#include "app/config/logging/LogFunction.h"
#include "app/controls/images/DownloadProgressImageView.h"
#include "app/home/HomeIcons.h"
#include "app/home/HomePushButton.h"
#include "app/library/LibraryCoordinator.h"
#include "app/library/views/CoverImageCache.h"
#include "app/library/views/LibraryColors.h"
#include "app/library/views/ResourceKindTag.h"
#include "app/style/AccessibilitySettings.h"
#include "tessellor/books/Book.h"
#include "tessellor/books/QNBookMetadata.h"

#include <QAbstractButton>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace pagemoor {

RecentCoverButton::RecentCoverButton(QWidget *parent)
    : QAbstractButton(parent)
{
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
}

void RecentCoverButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Leaves one pixel free on either side and two at the bottom, where the shadow shows. At 110
    // by 146 the picture takes 108 by 144.
    const QRectF area = QRectF(rect()).adjusted(1, 0, -1, -2);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, 51));
    // The shadow has to be painted before the clip is set: the clip ends at the picture's edge and
    // would cut off the two pixels below it.
    painter.drawRoundedRect(area.translated(0, 2), 8, 8);
    QPainterPath clip;
    clip.addRoundedRect(area, 8, 8);
    painter.setClipPath(clip);
    // Loaded at the first paint and then shared by all covers, so the resource is decoded once.
    static const QImage fallback(QStringLiteral(":/images/default-cover.png"));
    painter.drawImage(area, cover.isNull() ? fallback : cover);
}

namespace {

// The title with which tooltips and spoken names are built, taken from the metadata rather than
// from the label, whose text may be shortened. It is empty when the model, its book or the
// metadata is missing.
QString fullTitle(const std::shared_ptr<BookViewModel> &book)
{
    const auto metadata = book && book->book() ? book->book()->metadata() : nullptr;
    return metadata ? metadata->getTitle() : QString();
}

} // namespace

RecentActivityBookCardViewController::RecentActivityBookCardViewController(QObject *parent)
    : ViewController(parent)
    , m_covers(dependency<CoverImageCacheKey>())
{
    m_hover.setDuration(animationMs);
    m_hover.setEasingCurve(QEasingCurve::InOutQuad);
    // Each animation step sets a fixed size on the cover, and the resize event this causes makes
    // eventFilter() lay out the dimming and the ring again. The pointer is tested because the
    // animation exists before loadView() has made the button.
    connect(&m_hover, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        if (m_bookCoverButton)
            m_bookCoverButton->setFixedSize(value.toSize());
    });
}

RecentActivityBookCardViewController::~RecentActivityBookCardViewController()
{
    // The cache is held weakly and may be gone before the card, so it is tested before the pending
    // request is withdrawn.
    if (m_covers)
        m_covers->cancel(m_coverTicket);
}

// Builds the widget tree once and returns its parentless root. The child widgets belong to that
// root; the members are only weak pointers and turn null when the view is destroyed.
QWidget *RecentActivityBookCardViewController::loadView()
{
    m_theView = new QWidget;
    m_theView->setObjectName(QStringLiteral("recentActivityCard"));
    m_theView->setAutoFillBackground(true);
    auto *layout = new QHBoxLayout(m_theView);
    layout->setContentsMargins(13, 13, 13, 13);
    layout->setSpacing(16);

    // The cover's place keeps the grown size, so that growing moves nothing.
    m_bookCoverView = new QWidget(m_theView);
    m_bookCoverView->setFixedSize(maxImageWidth + hoverGrowth, maxImageHeight + hoverGrowth);
    // Hover is watched on this fixed 116 by 152 place, not on the cover, so the area that reacts
    // to the pointer stays the same while the cover grows and shrinks.
    m_bookCoverView->installEventFilter(this);
    m_bookCoverButton = new RecentCoverButton(m_bookCoverView);
    m_bookCoverButton->setObjectName(QStringLiteral("recentCover"));
    m_bookCoverButton->setFixedSize(maxImageWidth, maxImageHeight);
    m_coverBlurFilterView = new QWidget(m_bookCoverButton);
    // The dimming lies on top of the cover button; without this it would swallow the clicks meant
    // for the button.
    m_coverBlurFilterView->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_coverBlurFilterView->setStyleSheet(QStringLiteral("background: rgba(0, 0, 0, 178); border-radius: 8px;"));
    m_coverBlurFilterView->hide();
    m_downloadedImageView = new DownloadProgressImageView(m_bookCoverButton);
    m_downloadedImageView->setFixedSize(36, 36);
    // Installed after the dimming and the ring exist, since the resize branch of eventFilter()
    // uses both without testing them.
    m_bookCoverButton->installEventFilter(this);
    layout->addWidget(m_bookCoverView, 0, Qt::AlignTop);

    auto *column = new QVBoxLayout;
    column->setSpacing(4);
    auto *top = new QHBoxLayout;
    m_resourceKindView = new ResourceKindTag(m_theView);
    m_menuButton = new QToolButton(m_theView);
    m_menuButton->setObjectName(QStringLiteral("recentOptions"));
    m_menuButton->setAutoRaise(true);
    m_menuButton->setFixedSize(32, 32);
    m_menuButton->setIconSize(QSize(20, 20));
    m_menuButton->setCursor(Qt::PointingHandCursor);
    m_menuButton->setFocusPolicy(Qt::StrongFocus);
    m_menuButton->installEventFilter(this);
    top->addWidget(m_resourceKindView);
    top->addStretch();
    top->addWidget(m_menuButton);
    column->addLayout(top);
    m_bookTitleLabel = new QLabel(m_theView);
    m_bookTitleLabel->setObjectName(QStringLiteral("recentTitle"));
    m_bookTitleLabel->setTextFormat(Qt::PlainText);
    m_bookTitleLabel->setWordWrap(true);
    m_bookTitleLabel->setFont(librarycolors::systemFont(16));
    m_bookEditionLabel = new QLabel(m_theView);
    m_bookEditionLabel->setTextFormat(Qt::PlainText);
    m_bookEditionLabel->setFont(librarycolors::systemFont(14));
    m_progressLabel = new QLabel(m_theView);
    m_progressLabel->setObjectName(QStringLiteral("recentProgress"));
    m_progressLabel->setTextFormat(Qt::PlainText);
    m_progressLabel->setFont(librarycolors::systemFont(13));
    m_progressBar = new QProgressBar(m_theView);
    m_progressBar->setRange(0, 100);
    m_progressBar->setTextVisible(false);
    m_progressBar->setFixedHeight(6);
    m_progressBar->setMaximumWidth(maxButtonWidth);
    // Keeps the texts and the bar out of the Tab order, so the keyboard stops only at the options
    // button and the primary button.
    for (QWidget *widget : {static_cast<QWidget *>(m_bookTitleLabel.data()), static_cast<QWidget *>(m_bookEditionLabel.data()),
                            static_cast<QWidget *>(m_progressLabel.data()), static_cast<QWidget *>(m_progressBar.data())})
        widget->setFocusPolicy(Qt::NoFocus);
    column->addWidget(m_bookTitleLabel);
    column->addWidget(m_bookEditionLabel);
    column->addSpacing(4);
    column->addWidget(m_progressLabel);
    column->addWidget(m_progressBar);
    column->addStretch();
    m_continueReadingButton = new HomePushButton(m_theView);
    m_continueReadingButton->setObjectName(QStringLiteral("recentPrimary"));
    m_continueReadingButton->installEventFilter(this);
    column->addWidget(m_continueReadingButton, 0, Qt::AlignLeft);
    layout->addLayout(column, 1);
    // The 26 is the upper and lower margin of 13 each: 146 + 6 + 26 gives 178, enough for the
    // fully grown cover.
    m_theView->setMinimumHeight(maxImageHeight + hoverGrowth + 26);

    connect(m_continueReadingButton, &QPushButton::clicked, this, [this] { performPrimaryAction(); });
    connect(m_bookCoverButton, &QAbstractButton::clicked, this, [this] { performPrimaryAction(); });
    connect(m_menuButton, &QToolButton::clicked, this, [this] { openOptionsMenu(); });
    // The appearance callback is handed away and may run after the card is gone, so it holds the
    // card weakly.
    QPointer<RecentActivityBookCardViewController> self(this);
    librarycolors::followAppearance(m_theView, [self] {
        if (!self)
            return;
        const QColor text = librarycolors::named("PaletteBrightText", "#1C1C1C");
        librarycolors::setColors(self->m_theView, librarycolors::named("PaletteAllOnes", "#FFFFFF"), text);
        self->m_menuButton->setIcon(QIcon(QPixmap::fromImage(
            homeicons::drawn(QStringLiteral("3-dot_menu"), 20, text, self->m_theView->devicePixelRatioF()))));
        QPalette bar = self->m_progressBar->palette();
        bar.setColor(QPalette::Highlight, librarycolors::named("PaletteLinkText", "#006C94"));
        bar.setColor(QPalette::Base, librarycolors::named("PaletteDeleteBackground", "#EDF0F5"));
        self->m_progressBar->setPalette(bar);
        self->updateStateTexts();
        // updateStateTexts() restyles the button only when its wording changes. After a mere
        // change of appearance the wording is the same, so the new colours have to be applied
        // here.
        if (self->m_lastTitle)
            self->stylePrimaryButton();
    });
    return m_theView;
}

// Binds the card to another book, or to none. What is still tied to the previous book (cover
// request, subscriptions, remembered button title) is dropped before the new model is stored, so
// that old deliveries don't mix with the new book.
void RecentActivityBookCardViewController::configure(const std::shared_ptr<BookViewModel> &bookViewModel,
                                                     LibraryCoordinator *libraryCoordinator)
{
    // Makes sure loadView() has run, because the widgets are used below without tests.
    view();
    if (m_covers)
        m_covers->cancel(m_coverTicket);
    m_coverTicket = 0;
    m_subscriptions.clear();
    // Forgetting the last wording forces the next updateStateTexts() to set, style and measure the
    // primary button afresh, even if the new book has the same wording.
    m_lastTitle.reset();
    m_bookViewModel = bookViewModel;
    m_libraryCoordinator = libraryCoordinator;
    if (m_bookViewModel && !m_bookViewModel->active())
        m_bookViewModel->setActive(true);
    m_bookIdentifier = m_bookViewModel ? m_bookViewModel->id() : QString();
    m_isEBook = m_bookViewModel && m_bookViewModel->isEBook();
    m_cover = QImage();
    m_imageWidth = maxImageWidth;
    m_imageHeight = maxImageHeight;
    // A hover animation still running would go on setting sizes worked out for the previous cover
    // and undo the resting size set below.
    m_hover.stop();
    m_bookCoverButton->cover = QImage();
    m_bookCoverButton->setFixedSize(m_imageWidth, m_imageHeight);
    m_bookCoverButton->update();
    QStringList kinds;
    if (m_bookViewModel) {
        for (ResourceKind kind : m_bookViewModel->resourceKind())
            kinds << (kind == ResourceKind::eBook ? QStringLiteral("eBook") : QStringLiteral("Access Code"));
    }
    m_resourceKindView->configure(kinds);
    // The ring follows the download state by itself and is given the dimming view to go with it;
    // without a book there is nothing to follow, so it is hidden.
    if (m_bookViewModel)
        m_downloadedImageView->configure(m_bookViewModel->downloadState.publisher(), m_coverBlurFilterView);
    else
        m_downloadedImageView->hideIndicator();
    QPointer<RecentActivityBookCardViewController> self(this);
    if (m_bookViewModel) {
        m_bookViewModel->downloadState.publisher()
            .sink([self](const std::optional<DownloadState> &state) {
                // Delivered before the model holds it.
                if (self)
                    self->updateStateTexts(state);
            })
            .store(m_subscriptions);
    }
    populate();
}

// Fills the card from the current model and asks for its cover. It relies on configure() having
// set the identifier and the eBook flag and having cancelled the previous cover request.
void RecentActivityBookCardViewController::populate()
{
    if (!m_bookViewModel)
        return;
    const QString title = m_bookViewModel->book() ? m_bookViewModel->book()->titleNoEdition() : QString();
    // Two lines at the most; a longer title ends in an ellipsis.
    const QFontMetrics metrics(m_bookTitleLabel->font());
    // Before the first layout the label's width may say little, so the text is measured against at
    // least 120 pixels.
    const int width = qMax(120, m_bookTitleLabel->width());
    QString shown = title;
    if (metrics.boundingRect(QRect(0, 0, width, 1000), Qt::TextWordWrap, title).height() > metrics.lineSpacing() * 2) {
        // Cuts one character at a time and measures with the ellipsis attached, because the
        // ellipsis itself can push a word onto a third line. At least one character is kept, which
        // also ends the loop when nothing fits.
        while (shown.size() > 1
               && metrics.boundingRect(QRect(0, 0, width, 1000), Qt::TextWordWrap, shown + QStringLiteral("…")).height()
                   > metrics.lineSpacing() * 2)
            shown.chop(1);
        shown = shown.trimmed() + QStringLiteral("…");
    }
    m_bookTitleLabel->setText(shown);
    m_bookTitleLabel->setMaximumHeight(metrics.lineSpacing() * 2 + 2);
    // The tooltip keeps the uncut title, so a shortened one can still be read in full.
    m_bookTitleLabel->setToolTip(title);
    const auto edition = m_bookViewModel->editionText();
    m_bookEditionLabel->setVisible(edition.has_value());
    m_bookEditionLabel->setText(edition.value_or(QString()));
    m_continueReadingButton->setVisible(m_isEBook);
    updateStateTexts();
    // The cover: the book's own once decoded; a late cover of the book shown
    // before never lands here.
    if (m_covers) {
        const qreal ratio = qMax(1.0, m_theView->devicePixelRatioF());
        // The box is in device pixels, so the cover stays sharp on dense screens: at a ratio of 2
        // it is 220 by 292 for a cover shown at 110 by 146.
        const QSize box(qRound(maxImageWidth * ratio), qRound(maxImageHeight * ratio));
        const QString asked = m_bookIdentifier;
        QPointer<RecentActivityBookCardViewController> self(this);
        m_coverTicket = m_covers->request(m_bookViewModel, box, this, [self, asked](const QImage &image) {
            if (self && self->m_bookIdentifier == asked)
                self->setCoverImage(image);
        });
    }
}

// Shows the share read as a rounded percentage, or hides label and bar when there is none. Values
// outside 0 to 1 are clamped first: 0.456 becomes 46, and 1.2 becomes 100.
void RecentActivityBookCardViewController::setReadingProgress(std::optional<double> progress)
{
    view();
    m_progressLabel->setVisible(progress.has_value());
    m_progressBar->setVisible(progress.has_value());
    if (!progress)
        return;
    const int percent = int(std::floor(qBound(0.0, *progress, 1.0) * 100 + 0.5));
    m_progressLabel->setText(tr("%1% read").arg(percent));
    m_progressBar->setValue(percent);
    m_progressBar->setAccessibleName(m_progressLabel->text());
}

// Takes a decoded cover, or a null image for the default one, and derives the resting size from
// which the hover growth is reckoned.
void RecentActivityBookCardViewController::setCoverImage(const QImage &image)
{
    m_cover = image;
    if (image.isNull()) {
        m_imageWidth = maxImageWidth;
        m_imageHeight = maxImageHeight;
    } else {
        // Fitted into 110 by 146, never enlarged, its proportions kept.
        const qreal ratio = qMax(1.0, image.devicePixelRatio());
        qreal width = image.width() / ratio;
        qreal height = image.height() / ratio;
        if (width > maxImageWidth || height > maxImageHeight) {
            // The smaller factor satisfies both limits. For 200 by 400 the factors are 0.365 by
            // height and 0.55 by width; 0.365 gives 73 by 146.
            const qreal scale = qMin(maxImageHeight / height, maxImageWidth / width);
            width *= scale;
            height *= scale;
        }
        // A very narrow or flat image could round to 0 and vanish, so each side keeps at least one
        // pixel.
        m_imageWidth = qMax(1, qRound(width));
        m_imageHeight = qMax(1, qRound(height));
    }
    m_bookCoverButton->cover = image;
    m_hover.stop();
    m_bookCoverButton->setFixedSize(m_imageWidth, m_imageHeight);
    m_bookCoverButton->update();
    PM_LOG(QStringLiteral("recent activity cover shown: ") + m_bookIdentifier
           + (image.isNull() ? QStringLiteral(" (the default)") : QString()));
}

QSize RecentActivityBookCardViewController::coverSize() const
{
    // Before the view is loaded there is no button, and the result is an invalid size.
    return m_bookCoverButton ? m_bookCoverButton->size() : QSize();
}

QString RecentActivityBookCardViewController::primaryTitle() const
{
    return primaryTitle(m_bookViewModel ? m_bookViewModel->downloadState.value() : std::nullopt);
}

QString RecentActivityBookCardViewController::primaryTitle(const std::optional<DownloadState> &state)
{
    if (state && state->kind == DownloadState::Kind::bookOnDevice)
        return tr("Continue Reading");
    // At 100 % the book is being installed: it opens once it is on the device.
    if (state && state->isDownloading())
        return state->progress >= 1.0f ? tr("Continue Reading") : tr("Cancel Download");
    return tr("Download Book");
}

// Applies colours, font and spoken name to the primary button. Tooltip and accessible name are
// copied from its text, so the text must be set before this is called.
void RecentActivityBookCardViewController::stylePrimaryButton()
{
    // The brand's fill with the page's own ground for its title: readable in
    // either appearance.
    const QColor fill = librarycolors::named("PaletteBrandPrimary", "#007FAD");
    const QColor text = librarycolors::named("PaletteAllOnes", "#FFFFFF");
    const QColor ring = librarycolors::named("PaletteBrightText", "#1C1C1C");
    m_continueReadingButton->setCursor(Qt::PointingHandCursor);
    m_continueReadingButton->setFont(librarycolors::systemFont(14, QFont::Medium));
    m_continueReadingButton->setMinimumHeight(40);
    m_continueReadingButton->setStyleSheet(
        QStringLiteral("QPushButton { background: %1; color: %2; border: 2px solid %1; border-radius: 20px;"
                       " padding: 0 18px; }"
                       "QPushButton:hover { background: %3; border-color: %3; }"
                       "QPushButton:focus { border: 3px solid %4; }"
                       "QPushButton:disabled { background: %5; border-color: %5; }")
            .arg(fill.name(), text.name(), fill.darker(115).name(), ring.name(),
                 librarycolors::named("PaletteUnselectedButton", "#757575").name()));
    m_continueReadingButton->setToolTip(m_continueReadingButton->text());
    m_continueReadingButton->setAccessibleName(m_continueReadingButton->text());
}

void RecentActivityBookCardViewController::updateStateTexts()
{
    updateStateTexts(m_bookViewModel ? m_bookViewModel->downloadState.value() : std::nullopt);
}

// Brings the texts that depend on the download in line with the given state, which may be newer
// than the one in the model. It does nothing until the view is loaded.
void RecentActivityBookCardViewController::updateStateTexts(const std::optional<DownloadState> &state)
{
    if (!m_continueReadingButton)
        return;
    const QString title = fullTitle(m_bookViewModel);
    const bool downloaded = state && state->kind == DownloadState::Kind::bookOnDevice;
    // The screen reader's names follow the download.
    m_bookCoverButton->setAccessibleName(downloaded ? tr("Book card for downloaded book: %1").arg(title)
                                                    : tr("Book card for %1").arg(title));
    m_bookCoverButton->setToolTip(m_bookCoverButton->accessibleName());
    // A saved tooltip means the options menu is open and the button's tooltip was emptied on
    // purpose; it stays empty until popupsWillClose() has cleared the saved one.
    if (!m_savedMenuButtonToolTip) {
        const QString options = downloaded ? tr("Book options for downloaded book: %1").arg(title)
                                           : tr("Book options for: %1").arg(title);
        m_menuButton->setToolTip(options);
        m_menuButton->setAccessibleName(options);
    }
    const QString primary = primaryTitle(state);
    // Progress can arrive often, while styling and measuring are needed only when the wording
    // changes.
    if (!m_lastTitle || *m_lastTitle != primary) {
        m_lastTitle = primary;
        m_continueReadingButton->setText(primary);
        stylePrimaryButton();
        m_continueReadingButton->setMinimumWidth(0);
        m_continueReadingButton->setMaximumWidth(maxButtonWidth);
        // Measured after styling, since font and padding enter the size hint. A hint of 150 gives
        // a width of 158; one of 180 is held at 185.
        m_continueReadingButton->setFixedWidth(qMin(maxButtonWidth, m_continueReadingButton->sizeHint().width() + 8));
    }
    // At full progress the title already reads "Continue Reading" though the book isn't on the
    // device yet, so the button is disabled until the state changes.
    m_continueReadingButton->setEnabled(!(state && state->isDownloading() && state->progress >= 1.0f));
}

// Supplies the menu's title for the primary action. Below full progress it comes from the library
// coordinator; in other states, a download at 1.0 included, the protocol's default answer is used.
std::pair<QString, bool> RecentActivityBookCardViewController::primaryActionTitle() const
{
    const auto state = m_bookViewModel ? m_bookViewModel->downloadState.value() : std::nullopt;
    if (state && state->isDownloading() && state->progress < 1.0f)
        return {LibraryCoordinator::primaryActionTitle(state), false};
    return BookCardHandlerProtocol::primaryActionTitle();
}

void RecentActivityBookCardViewController::performPrimaryAction()
{
    // The eBook test is needed here as well as in populate(): that hides the primary button, but
    // the cover stays clickable for such a book.
    if (!m_isEBook || !m_bookViewModel || !m_libraryCoordinator)
        return;
    PM_LOG(QStringLiteral("recent activity: ") + primaryTitle() + QStringLiteral(" ") + m_bookIdentifier);
    m_libraryCoordinator->openOrDownload(m_bookViewModel);
}

void RecentActivityBookCardViewController::openOptionsMenu()
{
    BookOptionsMenuCoordinator *menu = m_libraryCoordinator ? m_libraryCoordinator->bookOptionsMenuCoordinator() : nullptr;
    if (!menu || !m_bookViewModel)
        return;
    // Pressed and disabled at once, before anything asynchronous starts, so a second click can't
    // open the menu again while the first is still waiting. popupsWillClose() undoes this.
    m_menuButton->setDown(true);
    m_menuButton->setEnabled(false);
    m_savedMenuButtonToolTip = m_menuButton->toolTip();
    m_menuButton->setToolTip(QString());
    QPointer<RecentActivityBookCardViewController> self(this);
    QPointer<LibraryCoordinator> coordinator = m_libraryCoordinator;
    // The pointers are passed as parameters because a coroutine keeps copies of its parameters.
    // Captures would live in the temporary lambda, which is gone once the coroutine first
    // suspends.
    [](QPointer<RecentActivityBookCardViewController> self, QPointer<LibraryCoordinator> coordinator) -> QCoro::Task<> {
        BookOptionsMenuCoordinator *menu = coordinator ? coordinator->bookOptionsMenuCoordinator() : nullptr;
        if (!self || !menu)
            co_return;
        menu->setBookCardHandler(self.data());
        menu->setMenuButton(self->m_menuButton);
        // The local shared pointer keeps the book alive during the wait, even if the card is
        // configured for another one meanwhile.
        if (const auto book = self->m_bookViewModel)
            co_await book->refreshFavoriteStatus();
        // Card and coordinator may both have been destroyed during the wait, so neither may be
        // used before this test.
        if (!self || !coordinator)
            co_return;
        menu = coordinator->bookOptionsMenuCoordinator();
        // Another card may have made itself the menu's handler during the wait. The menu is then
        // left to that card, and this one only gets its button back.
        if (!menu || menu->bookCardHandler() != self.data()) {
            self->popupsWillClose();
            co_return;
        }
        menu->showMenu();
        menu->focusFirstItem();
    }(self, coordinator);
}

// Gives the options button back after the menu closes, or when openOptionsMenu() finds the menu
// taken over. It can be called without a saved tooltip.
void RecentActivityBookCardViewController::popupsWillClose()
{
    if (!m_menuButton)
        return;
    m_menuButton->setEnabled(true);
    m_menuButton->setDown(false);
    if (m_savedMenuButtonToolTip)
        m_menuButton->setToolTip(*m_savedMenuButtonToolTip);
    // Cleared before updateStateTexts(), which would otherwise skip the options button. That call
    // then replaces the restored tooltip with wording for the present state, as the download may
    // have moved on while the menu was open.
    m_savedMenuButtonToolTip.reset();
    updateStateTexts();
    // Works only after the button has been enabled again, since a disabled widget can't take the
    // focus.
    m_menuButton->setFocus(Qt::OtherFocusReason);
}

// Moves the cover between its resting size and one 6 pixels larger each way, such as 110 by 146
// and 116 by 152. With reduced motion it jumps there at once.
void RecentActivityBookCardViewController::animateCoverHover(bool hovering)
{
    const QSize target = hovering ? QSize(m_imageWidth + hoverGrowth, m_imageHeight + hoverGrowth)
                                  : QSize(m_imageWidth, m_imageHeight);
    m_hover.stop();
    if (AccessibilitySettings::instance().shouldReduceMotion()) {
        m_bookCoverButton->setFixedSize(target);
        return;
    }
    // Starts from the size the cover has now, so a pointer leaving halfway shrinks it from there
    // without a jump.
    m_hover.setStartValue(m_bookCoverButton->size());
    m_hover.setEndValue(target);
    m_hover.start();
}

// Watches the cover, its place and the two buttons. Events are only observed: the result comes
// from the base class, so they still reach their widgets.
bool RecentActivityBookCardViewController::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_bookCoverButton && event->type() == QEvent::Resize) {
        // The dimming covers the cover; the ring stands in its middle.
        m_coverBlurFilterView->setGeometry(m_bookCoverButton->rect().adjusted(1, 0, -1, -2));
        m_downloadedImageView->move((m_bookCoverButton->width() - m_downloadedImageView->width()) / 2,
                                    (m_bookCoverButton->height() - m_downloadedImageView->height()) / 2);
    } else if (watched == m_bookCoverView) {
        if (event->type() == QEvent::Enter)
            animateCoverHover(true);
        else if (event->type() == QEvent::Leave)
            animateCoverHover(false);
    } else if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
        // Reached by the options and primary buttons, as the cover takes no focus. Moving between
        // the two sends false and then true, so listeners shouldn't read a single false as the
        // card having lost the keyboard.
        focusChange.send(event->type() == QEvent::FocusIn);
    }
    return ViewController::eventFilter(watched, event);
}

} // namespace pagemoor
