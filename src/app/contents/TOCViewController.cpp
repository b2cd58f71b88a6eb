#include "app/contents/TOCViewController.h"

#include "app/config/analytics/AnalyticsClient.h"
#include "app/config/analytics/AnalyticsEvent.h"
#include "app/config/dependencies/Dependencies.h"
#include "app/config/logging/LogFunction.h"
#include "app/config/settings/ConfigResources.h"
#include "app/contents/TableOfContentsItemViewModel.h"
#include "app/style/PaletteColors.h"

#include "tessellor/books/Book.h"
#include "tessellor/books/QNBookMetadata.h"
#include "tessellor/books/TableOfContentsItem.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QMenu>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>

namespace pagemoor {

namespace {

constexpr int entryRole = Qt::UserRole + 1;

std::optional<tessellor::BookViewLocation> viewLocation(const std::shared_ptr<tessellor::QNBookLocation> &location)
{
    if (!location)
        return std::nullopt;
    return tessellor::BookViewLocation::fromCfi(location->getCFI());
}

bool sameLocation(const std::optional<tessellor::BookViewLocation> &a,
                  const std::optional<tessellor::BookViewLocation> &b)
{
    if (!a || !b)
        return !a && !b;
    return *a == *b;
}

// The "More book options" button's three dots, in the panel's text colour.
QIcon threeDots(const QColor &colour)
{
    QPixmap pixmap(QSize(36, 36));
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    for (const int x : { 8, 18, 28 })
        painter.drawEllipse(QPointF(x, 18), 3.2, 3.2);
    painter.end();
    pixmap.setDevicePixelRatio(2.0);
    return QIcon(pixmap);
}

// Button texts are shown as they stand: an ampersand is no mnemonic.
QString plainButtonText(QString text)
{
    return text.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

} // namespace

TOCViewController::TOCViewController() = default;

TOCViewController::~TOCViewController() = default;

QWidget *TOCViewController::loadView()
{
    auto *root = new QWidget;
    root->setObjectName(QStringLiteral("contentsPanel"));
    root->setAutoFillBackground(true);
    auto *layout = new QVBoxLayout(root);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_headerView = new QWidget(root);
    m_headerView->setObjectName(QStringLiteral("contentsHeader"));
    auto *header = new QVBoxLayout(m_headerView);
    header->setContentsMargins(16, 16, 16, 8);
    // The cover beside the title and author; both go to the title entry.
    auto *coverRow = new QHBoxLayout;
    coverRow->setContentsMargins(0, 0, 0, 0);
    coverRow->setSpacing(12);
    m_bookCover = new QPushButton(m_headerView);
    m_bookCover->setObjectName(QStringLiteral("contentsBookCover"));
    m_bookCover->setFlat(true);
    m_bookCover->setCursor(Qt::PointingHandCursor);
    m_bookCover->setStyleSheet(QStringLiteral("QPushButton { border: none; padding: 0; }"));
    m_bookCover->hide();
    coverRow->addWidget(m_bookCover, 0, Qt::AlignTop);
    auto *titleColumn = new QVBoxLayout;
    titleColumn->setContentsMargins(0, 0, 0, 0);
    coverRow->addLayout(titleColumn, 1);
    m_bookTitle = new QPushButton(m_headerView);
    m_bookTitle->setObjectName(QStringLiteral("contentsBookTitle"));
    m_bookTitle->setFlat(true);
    m_bookTitle->setCursor(Qt::PointingHandCursor);
    auto *titleRow = new QHBoxLayout;
    titleRow->setContentsMargins(0, 0, 0, 0);
    titleRow->addWidget(m_bookTitle, 1);
    m_menuButton = new QToolButton(m_headerView);
    m_menuButton->setObjectName(QStringLiteral("contentsMenuButton"));
    m_menuButton->setIconSize(QSize(18, 18));
    m_menuButton->setToolTip(tr("More book options"));
    m_menuButton->setAccessibleName(tr("More book options"));
    m_menuButton->setAutoRaise(true);
    m_menuButton->setCursor(Qt::PointingHandCursor);
    m_menuButton->hide();
    titleRow->addWidget(m_menuButton, 0, Qt::AlignTop);
    titleColumn->addLayout(titleRow);
    m_bookAuthor = new QLabel(m_headerView);
    m_bookAuthor->setObjectName(QStringLiteral("contentsBookAuthor"));
    m_bookAuthor->setTextFormat(Qt::PlainText);
    m_bookAuthor->setWordWrap(true);
    titleColumn->addWidget(m_bookAuthor);
    titleColumn->addStretch(1);
    header->addLayout(coverRow);
    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 8, 0, 0);
    m_expandButton = new QPushButton(tr("Expand"), m_headerView);
    m_expandButton->setObjectName(QStringLiteral("contentsExpandAll"));
    m_collapseButton = new QPushButton(tr("Collapse"), m_headerView);
    m_collapseButton->setObjectName(QStringLiteral("contentsCollapseAll"));
    for (QPushButton *button : { m_expandButton.data(), m_collapseButton.data() }) {
        button->setFlat(true);
        button->setCursor(Qt::PointingHandCursor);
        buttons->addWidget(button);
    }
    buttons->addStretch(1);
    header->addLayout(buttons);
    layout->addWidget(m_headerView);

