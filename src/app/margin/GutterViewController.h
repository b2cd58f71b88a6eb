// The margin beside the page: a column with a round button beside every
// note of the content shown, at the height of its text; expanded, the
// note's card stands beside its button and edits the note in place.
#pragma once

#include "app/margin/GutterDrillwise.h"
#include "app/margin/GutterLayout.h"
#include "app/margin/GutterTextViewController.h"
#include "app/reader/layout/BasicSplitView.h"
#include "app/views/containers/ViewController.h"

#include "base/CancellableSet.h"

#include "tessellor/annotations/QNObserverConnection.h"
#include "tessellor/bookview/QNContentPointOfInterestSet.h"

#include <QHash>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>

#include <functional>
#include <memory>
#include <optional>

namespace tessellor {
class ViewerBookViewController;
}

namespace pagemoor {

class BasicButton;
class BookPanelsCoordinator;
class BookViewModel;
class DisclosureButton;
class HighlightItem;
class HighlightersCoordinator;

// GUI thread only.
class GutterViewController : public ViewController, public MarginGutter
{
    Q_OBJECT
public:
    // A note edited from outside: the highlight, whether the highlight was
    // made for this note (cancelling deletes it), and where its card goes
    // (from the top of what the margin shows).
    struct HighlightToEdit
    {
        std::shared_ptr<HighlightItem> highlightItem;
        bool deleteIfNoNote = false;
        double yPosition = 0;
    };
    struct Entry
    {
        QPointer<BasicButton> button;
        QPointer<GutterTextViewController> card;
        tessellor::QNContentPoiNote poi;
    };
    // A practice-question set's button and, expanded, its card.
    struct DrillwiseEntry
    {
        QPointer<BasicButton> button;
        QPointer<GutterDrillwiseItem> card;
        tessellor::QNContentPoiDrillwise poi;
    };

    static constexpr double buttonSize = 36;
    static constexpr double buttonLeading = 22;
    static constexpr double noteLeading = 15;
    static constexpr double noteTrailing = 21;

    explicit GutterViewController(QObject *parent = nullptr);
    ~GutterViewController() override;

    // The margin as the split view drives it.
    ViewController *gutterViewController() override { return this; }
    void setRightGutterExpanded(bool expanded, double width) override;
    void finishExpansionChange(bool expanded) override;
    void gutterExpansionChanged(bool expanded) override;
    void setExpandedGutterWidth(double width) override;
    void setSurfacesDark(bool dark) override;
    void moveKeyFocus(QWidget *from) override;

    // Binds the margin to one reader window. `highlighters` is asked when a
    // highlight is to be deleted.
    void configure(tessellor::ViewerBookViewController *bookViewController, BookViewModel *bookViewModel,
                   BookPanelsCoordinator *bookPanelsCoordinator,
                   std::function<HighlightersCoordinator *()> highlighters);
    // Follows the reader's points of interest.
    void connect(tessellor::QNContentPointOfInterestSet *points);
    // The window's practice questions, whose sets get buttons while they
    // are shown (none before, and none for a book without them).
    void setDrillwise(GutterDrillwise *drillwise);
    // Their buttons show or hide (the practice questions were switched).
    void setDrillwiseEnabled(bool enabled);
    // Shows the sets' statuses again.
    void refreshDrillwise();
    const QHash<qint32, DrillwiseEntry> &drillwiseMap() const { return m_drillwiseMap; }
    DisclosureButton *disclosureButton();

    // The card area: one card over the top of the expanded margin, a starred
    // button standing for it in the collapsed one; none empties it.
    void setCard(GutterCard *card);
    GutterCard *cardVC() const { return m_cardVC; }
    QWidget *cardView() const { return m_cardView; }
    BasicButton *cardButton() const { return m_cardButton; }
    // The card area's place in the keyboard's order, while there is a card.
    BasicButton *cardKey() const { return m_cardKey; }

    void editNote(std::optional<HighlightToEdit> toEdit);
    void revealButton(const HighlightItem &item);
    // Every card that edits saves what it holds (the window closes).
    void commitEditing();

    void reloadButtons(QList<tessellor::QNContentPoiNote> notePois,
                       std::shared_ptr<tessellor::QNHighlightCollection> noteCollection,
                       const QList<tessellor::QNContentPoiPageBoundary> &pageBoundaries);
    void refreshButtons();
    void layoutButtons(const std::optional<QList<tessellor::QNContentPoiPageBoundary>> &pageBoundaries);
    void layoutNoteCards();
    void visibleButtonsChanged();
    void scrollToReveal(const QRectF &rect);
    double gutterY(double contentScroll) const;
    double contentScroll(double gutterY) const;

