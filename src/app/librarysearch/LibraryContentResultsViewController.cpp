/*
 * Lists the books whose text matched a search, one row per book, under a heading, a count and a
 * note on books still being indexed. populate reuses the rows of the last search, and configure
 * binds a row to its new book. In a row, the cover and the two labels open the book at its first
 * hit, while the results button and the background call viewAll. While the coordinator's
 * information panel is open, the row shows neither tooltips nor hover colour. populate and
 * setIndexingProgress both end in updateContentHeight, which hands the new height to the owner.
 */
#include "app/librarysearch/LibraryContentResultsViewController.h"

#include "app/bookmodel/BookViewModel.h"
#include "app/controls/buttons/BasicButton.h"
#include "app/controls/images/ImageHelpers.h"
#include "app/controls/text/AttributedTitle.h"
#include "app/library/LibraryCoordinator.h"
#include "app/library/LibraryWindowHost.h"
#include "app/library/views/LibraryColors.h"
#include "app/librarysearch/ContentSearchHits.h"
#include "app/searchbox/HomeSearchViewController.h"
#include "app/searchbox/TypeAheadResults.h"
#include "tessellor/books/Book.h"
#include "tessellor/books/QNBookMetadata.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace pagemoor {

namespace {

constexpr QSize coverSize(60, 80);

QIcon defaultCover()
{
    // Drawn at 120 by 160, twice the shown size, so that it stays sharp on dense screens. The
    // corner radius of 16 is therefore 8 as shown.
    QImage image(coverSize * 2, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(0xd9, 0xdd, 0xe6));
    QPainter painter(&image);
    painter.setPen(QColor(0x9a, 0xa3, 0xb5));
    painter.drawRect(image.rect().adjusted(0, 0, -1, -1));
    painter.end();
    return QIcon(QPixmap::fromImage(ImageHelpers::roundedCorners(image, 16)));
}

QString metadataTitle(const std::shared_ptr<BookViewModel> &book)
{
    // The model, its book and the book's metadata can each be missing; the title is then an empty
    // string.
    const auto metadata = book && book->book() ? book->book()->metadata() : nullptr;
    return metadata ? metadata->getTitle() : QString();
}

QString metadataAuthor(const std::shared_ptr<BookViewModel> &book)
{
    const auto metadata = book && book->book() ? book->book()->metadata() : nullptr;
    return metadata ? metadata->getAuthor() : QString();
}

} // namespace