    m_noTOCLabel = new QLabel(tr("The Table of Contents is unavailable for this book"), root);
    m_noTOCLabel->setObjectName(QStringLiteral("contentsUnavailable"));
    m_noTOCLabel->setToolTip(m_noTOCLabel->text());
    m_noTOCLabel->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_noTOCLabel->setWordWrap(true);
    m_noTOCLabel->setMargin(24);
    m_noTOCLabel->hide();
    layout->addWidget(m_noTOCLabel, 1);

    m_model = new QStandardItemModel(this);
    m_model->setColumnCount(2);
    m_outlineView = new QTreeView(root);
    m_outlineView->setObjectName(QStringLiteral("contentsOutline"));
    m_outlineView->setAccessibleName(tr("Table of Contents"));
    m_outlineView->setModel(m_model);
    m_outlineView->setHeaderHidden(true);
    m_outlineView->setUniformRowHeights(false);
    m_outlineView->setIndentation(16);
    m_outlineView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_outlineView->setSelectionMode(QAbstractItemView::SingleSelection);
    m_outlineView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_outlineView->setWordWrap(true);
    m_outlineView->setFrameShape(QFrame::NoFrame);
    m_outlineView->header()->setStretchLastSection(false);
    m_outlineView->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    m_outlineView->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    m_outlineView->hide();
    m_outlineView->installEventFilter(this);
    layout->addWidget(m_outlineView, 1);

