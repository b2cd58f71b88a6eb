/*
 * Shows search hits as a tree of group headings with entries below them, or as a flat list when
 * there is a single group without a title. ofRows and ofHits build the groups,
 * SearchResultsOutline::setGroups hands them to the model, and the delegate draws each row from
 * the roles that data() answers. Page labels and thumbnails are fetched as rows are painted and
 * kept in caches that a new list clears. A click or Return goes through choose(), which moves the
 * current mark in the model and then emits entryChosen.
 */
#include "app/search/SearchResultsOutline.h"

#include "app/controls/text/HitTextShortening.h"
#include "app/search/SearchColors.h"

#include "tessellor/search/BookSearchIndex.h"

#include <QCoreApplication>
#include <QHash>
#include <QKeyEvent>
#include <QPointer>
#include <QPainter>
#include <QTextLayout>
#include <QThreadPool>
#include <QTimer>

#include <algorithm>

namespace pagemoor {

namespace {

// Internal ids: 0 for a heading, the group's number + 1 for its entries.
constexpr quintptr headingId = 0;

} // namespace

void sortInBookOrder(QList<SearchResultEntry> &entries)
{
    std::stable_sort(entries.begin(), entries.end(), [](const SearchResultEntry &a, const SearchResultEntry &b) {
        // Two entries without a place compare false both ways, so they count as equal and the
        // stable sort leaves them in order: places none A, 5, none B, 2 become 2, 5, A, B. Past
        // this test both places can be read.
        if (!a.location || !b.location)
            return a.location.has_value() && !b.location.has_value();
        return a.location->compare(*b.location) == tessellor::QNBookLocation::before;
    });
}

void SearchResultsModel::setGroups(QList<SearchResultGroup> groups)
{
    beginResetModel();
    // The rows shown before are let go off the GUI thread: ten thousand of
    // them take longer than a frame to free.
    auto previous = std::make_shared<QList<SearchResultGroup>>(std::exchange(m_groups, std::move(groups)));
    // The job holds the last reference made here, so the list is freed when the job resets it. An
    // empty list is dropped on the spot without a job.
    if (!previous->isEmpty())
        QThreadPool::globalInstance()->start([previous = std::move(previous)]() mutable { previous.reset(); });
    // Labels are kept by result index, and the new list uses the same numbers for other hits, so
    // old labels would show on the wrong rows.
    m_pageLabels.clear();
    m_thumbnails.clear();
    // A mark by index belongs to the list it was made in; a mark by place
    // stays for a hit of the new list at that place.
    m_currentIndex.reset();
    endResetModel();
}

// A marked place wins over a marked index: while one is set, an entry without a place is never
// current, and every entry at that place is.
bool SearchResultsModel::isCurrent(const SearchResultEntry &entry) const
{
    if (m_currentLocation)
        return entry.location && *entry.location == *m_currentLocation;
    return m_currentIndex && *m_currentIndex == entry.resultIndex;
}

// Returns the number the entry has in the present list, which may differ from the one it was
// chosen by: a hit chosen as 7 and found again at its place as 3 gives 3.
std::optional<int> SearchResultsModel::current() const
{
    for (const SearchResultGroup &group : m_groups) {
        for (const SearchResultEntry &entry : group.entries) {
            if (isCurrent(entry))
                return entry.resultIndex;
        }
    }
    return std::nullopt;
}

// The pointer leads into m_groups and holds only until the next setGroups. The row is not checked
// against the list, so the index must come from this model as it is now.
const SearchResultEntry *SearchResultsModel::entry(const QModelIndex &index) const
{
    if (!index.isValid())
        return nullptr;
    // An empty list counts as headed, so without headings there is exactly one group and first()
    // has something to return.
    if (!headed())
        return &m_groups.first().entries[index.row()];
    if (index.internalId() == headingId)
        return nullptr;
    // The id is the group's number plus one: id 3 with row 4 is the fifth entry of the group at
    // position 2.
    return &m_groups[qsizetype(index.internalId() - 1)].entries[index.row()];
}

// Looks the entry up by its number and keeps its place as the mark where it has one. A number that
// no entry has leaves nothing marked, just as no number does.
void SearchResultsModel::setCurrent(std::optional<int> resultIndex)
{
    m_currentLocation.reset();
    m_currentIndex.reset();
    if (resultIndex) {
        for (const SearchResultGroup &group : std::as_const(m_groups)) {
            for (const SearchResultEntry &entry : group.entries) {
                if (entry.resultIndex != *resultIndex)
                    continue;
                // Entries without a place are told apart by their index alone.
                if (entry.location)
                    m_currentLocation = entry.location;
                else
                    m_currentIndex = entry.resultIndex;
            }
        }
    }
    currentChanged();
}

// Reports all rows instead of the old and new one, since a mark by place can cover several rows. A
// dataChanged range must lie under one parent, hence one signal for the top level and one for each
// group with entries.
void SearchResultsModel::currentChanged()
{
    if (rowCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, 0), { isCurrentRole, Qt::AccessibleTextRole });
    // In a flat list the top level already held the entries, so the loop does not run.
    for (int group = 0; headed() && group < rowCount(); ++group) {
        const QModelIndex parent = index(group, 0);
        if (rowCount(parent) > 0)
            emit dataChanged(index(0, 0, parent), index(rowCount(parent) - 1, 0, parent),
                             { isCurrentRole, Qt::AccessibleTextRole });
    }
}

