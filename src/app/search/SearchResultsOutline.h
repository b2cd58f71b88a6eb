// A result tab's outline: entries under group headings (the chapter's title
// and "12 results"), each entry a snippet with its match marked and its page
// label, as a person scans a list of hits. A click or Return on an entry
// chooses it; the entry chosen last is the current page until
// `clearCurrentPage()`, also across new results that hold a hit at its place.
// Painting asks the framework for the page labels of the rows shown only: a
// list of ten thousand hits is as quick to show as a short one.
#pragma once

#include "app/search/SearchHits.h"
#include "tessellor/books/QNBookLocation.h"

#include <QAbstractItemModel>
#include <QColor>
#include <QImage>
#include <QStyledItemDelegate>
#include <QTreeView>

#include <functional>
#include <memory>
#include <optional>

namespace tessellor {
struct BookTextHit;
}

namespace pagemoor {

// What the row of a figure or of a workbook entry shows beside its text.
struct SearchResultDetails
{
    enum class Kind { figure, highlight, bookmark };
    Kind kind = Kind::figure;
    // A figure: its caption's title and body, its alternative text and the
    // container path of its image (empty: none).
    QString captionTitle;
    QString captionBody;
    QString altText;
    QString imagePath;
    // A highlight: its colour, note (empty: none), highlighter's name, the
    // date it was last changed, and, for a highlighter followed from someone
    // else, that person's initials.
    QColor color;
    QString note;
    QString highlighterName;
    QString date;
    bool shared = false;
    QString initials;
};

struct SearchResultEntry
{
    QString text;
    qsizetype matchStart = 0;
    qsizetype matchLength = 0;
    std::optional<tessellor::QNBookLocation> location;
    int resultIndex = 0;
    // None for a text hit.
    std::shared_ptr<const SearchResultDetails> details;
};

// Puts entries in book order, each entry with a place before those without
// one, which keep the order they came in: a strict order, whatever is missing.
void sortInBookOrder(QList<SearchResultEntry> &entries);

struct SearchResultGroup
{
    QString title;   // empty: entries without a heading
    QList<SearchResultEntry> entries;

    // The groups of an outline's rows: one per heading with the hits under
    // it; rows without any heading make one group titled `untitled` (the
    // book's title).
    static QList<SearchResultGroup> ofRows(const QList<SearchResultRow> &rows, const QString &untitled = QString());
    // The same groups made straight from a book's text hits (in book order),
    // without hit models or rows between: each hit's snippet and place move
    // into its entry. Any thread.
    static QList<SearchResultGroup> ofHits(QList<tessellor::BookTextHit> &&hits, const QList<SearchChapter> &chapters,
                                           const QString &untitled = QString());
};

class SearchResultsModel : public QAbstractItemModel
{
    Q_OBJECT
public:
    enum Role {
        matchStartRole = Qt::UserRole + 1,
        matchLengthRole,
        isHeadingRole,
        isCurrentRole,
        pageLabelRole,
        resultCountRole,
        thumbnailRole
    };

    using QAbstractItemModel::QAbstractItemModel;

    void setGroups(QList<SearchResultGroup> groups);
    const QList<SearchResultGroup> &groups() const { return m_groups; }
    // The entry of an index; null for a heading.
    const SearchResultEntry *entry(const QModelIndex &index) const;
    // Marks the entry with this index as the current page (none: no entry).
    void setCurrent(std::optional<int> resultIndex);
    // The index of the entry marked, if it is in the list.
    std::optional<int> current() const;
    // The page label of a place; asked for each entry once, when it is shown.
    std::function<QString(const tessellor::QNBookLocation &)> pageLabelOf;
    // The first entry's index, or an invalid one.
    QModelIndex firstEntry() const;
    // Loads the thumbnail of a figure's image (by its container path) and
    // hands it to `done`, a null image when there is none; asked once for
    // each image, when a row showing it is first painted.
    std::function<void(const QString &imagePath, std::function<void(QImage)> done)> thumbnailOf;
    // The words searched, which the rows of figures and workbook entries mark.
    QString searchTerm;