    auto goToTitle = [this] {
        if (m_titleLocation && m_goToPageMethod)
            m_goToPageMethod(*m_titleLocation);
    };
    connect(m_bookTitle, &QPushButton::clicked, this, goToTitle);
    connect(m_bookCover, &QPushButton::clicked, this, goToTitle);
    connect(m_menuButton, &QToolButton::clicked, this, [this] {
        QMenu *menu = makeMoreOptionsMenu(m_menuButton);
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(m_menuButton->mapToGlobal(QPoint(0, m_menuButton->height())));
    });
    connect(m_expandButton, &QPushButton::clicked, this, &TOCViewController::expandAll);
    connect(m_collapseButton, &QPushButton::clicked, this, &TOCViewController::collapseAll);
    auto activated = [this](const QModelIndex &index) {
        activate(entryOf(m_model->itemFromIndex(index.siblingAtColumn(0))));
    };
    connect(m_outlineView, &QTreeView::clicked, this, activated);
    connect(m_outlineView, &QTreeView::activated, this, activated);
    auto toggled = [this](bool expanded) {
        if (m_marking)
            return;
        dependency<AnalyticsClient>().log(expanded ? AnalyticsEvent::toc_expand : AnalyticsEvent::toc_collapse,
                                          { { QStringLiteral("fqid"), m_book ? m_book->id() : QStringLiteral("nil") } });
        markCurrentPage(false);
        updateExpandCollapseButtons();
    };
    connect(m_outlineView, &QTreeView::expanded, this, [toggled] { toggled(true); });
    connect(m_outlineView, &QTreeView::collapsed, this, [toggled] { toggled(false); });
    updateExpandCollapseButtons();
    // The look of the window the panel is made for.
    applyLook(root, m_dark);
    return root;
}

void TOCViewController::setMenuRows(std::function<void()> showCitation, std::function<void()> showCopyURL)
{
    view();
    m_showCitation = std::move(showCitation);
    m_showCopyURL = std::move(showCopyURL);
    m_menuButton->setVisible(m_showCitation || m_showCopyURL);
}

QMenu *TOCViewController::makeMoreOptionsMenu(QWidget *parent)
{
    auto *menu = new QMenu(parent);
    menu->setTitle(tr("More book options"));
    menu->setAccessibleName(tr("More book options"));
    menu->setToolTipsVisible(true);
    QPointer<TOCViewController> self(this);
    const struct
    {
        QString title;
        QString tooltip;
        std::function<void()> TOCViewController::*action;
    } rows[] = {
        { tr("Citation"), tr("Show citations"), &TOCViewController::m_showCitation },
        { tr("Copy URL"), tr("Show copy url window"), &TOCViewController::m_showCopyURL },
    };
    for (const auto &row : rows) {
        if (!(this->*row.action))
            continue;
        QAction *item = menu->addAction(row.title, this, [self, action = row.action] {
            if (self && self->*action)
                (self->*action)();
        });
        item->setToolTip(row.tooltip);
    }
    return menu;
}

void TOCViewController::setCover(const QImage &image)
{
    view();
    if (image.isNull()) {
        m_bookCover->hide();
        return;
    }
    // Drawn at the screen's pixel density inside the cover's box, its
    // corners rounded.
    const qreal ratio = m_bookCover->devicePixelRatioF();
    const QSize box = (QSizeF(coverBox) * ratio).toSize();
    const QImage scaled = image.scaled(box, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    QPixmap rounded(scaled.size());
    rounded.fill(Qt::transparent);
    QPainter painter(&rounded);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(QPointF(0, 0), QSizeF(scaled.size())), 8 * ratio, 8 * ratio);
    painter.setClipPath(clip);
    painter.drawImage(0, 0, scaled);
    painter.end();
    rounded.setDevicePixelRatio(ratio);
    m_bookCover->setIcon(QIcon(rounded));
    m_bookCover->setIconSize(rounded.deviceIndependentSize().toSize());
    m_bookCover->setFixedSize(rounded.deviceIndependentSize().toSize());
    m_bookCover->show();
}

QImage TOCViewController::defaultCover()
{
    ConfigResources::ensureLoaded();
    return QImage(QStringLiteral(":/images/default-cover.png"));
}

void TOCViewController::setSurfacesDark(bool dark)
{
    m_dark = dark;
    if (isViewLoaded())
        applyLook(view(), dark);
}

void TOCViewController::applyLook(QWidget *root, bool dark)
{
    QPalette palette = root->palette();
    const QColor background = PaletteColors::assetColor(QStringLiteral("PaletteTOCBackground"), dark);
    const QColor text = PaletteColors::assetColor(QStringLiteral("PaletteBrightText"), dark);
    for (QPalette::ColorRole role : { QPalette::Window, QPalette::Base, QPalette::Button })
        palette.setColor(role, background);
    for (QPalette::ColorRole role : { QPalette::WindowText, QPalette::Text, QPalette::ButtonText })
        palette.setColor(role, text);
    root->setPalette(palette);
    if (auto *title = root->findChild<QPushButton *>(QStringLiteral("contentsBookTitle")))
        title->setStyleSheet(QStringLiteral("QPushButton { text-align: left; font-size: 15pt; font-weight: 600; "
                                            "border: none; padding: 0; color: %1; }")
                                 .arg(text.name()));
    if (auto *menu = root->findChild<QToolButton *>(QStringLiteral("contentsMenuButton")))
        menu->setIcon(threeDots(text));
    // The outline's own style sheet paints its ground.
    if (auto *outline = root->findChild<QTreeView *>(QStringLiteral("contentsOutline")))
        outline->setStyleSheet(QStringLiteral("QTreeView { background: %1; color: %2; } QTreeView::item { padding: 8px 4px; }")
                                   .arg(background.name(), text.name()));
}

void TOCViewController::populate(std::shared_ptr<tessellor::Book> book,
                                 std::function<void(const Location &)> goToPageMethod)
{
    view();
    m_goToPageMethod = std::move(goToPageMethod);
    m_book = std::move(book);
    const auto metadata = m_book ? m_book->metadata() : nullptr;
    const QString title = metadata && !metadata->getTitle().isEmpty() ? metadata->getTitle()
                        : m_book                                      ? m_book->title()
                                                                      : QString();
    m_bookTitle->setText(plainButtonText(title));
    m_bookTitle->setToolTip(title);
    m_bookTitle->setAccessibleName(title);
    m_bookCover->setAccessibleName(QStringLiteral("Book cover for %1").arg(title));
    const QString author = metadata ? metadata->getAuthor() : QString();
    m_bookAuthor->setText(author);
    m_bookAuthor->setVisible(!author.isEmpty());
    m_noTOCLabel->hide();
    m_outlineView->hide();
    updateExpandCollapseButtons();
}

std::unique_ptr<TOCViewController::Entry> TOCViewController::makeEntry(const TableOfContentsItemViewModel &item,
                                                                       int level) const
{
    auto entry = std::make_unique<Entry>();
    entry->title = item.title;
    entry->location = viewLocation(item.bookLocation());
    entry->pageLabel = item.collection ? item.collection->getPageLabel(item.token) : QString();
    entry->level = level;
    if (level < 4) {
        for (const auto &child : item.children())
            entry->children.push_back(makeEntry(*child, level + 1));
    } else {
        // Below the fourth level every descendant is listed flat.
        flattenedEntries(item, entry->children);
    }
    return entry;
}

void TOCViewController::flattenedEntries(const TableOfContentsItemViewModel &item,
                                         std::vector<std::unique_ptr<Entry>> &into) const
{
    for (const auto &child : item.children()) {
        auto entry = std::make_unique<Entry>();
        entry->title = child->title;
        entry->location = viewLocation(child->bookLocation());
        entry->pageLabel = child->collection ? child->collection->getPageLabel(child->token) : QString();
        entry->level = 5;
        into.push_back(std::move(entry));
        if (child->hasChildren())
            flattenedEntries(*child, into);
    }
}

void TOCViewController::addRows(QStandardItem *parent, std::vector<std::unique_ptr<Entry>> &entries)
{
    for (auto &entry : entries) {
        auto *title = new QStandardItem(entry->title);
        title->setData(QVariant::fromValue(quintptr(entry.get())), entryRole);
        title->setToolTip(entry->title);
        auto *label = new QStandardItem(entry->pageLabel);
        label->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        entry->item = title;
        addRows(title, entry->children);
        parent->appendRow({ title, label });
    }
}

void TOCViewController::loadContents(const std::shared_ptr<TableOfContentsItemViewModel> &root)
{
    view();
    if (m_loaded || !root)
        return;
    m_loaded = true;
    m_topTOCData.clear();
    m_titleLocation.reset();
    m_markedCurrentPage = nullptr;
    using Kind = tessellor::TableOfContentsItem::Kind;
    for (const auto &child : root->children()) {
        const int kind = child->collection ? child->collection->getKind(child->token) : 0;
        if (m_topTOCData.empty() && !m_titleLocation && kind != int(Kind::cover) && kind != int(Kind::contents)
            && !child->hasChildren()) {
            // The first childless entry is the title page: the header's title goes there.
            m_titleLocation = viewLocation(child->bookLocation());
            if (m_titleLocation)
                continue;
        }
        m_topTOCData.push_back(makeEntry(*child, 1));
    }
    if (m_topTOCData.empty()) {
        showOutline(false);
        return;
    }
    m_model->removeRows(0, m_model->rowCount());
    addRows(m_model->invisibleRootItem(), m_topTOCData);
    showOutline(true);
    m_outlineView->clearSelection();
    updateExpandCollapseButtons();
}

void TOCViewController::showOutline(bool shown)
{
    m_noTOCLabel->setVisible(!shown);
    m_outlineView->setVisible(shown);
    updateExpandCollapseButtons();
}

TOCViewController::Entry *TOCViewController::entryOf(QStandardItem *item) const
{
    return item ? reinterpret_cast<Entry *>(item->data(entryRole).value<quintptr>()) : nullptr;
}

void TOCViewController::activate(const Entry *entry)
{
    if (entry && entry->location && m_goToPageMethod)
        m_goToPageMethod(*entry->location);
}

TOCViewController::Entry *TOCViewController::findCurrentEntry(const Location &location,
                                                              const std::vector<std::unique_ptr<Entry>> &entries,
                                                              bool expand)
{
    Entry *candidate = nullptr;
    for (const auto &entry : entries) {
        if (!entry->location)
            continue;
        const auto comparison = entry->location->compare(location);
        if (comparison == Location::Comparison::same)
            return entry.get();
        if (comparison == Location::Comparison::after)
            break;
        candidate = entry.get();
    }
    if (!candidate)
        return nullptr;
    if (!candidate->children.empty() && candidate->item) {
        const QModelIndex index = candidate->item->index();
        if (expand && !m_outlineView->isExpanded(index))
            m_outlineView->expand(index);
        if (m_outlineView->isExpanded(index)) {
            if (Entry *child = findCurrentEntry(location, candidate->children, expand))
                return child;
        }
    }
    return candidate;
}

void TOCViewController::setMarked(Entry *entry, bool marked)
{
    if (!entry || !entry->item)
        return;
    QStandardItem *title = entry->item;
    QStandardItem *parent = title->parent() ? title->parent() : m_model->invisibleRootItem();
    QStandardItem *label = parent->child(title->row(), 1);
    for (QStandardItem *item : { title, label }) {
        if (!item)
            continue;
        QFont font = m_outlineView->font();
        font.setBold(marked);
        item->setFont(font);
    }
    title->setText(marked ? QStringLiteral("\u25B8 ") + entry->title : entry->title);
    title->setAccessibleDescription(marked ? tr("Current Page") : QString());
}

void TOCViewController::markCurrentPage(bool expand)
{
    if (!isViewLoaded())
        return;
    m_marking = true;
    Entry *found = maybeLocation ? findCurrentEntry(*maybeLocation, m_topTOCData, expand) : nullptr;
    m_marking = false;
    const std::optional<Location> none;
    if (found == m_markedCurrentPage
        || (found && m_markedCurrentPage && sameLocation(found->location, m_markedCurrentPage->location)))
        return;
    setMarked(m_markedCurrentPage, false);
    m_markedCurrentPage = found;
    setMarked(found, true);
    PM_LOG(QStringLiteral("contents: current entry %1").arg(rowPath(found)));
    if (found && found->item)
        m_outlineView->scrollTo(found->item->index());
    // A row chosen earlier with the keys no longer looks like the place.
    if (!m_outlineView->hasFocus())
        m_outlineView->clearSelection();
    updateExpandCollapseButtons();
}

QString TOCViewController::rowPath(const Entry *entry)
{
    if (!entry || !entry->item)
        return QStringLiteral("none");
    QStringList rows;
    for (const QStandardItem *item = entry->item; item; item = item->parent())
        rows.prepend(QString::number(item->row() + 1));
    return rows.join(QLatin1Char('.'));
}

bool TOCViewController::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_outlineView && event->type() == QEvent::Show && m_focusWhenShown) {
        m_focusWhenShown = false;
        QTimer::singleShot(0, this, &TOCViewController::focusOutline);
    }
    return ViewController::eventFilter(watched, event);
}

