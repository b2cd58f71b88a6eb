/*
 * Draws one card of a book or catalogue title and keeps it in step with the download state, the
 * cover and the information panel. The configure() overloads meet in configureCard(), which renews
 * the subscriptions and, for a new book or title, asks for the cover; each later change updates
 * the card's own copies and schedules a repaint. Cards are reused, so answers that arrive late are
 * checked against the book or title now shown, and reset() cuts the ties to the old one. The
 * options menu is shared: a card closes it or shows it only while it is the menu's registered
 * handler.
 */
#include "app/library/views/BookCardView.h"

#include "app/config/dependencies/DependencyValues.h"
#include "app/config/settings/ConfigResources.h"
#include "app/config/dependencies/NetworkMonitorKey.h"
#include "app/library/ExploreSearchResultsViewModel.h"
#include "app/library/LibraryCoordinator.h"
#include "app/library/views/BookFacts.h"
#include "app/library/views/LibraryColors.h"
#include "app/library/views/LibraryIcons.h"
#include "app/library/views/ResourceKindTag.h"
#include "app/style/AccessibilitySettings.h"
#include "tessellor/books/Book.h"
#include "tessellor/platform/NetworkMonitor.h"

#include <QCoreApplication>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>
#include <QPainterPath>
#include <QTextLayout>

namespace pagemoor {

namespace {

constexpr int kTextLeft = 4;
// The 8 taken off are the margin of 4 on the left and another 4 on the right.
constexpr int kTextWidth = BookCardView::cardWidth - 8;
constexpr int kTitleTop = 318;

// Up to `maxLines` lines of `text` in `width`, the last one cut with an ellipsis.
QStringList wrappedLines(const QString &text, const QFont &font, int width, int maxLines)
{
    QStringList lines;
    QTextLayout layout(text, font);
    layout.beginLayout();
    while (true) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        // The last permitted line takes all the remaining text, not just what would wrap there, so
        // that the ellipsis appears exactly when something is cut. simplified() turns line breaks
        // in that rest into spaces. For 3 lines this happens once two are stored.
        if (lines.size() == maxLines - 1) {
            const QString rest = text.mid(line.textStart());
            lines << QFontMetrics(font).elidedText(rest.simplified(), Qt::ElideRight, width);
            break;
        }
        lines << text.mid(line.textStart(), line.textLength()).trimmed();
    }
    layout.endLayout();
    return lines;
}

QImage defaultCover()
{
    // Read once and shared by the cards. ensureLoaded() has to come first, because the static
    // keeps whatever the first read gives, even a null image.
    static const QImage image = [] {
        ConfigResources::ensureLoaded();
        return QImage(QStringLiteral(":/images/default-cover.png"));
    }();
    return image;
}

} // namespace

BookCardView::BookCardView(QWidget *parent)
    : QWidget(parent)
    , m_covers(dependency<CoverImageCacheKey>())
{
    setFixedSize(cardWidth, cardHeight);
    setMouseTracking(true);
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_Hover);
    m_kindTag = new ResourceKindTag(this);
    m_menuButton = new QToolButton(this);
    m_menuButton->setObjectName(QStringLiteral("bookCardMenuButton"));
    m_menuButton->setAutoRaise(true);
    m_menuButton->setFixedSize(32, 32);
    m_menuButton->setIconSize(QSize(18, 18));
    m_menuButton->setFocusPolicy(Qt::StrongFocus);
    // The card watches its button's focus in eventFilter(), since the button, not the card,
    // normally holds the keyboard.
    m_menuButton->installEventFilter(this);
    m_menuButton->move(cardWidth - 4 - 32, cardHeight - 40);
    connect(m_menuButton, &QToolButton::clicked, this, &BookCardView::openOptionsMenu);
    m_coverDelay.setSingleShot(true);
    m_coverDelay.setInterval(coverDelayMs);
    connect(&m_coverDelay, &QTimer::timeout, this, [this] {
        // The flag tells requestCover() that the wait is over; without it the call would start the
        // timer again and no cover would ever be asked for.
        m_coverDelayPassed = true;
        requestCover();
    });
    m_zoom.setDuration(200);
    m_zoom.setEasingCurve(QEasingCurve::InOutQuad);
    connect(&m_zoom, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        // m_coverSize is the size paintEvent() draws at, so each animation step needs a repaint.
        m_coverSize = value.toSizeF();
        update();
    });
}