QModelIndex SearchResultsModel::firstEntry() const
{
    if (m_groups.isEmpty() || m_groups.first().entries.isEmpty())
        return {};
    return headed() ? index(0, 0, index(0, 0)) : index(0, 0);
}

// Gives each index the id that entry() and parent() read back. A row out of range gives an invalid
// index, and so does a parent that is itself an entry, since entries have nothing below them.
QModelIndex SearchResultsModel::index(int row, int column, const QModelIndex &parent) const
{
    if (column != 0 || row < 0)
        return {};
    if (!headed()) {
        if (parent.isValid() || m_groups.isEmpty() || row >= m_groups.first().entries.size())
            return {};
        // The same id the entries of the first group have under a heading, so it can't be taken
        // for headingId.
        return createIndex(row, 0, quintptr(1));
    }
    if (!parent.isValid())
        return row < m_groups.size() ? createIndex(row, 0, headingId) : QModelIndex();
    if (parent.internalId() != headingId || row >= m_groups[parent.row()].entries.size())
        return {};
    return createIndex(row, 0, quintptr(parent.row() + 1));
}

QModelIndex SearchResultsModel::parent(const QModelIndex &child) const
{
    if (!child.isValid() || !headed() || child.internalId() == headingId)
        return {};
    // Undoes the numbering of index(): an entry with id 3 lies under the heading in row 2. The
    // result must equal what index(2, 0) gives, or views would lose track of the tree.
    return createIndex(int(child.internalId() - 1), 0, headingId);
}

int SearchResultsModel::rowCount(const QModelIndex &parent) const
{
    if (!headed())
        return parent.isValid() || m_groups.isEmpty() ? 0 : int(m_groups.first().entries.size());
    if (!parent.isValid())
        return int(m_groups.size());
    // A heading's row is its group's number. Entries answer 0, which ends the tree at two levels.
    return parent.internalId() == headingId ? int(m_groups[parent.row()].entries.size()) : 0;
}

QVariant SearchResultsModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    const SearchResultEntry *item = entry(index);
    // The index is valid here, so a null entry can only mean a heading.
    if (!item) {
        const SearchResultGroup &group = m_groups[index.row()];
        switch (role) {
        case Qt::DisplayRole:
            return group.title;
        case resultCountRole:
            return group.entries.size() == 1 ? tr("1 result")
                                             : tr("%1 results").arg(QString::number(group.entries.size()));
        // The two-argument arg() fills both places in one pass, so a title that itself contains
        // "%2" is left as it is. The count comes from this same method under another role.
        case Qt::AccessibleTextRole:
            return QStringLiteral("%1, %2").arg(group.title, data(index, resultCountRole).toString());
        case isHeadingRole:
            return true;
        default:
            return {};
        }
    }
    const bool current = isCurrent(*item);
    switch (role) {
    case Qt::DisplayRole:
        return item->text;
    // The label is asked for once per entry and kept even when empty. Replacing pageLabelOf later
    // does not change labels already kept; they last until setGroups.
    case pageLabelRole: {
        if (!pageLabelOf || !item->location)
            return QString();
        auto found = m_pageLabels.constFind(item->resultIndex);
        if (found == m_pageLabels.constEnd())
            found = m_pageLabels.insert(item->resultIndex, pageLabelOf(*item->location));
        return *found;
    }
    case Qt::AccessibleTextRole:
        return current ? tr("%1 - %2").arg(accessibleText(*item), tr("Current Page")) : accessibleText(*item);
    case thumbnailRole:
        return thumbnail(*item);
    case matchStartRole:
        return item->matchStart;
    case matchLengthRole:
        return item->matchLength;
    case isHeadingRole:
        return false;
    case isCurrentRole:
        return current;
    default:
        return {};
    }
}