void TOCViewController::focusOutline()
{
    if (!isViewLoaded() || m_topTOCData.empty())
        return;
    if (!m_outlineView->isVisible()) {
        // The panel is still opening.
        m_focusWhenShown = true;
        return;
    }
    QModelIndex current = m_markedCurrentPage && m_markedCurrentPage->item ? m_markedCurrentPage->item->index()
                                                                           : m_model->index(0, 0);
    if (current.isValid())
        m_outlineView->setCurrentIndex(current);
    m_outlineView->setFocus(Qt::OtherFocusReason);
}

void TOCViewController::expandAll()
{
    m_marking = true;
    m_outlineView->expandAll();
    m_marking = false;
    markCurrentPage(false);
    updateExpandCollapseButtons();
}

void TOCViewController::collapseAll()
{
    m_marking = true;
    m_outlineView->collapseAll();
    m_marking = false;
    markCurrentPage(false);
    updateExpandCollapseButtons();
}

void TOCViewController::updateExpandCollapseButtons()
{
    if (!m_expandButton || !m_collapseButton)
        return;
    bool canExpand = false;
    bool canCollapse = false;
    std::function<void(const std::vector<std::unique_ptr<Entry>> &, bool)> walk
        = [&](const std::vector<std::unique_ptr<Entry>> &entries, bool shown) {
              for (const auto &entry : entries) {
                  if (entry->children.empty() || !entry->item)
                      continue;
                  const bool open = m_outlineView->isExpanded(entry->item->index());
                  if (shown && !open)
                      canExpand = true;
                  if (open)
                      canCollapse = true;
                  walk(entry->children, shown && open);
              }
          };
    walk(m_topTOCData, true);
    const bool expandable = m_outlineView->isVisibleTo(m_outlineView->parentWidget())
                         && std::any_of(m_topTOCData.begin(), m_topTOCData.end(),
                                        [](const auto &entry) { return !entry->children.empty(); });
    m_expandButton->setVisible(expandable);
    m_collapseButton->setVisible(expandable);
    m_expandButton->setEnabled(canExpand);
    m_collapseButton->setEnabled(canCollapse);
}

void TOCViewController::panelVisibilityChanged(bool visible)
{
    if (!isViewLoaded())
        return;
    m_headerView->setVisible(visible);
    if (!visible)
        m_focusWhenShown = false;
    m_outlineView->setVisible(visible && m_loaded && !m_noTOCLabel->isVisible() && !m_topTOCData.empty());
}

} // namespace pagemoor