LibraryContentMatchItem::LibraryContentMatchItem(QWidget *parent)
    : BasicView(parent)
{
    setObjectName(QStringLiteral("libraryContentMatchItem"));
    setFixedHeight(rowHeight);
    setBackgroundColor(Qt::transparent);
    setAccessibleName(tr("View all search results"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(24, 16, 24, 16);
    row->setSpacing(16);
    m_coverButton = new BasicButton(this);
    m_coverButton->setObjectName(QStringLiteral("contentMatchCover"));
    m_coverButton->setFixedSize(coverSize);
    m_coverButton->setIconSize(coverSize);
    m_coverButton->setIcon(defaultCover());
    m_coverButton->setFocusPolicy(Qt::StrongFocus);
    row->addWidget(m_coverButton, 0, Qt::AlignVCenter);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(4);
    texts->addStretch();
    m_titleLabel = new QLabel(QStringLiteral("..."), this);
    m_titleLabel->setObjectName(QStringLiteral("contentMatchTitle"));
    QFont titleFont = m_titleLabel->font();
    titleFont.setPixelSize(18);
    titleFont.setWeight(QFont::DemiBold);
    m_titleLabel->setFont(titleFont);
    m_authorLabel = new QLabel(this);
    m_authorLabel->setObjectName(QStringLiteral("contentMatchAuthor"));
    QFont authorFont = m_authorLabel->font();
    authorFont.setPixelSize(14);
    m_authorLabel->setFont(authorFont);
    for (QLabel *label : {m_titleLabel.data(), m_authorLabel.data()}) {
        label->setCursor(Qt::PointingHandCursor);
        label->setTextInteractionFlags(Qt::NoTextInteraction);
        // A QLabel has no press signal, so eventFilter picks up the clicks on these two.
        label->installEventFilter(this);
        texts->addWidget(label);
    }
    m_showResultsButton = new BasicButton(this);
    m_showResultsButton->setObjectName(QStringLiteral("showResultsButton"));
    m_showResultsButton->setFocusPolicy(Qt::StrongFocus);
    QFont buttonFont = m_showResultsButton->font();
    buttonFont.setPixelSize(16);
    m_showResultsButton->setFont(buttonFont);
    m_showResultsButton->setCursor(Qt::PointingHandCursor);
    auto *buttonRow = new QHBoxLayout;
    buttonRow->addWidget(m_showResultsButton);
    buttonRow->addStretch();
    texts->addLayout(buttonRow);
    texts->addStretch();
    row->addLayout(texts, 1);
    setTabOrder(m_coverButton, m_showResultsButton);
    // The row's background is a button of its own: it shows all hits.
    connect(this, &BasicView::pressed, this, [this] {
        if (m_viewAll)
            m_viewAll(m_coverButton);
    });
}

// Binds the row to a book, and can be called again for another one. The order matters: old
// subscriptions go first, then the texts and tooltips are set, and the panel is observed only
// after m_toolTips is filled, because its first value arrives at once and makes showToolTips read
// that list.
void LibraryContentMatchItem::configure(std::shared_ptr<BookViewModel> book, const QString &query,
                                        const BookContentSearchResultsViewModel &results,
                                        LibraryCoordinator *libraryCoordinator, std::function<void(QWidget *)> viewAll,
                                        std::function<void()> backtabMethod,
                                        std::function<void(LibraryContentMatchItem *)> focusMethod)
{
    // Without this a reused row would answer one press several times, once for each time it was
    // configured.
    m_subscriptions.clear();
    m_query = query;
    m_results = results;
    m_libraryCoordinator = libraryCoordinator;
    m_viewAll = std::move(viewAll);
    m_backtabMethod = std::move(backtabMethod);
    m_focusMethod = std::move(focusMethod);
    m_bookViewModel = book;
    const QString title = metadataTitle(book);
    const QString author = metadataAuthor(book);
    const QColor bright = librarycolors::named("PaletteBrighterText", "#000000");
    const QColor normal = librarycolors::named("PaletteNormalText", "#525252");
    const QColor link = librarycolors::named("PaletteLinkText", "#006C94");
    m_titleLabel->setText(title);
    m_titleLabel->setStyleSheet(QStringLiteral("color: %1").arg(bright.name()));
    m_titleLabel->setToolTip(fillFormat(tr("Book Title: %1"), title));
    m_authorLabel->setText(author);
    m_authorLabel->setStyleSheet(QStringLiteral("color: %1").arg(normal.name()));
    m_authorLabel->setToolTip(fillFormat(tr("Author: %1"), author));
    const int count = searchHitCount(results);
    // Only a count of 1 takes the singular text. QLocale groups the digits, so 1234 reads "1,234
    // Content Results" in a US English locale.
    const QString countText = count == 1 ? tr("1 Content Result")
                                         : fillFormat(tr("%1 Content Results"), QLocale().toString(count));
    // The chevron points along the reading direction.
    const QString buttonText = QStringLiteral("\u2713 ") + countText
        + (isRightToLeft() ? QStringLiteral("  \u2039") : QStringLiteral("  \u203A"));
    m_showResultsButton->setText(buttonText);
    m_showResultsButton->setAttributedTitle({buttonText, link, Qt::AlignLeading | Qt::AlignVCenter, m_showResultsButton->font()});
    // A reused row can go from a short count to a long one, so the minimum width follows the new
    // text to keep it from being cut.
    m_showResultsButton->setMinimumWidth(m_showResultsButton->sizeHint().width());
    const QString viewAllText = tr("View all search results");
    // Both placeholders are filled in one pass: a query holding "%2" shows as typed.
    const QString viewAllHelp = tr("View all content search results for \u201c%1\u201d in \u201c%2\u201d").arg(query, title);
    setAccessibleName(viewAllText);
    setAccessibleDescription(viewAllHelp);
    setToolTip(viewAllHelp);
    m_showResultsButton->setAccessibleName(viewAllText);
    m_showResultsButton->setAccessibleDescription(countText);
    m_showResultsButton->setToolTip(viewAllHelp);
    // A null book and a state that is not yet known both count as not on the device, so the texts
    // then offer a download.
    const bool onDevice = book && book->downloadState.value() == std::optional<DownloadState>(DownloadState::bookOnDevice());
    m_coverButton->setAccessibleName(onDevice ? tr("Open book") : tr("Download Book"));
    m_coverButton->setToolTip(fillFormat(onDevice ? tr("Open book %1") : tr("Download book %1"), title));
    // Stands in until the cover is loaded; otherwise a reused row would show the last book's cover
    // in the meantime.
    m_coverButton->setIcon(defaultCover());
    m_isEBook = book && book->isEBook();

    // Copies the tooltips set above, so it has to come after them. The order is that of `elements`
    // in showToolTips, which pairs the two lists by position; a change in one needs the same
    // change in the other.
    m_toolTips = {m_coverButton->toolTip(), m_titleLabel->toolTip(), m_authorLabel->toolTip(), toolTip(),
                  m_showResultsButton->toolTip()};
    setHovered(false);

    QPointer<LibraryContentMatchItem> self = this;
    if (libraryCoordinator) {
        // The current value arrives at once.
        libraryCoordinator->infoPanelShowing.publisher()
            .sink([self](const bool &showing) {
                if (!self)
                    return;
                self->showToolTips(!showing);
                // Closing the panel does not bring the hover colour back; that waits for the next
                // enterEvent.
                if (showing)
                    self->setHovered(false);
            })
            .store(m_subscriptions);
    }
    if (book) {
        // The lambda captures nothing and takes parameters instead. A coroutine's parameters are
        // copied into its frame, while captures would die with this temporary lambda at the end of
        // the statement, before the cover has come.
        [](QPointer<LibraryContentMatchItem> self, std::shared_ptr<BookViewModel> book) -> QCoro::Task<> {
            const auto cover = co_await book->loadCover();
            // A cover that comes after the row was given another book is dropped.
            if (!self || self->m_bookViewModel.lock() != book)
                co_return;
            // A null cover becomes nullopt, which setCover answers with the default cover.
            self->setCover(cover ? std::optional<QByteArray>(cover->pngData) : std::nullopt);
        }(this, book);
    }
    m_showResultsButton->pressed.sink([self](base::Unit) {
        if (self && self->m_viewAll)
            self->m_viewAll(self->m_showResultsButton);
    }).store(m_subscriptions);
    m_coverButton->pressed.sink([self](base::Unit) {
        if (self)
            self->openAtFirstHit();
    }).store(m_subscriptions);
    m_coverButton->backTabPressed.sink([self](base::Unit) {
        if (self && self->m_backtabMethod)
            self->m_backtabMethod();
    }).store(m_subscriptions);
    // Either button marks the whole row as focused, so both report to showFocus.
    for (BasicButton *button : {m_coverButton.data(), m_showResultsButton.data()}) {
        button->focusChange.sink([self](bool focused) {
            if (self)
                self->showFocus(focused);
        }).store(m_subscriptions);
    }
}

void LibraryContentMatchItem::showToolTips(bool show)
{
    QWidget *const elements[] = {m_coverButton, m_titleLabel, m_authorLabel, this, m_showResultsButton};
    // Hiding a tooltip means setting an empty one, so the texts come back from m_toolTips. The
    // check against its size makes this do nothing while the list is still empty.
    for (int i = 0; i < 5 && i < int(m_toolTips.size()); ++i)
        elements[i]->setToolTip(show ? m_toolTips[i] : QString());
}

void LibraryContentMatchItem::setHovered(bool hovered)
{
    m_hovered = hovered;
    // Without the named colour: the system's accent colour.
    const QByteArray accent = palette().color(QPalette::Highlight).name().toLatin1();
    // constData points into `accent`, so the bytes are held in a local that lives through this
    // call.
    setBackgroundColor(hovered ? librarycolors::named("PaletteHoverBackgroundColor", accent.constData())
                               : QColor(Qt::transparent));
}

void LibraryContentMatchItem::enterEvent(QEnterEvent *event)
{
    BasicView::enterEvent(event);
    // With the panel open the pointer leaves the row plain; a hover that was already there is
    // cleared by the subscription in configure.
    if (m_libraryCoordinator && m_libraryCoordinator->infoPanelShowing.value())
        return;
    setHovered(true);
}

void LibraryContentMatchItem::leaveEvent(QEvent *event)
{
    BasicView::leaveEvent(event);
    setHovered(false);
}

void LibraryContentMatchItem::setCover(const std::optional<QByteArray> &data)
{
    QImage image;
    // Missing data and data that cannot be read as an image both end in the default cover, so the
    // button is not left without an icon.
    if (!data || !image.loadFromData(*data) || image.isNull()) {
        m_coverButton->setIcon(defaultCover());
        return;
    }
    // The cover is fitted into 120 by 160 with its proportions kept: one of 600 by 600 becomes 120
    // by 120, not stretched to the full height.
    const QImage scaled = image.scaled(coverSize * 2, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    m_coverButton->setIcon(QIcon(QPixmap::fromImage(ImageHelpers::roundedCorners(scaled, 16))));
}

bool LibraryContentMatchItem::eventFilter(QObject *watched, QEvent *event)
{
    if ((watched == m_titleLabel || watched == m_authorLabel) && event->type() == QEvent::MouseButtonRelease) {
        auto *mouse = static_cast<QMouseEvent *>(event);
        // The position is relative to the watched label, so it is tested against that label's own
        // rect. A release outside it does not count, which lets the user call a click off by
        // dragging away.
        if (mouse->button() == Qt::LeftButton && static_cast<QWidget *>(watched)->rect().contains(mouse->position().toPoint())) {
            openAtFirstHit();
            // Consumed here, so the release does not travel on to the row, whose own press shows
            // all hits.
            return true;
        }
    }
    return BasicView::eventFilter(watched, event);
}

// Opens the book at its first hit and passes the query along. The steps check in turn that the
// book model is still alive, that there are results for an e-book, that the first hit has a
// location and that a window host exists; if one of these is missing, the press does nothing.
void LibraryContentMatchItem::openAtFirstHit()
{
    const auto book = m_bookViewModel.lock();
    // A book that is not an e-book (an access code) has no pages to open.
    if (!book || !m_results || !m_isEBook)
        return;
    // The hit models are made anew from the stored results on each press, and the one with token 0
    // gives the place to open.
    const auto hits = searchHits(*m_results);
    if (hits.isEmpty() || !hits.first()->location())
        return;
    LibraryWindowHost *host = m_libraryCoordinator ? m_libraryCoordinator->windowHost() : nullptr;
    if (!host)
        return;
    host->openBookAt(book, *hits.first()->location(), m_query);
}

// Focus draws a border of 3, lets the owner scroll the row into sight and makes its book the
// coordinator's selected one. Losing focus takes the border away and clears the selection, so no
// book stays selected once the keyboard has left the rows.
void LibraryContentMatchItem::showFocus(bool focused)
{
    setBorderColor(focused ? librarycolors::named("PaletteLinkText", "#006C94") : QColor(Qt::transparent));
    setBorderWidth(focused ? 3 : 0);
    if (focused && m_focusMethod)
        m_focusMethod(this);
    if (m_libraryCoordinator)
        m_libraryCoordinator->setSelectedBook(focused ? m_bookViewModel.lock() : nullptr);
}

QWidget *LibraryContentResultsViewController::loadView()
{
    auto *theView = new BasicView;
    theView->setObjectName(QStringLiteral("libraryContentResults"));
    theView->setBackgroundColor(librarycolors::named("PaletteTOCBackground", "#f6f8fc"));
    auto *layout = new QVBoxLayout(theView);
    layout->setContentsMargins(24, 12, 24, 12);
    layout->setSpacing(0);
    m_resultsLabel = new QLabel(tr("Content results in downloaded Titles"), theView);
    m_resultsLabel->setObjectName(QStringLiteral("contentResultsHeading"));
    QFont headingFont = m_resultsLabel->font();
    headingFont.setPixelSize(24);
    headingFont.setWeight(QFont::DemiBold);
    m_resultsLabel->setFont(headingFont);
    m_resultsLabel->setAccessibleName(m_resultsLabel->text());
    m_resultsLabel->setAccessibleDescription(tr("heading level 1"));
    m_resultsCountLabel = new QLabel(theView);
    m_resultsCountLabel->setObjectName(QStringLiteral("contentResultsCount"));
    QFont countFont = m_resultsCountLabel->font();
    countFont.setPixelSize(14);
    m_resultsCountLabel->setFont(countFont);
    m_indexingLabel = new QLabel(theView);
    m_indexingLabel->setObjectName(QStringLiteral("contentIndexing"));
    m_indexingLabel->setFont(countFont);
    m_indexingLabel->setWordWrap(true);
    // Stays hidden until setIndexingProgress has something to report; contentHeight leaves a
    // hidden label out.
    m_indexingLabel->hide();
    const QString bright = librarycolors::named("PaletteBrightText", "#1C1C1C").name();
    for (QLabel *label : {m_resultsLabel.data(), m_resultsCountLabel.data(), m_indexingLabel.data()}) {
        label->setStyleSheet(QStringLiteral("color: %1").arg(bright));
        layout->addWidget(label);
    }
    layout->addSpacing(24);
    // The rows have a view and layout of their own, so populate can append to it without minding
    // the labels above and the stretch below.
    m_rowsView = new QWidget(theView);
    m_rowsView->setObjectName(QStringLiteral("contentResultsRows"));
    auto *rows = new QVBoxLayout(m_rowsView);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    layout->addWidget(m_rowsView);
    layout->addStretch();
    return theView;
}

void LibraryContentResultsViewController::setResultCount(int count)
{
    // Loads the labels if they are not there yet, so the count can be set before the page is
    // shown.
    view();
    m_resultsCountLabel->setText(count == 1 ? tr("1 result") : fillFormat(tr("%1 results"), QLocale().toString(count)));
}

// With 3 of 10 books indexed the text speaks of 7 of 10. Without downloaded books, or once all of
// them are indexed, there is nothing to say and the result is nullopt.
std::optional<QString> LibraryContentResultsViewController::indexingText(int indexed, int total)
{
    if (total <= 0 || indexed >= total)
        return std::nullopt;
    return tr("Still preparing %1 of your %2 downloaded books for searching; their text is not searched yet.")
        .arg(QLocale().toString(total - indexed), QLocale().toString(total));
}

void LibraryContentResultsViewController::setIndexingProgress(int indexed, int total)
{
    view();
    const std::optional<QString> text = indexingText(indexed, total);
    m_indexingLabel->setVisible(text.has_value());
    m_indexingLabel->setText(text.value_or(QString()));
    // The label takes height only while it shows, so its coming and going changes the page's
    // height.
    updateContentHeight();
}

// Row i shows match i. Surplus rows are removed first, so the loop only has to add what is
// missing: going from 5 matches to 3 deletes two rows, and going on to 4 makes one new row and
// configures all four again.
void LibraryContentResultsViewController::populate(
    LibraryCoordinator *libraryCoordinator, std::vector<BookContentSearchResultsViewModel> contentMatches,
    const QString &query, HomeSearchViewController *homeSearchViewController,
    std::function<void(const BookContentSearchResultsViewModel &, QWidget *)> viewAll, std::function<void(int)> setHeight)
{
    view();
    m_setHeight = std::move(setHeight);
    m_libraryCoordinator = libraryCoordinator;
    m_contentMatches = std::move(contentMatches);
    m_query = query;
    m_homeSearchViewController = homeSearchViewController;
    setResultCount(int(m_contentMatches.size()));
    auto *rowsLayout = static_cast<QVBoxLayout *>(m_rowsView->layout());
    // Rows are reused for the next search's books.
    while (m_rows.size() > m_contentMatches.size()) {
        // deleteLater keeps the widget alive until control is back in the event loop, so a row
        // whose own handler led here is not destroyed while that handler still runs.
        if (m_rows.back())
            m_rows.back()->deleteLater();
        m_rows.pop_back();
    }
    QPointer<LibraryContentResultsViewController> self = this;
    for (size_t i = 0; i < m_contentMatches.size(); ++i) {
        if (i == m_rows.size()) {
            auto *item = new LibraryContentMatchItem(m_rowsView);
            rowsLayout->addWidget(item);
            m_rows.push_back(item);
        }
        const BookContentSearchResultsViewModel &match = m_contentMatches[i];
        // The row keeps these functions after populate has returned. viewAll and match are
        // therefore captured as copies, and the controller through a QPointer that is checked on
        // each call.
        m_rows[i]->configure(
            match.bookViewModel, query, match, libraryCoordinator,
            [viewAll, match](QWidget *launchButton) {
                if (viewAll)
                    viewAll(match, launchButton);
            },
            [self] {
                if (self && self->m_homeSearchViewController && self->m_homeSearchViewController->searchBoxViewController())
                    self->m_homeSearchViewController->searchBoxViewController()->searchField()->setFocus(Qt::BacktabFocusReason);
            },
            [self](LibraryContentMatchItem *item) {
                if (!self || !self->m_homeSearchViewController || !item)
                    return;
                // The page scrolls the row into sight.
                const QPoint inPage = item->mapTo(self->m_homeSearchViewController->view(), QPoint(0, 0));
                // Taking off the header's height places the row below the header instead of behind
                // it. A row nearer to the top than that height would give a negative position, so
                // 0 is used.
                self->m_homeSearchViewController->scrollToPosition(qMax(0, inPage.y() - HomeSearchViewController::headerHeight));
            });
    }
    updateContentHeight();
}

// Needs a loaded view, since the heading and count labels are used without a check. The rows'
// share is computed from the number of matches and not measured, so it is right before the new
// rows have been laid out.
int LibraryContentResultsViewController::contentHeight() const
{
    const int n = int(m_contentMatches.size());
    // No match gives 12 + 43 = 55, one match rowHeight + 55, and three matches 3 * rowHeight + 67,
    // as the extra 12 comes in from two rows on.
    const int table = LibraryContentMatchItem::rowHeight * n + (n >= 2 ? 12 : 0) + 12 + 43;
    // isHidden reflects the label's own setting, so the note is counted even while the page around
    // it is not yet on screen.
    const int indexing = m_indexingLabel && !m_indexingLabel->isHidden() ? m_indexingLabel->sizeHint().height() : 0;
    return m_resultsLabel->sizeHint().height() + m_resultsCountLabel->sizeHint().height() + indexing + 24 + table + 12;
}

void LibraryContentResultsViewController::updateContentHeight()
{
    // There is no receiver before the first populate, so indexing progress reported earlier
    // changes the label alone; populate then reports a height that includes it.
    if (m_setHeight)
        m_setHeight(contentHeight());
}

} // namespace pagemoor
