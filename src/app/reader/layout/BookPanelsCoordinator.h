#pragma once

#include "app/reader/ReaderPanels.h"

#include <QPointer>

#include <functional>

#include <memory>

namespace tessellor {
class QNBookLocation;
}

namespace pagemoor {

class FigureContextMenuCoordinator;
class SplitviewViewController;
class TOCCoordinator;
class ViewController;

// The frame of one reader window around the book view: the book container
// that hosts the book view, the right-hand panel that is shown, the book's
// page labels and the open requests (link, location, search, panel). The
// side panels' own coordinators (contents, search, workbook, flashcards,
// practice questions, margin) join as their subsystems arrive; until then
// the container fills the window's centre. GUI thread only.
class BookPanelsCoordinator : public ReaderPanels
{
    Q_OBJECT
public:
    explicit BookPanelsCoordinator(ReaderPanelsContext context, QObject *parent = nullptr);
    ~BookPanelsCoordinator() override;

    QCoro::Task<> start(QSize windowSize, QString appTitleAndVersion, bool flashcardsEnabled) override;
    void embedSplitView(BookViewController *host, QWidget *containerView) override;
    void tearDown() override;

    BookContainerViewController *bookContainerVC() override;
    std::shared_ptr<BookState> bookState() const override { return m_context.bookState; }
    TrailingPanelType trailingPanelType() const override { return m_trailingPanelType; }
    base::Publisher<bool> hasDrillwise() const override { return m_hasDrillwise.publisher(); }
    bool hasDrillwiseValue() const override { return m_hasDrillwise.value(); }
    // Whether the book has practice questions; told by the practice-question subsystem.
    void setHasDrillwise(bool has) { m_hasDrillwise.send(has); }
    base::Publisher<QList<std::pair<QString, OptionalLocation>>> pageLabels() const override
    {
        return m_pageLabels.publisher();
    }
    std::optional<bool> tocVisible() const { return m_tocVisible.value(); }
    base::Publisher<std::optional<bool>> tocVisiblePublisher() const { return m_tocVisible.publisher(); }
    // The split view's controller, made on first use.
    SplitviewViewController *splitviewVC();
    // The margin beside the page is expanded.
    bool gutterExpanded();
    // Makes the controller of a right-hand panel (search, workbook, practice
    // questions); set by the subsystems that bring those panels. Without
    // one, the choice of panel is kept but the right side stays closed.
    std::function<ViewController *(TrailingPanelType)> detailsPanelFactory;
    // Which right-hand panels `detailsPanelFactory` makes; set with it.
    std::function<bool(TrailingPanelType)> offersDetailsPanel;
    // Runs a search in the search panel and puts the keyboard into its
    // field; set by the search subsystem with its panel. Without them a
    // search only marks the text in the book view.
    std::function<void(const QString &)> runSearch;
    std::function<void()> focusSearch;
    // Shows the book's citation sheet; set by the citations subsystem.
    std::function<void()> showCitations;
    // The workbook's flashcards tab and what readies it to show (the deck
    // list, loaded again), set by the flashcards subsystem; and what brings
    // the tab forward in the workbook, set by the workbook. Without the tab
    // the workbook has no flashcards tab.
    std::function<QWidget *()> flashcardsTab;
    std::function<void()> flashcardsPanelWillShow;
    std::function<void()> selectFlashcardsTab;
    // Gives the window its margin once the split view is set up, and lets
    // it keep what is being typed as the window goes; set by the margin
    // subsystem.
    std::function<QCoro::Task<>()> startMargin;
    std::function<void()> releaseMargin;
    // Hand the margin a highlight whose note is to be written, its card at
    // a height of the page, and one whose note is to be brought into view;
    // set by the margin subsystem.
    std::function<void(std::shared_ptr<HighlightItem> item, bool madeForTheNote, double yPosition)> editNoteInMargin;
    std::function<void(std::shared_ptr<HighlightItem> item)> revealNoteInMargin;
    // The menu of an image picked in the page ("View image", which the
    // window's figure viewer shows) comes from here unless the flashcards
    // give theirs, which offers it beside "Add to Flashcard".
    bool figureMenuGivenElsewhere = false;
    FigureContextMenuCoordinator *figureContextMenuCoordinator() const { return m_figureContextMenuCoordinator.get(); }
    // The window's practice questions, set by their subsystem: their panel
    // opened on the book's progress or closed; their margin buttons and
    // nudge shown or not; their state read again after a switch changed.
    std::function<QCoro::Task<>()> toggleDrillwisePanel;
    std::function<void(bool)> setDrillwiseEnabled;
    std::function<QCoro::Task<>()> refreshDrillwise;
    // The practice questions shown in the reader or not: the margin and
    // the toolbar's button follow.
    void setDrillwiseShown(bool shown);