BookCardView::~BookCardView()
{
    // The menu holds a pointer to its handler, which must not outlive the card. A menu that
    // belongs to another card is left open.
    if (BookOptionsMenuCoordinator *menu = menuCoordinator(); menu && menu->bookCardHandler() == this) {
        menu->close();
        menu->setBookCardHandler(nullptr);
    }
    if (m_covers)
        m_covers->cancel(m_coverTicket);
}

BookOptionsMenuCoordinator *BookCardView::menuCoordinator() const
{
    return m_coordinator ? m_coordinator->bookOptionsMenuCoordinator() : nullptr;
}

QRect BookCardView::coverRect() const
{
    // The full frame, whatever size the cover is drawn at, so the area that reacts to the mouse
    // does not change while the cover grows or shrinks.
    return QRect(QPoint(4, 4), coverFrame);
}

QStringList BookCardView::kinds() const
{
    return m_kindTag ? m_kindTag->kinds() : QStringList();
}

void BookCardView::reset()
{
    // A card that leaves its book takes the book's open menu with it.
    if (BookOptionsMenuCoordinator *menu = menuCoordinator(); menu && menu->bookCardHandler() == this) {
        menu->close();
        menu->setBookCardHandler(nullptr);
    }
    m_subscriptions.clear();
    m_coverSubscriptions.clear();
    if (m_covers)
        m_covers->cancel(m_coverTicket);
    m_coverTicket = 0;
    m_coverDelay.stop();
    // With both book and title gone, the next configureCard() cannot take the card for unchanged
    // and sets it up from the start, even for the same book.
    m_book.reset();
    m_hit.reset();
    m_cover = QImage();
    m_composed = QPixmap();
    m_state.reset();
    m_index = -1;
    showKeyboardFocus(false);
}

void BookCardView::configure(std::shared_ptr<BookViewModel> book, LibraryCoordinator *coordinator, int index)
{
    configureCard(std::move(book), nullptr, coordinator, index);
}

void BookCardView::configure(std::shared_ptr<ExploreSearchResultsViewModel> hit, LibraryCoordinator *coordinator,
                             int index)
{
    // The library is asked for its own book of this title. If there is one, the card acts on it,
    // and a title that has no book yet is given it; otherwise the card carries the title alone.
    std::shared_ptr<BookViewModel> local = hit && coordinator ? coordinator->bookViewModel(hit->fqid) : nullptr;
    if (hit && local && !hit->book())
        hit->setBook(local->book());
    configureCard(std::move(local), std::move(hit), coordinator, index);
}