    bool rightGutterExpanded() const { return m_rightGutterExpanded; }
    double noteWidth() const { return m_noteWidth; }
    const QHash<ButtonMapKey, Entry> &buttonMap() const { return m_buttonMap; }
    QWidget *gutter() const { return m_gutter; }
    QScrollArea *scrollArea() const { return m_scrollArea; }
    QLabel *nullLabel() const { return m_nullLabel; }

protected:
    QWidget *loadView() override;
    void viewDidLoad() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    BasicButton *createButton(const tessellor::QNContentPoiNote &poi);
    void updateButton(Entry &entry);
    GutterTextViewController *noteCard(const tessellor::QNContentPoiNote &poi, BasicButton *button);
    bool configureNoteCard(GutterTextViewController *card, const tessellor::QNContentPoiNote &poi,
                           BasicButton *button);
    std::shared_ptr<HighlightItem> itemFor(const tessellor::QNContentPoiNote &poi, bool *isEdited) const;
    bool namesEdited(const HighlightItem &item) const;
    void updateNoteButtonAccessibility(BasicButton *button, const QString &label);
    void updateNullLabel();
    void rebuild();
    void applyFrames();
    void logNotePlaces();
    void setGutterHeight(double height);
    void scrollGutter(double y);
    void gutterDidScroll();
    double contentOffset() const;
    void restoreCardArea();
    void layoutCardArea();
    void showCardFocus(bool visible);
    void logCardArea();
    void toggleFromButton(QWidget *button);
    void revealSoon(QPointer<QWidget> cardView);
    void endOutsideEdit();
    QList<GutterTextViewController *> cardsInEditMode() const;

    QPointer<QWidget> m_theView;
    QPointer<QScrollArea> m_scrollArea;
    QPointer<QWidget> m_gutter;
    QPointer<QLabel> m_nullLabel;
    QPointer<DisclosureButton> m_disclosureButton;
    QPointer<GutterCard> m_cardVC;
    QPointer<QWidget> m_cardView;
    QPointer<BasicButton> m_cardButton;
    QPointer<BasicButton> m_cardKey;
    base::CancellableSet m_cardSubscriptions;
    QPointer<QWidget> m_watchedParent;
    QPointer<tessellor::ViewerBookViewController> m_bookVC;
    QPointer<BookViewModel> m_bookViewModel;
    QPointer<BookPanelsCoordinator> m_panels;
    std::function<HighlightersCoordinator *()> m_highlighters;
    QPointer<tessellor::QNContentPointOfInterestSet> m_gutterConnection;
    std::unique_ptr<tessellor::QNObserverConnection> m_poiObserver;

    GutterLayout m_layout;
    QHash<ButtonMapKey, Entry> m_buttonMap;
    QHash<qint32, DrillwiseEntry> m_drillwiseMap;
    GutterDrillwise *m_drillwise = nullptr;
    QPointer<QObject> m_drillwiseOwner;
    QList<qint32> m_drillwiseInView;
    void reloadDrillwise();
    void updateDrillwiseButton(DrillwiseEntry &entry);
    void logDrillwisePlaces();
    std::shared_ptr<tessellor::QNHighlightCollection> m_cachedNoteCollection;
    QList<tessellor::QNContentPoiNote> m_cachedNotePoi;
    QList<tessellor::QNContentPoiPageBoundary> m_cachedPageBoundaries;
    std::optional<HighlightToEdit> m_highlightToEdit;
    QList<QPointer<GutterTextViewController>> m_noteVCCache;
    std::optional<double> m_savedContentScroll;
    // Set by the split view while the page is dark; else the appearance's own.
    std::optional<bool> m_surfacesDark;
    void applyBackground();
    double m_nativeContentHeight = 0;
    double m_expandedGutterWidth = 300;
    double m_noteWidth = 100;
    double m_appliedOffset = 0;
    bool m_ignoreScroll = false;
    bool m_expanding = false;
    bool m_collapsing = false;
    bool m_rightGutterExpanded = false;
    bool m_sideLoaded = false;
    int m_lastAnnouncedNoteCount = 0;
    int m_lastLoggedButtons = -1;
};

} // namespace pagemoor