    // Whether each panel has a subsystem behind it: a panel without one
    // offers no toolbar button and no menu item.
    bool hasContentsPanel();
    bool hasDetailsPanel(TrailingPanelType panel) const;
    bool hasMargin();
    // Whether the margin shows the notes of the pages the book view shows.
    bool marginShowsNotes();
    // Told by whoever gave the window a panel: the toolbar shows its button.
    void panelsChanged();
    QCoro::Task<bool> adjustPanelWidth(bool leftDivider, bool moveLeft, double by) override;
    QCoro::Task<> closeIndexPanelIfTooNarrow() override;
    QCoro::Task<bool> openNoteEditor(std::shared_ptr<HighlightItem> item, bool madeForTheNote, double yPosition) override;
    QCoro::Task<bool> showNoteInMargin(std::shared_ptr<HighlightItem> item) override;
    void setAccessibilityRolesHidden(bool hidden) override;
    void setSurfacesDark(bool dark) override;

    QCoro::Task<> setTrailingVC(TrailingPanelType to, bool animate, bool showGutterAfter,
                                bool shouldFocusDisclosureButton) override;
    QCoro::Task<> toggleSearchPanel();
    // Opens the search panel with the keyboard in its field (Find).
    QCoro::Task<> find();
    QCoro::Task<> toggleWorkbookPanel();
    // Opens the workbook on its flashcards tab, with the deck list.
    QCoro::Task<> showFlashcardsPanel();
    QCoro::Task<> onOpenBook(std::shared_ptr<tessellor::QNLink> link, OptionalLocation location,
                             std::optional<QString> searchQuery, std::optional<TrailingPanelType> panelType) override;
    QCoro::Task<> openLink(std::shared_ptr<tessellor::QNLink> link, std::optional<QString> searchTerm);
    QCoro::Task<> navigate(OptionalLocation to, std::optional<QString> searchTerm);
    QCoro::Task<> search(QString text);
    QCoro::Task<> gotoLocation(QString locationText);
    QCoro::Task<> toggleDrillwiseQuestions() override;
    void endPanelResizeNow() override;
    void containerDidDisappear() { }

    // The contents of the window's book, made while the panels start.
    TOCCoordinator *tocCoordinator() const { return m_tocCoordinator.get(); }

    // Places the book view in the container (below anything already there).
    void embedReaderViewController(tessellor::ViewerBookViewController *controller);

signals:
    // A side panel came into sight in place of none or of another.
    void detailsPanelShown(TrailingPanelType type);

private:
    void bindPageLabels();
    void startContents();
    void bindSplitView();
    void startFigureMenu(bool flashcardsEnabled);
    ReaderToolbar *toolbar() const;

    ReaderPanelsContext m_context;
    base::CurrentValueSubject<bool> m_hasDrillwise { false };
    base::CurrentValueSubject<std::optional<bool>> m_tocVisible { std::nullopt };
    SplitviewViewController *m_splitviewVC = nullptr;
    base::CurrentValueSubject<QList<std::pair<QString, OptionalLocation>>> m_pageLabels { {} };
    TrailingPanelType m_trailingPanelType = TrailingPanelType::none;
    QPointer<tessellor::ViewerBookViewController> m_readerViewController;
    QPointer<BookContainerViewController> m_bookContainerVC;
    std::unique_ptr<TOCCoordinator> m_tocCoordinator;
    std::unique_ptr<FigureContextMenuCoordinator> m_figureContextMenuCoordinator;
    bool m_surfacesDark = false;
    base::CancellableSet m_subscriptions;
};

// The factory a reader window uses for the parts of its frame.
ReaderLayoutFactory readerLayoutFactory();

} // namespace pagemoor