void BookCardView::configureCard(std::shared_ptr<BookViewModel> book, std::shared_ptr<ExploreSearchResultsViewModel> hit,
                                 LibraryCoordinator *coordinator, int index)
{
    // This must come before m_coordinator is replaced, because menuCoordinator() goes through the
    // old one. If the book stays the same, its open menu stays too.
    if (BookOptionsMenuCoordinator *menu = menuCoordinator(); menu && menu->bookCardHandler() == this
        && m_book != book) {
        menu->close();
        menu->setBookCardHandler(nullptr);
    }
    // Worked out before book and hit are moved from. An empty card never counts as the same, so
    // configuring one with two nulls still runs the full set-up.
    const bool sameCard = (m_book || m_hit) && m_book == book && m_hit == hit;
    // State subscriptions are renewed on each call, while those for the cover are kept apart and
    // survive when the card stays the same; a repeated configure() thus neither drops nor reloads
    // the picture.
    m_subscriptions.clear();
    m_coordinator = coordinator;
    m_index = index;
    if (!sameCard) {
        m_coverSubscriptions.clear();
        m_book = std::move(book);
        m_hit = std::move(hit);
        m_state.reset();
        m_cover = QImage();
        m_composed = QPixmap();
        // A reused card may still be growing or shrinking for its former book, so the animation is
        // stopped and the cover starts at its normal size.
        m_zoom.stop();
        m_hovering = false;
        m_coverSize = QSizeF(normalCover);
        showKeyboardFocus(false);
        requestCover();
    }
    // The sinks hold a guarded pointer, so a value that arrives after the card is gone does
    // nothing.
    QPointer<BookCardView> self(this);
    if (m_book) {
        m_book->downloadState.publisher()
            .sink([self](const std::optional<DownloadState> &state) {
                if (self)
                    self->setDownloadState(state);
            })
            .store(m_subscriptions);
    } else if (m_hit) {
        // Without the library's book the state is the title's book's, if any.
        if (const auto &own = m_hit->book())
            m_state = own->isDownloaded() ? DownloadState::bookOnDevice() : DownloadState::bookInCloud();
        // The title's book comes into the library: the card acts on it from then on.
        m_hit->publishedBook()
            .dropFirst()
            .sink([self](const std::shared_ptr<tessellor::Book> &) {
                if (self && !self->m_book && self->m_hit && self->m_coordinator)
                    self->configure(self->m_hit, self->m_coordinator, self->m_index);
            })
            .store(m_subscriptions);
    }
    // Without an action behind it the options button is not offered; the
    // card itself then takes the keyboard.
    m_menuButton->setHidden(!m_book);
    setFocusPolicy(m_book ? Qt::NoFocus : Qt::TabFocus);
    m_infoPanelShowing = false;
    if (m_coordinator) {
        m_coordinator->infoPanelShowing.publisher()
            .sink([self](bool showing) {
                if (!self)
                    return;
                self->m_infoPanelShowing = showing;
                self->updateTooltips();
            })
            .store(m_subscriptions);
    }
    m_menuButton->setIcon(libraryicons::icon(QStringLiteral("threeDots"), 18,
                                             librarycolors::named("PaletteBrightText", "#1C1C1C")));
    // A title without a library book has no state sink to fill in its texts, so they are set here
    // for both kinds of card.
    updateTexts();
    update();
}

QWidget *BookCardView::keyboardTarget()
{
    // isHidden() tells whether the button was hidden explicitly. isVisible() would also be false
    // while the window is not shown, and the card would then be named although it does not accept
    // focus.
    return m_menuButton && !m_menuButton->isHidden() ? static_cast<QWidget *>(m_menuButton) : this;
}

void BookCardView::requestCover()
{
    // A new request replaces the pending one. A ticket of 0 stands for no request.
    if (m_covers)
        m_covers->cancel(m_coverTicket);
    m_coverTicket = 0;
    m_coverDelay.stop();
    if (m_hit) {
        // The catalogue's cover, whether or not the library has the book:
        // downloaded once for the title, the current one shown at once.
        m_coverSubscriptions.clear();
        QPointer<BookCardView> self(this);
        // The title asked for is kept for comparison, because the card may show another by the
        // time the picture arrives. A title's own cover is used even if the library has the book.
        const std::shared_ptr<ExploreSearchResultsViewModel> asked = m_hit;
        m_hit->coverImage()
            .sink([self, asked](const QImage &cover) {
                if (self && self->m_hit == asked)
                    self->showCover(cover);
            })
            .store(m_coverSubscriptions);
        return;
    }
    if (!m_book || !m_covers)
        return;
    // The cover is asked for in device pixels and at the full frame size: at a ratio of 2 that is
    // twice the frame's width and height, so it stays sharp when the cover grows.
    const qreal ratio = qMax(1.0, devicePixelRatioF());
    // A decoded cover shows at once; a card that only flies past while the
    // grid scrolls asks for none.
    if (const auto cached = m_covers->cached(m_book->id(), coverFrame * ratio)) {
        showCover(*cached);
        return;
    }
    // The first pass for an uncached cover starts the timer and leaves. When it fires, the flag is
    // set and the second pass goes on to the request, clearing the flag so that the next book
    // waits again. A reset() in between stops the timer, so no request is made.
    if (!m_coverDelay.isActive() && !m_coverDelayPassed) {
        m_coverDelay.start();
        return;
    }
    m_coverDelayPassed = false;
    const QString id = m_book->id();
    const std::shared_ptr<BookViewModel> asked = m_book;
    QPointer<BookCardView> self(this);
    m_coverTicket = m_covers->request(
        m_book, coverFrame * ratio, this, [self, asked](const QImage &image) {
            // Only the book the card still shows takes the cover.
            if (!self || self->m_book != asked)
                return;
            self->m_coverTicket = 0;
            self->showCover(image);
        });
}