// Builds what a screen reader says for an entry. Figures use their caption title if there is one,
// bookmarks and text hits their text, and only highlights go on to the sentence put together
// below.
QString SearchResultsModel::accessibleText(const SearchResultEntry &entry) const
{
    if (!entry.details)
        return entry.text;
    const SearchResultDetails &details = *entry.details;
    switch (details.kind) {
    case SearchResultDetails::Kind::figure:
        return details.captionTitle.isEmpty() ? entry.text : details.captionTitle;
    case SearchResultDetails::Kind::bookmark:
        return entry.text;
    case SearchResultDetails::Kind::highlight:
        break;
    }
    // Each text is filled in once: the book's words and the note are never
    // read for places to fill.
    QString pageLabel;
    if (pageLabelOf && entry.location) {
        auto found = m_pageLabels.constFind(entry.resultIndex);
        if (found == m_pageLabels.constEnd())
            found = m_pageLabels.insert(entry.resultIndex, pageLabelOf(*entry.location));
        pageLabel = *found;
    }
    // The order of the arguments must match the numbers in the format chosen below. With a page
    // they are name, page, date, text, note, so the note is %5; without one everything after the
    // name moves up and the note is %4.
    QStringList args { details.highlighterName };
    QString format;
    if (pageLabel.isEmpty()) {
        format = details.note.isEmpty() ? tr("%1 Highlight, created on: %2, highlighted text: %3")
                                        : tr("%1 Highlight, created on: %2, highlighted text: %3, note text: %4");
    } else {
        format = details.note.isEmpty() ? tr("%1 Highlight, page %2, created on: %3, highlighted text: %4")
                                        : tr("%1 Highlight, page %2, created on: %3, highlighted text: %4, note text: %5");
        args << pageLabel;
    }
    args << details.date << entry.text;
    if (!details.note.isEmpty())
        args << details.note;
    // One pass over the format, left to right.
    QString filled;
    for (qsizetype i = 0; i < format.size(); ++i) {
        // Takes one digit after the sign, so a format can use at most nine places. A translation
        // may put them in another order, as the digit and not the position picks the argument:
        // "%2" takes args[1].
        if (format[i] == QLatin1Char('%') && i + 1 < format.size() && format[i + 1].isDigit()) {
            const int n = format[i + 1].digitValue();
            // A number without an argument becomes nothing. A percent sign with no digit behind it
            // is kept as it stands.
            filled += n >= 1 && n <= args.size() ? args[n - 1] : QString();
            ++i;
        } else {
            filled += format[i];
        }
    }
    return filled;
}

QVariant SearchResultsModel::thumbnail(const SearchResultEntry &entry) const
{
    if (!entry.details || entry.details->imagePath.isEmpty() || !thumbnailOf)
        return {};
    const QString path = entry.details->imagePath;
    // A null image stands for both "still loading" and "none": either way the row gets no picture
    // and the image is not asked for again.
    if (auto found = m_thumbnails.constFind(path); found != m_thumbnails.constEnd())
        return found->isNull() ? QVariant() : QVariant(*found);
    // Must be noted before the call, so that repaints during the loading find the path and don't
    // start another load.
    m_thumbnails.insert(path, QImage());
    // The image may come after the model is gone. The guarded pointer then reads null and nothing
    // is stored.
    QPointer<SearchResultsModel> self(const_cast<SearchResultsModel *>(this));
    thumbnailOf(path, [self, path](QImage image) {
        // Told after the painting that asked for it, never inside it.
        QTimer::singleShot(0, self, [self, path, image = std::move(image)] {
            if (self)
                self->thumbnailArrived(path, image);
        });
    });
    return {};
}

// Stores the image and has each row that shows it repainted; several rows may share one path. If
// the list was replaced in the meantime and no row has the path, it is only stored.
void SearchResultsModel::thumbnailArrived(const QString &imagePath, const QImage &image)
{
    m_thumbnails.insert(imagePath, image);
    for (int group = 0; group < m_groups.size(); ++group) {
        const QList<SearchResultEntry> &entries = m_groups[group].entries;
        for (int row = 0; row < entries.size(); ++row) {
            if (entries[row].details && entries[row].details->imagePath == imagePath) {
                const QModelIndex at = headed() ? index(row, 0, index(group, 0)) : index(row, 0);
                emit dataChanged(at, at, { thumbnailRole });
            }
        }
    }
}

