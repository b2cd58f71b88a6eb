#pragma once

#include "app/contents/TOCOutlineModel.h"
#include "app/controls/text/AttributedString.h"
#include "app/views/containers/ViewController.h"

#include "base/CancellableSet.h"

#include "tessellor/bookview/BookViewLocation.h"

#include <QFont>
#include <QImage>
#include <QPointer>
#include <QSize>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QFrame;
class QLabel;

namespace tessellor {
class Book;
}

namespace pagemoor {

class BasicButton;
class BasicOutlineView;
class BasicTableCellView;
class DimmableButton;
class DisclosureButton;
class NoGrowWrappingTextField;
class TOCCoordinator;
class TOCItemCellView;
class TOCMenuCoordinator;
class TableOfContentsItemViewModel;
class TintedImageButton;

// The contents panel of a reader window. Its header shows the book's cover,
// title and author, the "More book options" button and the Expand and
// Collapse buttons that open or close every chapter at once; below it the
// outline lists the book's contents with their page labels, indented by
// level, one TOCItemCellView per line on screen. The line that holds the
// reader's current place is drawn in bold with a marker. Activating a line,
// the title or the cover moves the reader there. A book without usable
// contents shows "The Table of Contents is unavailable for this book"
// instead. The keyboard moves along the lines' own controls (chevron, then
// title) and from line to line with the arrows. GUI thread only.
class TOCViewController : public ViewController
{
    Q_OBJECT
public:
    using Location = tessellor::BookViewLocation;
    using Entry = TOCViewModel;

    TOCViewController();
    ~TOCViewController() override;

    // Fills the header and keeps the navigation; once per panel. The menu's
    // sheets are the coordinator's (none: the menu button stays hidden).
    void populate(std::shared_ptr<tessellor::Book> book, TOCCoordinator *tocCoordinator,
                  std::function<void(const Location &)> goToPageMethod);
    // Builds the outline from the contents root; the first call only counts.
    void loadContents(const std::shared_ptr<TableOfContentsItemViewModel> &root);
    // The outline's lines made from a whole contents tree, with the place
    // the header stands for, and their texts' one-line widths in the
    // fonts given: a pure function of its arguments, for any thread.
    struct Outline
    {
        std::vector<std::unique_ptr<TOCViewModel>> lines;
        std::optional<tessellor::BookViewLocation> titleLocation;
    };
    static std::shared_ptr<Outline> outlineOf(const TableOfContentsItemViewModel &root, const QFont &titleFont,
                                              const QFont &labelFont);
    // The fonts outlineOf measures with.
    QFont titleFont() const;
    QFont labelFont() const;
    // Shows an outline made by outlineOf; as loadContents, the first call only counts.
    void loadOutline(std::shared_ptr<Outline> outline);

    // The reader's current place, written by the coordinator before it marks.
    std::optional<Location> maybeLocation;
    // Whether the reader shows the book's last screen, written with the
    // place: the last entry is the current one there, as the location
    // slider's knob stands at it, though the last entries may begin below
    // the screen's top, where the place lies.
    bool showsLastScreen = false;
    // Marks the line that holds `maybeLocation`; with `expand`, the lines
    // on the way to it open.
    void markCurrentPage(bool expand);

    const std::vector<std::unique_ptr<Entry>> &topTOCData() const { return m_topTOCData; }
    const Entry *markedCurrentPage() const { return m_markedCurrentPage; }
    const std::optional<Location> &titleLocation() const { return m_titleLocation; }
    BasicOutlineView *outlineView() const;
    TOCOutlineModel *outlineModel() const { return m_model; }
    // Whether `entry` is drawn as holding the current place.
    bool isCurrentEntry(const Entry *entry) const;
    // The height of `entry`'s line at the outline's width.
    int rowHeight(const Entry &entry) const;
    // Whether the rows of long texts not shown are estimated (a long outline).
    bool estimatesLongRows() const { return m_estimateLongRows; }
    static int indentOf(int level);

    // A line as 1-based row numbers from the top level ("2.1"), for the log.
    static QString rowPath(const Entry *entry);
    // The keyboard goes to the marked line, else to the first.
    void focusOutline();