void BookCardView::showCover(const QImage &cover)
{
    m_cover = cover;
    // The card keeps its drawn cover until the cover changes: this is the change.
    m_composed = QPixmap();
    update();
}

void BookCardView::setDownloadState(const std::optional<DownloadState> &state)
{
    m_state = state;
    // The accessible names tell whether the book is on the device, so the texts change with the
    // state as well as the overlay.
    updateTexts();
    update();
}

void BookCardView::setShowAuthor(bool show)
{
    if (m_showAuthor == show)
        return;
    m_showAuthor = show;
    update();
}

QStringList BookCardView::smallLines() const
{
    // The edition comes first whenever there is one. toolTipAt() relies on this order to tell the
    // edition from the author.
    QStringList lines;
    if (!m_edition.isEmpty())
        lines << m_edition;
    if (m_showAuthor && !m_author.isEmpty())
        lines << m_author;
    return lines;
}

QRect BookCardView::titleRect() const
{
    static const int lineHeight = QFontMetrics(librarycolors::systemFont(16, QFont::Bold)).lineSpacing();
    // The height follows the number of wrapped lines, so the small lines move up under a short
    // title.
    return QRect(kTextLeft, kTitleTop, kTextWidth, lineHeight * int(m_titleLines.size()));
}

QRect BookCardView::smallLineRect(int line) const
{
    return QRect(kTextLeft, titleRect().bottom() + 1 + 2 + line * 20, kTextWidth, 18);
}

QString BookCardView::toolTipAt(QPoint point) const
{
    // The information panel lies over the library: the cards keep quiet.
    if (m_infoPanelShowing || (!m_book && !m_hit))
        return QString();
    // A catalogue title the library lacks has nothing behind its cover: the
    // cover neither grows nor offers itself.
    if (coverRect().contains(point))
        return m_book ? accessibleName() : QString();
    if (titleRect().contains(point))
        return tr("Book Title: %1").arg(m_title);
    const QStringList lines = smallLines();
    for (int line = 0; line < int(lines.size()); ++line) {
        if (!smallLineRect(line).contains(point))
            continue;
        const bool edition = line == 0 && !m_edition.isEmpty();
        return edition ? tr("Edition: %1").arg(m_edition) : tr("Author: %1").arg(m_author);
    }
    return QString();
}

bool BookCardView::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        const QString text = toolTipAt(help->pos());
        if (text.isEmpty()) {
            // With nothing to say here, a tip still showing from another part of the card is taken
            // down.
            QToolTip::hideText();
            event->ignore();
        } else {
            QToolTip::showText(help->globalPos(), text, this);
        }
        return true;
    }
    return QWidget::event(event);
}

void BookCardView::updateTexts()
{
    QString full;
    if (m_hit) {
        // What the catalogue says of the title; the title as the library's book has it, when it has one.
        const QString own = bookfacts::titleNoEdition(m_book);
        // The library's title is preferred; when it is empty, the catalogue's stands in, so the
        // card is not left blank for a title the library lacks.
        m_title = own.isEmpty() ? m_hit->title : own;
        m_edition = bookfacts::catalogueEditionText(m_hit->edition).value_or(QString());
        m_author = m_hit->author;
        m_kindTag->configure(bookfacts::catalogueKindTexts(m_hit->kind));
        full = m_book && m_book->book() && !m_book->book()->title().isEmpty() ? m_book->book()->title() : m_hit->title;
        setAccessibleName(bookfacts::cardLabel(m_title, bookfacts::isOnDevice(m_state)));
    } else {
        m_title = bookfacts::titleNoEdition(m_book);
        m_edition = bookfacts::editionText(m_book).value_or(QString());
        m_author = bookfacts::author(m_book);
        m_kindTag->configure(bookfacts::kindTexts(m_book));
        full = m_book && m_book->book() ? m_book->book()->title() : QString();
        // The state being published is not yet the book's value: the card's own is.
        setAccessibleName(bookfacts::cardLabel(m_book, m_state));
    }
    // Wrapped here and not while painting, since titleRect() and the small lines depend on the
    // line count. Width and font must match those in paintEvent(), or lines would be cut or broken
    // in the wrong place.
    m_titleLines = wrappedLines(m_title, librarycolors::systemFont(16, QFont::Bold), kTextWidth, 3);
    // Centres the tag in a band 40 high that ends 4 above the card's bottom. A tag 20 high starts
    // at cardHeight - 34, so its middle, at cardHeight - 24, is level with that of the options
    // button.
    m_kindTag->move(kTextLeft, cardHeight - 4 - m_kindTag->height() - (40 - m_kindTag->height()) / 2);
    m_kindTag->resize(m_kindTag->sizeHint());
    const bool onDevice = bookfacts::isOnDevice(m_state);
    m_menuButton->setAccessibleName(onDevice ? tr("Book options for downloaded book: %1").arg(full)
                                             : tr("Book options for: %1").arg(full));
    m_menuButton->setAccessibleDescription(tr("More Options"));
    updateTooltips();
}