// The colour of the current-page mark is fetched once here, while paintBackground fetches the
// hover and brand colours at each painting.
SearchResultDelegate::SearchResultDelegate(QObject *parent)
    : QStyledItemDelegate(parent)
    , matchColor(QStringLiteral("#f4ed75"))
    , currentPageColor(paletteColor("ThemeColor7A", "#006C94"))
{
}

// Changes the painter's pen and brush without putting them back; paint() saves and restores the
// painter around it. A row both selected and under the pointer is drawn as selected.
void SearchResultDelegate::paintBackground(QPainter *painter, const QStyleOptionViewItem &option,
                                           const QModelIndex &index) const
{
    const QRect rect = option.rect;
    const QPalette &palette = option.palette;
    // The selected row takes the hover ground of its appearance, which the
    // row's text stands out from in both (the selection colour made lighter
    // did only in the light one); with the keyboard on it, a ring in the
    // brand's colour besides.
    if (option.state & QStyle::State_Selected) {
        painter->fillRect(rect, PaletteColors::hoverBackground());
        if (option.state & QStyle::State_HasFocus) {
            painter->setPen(QPen(PaletteColors::brandPrimary(), 2));
            painter->setBrush(Qt::NoBrush);
            // A pen 2 wide reaches 1 to each side of its line, so the ring is drawn 1 inside the
            // row to stay within it.
            painter->drawRect(QRectF(rect).adjusted(1, 1, -1, -1));
        }
    } else if (option.state & QStyle::State_MouseOver) {
        painter->fillRect(rect, palette.color(QPalette::AlternateBase));
    }
    // Drawn after the ground so that it stays visible on a selected row. It is 3 wide at the left
    // edge, clear of the text, which starts 8 in.
    if (index.data(SearchResultsModel::isCurrentRole).toBool())
        painter->fillRect(QRect(rect.left(), rect.top() + 4, 3, rect.height() - 8), currentPageColor);
}

void SearchResultDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    painter->save();
    const QRect rect = option.rect;
    const QPalette &palette = option.palette;
    const bool heading = index.data(SearchResultsModel::isHeadingRole).toBool();
    paintBackground(painter, option, index);
    QFont font = option.font;
    const QString text = index.data(Qt::DisplayRole).toString();
    // The 6 above and 6 below are the 12 that sizeHint() adds to the lines; change them together
    // or the second line is cut.
    QRect textRect = rect.adjusted(8, 6, -8, -6);
    painter->setPen(palette.color(QPalette::Text));
    if (heading) {
        // The title at the left, the number of results at the right.
        QFont countFont = font;
        countFont.setPixelSize(12);
        const QString count = index.data(SearchResultsModel::resultCountRole).toString();
        const int countWidth = QFontMetrics(countFont).horizontalAdvance(count);
        painter->setFont(countFont);
        painter->setPen(palette.color(QPalette::PlaceholderText));
        painter->drawText(textRect, Qt::AlignRight | Qt::AlignVCenter, count);
        font.setBold(true);
        painter->setFont(font);
        painter->setPen(palette.color(QPalette::Text));
        // The title ends 10 before the count: in 284 of width with a count 60 wide, it gets 214
        // and is elided beyond that.
        const QRect titleRect = textRect.adjusted(0, 0, -(countWidth + 10), 0);
        painter->drawText(titleRect, Qt::AlignLeft | Qt::AlignVCenter,
                          QFontMetrics(font).elidedText(text, Qt::ElideRight, titleRect.width()));
        painter->restore();
        return;
    }
    // The page label at the top right; the snippet in the width left.
    const QString pageLabel = index.data(SearchResultsModel::pageLabelRole).toString();
    if (!pageLabel.isEmpty()) {
        // At least 24 wide, so snippets beside short labels such as "7" and "12" all end at the
        // same edge.
        const int labelWidth = std::max(24, QFontMetrics(font).horizontalAdvance(pageLabel));
        // QRect::right() is one less than left plus width, hence the + 1 that lines the label up
        // with the text's right edge.
        painter->drawText(QRect(textRect.right() - labelWidth + 1, textRect.top(), labelWidth, textRect.height()),
                          Qt::AlignRight | Qt::AlignTop, pageLabel);
        textRect.setRight(textRect.right() - labelWidth - 8);
    }
    // Comes after the label has taken its share, because the width decides how much of the snippet
    // is kept.
    const ShownHit shown = shownHit(text, index.data(SearchResultsModel::matchStartRole).toInt(),
                                    index.data(SearchResultsModel::matchLengthRole).toInt(), textRect.width());
    QTextLayout layout(shown.text, snippetFont(font, shown.text));
    QTextOption textOption;
    textOption.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    const bool rightToLeft = shown.text.isRightToLeft();
    textOption.setTextDirection(rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
    textOption.setAlignment(Qt::AlignLeading);
    layout.setTextOption(textOption);
    QTextLayout::FormatRange match;
    match.start = shown.matchStart;
    match.length = shown.matchLength;
    match.format.setBackground(matchColor);
    match.format.setForeground(QColor(Qt::black));
    match.format.setFontWeight(QFont::Bold);
    // Set before the lines are made, so that the bold letters of the match are measured at their
    // real width when lines break.
    layout.setFormats({ match });
    layout.beginLayout();
    qreal y = 0;
    // Taken from the row's font, as in sizeHint(), and not from the line itself, so a taller
    // substitute font doesn't push the second line out of the row.
    const qreal lineHeight = QFontMetricsF(font).lineSpacing();
    for (int lines = 0; lines < snippetLines; ++lines) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(textRect.width());
        // A layout places its lines itself: right-to-left text starts at the right.
        line.setPosition(QPointF(rightToLeft ? textRect.width() - line.naturalTextWidth() : 0, y));
        y += lineHeight;
    }
    layout.endLayout();
    // Keeps tall letters out of the rows above and below. The restore() that follows lifts the
    // clip again.
    painter->setClipRect(textRect);
    layout.draw(painter, textRect.topLeft());
    painter->restore();
}