    QModelIndex index(int row, int column, const QModelIndex &parent = {}) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override { Q_UNUSED(parent); return 1; }
    QVariant data(const QModelIndex &index, int role) const override;

private:
    bool headed() const { return !(m_groups.size() == 1 && m_groups.first().title.isEmpty()); }
    bool isCurrent(const SearchResultEntry &entry) const;
    void currentChanged();
    QVariant thumbnail(const SearchResultEntry &entry) const;
    void thumbnailArrived(const QString &imagePath, const QImage &image);
    QString accessibleText(const SearchResultEntry &entry) const;

    QList<SearchResultGroup> m_groups;
    // The entry chosen last: by its place, or, for one without a place, by
    // its index in the list it was chosen in.
    std::optional<tessellor::QNBookLocation> m_currentLocation;
    std::optional<int> m_currentIndex;
    mutable QHash<int, QString> m_pageLabels;
    // Null while loading or when the image gave none.
    mutable QHash<QString, QImage> m_thumbnails;
};

class SearchResultDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    // Every row is as high as two lines of a snippet: a chapter's row too,
    // so that the outline lays out thousands of rows at once.
    static constexpr int snippetLines = 2;
    QColor matchColor;
    QColor currentPageColor;

    explicit SearchResultDelegate(QObject *parent = nullptr);
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    // The font a hit's `text` is drawn in, from the row's font.
    static QFont snippetFont(const QFont &rowFont, const QString &text);

    // What a row `width` wide shows of a hit's snippet: at most the last 20
    // characters before its match (whole words, behind "…"), the match whole,
    // and the rest cut with "…" at two lines' worth of characters (two
    // times a seventh of the width, 20 at least), so that the match is in
    // sight however wide the letters before it are.
    struct ShownHit
    {
        QString text;
        int matchStart = 0;
        int matchLength = 0;
    };
    static ShownHit shownHit(const QString &snippet, int matchStart, int matchLength, int width);
    static constexpr int leadingLimit = 20;

protected:
    // The row's background (selected, under the pointer) and its current-page mark.
    void paintBackground(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const;
};

class SearchResultsOutline : public QTreeView
{
    Q_OBJECT
public:
    explicit SearchResultsOutline(QWidget *parent = nullptr);

    SearchResultsModel *resultsModel() const { return m_model; }
    // Draws the rows with `delegate` (the outline takes it); rows of one
    // kind have one height, and with `oneHeight` all rows have the first's.
    void setRowDelegate(SearchResultDelegate *delegate, bool oneHeight);
    void setGroups(QList<SearchResultGroup> groups);
    void clearCurrentPage() { m_model->setCurrent(std::nullopt); }
    // Draws the common letters, figures and signs in the fonts of the hits'
    // text, plain and marked, at each position between pixels, out of sight:
    // their glyphs are then at hand for the first screen of hits. In
    // `glyphPasses` passes (one font at one position each), each a short
    // turn of its own; all of them when none is given.
    static constexpr int glyphPasses = 8;
    void prepareGlyphs(std::optional<int> pass = std::nullopt) const;
    // Every group expanded (collapseAll() collapses them).
    void expandGroups();
    // Whether some group is expanded and whether some is collapsed; the scan
    // stops once it has seen both.
    struct ExpansionState
    {
        bool someExpanded = false;
        bool someCollapsed = false;
    };
    ExpansionState expansionState() const;
    bool hasExpandedGroup() const { return expansionState().someExpanded; }
    bool hasCollapsedGroup() const { return expansionState().someCollapsed; }

signals:
    void entryChosen(const pagemoor::SearchResultEntry &entry);
    // Groups were expanded or collapsed: sent once after the changes of one
    // turn of the event loop (expanding all sends it once, not per group).
    void expansionChanged();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void drawRow(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    void choose(const QModelIndex &index);
    void expansionChangedLater();

    SearchResultsModel *m_model;
    bool m_expansionChangePending = false;
};

} // namespace pagemoor