void BookCardView::updateTooltips()
{
    // The information panel lies over the library: the cards keep quiet
    // (the card's own parts answer in toolTipAt()).
    m_menuButton->setToolTip(m_infoPanelShowing ? QString() : m_menuButton->accessibleName());
}

std::pair<QString, bool> BookCardView::primaryActionTitle() const
{
    if (!m_book && m_hit) {
        // A title the library does not have: its own book's word, if it has one.
        if (m_hit->book() && m_hit->book()->isDownloaded())
            return {tr("Open"), true};
        return {tr("Download Book"), false};
    }
    if (!m_book)
        return {QString(), false};
    return BookCardHandlerProtocol::primaryActionTitle();
}

void BookCardView::performPrimaryAction()
{
    if (!m_book || !m_coordinator)
        return;
    QPointer<BookCardView> self(this);
    // The lambda captures nothing and takes its values as parameters, because those are kept in
    // the coroutine's frame while the lambda object is gone after this statement.
    [](QPointer<BookCardView> self, std::shared_ptr<BookViewModel> book,
       QPointer<LibraryCoordinator> coordinator) -> QCoro::Task<> {
        co_await coordinator->openOrDownload(book);
        // During the wait the card may have been destroyed or given another book, and must then
        // not show this one's download.
        if (!self || self->m_book != book)
            co_return;
        const auto state = book->downloadState.value();
        const auto network = dependency<NetworkMonitorKey>();
        // The download starts: the overlay shows its starting look at once.
        if (state && state->kind == DownloadState::Kind::bookInCloud && network && network->isOnline()
            && book->isDownloadRunning()) {
            // Only the card's own copy changes, not the book's state; the next state the book
            // publishes replaces it.
            self->m_state = DownloadState::downloading(0);
            self->updateTexts();
            self->update();
        }
    }(self, m_book, m_coordinator);
}

void BookCardView::openOptionsMenu()
{
    BookOptionsMenuCoordinator *menu = menuCoordinator();
    if (!menu)
        return;
    QPointer<BookCardView> self(this);
    QPointer<LibraryCoordinator> coordinator = m_coordinator;
    [](QPointer<BookCardView> self, QPointer<LibraryCoordinator> coordinator) -> QCoro::Task<> {
        BookOptionsMenuCoordinator *menu = self->menuCoordinator();
        // Registered before the wait, so that the check after it can tell whether another card has
        // claimed the menu meanwhile. In that case this card gives up and the later one wins.
        menu->setBookCardHandler(self.data());
        menu->setMenuButton(self->m_menuButton);
        if (const auto book = self->m_book)
            co_await book->refreshFavoriteStatus();
        if (!self || !coordinator)
            co_return;
        // The menu is fetched again because the earlier pointer may no longer be valid after the
        // wait.
        menu = self->menuCoordinator();
        if (!menu || menu->bookCardHandler() != self.data())
            co_return;
        menu->showMenu();
        menu->focusFirstItem();
    }(self, coordinator);
}

bool BookCardView::focusInnerControl()
{
    openOptionsMenu();
    return true;
}