SearchResultDelegate::ShownHit SearchResultDelegate::shownHit(const QString &snippet, int matchStart, int matchLength,
                                                              int width)
{
    // The match is forced into the snippet: with 50 characters, a start of 45 and a length of 10,
    // the length becomes 5.
    const int start = std::clamp(matchStart, 0, int(snippet.size()));
    // With nothing to mark the snippet goes back whole, and only the two lines that paint() lays
    // out limit it.
    const int length = std::clamp(matchLength, 0, int(snippet.size()) - start);
    if (length == 0)
        return { snippet, start, 0 };
    // Counts about 7 pixels to a character: a width of 350 gives 50 a line and 100 in all, a width
    // of 100 gives the least, 40.
    const int totalLimit = 2 * std::max(20, width / 7);
    // The match's run is told apart by its attributes alone.
    const TextAttributes plain;
    // The black here is never painted from this value; it only makes the run differ from the plain
    // ones so the loop below can find it.
    const TextAttributes matched { std::nullopt, QColor(Qt::black), std::nullopt };
    const AttributedString cut = truncatedHitText(
        { { snippet.left(start), snippet.mid(start, length) }, { snippet.mid(start + length), QString() } },
        leadingLimit, totalLimit, plain, matched);
    ShownHit shown;
    bool found = false;
    for (const AttributedString::Run &run : cut.runs()) {
        // The cut may have dropped letters before the match, so its start is counted anew from the
        // runs before it: after "…the " it is 5. Without such a run, start and length stay 0.
        if (!found && run.attributes == matched) {
            found = true;
            shown.matchStart = int(shown.text.size());
            shown.matchLength = int(run.text.size());
        }
        shown.text += run.text;
    }
    return shown;
}

QFont SearchResultDelegate::snippetFont(const QFont &rowFont, const QString &text)
{
    // Text of Latin letters, figures and signs only is laid out without
    // shaping: a screen of hits shaped took longer than a frame. Letters that
    // join (Arabic) or marks that combine with a letter need the shaping.
    const bool standAlone = std::all_of(text.cbegin(), text.cend(), [](QChar c) {
        // Combining marks begin at U+0300. The second range is general punctuation, with the curly
        // quotes, dashes and the "…" that a cut adds. One character outside both has the whole
        // text shaped.
        return c.unicode() < 0x0300 || (c.unicode() >= 0x2000 && c.unicode() < 0x2070);
    });
    QFont font = rowFont;
    if (standAlone)
        font.setStyleStrategy(QFont::PreferNoShaping);
    return font;
}

