/*
 * Turns a type-ahead result for a book into a row widget. loadView() creates the widgets and
 * passes their presses and keys on as the row's own events; configure() fills them for one book,
 * has rowHeight() measure the title and place the download indicator, then starts the cover load
 * in bindRow(). That load may finish after the row has moved on to another book, so
 * m_bookIndentifier records whose cover is still wanted. The book is held weakly, so the methods
 * that need it lock it first and stop early when it is gone.
 */
#include "app/searchbox/LibraryMatchViewController.h"

#include "app/controls/images/DownloadProgressImageView.h"
#include "app/library/views/LibraryColors.h"
#include "app/bookmodel/BookViewModel.h"
#include "app/views/basic/BasicView.h"
#include "tessellor/books/Book.h"
#include "tessellor/books/QNBookMetadata.h"

#include <QAbstractTextDocumentLayout>
#include <cmath>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QVBoxLayout>

namespace pagemoor {

namespace {

// Draws the placeholder cover. The frame is inset by one pixel at the right and bottom because
// drawRect() with a one-pixel pen paints that much beyond the rectangle's size, which would fall
// outside the pixmap.
QPixmap defaultCover(QSize size)
{
    QPixmap pixmap(size);
    pixmap.fill(QColor(0xd9, 0xdd, 0xe6));
    QPainter painter(&pixmap);
    painter.setPen(QColor(0x9a, 0xa3, 0xb5));
    painter.drawRect(pixmap.rect().adjusted(0, 0, -1, -1));
    return pixmap;
}

QPixmap roundedCorners(const QImage &image, qreal radius)
{
    QPixmap pixmap(image.size());
    // A new pixmap has undefined contents, and the clip keeps the image out of the corners, so
    // they must be cleared to transparent first.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(pixmap.rect()), radius, radius);
    painter.setClipPath(path);
    painter.drawImage(0, 0, image);
    return pixmap;
}

// The height of rich text at a width, at most `maxRows` lines.
int textHeight(const QString &html, const QFont &font, int width, int maxRows)
{
    // Lays the text out in a throwaway document. The margin is zeroed because QTextDocument's
    // default one would add to the height. With a line height of 16 and two rows allowed, text
    // wrapping to three lines (48) gives 32, and empty text still gives 16.
    QTextDocument document;
    document.setDefaultFont(font);
    document.setDocumentMargin(0);
    document.setHtml(html);
    document.setTextWidth(qMax(1, width));
    const int lineHeight = QFontMetrics(font).height();
    return qMax(lineHeight, qMin(int(std::ceil(document.size().height())), lineHeight * maxRows));
}

} // namespace

QWidget *LibraryMatchViewController::loadView()
{
    m_theView = new BasicView;
    m_theView->setObjectName(QStringLiteral("libraryMatchRow"));
    auto *outer = new QVBoxLayout(m_theView);
    outer->setContentsMargins(0, 0, 0, 0);
    m_innerView = new BasicView(m_theView);
    m_innerView->setObjectName(QStringLiteral("libraryMatchInner"));
    m_innerView->setAcceptsFirst(true);
    m_innerView->setUseBasicFocusMe(true);
    m_innerView->setFocusPolicy(Qt::StrongFocus);
    outer->addWidget(m_innerView);
    const QColor white = librarycolors::named("PaletteAllOnes", "#FFFFFF");
    m_theView->setBackgroundColor(white);
    m_innerView->setBackgroundColor(white);

    auto *row = new QHBoxLayout(m_innerView);
    row->setContentsMargins(12, 5, 12, 5);
    row->setSpacing(0);
    m_cover = new QLabel(m_innerView);
    m_cover->setObjectName(QStringLiteral("libraryMatchCover"));
    m_cover->setFixedSize(maxImageWidth, maxImageHeight);
    m_cover->setPixmap(defaultCover(m_cover->size()));
    m_cover->setAlignment(Qt::AlignCenter);
    row->addWidget(m_cover, 0, Qt::AlignVCenter);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    // Title and author begin 15 points after the cover (30 right to left).
    const int leading = m_theView->layoutDirection() == Qt::RightToLeft ? 30 : 15;
    texts->setContentsMargins(leading, 0, 0, 0);
    m_titleLabel = new QLabel(m_innerView);
    m_titleLabel->setObjectName(QStringLiteral("libraryMatchTitle"));
    m_titleLabel->setTextFormat(Qt::RichText);
    m_titleLabel->setWordWrap(true);
    m_titleLabel->setFocusPolicy(Qt::NoFocus);
    m_titleLabel->setAccessibleName(tr("Book Title"));
    m_authorLabel = new QLabel(m_innerView);
    m_authorLabel->setObjectName(QStringLiteral("libraryMatchAuthor"));
    m_authorLabel->setTextFormat(Qt::RichText);
    m_authorLabel->setFocusPolicy(Qt::NoFocus);
    m_authorLabel->setAccessibleName(tr("Book Author"));
    // A click anywhere on the row is the row's.
    for (QLabel *label : {m_cover.data(), m_titleLabel.data(), m_authorLabel.data()})
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
    texts->addWidget(m_titleLabel);
    texts->addWidget(m_authorLabel);
    texts->addStretch();
    row->addLayout(texts, 1);
    // A child of the title label and in no layout, so placeIndicator() positions it by hand in the
    // label's coordinates.
    m_downloadedImageView = new DownloadProgressImageView(m_titleLabel);
    m_downloadedImageView->setFixedSize(16, 16);
    m_downloadedImageView->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Presses, keys and hover of the row.
    auto press = [this] { pressed.send(); };
    connect(m_innerView, &BasicView::pressed, this, press);
    connect(m_theView, &BasicView::pressed, this, press);
    m_innerView->setOverrideArrowHandling(true);
    m_innerView->setOverrideTabHandling(true);
    m_innerView->setOverrideEscapeHandling(true);
    // Arrows walk the drop-down's rows; Tab leaves it.
    connect(m_innerView, &BasicView::downArrowPressed, this, [this](bool) {
        // Read at each key press, so the flag may change after the row is built. On the last row
        // the key is not passed on.
        if (!isLastFocusableItem)
            downArrowPressed.send();
    });
    connect(m_innerView, &BasicView::upArrowPressed, this, [this](bool) { upArrowPressed.send(); });
    connect(m_innerView, &BasicView::tabPressed, this, [this] { tabPressed.send(); });
    connect(m_innerView, &BasicView::backTabPressed, this, [this] { backTabPressed.send(); });
    connect(m_innerView, &BasicView::escapePressed, this, [this] { escapePressed.send(); });
    connect(m_theView, &BasicView::enteredTrackingArea, this, [this] {
        m_innerView->setBackgroundColor(librarycolors::named("PaletteHoverBackgroundColor", "#DCE9F7"));
    });
    connect(m_theView, &BasicView::leftTrackingArea, this, [this] {
        m_innerView->setBackgroundColor(librarycolors::named("PaletteAllOnes", "#FFFFFF"));
    });
    m_theView->setupTrackingArea();
    return m_theView;
}

QWidget *LibraryMatchViewController::innerView() const
{
    return m_innerView;
}

QSize LibraryMatchViewController::coverSize() const
{
    return m_imageSize;
}

// Picks the wording from the download state at the moment of the call; a missing state counts as
// not downloaded. Without a book the text is empty, and without metadata the quoted title is.
QString LibraryMatchViewController::actionText() const
{
    const auto book = m_bookViewModel.lock();
    if (!book)
        return QString();
    const auto state = book->downloadState.value();
    const QString format = state && state->kind == DownloadState::Kind::bookOnDevice ? tr("Open book \"%1\"")
                           : state && state->isDownloading() ? tr("Canceled Download of Book \"%1\"")
                                                             : tr("Download book \"%1\"");
    const auto metadata = book->book() ? book->book()->metadata() : nullptr;
    return format.arg(metadata ? metadata->getTitle() : QString());
}

void LibraryMatchViewController::configure(const TypeAheadResults &result)
{
    // Makes sure the widgets exist, since the lines below use them directly.
    view();
    m_innerView->setBackgroundColor(librarycolors::named("PaletteAllOnes", "#FFFFFF"));
    m_result = result;
    if (const auto *book = std::get_if<TypeAheadResults::Book>(&result.resultType))
        m_bookViewModel = book->bookViewModel;
    const auto book = m_bookViewModel.lock();
    m_bookIndentifier = book ? book->id() : QString();
    if (!book)
        return;
    const QString action = actionText();
    m_innerView->setToolTip(action);
    m_innerView->setAccessibleName(action);
    // Back to the placeholder at full size, so a reused row doesn't show the previous book's cover
    // while the new one loads.
    m_cover->setPixmap(defaultCover(QSize(maxImageWidth, maxImageHeight)));
    m_cover->setFixedSize(maxImageWidth, maxImageHeight);
    m_imageSize = QSize(maxImageWidth, maxImageHeight);
    m_downloadedImageView->configure(book->downloadState.publisher());
    m_titleLabel->setText(result.topLine);
    // Must follow the title's setText(), because it measures the label's current text; its return
    // value isn't needed here.
    rowHeight();
    m_authorLabel->setText(result.bottomLine);
    m_subscriptions.clear();
    bindRow();
}

// Sizes the title for at most two lines and derives the row's height from it, also reporting that
// through heightConstraint when set. Returns 0 before the first configure(). With a title of 16
// the sum is 44, so the minimum of 55 applies; with 32 the row becomes 60. It changes the label
// and the indicator too, so it is more than a getter.
int LibraryMatchViewController::rowHeight()
{
    if (!m_result)
        return 0;
    view();
    // The title's width: the row's less the cover and the gaps.
    const int width = qMax(80, (m_theView->width() > 0 ? m_theView->width() : 400) - maxImageWidth - 24 - 15 - 20);
    // A view without a width yet counts as 400 wide, which leaves 400 - 35 - 24 - 15 - 20 = 306
    // for the title. The widest cover is assumed even when the one shown is narrower.
    const int title = textHeight(m_titleLabel->text(), m_titleLabel->font(), width, 2);
    m_titleLabel->setFixedHeight(title);
    const int height = qMax(55, 28 + title);
    if (heightConstraint)
        heightConstraint(height);
    placeIndicator();
    return height;
}

void LibraryMatchViewController::placeIndicator()
{
    // Right after the last character of the title, 3 points on.
    QTextDocument document;
    document.setDefaultFont(m_titleLabel->font());
    document.setDocumentMargin(0);
    document.setHtml(m_titleLabel->text());
    // Lays the title out 20 pixels narrower than the label, or at 300 while the label has no
    // useful width.
    const int width = m_titleLabel->width() > 20 ? m_titleLabel->width() - 20 : 300;
    document.setTextWidth(width);
    document.size(); // lays the text out
    const QTextBlock last = document.lastBlock();
    QPointF end(0, 0);
    if (QTextLayout *layout = last.layout(); layout && layout->lineCount() > 0) {
        // The line's position is relative to its block, so the block's own origin is added to get
        // document coordinates.
        const QTextLine line = layout->lineAt(layout->lineCount() - 1);
        const QPointF origin = document.documentLayout()->blockBoundingRect(last).topLeft();
        end = origin + QPointF(line.naturalTextWidth(), line.y() + line.height());
    }
    // The indicator is 16 high, so its bottom lands one pixel below the line's. A last line ending
    // at (120, 32) puts it at (123, 17); a title with no lines ends at (0, 0), where qMax keeps
    // the y from going negative.
    m_downloadedImageView->move(int(end.x()) + 3, qMax(0, int(end.y()) - 16 + 1));
    m_downloadedImageView->raise();
}

// Starts the cover load and returns without waiting for it. The coroutine gets the controller and
// the book as parameters, not captures: parameters are copied into its frame, while the lambda
// object is gone once this statement ends. The shared pointer keeps the book alive during the
// load, and the QPointer turns null if the controller is destroyed meanwhile.
void LibraryMatchViewController::bindRow()
{
    const auto book = m_bookViewModel.lock();
    if (!book)
        return;
    // The cover; one that comes after the row was given another book is dropped.
    [](QPointer<LibraryMatchViewController> self, std::shared_ptr<BookViewModel> book) -> QCoro::Task<> {
        const auto cover = co_await book->loadCover();
        // self is tested first because the second test dereferences it.
        if (!self || book->id() != self->m_bookIndentifier)
            co_return;
        self->setCover(cover ? std::optional<QByteArray>(cover->pngData) : std::nullopt);
    }(this, book);
}

void LibraryMatchViewController::setCover(const std::optional<QByteArray> &data)
{
    view();
    QImage image;
    if (!data || !image.loadFromData(*data) || image.isNull()) {
        m_cover->setPixmap(defaultCover(QSize(maxImageWidth, maxImageHeight)));
        return;
    }
    QSizeF size = image.size();
    // A cover larger than 35 by 45 is scaled down to fit, keeping its proportions.
    if (size.width() > maxImageWidth || size.height() > maxImageHeight) {
        // The smaller of the two ratios makes both sides fit. A 100 by 150 cover gives min(45/150,
        // 35/100) = 0.3 and becomes 30 by 45. Smaller covers are not enlarged.
        const qreal scale = qMin(qreal(maxImageHeight) / size.height(), qreal(maxImageWidth) / size.width());
        size *= scale;
    }
    m_imageSize = size.toSize();
    // The proportions are already settled in m_imageSize, so the scaling can fill it exactly.
    const QImage scaled = image.scaled(m_imageSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    m_cover->setPixmap(roundedCorners(scaled, 3));
    // The label shrinks to the cover, so the texts beside a narrow cover start further left.
    m_cover->setFixedSize(m_imageSize);
}

} // namespace pagemoor