void BookCardView::popupsWillClose()
{
    // Gives the keyboard back to the button the menu was opened from. The focus-in then passes
    // through eventFilter() and brings back the selection and the border.
    if (m_menuButton)
        m_menuButton->setFocus(Qt::OtherFocusReason);
}

void BookCardView::showKeyboardFocus(bool focused)
{
    // The border is drawn only with full keyboard access turned on, but the coordinator learns of
    // the selected book either way. Losing the focus does not clear that book.
    const bool border = focused && AccessibilitySettings::instance().isFullKeyboardAccessEnabled();
    if (border != m_focused) {
        m_focused = border;
        update();
    }
    if (focused && m_coordinator)
        m_coordinator->setSelectedBook(m_book);
}

void BookCardView::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    // paintEvent() reads hasFocus() for the border of a card without an options button, so a
    // change of focus has to repaint.
    update();
}

void BookCardView::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    update();
}

void BookCardView::zoomCover(bool in)
{
    const QSizeF target = in ? QSizeF(coverFrame) : QSizeF(normalCover);
    m_zoom.stop();
    if (AccessibilitySettings::instance().shouldReduceMotion()) {
        m_coverSize = target;
        update();
        return;
    }
    // Starting from the present size lets the cover turn round halfway without a jump when the
    // mouse leaves early.
    m_zoom.setStartValue(m_coverSize);
    m_zoom.setEndValue(target);
    m_zoom.start();
}

void BookCardView::mouseMoveEvent(QMouseEvent *event)
{
    const bool over = coverRect().contains(event->position().toPoint());
    // Acts only when the mouse crosses the cover's edge; otherwise every small move would restart
    // the animation. Leaving shrinks the cover even if the information panel has opened since it
    // grew.
    if (over != m_hovering) {
        m_hovering = over;
        if (!over)
            zoomCover(false);
        else if (!m_infoPanelShowing && m_book)
            zoomCover(true);
    }
    // The hand appears under the same conditions as a click in mousePressEvent() has an effect:
    // over the cover of a library book that is an e-book.
    setCursor(over && m_book && m_book->isEBook() ? Qt::PointingHandCursor : Qt::ArrowCursor);
    QWidget::mouseMoveEvent(event);
}

void BookCardView::leaveEvent(QEvent *event)
{
    if (m_hovering) {
        m_hovering = false;
        zoomCover(false);
    }
    QWidget::leaveEvent(event);
}

void BookCardView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && coverRect().contains(event->position().toPoint()) && m_book
        && m_book->isEBook()) {
        performPrimaryAction();
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

void BookCardView::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange) {
        // The icon is drawn in a palette colour, so it has to be made anew. The cover needs
        // nothing here, because paintEvent() compares the background colour it was drawn with.
        if (m_menuButton)
            m_menuButton->setIcon(libraryicons::icon(QStringLiteral("threeDots"), 18,
                                                     librarycolors::named("PaletteBrightText", "#1C1C1C")));
        update();
    }
    QWidget::changeEvent(event);
}

bool BookCardView::eventFilter(QObject *watched, QEvent *event)
{
    // The owner decides what focus means through onFocusTaken; in the grid it selects the card.
    // Losing focus removes the border directly. Both events still go on to the button.
    if (watched == m_menuButton && event->type() == QEvent::FocusIn) {
        if (onFocusTaken)
            onFocusTaken(this);
    } else if (watched == m_menuButton && event->type() == QEvent::FocusOut) {
        showKeyboardFocus(false);
    }
    return QWidget::eventFilter(watched, event);
}

void BookCardView::paintOverlay(QPainter &painter, const QRectF &cover)
{
    if (!m_state)
        return;
    if (m_state->kind == DownloadState::Kind::downloading) {
        QPainterPath clip;
        clip.addRoundedRect(cover, 8, 8);
        // Clipped to the cover's rounded corners and drawn at its current size, so the shade grows
        // with it. Being separate from the stored cover, it can change with the progress without
        // redrawing that.
        painter.fillPath(clip, QColor(0, 0, 0, int(0.7 * 255)));
        const QRectF ring(cover.center() - QPointF(30, 30), QSizeF(60, 60));
        libraryicons::paintProgressRing(painter, ring, m_state->progress,
                                        librarycolors::named("ThemeColor9C", "#24386E").lighter(180));
    } else if (m_state->kind == DownloadState::Kind::bookOnDevice) {
        // The badge is 22 wide and sits 8 in from the cover's right and top edges. The remaining
        // states get no overlay.
        libraryicons::paintCheckBadge(painter, QRectF(cover.right() - 8 - 22, cover.top() + 8, 22, 22));
    }
}