    void expandAll();
    void collapseAll();
    void updateExpandCollapseButtons();
    // The title in 18 points, or in 15 when that takes more than four lines.
    void layoutBookTitle();
    // The panel takes the reader's dark or light look.
    void setSurfacesDark(bool dark);
    bool surfacesDark() const { return m_dark; }
    // The split view opened (true) or closed the panel.
    void showPanel(bool shown);

    // The book's cover in the header (a null image: none shown), and the
    // cover of a book that has none.
    void setCover(const QImage &image);
    static QImage defaultCover();
    // The box the cover is drawn into, keeping its proportions.
    static constexpr QSize coverBox { 72, 108 };

    BasicButton *bookCover() const;
    NoGrowWrappingTextField *bookTitle() const;
    QLabel *bookAuthor() const;
    TintedImageButton *menuButton() const;
    DimmableButton *expandButton() const;
    DimmableButton *collapseButton() const;
    QLabel *noTOCLabel() const;
    TOCMenuCoordinator *tocMenuCoordinator() const { return m_tocMenuCoordinator.get(); }
    // Opens the "More book options" menu below its button.
    void openMenu();

    const TextAttributes &titleAttributes() const { return m_titleAttributes; }
    const TextAttributes &titleAttributesBold() const { return m_titleAttributesBold; }

protected:
    QWidget *loadView() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    static std::unique_ptr<Entry> makeEntry(const TableOfContentsItemViewModel &item, int level, Entry *parent);
    static void flattenedEntries(const TableOfContentsItemViewModel &item, std::vector<std::unique_ptr<Entry>> &into,
                                 Entry *parent);
    Entry *findCurrentEntry(const Location &location, const std::vector<std::unique_ptr<Entry>> &entries, bool expand);
    void configureRow(BasicTableCellView *cell, const QModelIndex &index);
    int measureRow(const Entry &entry, int width, bool exact) const;
    // A row that shows is measured exactly; the outline is placed again when
    // its estimate was off.
    void measureShownRow(const Entry &entry);
    void toggleEntry(const Entry *entry, DisclosureButton *button);
    void activate(const Entry *entry);
    int selectedOrFocusedRow() const;
    void tabOutOfRow();
    void backtabOutOfRow();
    void selectNextRow();
    void selectPreviousRow();
    void focusBesideOutline(bool forward);
    void rowFocused(TOCItemCellView *cell, const QString &control);
    void showOutline(bool shown);
    void applyLook(QWidget *root);
    void keepKeyboardOn(DimmableButton *pressed, DimmableButton *other);
    void afterOpeningOrClosingAll(bool opened);
    void setupSubscriptions();

    std::shared_ptr<tessellor::Book> m_book;
    std::function<void(const Location &)> m_goToPageMethod;
    std::vector<std::unique_ptr<Entry>> m_topTOCData;
    const Entry *m_markedCurrentPage = nullptr;
    std::optional<Location> m_titleLocation;
    QString m_titleForLayout;
    bool m_loaded = false;
    bool m_estimateLongRows = false;
    bool m_relayoutQueued = false;
    bool m_focusWhenShown = false;
    bool m_dark = false;

    TextAttributes m_titleAttributes;
    TextAttributes m_titleAttributesBold;
    TextAttributes m_pageLabelAttributes;
    TextAttributes m_pageLabelAttributesBold;
    // What the rows' texts of one line, and empty ones, measure in those
    // fonts (TOCButton::oneLineHeight, emptyHeight).
    qreal m_titleLineHeight = 0;
    qreal m_titleEmptyHeight = 0;
    qreal m_labelLineHeight = 0;
    qreal m_labelEmptyHeight = 0;

    QPointer<QWidget> m_headerView;
    QPointer<BasicButton> m_bookCover;
    QPointer<NoGrowWrappingTextField> m_bookTitle;
    QPointer<QLabel> m_bookAuthor;
    QPointer<TintedImageButton> m_menuButton;
    QPointer<QFrame> m_lineBelowCover;
    QPointer<QWidget> m_buttonsRow;
    QPointer<DimmableButton> m_expandButton;
    QPointer<QFrame> m_lineBetweenButtons;
    QPointer<DimmableButton> m_collapseButton;
    QPointer<QLabel> m_noTOCLabel;
    QPointer<BasicOutlineView> m_outlineView;
    TOCOutlineModel *m_model = nullptr;
    std::unique_ptr<TOCMenuCoordinator> m_tocMenuCoordinator;
    base::CancellableSet m_subscriptions;
};

} // namespace pagemoor