QSize SearchResultDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    Q_UNUSED(index);
    // The index plays no part, so headings and entries get the same height, as uniform rows
    // require. A line spacing of 18 gives 48.
    return QSize(100, QFontMetrics(option.font).lineSpacing() * snippetLines + 12);
}

SearchResultsOutline::SearchResultsOutline(QWidget *parent)
    : QTreeView(parent)
    , m_model(new SearchResultsModel(this))
{
    setModel(m_model);
    setItemDelegate(new SearchResultDelegate(this));
    setHeaderHidden(true);
    setRootIsDecorated(true);
    setMouseTracking(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // One height for all rows: the outline need not ask each of ten thousand.
    setUniformRowHeights(true);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setAccessibleName(tr("Search results"));
    // Clicks on headings arrive here too; choose() ignores them.
    connect(this, &QTreeView::clicked, this, [this](const QModelIndex &index) { choose(index); });
    connect(this, &QTreeView::expanded, this, &SearchResultsOutline::expansionChangedLater);
    connect(this, &QTreeView::collapsed, this, &SearchResultsOutline::expansionChangedLater);
}

void SearchResultsOutline::drawRow(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QTreeView::drawRow(painter, option, index);
    // The style fills a selected row's indentation with its selection colour,
    // a block beside the ground the row's delegate gives the row: the
    // indentation takes the row's ground, under its branch sign.
    if (!selectionModel() || !selectionModel()->isSelected(index))
        return;
    // The strip from the row's left edge to where the item's own cell begins, so the text already
    // drawn is not covered.
    const QRect branches(option.rect.left(), option.rect.top(), visualRect(index).left() - option.rect.left(),
                         option.rect.height());
    if (branches.width() <= 0)
        return;
    painter->fillRect(branches, PaletteColors::hoverBackground());
    // The fill has just covered the branch sign, so it is drawn a second time.
    drawBranches(painter, branches, index);
}

void SearchResultsOutline::setRowDelegate(SearchResultDelegate *delegate, bool oneHeight)
{
    QAbstractItemDelegate *previous = itemDelegate();
    // A view does not own its delegate, so the outline becomes its parent and frees it in the end.
    delegate->setParent(this);
    setItemDelegate(delegate);
    // The old delegate may still be in use further up the call, so it goes only once control is
    // back in the event loop. Passing the present delegate again must not delete it.
    if (previous && previous != delegate)
        previous->deleteLater();
    setUniformRowHeights(oneHeight);
}

void SearchResultsOutline::prepareGlyphs(std::optional<int> pass) const
{
    QString common;
    for (char16_t c = 0x21; c < 0x7f; ++c)
        common += QChar(c);
    common += QChar(0x2026);
    // Every character gathered here passes the test in snippetFont(), so this is the same unshaped
    // font that plain Latin hits are drawn in. A font set up otherwise would prepare glyphs that
    // the rows don't use.
    QFont font = SearchResultDelegate::snippetFont(this->font(), common);
    QFont boldFont = font;
    boldFont.setBold(true);
    // Measured in bold, as a rule the wider of the two, so one image serves all passes.
    const QFontMetrics bounds(boldFont);
    QImage image(bounds.horizontalAdvance(common) + 2, bounds.height() + 2, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    // A glyph is kept for each quarter of a pixel it starts at.
    for (int at = pass.value_or(0); at < (pass ? *pass + 1 : glyphPasses); ++at) {
        // Passes 0 to 3 are plain and 4 to 7 bold, each at a start of 0, 0.25, 0.5 or 0.75: pass 6
        // is bold at 0.5.
        font.setBold(at >= glyphPasses / 2);
        painter.setFont(font);
        painter.drawText(QPointF(0.25 * (at % (glyphPasses / 2)), QFontMetricsF(font).ascent()), common);
    }
}

void SearchResultsOutline::expandGroups()
{
    // The groups are the outline's one level that expands: expanding to it
    // is quick where expanding "all" walks every hit as if it had rows below.
    expandToDepth(0);
}

SearchResultsOutline::ExpansionState SearchResultsOutline::expansionState() const
{
    ExpansionState state;
    for (int row = 0; row < m_model->rowCount() && !(state.someExpanded && state.someCollapsed); ++row) {
        const QModelIndex group = m_model->index(row, 0);
        // Groups without entries have no state to show. In a flat list every row is skipped this
        // way, so both answers are false.
        if (m_model->rowCount(group) == 0)
            continue;
        if (isExpanded(group))
            state.someExpanded = true;
        else
            state.someCollapsed = true;
    }
    return state;
}

void SearchResultsOutline::expansionChangedLater()
{
    if (m_expansionChangePending)
        return;
    m_expansionChangePending = true;
    QTimer::singleShot(0, this, [this] {
        // Cleared before the signal, so a group that a listener expands or collapses in response
        // is reported in a later turn instead of being lost.
        m_expansionChangePending = false;
        emit expansionChanged();
    });
}

// The order matters: the model's reset makes the view forget what was expanded, so the groups are
// expanded after it. The change is reported here as well because a flat list has no group whose
// expanding would do so.
void SearchResultsOutline::setGroups(QList<SearchResultGroup> groups)
{
    m_model->setGroups(std::move(groups));
    expandGroups();
    scrollToTop();
    expansionChangedLater();
}

void SearchResultsOutline::keyPressEvent(QKeyEvent *event)
{
    // Return ends here and is not passed on to the tree view, even on a heading, where choose()
    // does nothing.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && currentIndex().isValid()) {
        choose(currentIndex());
        return;
    }
    QTreeView::keyPressEvent(event);
}

void SearchResultsOutline::choose(const QModelIndex &index)
{
    const SearchResultEntry *item = m_model->entry(index);
    if (!item)
        return;
    // A copy, since a listener may set new groups while it handles the signal, and the pointer
    // into the old list would then dangle. The mark is moved first, so listeners already find the
    // new entry current.
    const SearchResultEntry chosen = *item;
    m_model->setCurrent(chosen.resultIndex);
    emit entryChosen(chosen);
}

QList<SearchResultGroup> SearchResultGroup::ofRows(const QList<SearchResultRow> &rows, const QString &untitled)
{
    QList<SearchResultGroup> groups;
    for (const SearchResultRow &row : rows) {
        if (const auto *heading = std::get_if<ChapterHeadingRow>(&row)) {
            groups.append({ heading->title, {} });
            groups.last().entries.reserve(heading->count);
            continue;
        }
        const auto &hit = std::get<SearchHitRow>(row);
        // Only hits that come before the first heading get here: hit, heading A, hit gives a group
        // titled `untitled` and then A. If that is the only group and its title is empty, the
        // model shows a flat list.
        if (groups.isEmpty())
            groups.append({ untitled, {} });
        const auto [start, length] = hit.vm->locatedTerm();
        groups.last().entries.append({ hit.vm->text(), start, length, hit.vm->location(), hit.resultIndex, nullptr });
    }
    return groups;
}

QList<SearchResultGroup> SearchResultGroup::ofHits(QList<tessellor::BookTextHit> &&hits,
                                                  const QList<SearchChapter> &chapters, const QString &untitled)
{
    QList<SearchResultGroup> groups;
    // Runs on across the groups: with 3 hits in the first group they get 0 to 2, and the second
    // group starts at 3.
    int r = 0;
    // Once the second callback has run for a range, those hits have given away their snippets and
    // places, so the first callback no longer yields a usable place for them.
    InterleavesSearchHitsWithChapterHeadings::placeUnderChapters(
        hits.size(), [&](qsizetype k) { return &hits[k].location; }, chapters,
        [&](const SearchChapter *chapter, qsizetype from, qsizetype to) {
            // A null chapter means hits that lie under none. The range leaves out its end: from 4
            // to 7 covers hits 4, 5 and 6.
            SearchResultGroup &group = groups.emplace_back(SearchResultGroup { chapter ? chapter->title : untitled, {} });
            group.entries.reserve(to - from);
            for (qsizetype i = from; i < to; ++i) {
                tessellor::BookTextHit &hit = hits[i];
                // The match within the snippet, as a hit model holds it.
                const qsizetype start = std::clamp<qsizetype>(hit.matchStart, 0, hit.snippet.size());
                // Worked out before the snippet is moved into the entry below, as its size can't
                // be relied on afterwards.
                const qsizetype length = std::clamp<qsizetype>(hit.matchLength, 0, hit.snippet.size() - start);
                group.entries.append({ std::move(hit.snippet), start, length, std::move(hit.location), r++, nullptr });
            }
        });
    return groups;
}

} // namespace pagemoor