void BookCardView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF slot = coverRect();
    const QRectF cover(slot.center() - QPointF(m_coverSize.width() / 2, m_coverSize.height() / 2), m_coverSize);
    // The cover with its shadow, background and rounded corners is drawn once
    // per cover, size and appearance, then only copied.
    const qreal ratio = devicePixelRatioF();
    // The 8 extra rows leave room below the cover for the shadow, which is shifted down by 4.
    // While the cover changes size this value changes too, so the picture is drawn anew.
    const QSize composedSize = (m_coverSize + QSizeF(0, 8)).toSize();
    const QColor background = librarycolors::named("PaletteTOCBackground", "#f6f8fc");
    if (m_composed.isNull() || m_composedFor != composedSize || m_composedBackground != background) {
        // The pixmap is made in device pixels and told its ratio, so the drawing below can use the
        // card's own units and stays sharp on dense screens.
        m_composed = QPixmap(composedSize * ratio);
        m_composed.setDevicePixelRatio(ratio);
        m_composed.fill(Qt::transparent);
        QPainter composer(&m_composed);
        composer.setRenderHint(QPainter::Antialiasing);
        composer.setRenderHint(QPainter::SmoothPixmapTransform);
        const QRectF area(QPointF(0, 0), m_coverSize);
        QPainterPath clip;
        clip.addRoundedRect(area, 8, 8);
        composer.fillPath(clip.translated(0, 4),
                          librarycolors::named("PaletteDropShadowStyle25Percent", "#40000000"));
        composer.fillPath(clip, background);
        const QImage image = m_cover.isNull() ? defaultCover() : m_cover;
        if (!image.isNull()) {
            // A picture wider than high keeps its proportions across the full width: 400 by 200 in
            // an area 200 wide is drawn 200 by 100, centred on the background. Others are fitted
            // to the whole area.
            QSizeF drawn = area.size();
            if (image.width() > image.height())
                drawn.setHeight(area.width() * image.height() / image.width());
            composer.setClipPath(clip);
            composer.drawImage(QRectF(area.center() - QPointF(drawn.width() / 2, drawn.height() / 2), drawn), image);
        }
        m_composedFor = composedSize;
        m_composedBackground = background;
    }
    painter.drawPixmap(cover.topLeft(), m_composed);
    paintOverlay(painter, cover);

    painter.setPen(librarycolors::named("PaletteBrighterText", "#000000"));
    static const QFont titleFont = librarycolors::systemFont(16, QFont::Bold);
    static const QFont editionFont = librarycolors::systemFont(13);
    static const int lineHeight = QFontMetrics(titleFont).lineSpacing();
    painter.setFont(titleFont);
    // Starts and steps exactly as titleRect() reckons, so that the tooltip area lies on the drawn
    // text.
    int y = kTitleTop;
    for (const QString &line : m_titleLines) {
        painter.drawText(QRect(kTextLeft, y, kTextWidth, lineHeight), Qt::AlignLeft | Qt::AlignVCenter, line);
        y += lineHeight;
    }
    const QStringList lines = smallLines();
    painter.setFont(editionFont);
    painter.setPen(librarycolors::named("PaletteNormalText", "#525252"));
    const QFontMetrics small(editionFont);
    for (int line = 0; line < int(lines.size()); ++line)
        painter.drawText(smallLineRect(line), Qt::AlignLeft | Qt::AlignVCenter,
                         small.elidedText(lines.at(line), Qt::ElideRight, kTextWidth));
    // The card itself has the keyboard only while it has no options button.
    if (m_focused || hasFocus()) {
        // A pen 3 wide reaches 1.5 to either side of its path, so the rectangle is drawn in by 1.5
        // to keep the whole border inside the card.
        painter.setPen(QPen(librarycolors::named("PaletteLinkText", "#006C94"), 3));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5), 6, 6);
    }
}

} // namespace pagemoor
