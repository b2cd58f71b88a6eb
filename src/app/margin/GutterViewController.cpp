/*
 * Keeps a column of note and practice-question buttons, with their cards, level with the passages
 * of the book view beside it. The connected point set reports notes, page bands, heights and
 * scroll positions; rebuild turns the cached report into map entries, layoutButtons has m_layout
 * place them and applies the frames, and the resulting height and scroll position go back to the
 * point set. The button maps and m_layout share their keys, so an entry comes into or leaves both
 * in the same pass. Opening and closing take two calls: setRightGutterExpanded, then
 * finishExpansionChange.
 */
#include "app/margin/GutterViewController.h"

#include "app/bookmodel/BookViewModel.h"
#include "app/config/logging/LogFunction.h"
#include "app/controls/buttons/BasicButton.h"
#include "app/controls/buttons/DisclosureButton.h"
#include "app/controls/text/PlainToolTip.h"
#include "app/highlights/HighlightItem.h"
#include "app/highlights/HighlightersCoordinator.h"
#include "app/margin/GutterButtonImages.h"
#include "app/reader/layout/BookPanelsCoordinator.h"
#include "app/reader/layout/SplitviewViewController.h"
#include "app/style/AppearanceService.h"
#include "app/style/FocusRingOverlay.h"
#include "app/style/PaletteColors.h"
#include "app/views/accessibility/AccessibilityAnnouncer.h"
#include "app/views/basic/BasicView.h"

#include "tessellor/annotations/QNHighlightCollection.h"
#include "tessellor/annotations/QNHighlighter.h"
#include "tessellor/books/Book.h"
#include "tessellor/bookview/ViewerBookViewController.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace pagemoor {

namespace {

// A margin button: the note's drawn image, a ring while it has the keyboard.
class GutterNoteButton : public BasicButton
{
public:
    using BasicButton::BasicButton;
    // Set by updateButton or updateDrillwiseButton, which then ask for a repaint; while it is null
    // only the focus ring is drawn.
    QImage image;
    // Holds the press and focus handlers inside the button itself, so they go when the button is
    // deleted.
    base::CancellableSet subscriptions;

protected:
    // BasicButton's own painting is not called, so the checked state given to note buttons has no
    // look of its own here.
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        if (!image.isNull())
            painter.drawImage(QRectF(rect()), image);
        if (hasFocus()) {
            painter.setPen(QPen(PaletteColors::brandPrimary(), 2));
            // A pen 2 wide is centred on its path, so the inset of 1 keeps the ring inside the
            // widget: on a button 36 wide the path runs from 1 to 35 and the stroke covers 0 to
            // 36.
            painter.drawEllipse(QRectF(rect()).adjusted(1, 1, -1, -1));
        }
    }
};

// The part of `view` inside every widget that holds it, in its own coordinates.
QRect clippedRect(QWidget *view)
{
    // Clipped by each parent in its coordinates, then taken back to the view's.
    QRect visible = view->rect();
    // Sum of the positions added on the way up, needed to bring the result back to the view's own
    // coordinates.
    QPoint offset(0, 0);
    // The walk ends at the window, whose pos() is a place on the screen and not inside a parent's
    // rectangle.
    for (QWidget *w = view; w && !w->isWindow() && w->parentWidget(); w = w->parentWidget()) {
        offset += w->pos();
        // A view 300 wide at x = 200 in a parent 400 wide covers 200 to 499 there, is cut to 200
        // to 399, and comes back as 0 to 199 in its own coordinates.
        visible = visible.translated(w->pos()) & w->parentWidget()->rect();
        if (visible.isEmpty())
            return QRect();
    }
    return visible.translated(-offset);
}

} // namespace

GutterViewController::GutterViewController(QObject *parent) : ViewController(parent)
{
    // The note text gets what the button and the gaps leave of the expanded width. The same sum
    // stands in configure, setRightGutterExpanded and setExpandedGutterWidth, so a changed gap has
    // to be changed in all of them.
    m_noteWidth = m_expandedGutterWidth - buttonSize - buttonLeading - noteLeading - noteTrailing;
}

GutterViewController::~GutterViewController()
{
    // A note being typed is kept when the window closes.
    commitEditing();
    // Let go after the edits are stored and before the members that its callbacks use are torn
    // down.
    m_poiObserver.reset();
    if (m_panels) {
        if (BasicSplitView *split = m_panels->splitviewVC()->splitView())
            split->forgetGutter(this);
    }
}

// Builds the widget tree. The returned root owns what is made here, directly or through the scroll
// area. Many members are null until this has run, which is why methods that can be called early
// start with view().
QWidget *GutterViewController::loadView()
{
    auto *root = new QWidget;
    root->setObjectName(QStringLiteral("gutterView"));
    root->setAutoFillBackground(true);
    m_theView = root;
    m_scrollArea = new QScrollArea(root);
    m_scrollArea->setObjectName(QStringLiteral("gutterScrollArea"));
    m_scrollArea->setFrameShape(QFrame::NoFrame);
    m_scrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The hidden bar still holds the range and the value: every scroll of the margin, by hand or
    // by code, goes through verticalScrollBar().
    m_scrollArea->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // setGutterHeight decides the size of the gutter; a resizable widget would be sized by the
    // scroll area instead.
    m_scrollArea->setWidgetResizable(false);
    m_scrollArea->setFocusPolicy(Qt::NoFocus);
    m_gutter = new QWidget;
    m_gutter->setObjectName(QStringLiteral("gutter"));
    m_gutter->setAutoFillBackground(true);
    // Only its ground and the buttons placed on it: a new height (another
    // section's) draws no more than what it uncovers.
    m_gutter->setAttribute(Qt::WA_StaticContents);
    // Lets eventFilter see clicks on the bare ground, which end the edits.
    m_gutter->installEventFilter(this);
    m_scrollArea->setWidget(m_gutter);
    m_nullLabel = new QLabel(root);
    m_nullLabel->setWordWrap(true);
    m_nullLabel->setAlignment(Qt::AlignCenter);
    m_nullLabel->hide();
    m_disclosureButton = new DisclosureButton(root);
    m_disclosureButton->setObjectName(QStringLiteral("gutterDisclosureButton"));
    // The card area, empty until a card comes.
    auto *cardView = new BasicView(root);
    cardView->setObjectName(QStringLiteral("gutterCardView"));
    cardView->setCornerRadius(12);
    cardView->setShadowOpacity(0.8f);
    cardView->setShadowOffset(QSizeF(-4, -4));
    cardView->setShadowRadius(6);
    auto *cardLayout = new QVBoxLayout(cardView);
    cardLayout->setContentsMargins(0, 0, 0, 0);
    cardView->hide();
    m_cardView = cardView;
    m_cardButton = new BasicButton(root);
    m_cardButton->setObjectName(QStringLiteral("gutterCardButton"));
    m_cardButton->setFixedSize(40, 40);
    m_cardButton->setIcon(QIcon(QPixmap::fromImage(cardButtonImage())));
    m_cardButton->setIconSize(QSize(40, 40));
    m_cardButton->setBackgroundColor(Qt::transparent);
    // Reached with the mouse only. For the keyboard m_cardKey stands in, and showCardFocus draws
    // the ring round this button.
    m_cardButton->setFocusPolicy(Qt::NoFocus);
    m_cardButton->hide();
    // Stands for the card area in the keyboard's order: it takes the
    // keyboard only while there is a card, and draws no more than the ring.
    m_cardKey = new BasicButton(root);
    m_cardKey->setObjectName(QStringLiteral("gutterCardKey"));
    m_cardKey->setFixedSize(1, 1);
    m_cardKey->setBackgroundColor(Qt::transparent);
    m_cardKey->setFocusPolicy(Qt::NoFocus);
    // No layout manager places the root's children; eventFilter does it from the root's own
    // events.
    root->installEventFilter(this);
    return root;
}

void GutterViewController::setSurfacesDark(bool dark)
{
    // An optional: false is a choice as well (light surfaces), and only while no value is set do
    // the colours follow the app's appearance.
    m_surfacesDark = dark;
    // Before the view exists the value is only kept; viewDidLoad applies it.
    if (isViewLoaded())
        applyBackground();
}

// Needs the loaded view, since it writes to its widgets without checking them. Colours that cannot
// be found come back invalid and are replaced by fixed ones, so the ground is never left without a
// colour.
void GutterViewController::applyBackground()
{
    const QColor background = m_surfacesDark
        ? PaletteColors::assetColor(QStringLiteral("PaletteTOCBackground"), *m_surfacesDark)
        : PaletteColors::tocBackground();
    QPalette palette = m_theView->palette();
    palette.setColor(QPalette::Window, background.isValid() ? background : QColor(0xf6, 0xf8, 0xfc));
    m_theView->setPalette(palette);
    m_gutter->setPalette(palette);
    // The viewport is a widget of its own with its own palette; without this its ground could
    // differ from the gutter's wherever the gutter does not cover it.
    m_scrollArea->viewport()->setPalette(palette);
    if (auto *card = qobject_cast<BasicView *>(m_cardView.data())) {
        const QColor ground = m_surfacesDark ? PaletteColors::assetColor(QStringLiteral("PaletteAllOnes"), *m_surfacesDark)
                                             : PaletteColors::allOnes();
        card->setBackgroundColor(ground.isValid() ? ground : QColor(Qt::white));
        card->setBorderColor(ground.isValid() ? ground : QColor(Qt::white));
        card->setShadowColor(PaletteColors::dropShadow10());
    }
}

void GutterViewController::viewDidLoad()
{
    m_disclosureButton->setupAnimations();
    // The star of the collapsed card area stands below it, wherever the split view puts it.
    m_disclosureButton->installEventFilter(this);
    // The handlers below may be called when this controller is already gone, so they hold it by a
    // guarded pointer and test it first.
    QPointer<GutterViewController> self(this);
    // The card area's ground follows the appearance too.
    onAppearance(m_cardView, [self] {
        if (self)
            self->applyBackground();
    });
    // The star belongs to no note, so there is no button to hand to the split view.
    m_cardButton->pressed.sink([self](base::Unit) {
        if (self)
            self->toggleFromButton(nullptr);
    }).store(m_cardSubscriptions);
    // The card area's key closes the card of the expanded margin, and
    // expands the collapsed one.
    m_cardKey->pressed.sink([self](base::Unit) {
        // With the card gone the key has nothing to close or to open.
        if (!self || !self->m_cardVC)
            return;
        if (self->m_rightGutterExpanded)
            self->m_cardVC->pressClose();
        else
            self->toggleFromButton(nullptr);
    }).store(m_cardSubscriptions);
    m_cardKey->focusChange.sink([self](bool gained) {
        if (self)
            self->showCardFocus(gained);
    }).store(m_cardSubscriptions);
    m_scrollArea->setAccessibleName(tr("Margin notes Scroll Area"));
    applyBackground();
    QFont font = m_nullLabel->font();
    font.setPointSizeF(13);
    m_nullLabel->setFont(font);
    QPalette text = m_nullLabel->palette();
    text.setColor(QPalette::WindowText, PaletteColors::normalText());
    m_nullLabel->setPalette(text);
    m_nullLabel->setText(tr("See your comments inline with the text! Start by selecting text on the page and adding a note."));
    // This runs for scrolls made by code too. gutterDidScroll returns early while m_ignoreScroll
    // is set, but the count of buttons in view has to be brought up to date either way.
    QObject::connect(m_scrollArea->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        gutterDidScroll();
        visibleButtonsChanged();
    });
}

// Watches the disclosure button, the root, the root's parent and the gutter, and does the work a
// layout manager or a subclass would do. No event is swallowed here: each goes on to the base,
// whose answer is returned.
bool GutterViewController::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_disclosureButton
        && (event->type() == QEvent::Move || event->type() == QEvent::Resize || event->type() == QEvent::ParentChange))
        layoutCardArea();
    if (watched == m_theView) {
        if (event->type() == QEvent::Resize) {
            m_scrollArea->setGeometry(m_theView->rect());
            // Leaves 85 free at either side: in a margin 500 wide the label gets 330.
            m_nullLabel->setGeometry(m_theView->rect().adjusted(85, 0, -85, 0));
            layoutButtons(std::nullopt);
            layoutCardArea();
        } else if (event->type() == QEvent::Hide) {
            // Another panel takes the margin's place, or the window goes.
            commitEditing();
        } else if (event->type() == QEvent::Show || event->type() == QEvent::Move) {
            layoutButtons(std::nullopt);
            // Logged on the next turn of the event loop, when the Show event has been dealt with
            // and the places are settled.
            if (event->type() == QEvent::Show)
                QTimer::singleShot(0, this, [self = QPointer<GutterViewController>(this)] {
                    if (self)
                        self->logCardArea();
                });
        } else if (event->type() == QEvent::ParentChange) {
            // The split view slides the view that holds the margin in and
            // out: the buttons follow the strip that shows.
            if (m_watchedParent)
                m_watchedParent->removeEventFilter(this);
            // The parent may be null between two homes; then nothing is watched until the next
            // ParentChange.
            m_watchedParent = m_theView->parentWidget();
            if (m_watchedParent)
                m_watchedParent->installEventFilter(this);
        }
    } else if (watched == m_watchedParent && (event->type() == QEvent::Move || event->type() == QEvent::Resize)) {
        // A filter sees the event before the watched widget handles it, so the layout waits for
        // the next turn of the event loop, when the widgets inside have their new places.
        QTimer::singleShot(0, this, [self = QPointer<GutterViewController>(this)] {
            if (self)
                self->layoutButtons(std::nullopt);
        });
    } else if (watched == m_gutter && event->type() == QEvent::MouseButtonPress) {
        // A click on the margin's ground ends every edit, keeping it.
        commitEditing();
    }
    return ViewController::eventFilter(watched, event);
}

DisclosureButton *GutterViewController::disclosureButton()
{
    // The button is made in loadView, so the view has to exist before the pointer means anything.
    view();
    return m_disclosureButton;
}

// ---- binding ----

void GutterViewController::configure(tessellor::ViewerBookViewController *bookViewController,
                                     BookViewModel *bookViewModel, BookPanelsCoordinator *bookPanelsCoordinator,
                                     std::function<HighlightersCoordinator *()> highlighters)
{
    // Loads the view first, because the label used below is created with it.
    view();
    m_bookVC = bookViewController;
    m_bookViewModel = bookViewModel;
    m_panels = bookPanelsCoordinator;
    m_highlighters = std::move(highlighters);
    m_noteWidth = m_expandedGutterWidth - buttonSize - buttonLeading - noteLeading - noteTrailing;
    m_highlightToEdit.reset();
    m_nullLabel->hide();
    // A newly configured margin starts collapsed, while m_expandedGutterWidth keeps its value for
    // the next opening.
    m_rightGutterExpanded = false;
    // A missing model or book counts as side-loaded too, so reloadButtons shows no notes until
    // configure is called with a book that has them.
    m_sideLoaded = !bookViewModel || !bookViewModel->book() || bookViewModel->book()->isSideLoaded();
    m_nullLabel->setText(m_sideLoaded
                             ? tr("Highlights and Notes are not available for sideloaded books")
                             : tr("See your comments inline with the text! Start by selecting text on the page and adding a note."));
}

void GutterViewController::connect(tessellor::QNContentPointOfInterestSet *points)
{
    m_gutterConnection = points;
    // The old observer goes before a new one is made, so two point sets never feed the caches at
    // once.
    m_poiObserver.reset();
    // A null set only disconnects: the cached notes and the buttons stay as they are.
    if (!points)
        return;
    QPointer<GutterViewController> self(this);
    tessellor::QNCallbackForContentPointsOfInterest callback;
    callback.reloaded = [self](const QList<tessellor::QNContentPoiNote> &notes,
                               std::shared_ptr<tessellor::QNHighlightCollection> collection,
                               const QList<tessellor::QNContentPoiPageBoundary> &boundaries) {
        if (!self)
            return;
        // The report is kept so that rebuild can run again without a new one, as when an edit
        // starts or ends or the practice questions change.
        self->m_cachedNotePoi = notes;
        self->m_cachedPageBoundaries = boundaries;
        self->m_cachedNoteCollection = std::move(collection);
        self->rebuild();
        self->visibleButtonsChanged();
    };
    callback.scrolled = [self](double y) {
        // A position that is not a number would spoil every later placement through
        // m_savedContentScroll, so it is dropped here.
        if (!self || !std::isfinite(y))
            return;
        // Kept in the book view's coordinates and not the gutter's: the gutter may still be too
        // short to scroll that far, and setGutterHeight applies the position again once it has
        // grown.
        self->m_savedContentScroll = y;
        self->scrollGutter(self->gutterY(y));
        self->visibleButtonsChanged();
    };
    callback.heightChanged = [self](double height) {
        if (!self)
            return;
        // A height the reader could not measure changes nothing.
        if (std::isfinite(height) && height > 0 && height != self->m_nativeContentHeight) {
            // An unchanged height needs no new layout, which would also send another scroll height
            // to the point set.
            self->m_nativeContentHeight = height;
            self->layoutButtons(std::nullopt);
        }
        self->visibleButtonsChanged();
    };
    // m_poiObserver stands for the subscription; resetting it, as above and in the destructor,
    // ends it.
    m_poiObserver = points->observeChanges(std::move(callback));
}

// Brings the buttons in line with the cached report and, while a highlight is edited from outside,
// adds a made-up point for it. The cache itself is left alone, so the made-up point is gone from
// the first rebuild after the edit.
void GutterViewController::rebuild()
{
    if (!m_highlightToEdit || !m_highlightToEdit->highlightItem) {
        reloadButtons(m_cachedNotePoi, m_cachedNoteCollection, m_cachedPageBoundaries);
        return;
    }
    // The note being written has its button and card whether or not the
    // reader reports a note for it yet.
    const HighlightItem &item = *m_highlightToEdit->highlightItem;
    tessellor::QNContentPoiNote provisional;
    // yPosition counts from the top of the visible margin. Adding the scroll gives the place in
    // the gutter, and taking off the offset gives the book view's coordinates that reported notes
    // use. With 120, a scroll of 300 and an offset of 20 this is 400; layoutButtons adds the 20
    // again and the button stands at 420, which is 120 below the visible top.
    provisional.yLocation = m_highlightToEdit->yPosition + m_scrollArea->verticalScrollBar()->value() - contentOffset();
    provisional.highlight = item.token;
    // The real page is not known yet, so the first page of the cached boundaries is taken, or 0
    // when there are none.
    provisional.startingPage = m_cachedPageBoundaries.isEmpty() ? 0 : m_cachedPageBoundaries.first().pageIndex;
    if (item.collection) {
        provisional.lightColor = item.collection->getHexColor(item.token);
        provisional.darkColor = item.collection->getDarkHexColor(item.token);
    }
    QList<tessellor::QNContentPoiNote> notes = m_cachedNotePoi;
    // A reported point for the same highlight has to go: two points with one id would share a
    // single map entry and add its key to the pages twice.
    notes.removeIf([&](const tessellor::QNContentPoiNote &note) { return note.highlight == item.token; });
    notes.append(provisional);
    reloadButtons(notes, m_cachedNoteCollection, m_cachedPageBoundaries);
    refreshButtons();
}

// Starts an edit asked for outside the card, or ends it when given nullopt. On ending, the rebuild
// drops the button and card of a note that the reader has not reported.
void GutterViewController::editNote(std::optional<HighlightToEdit> toEdit)
{
    m_highlightToEdit = std::move(toEdit);
    rebuild();
}

void GutterViewController::endOutsideEdit()
{
    editNote(std::nullopt);
}

// Compares ids and not pointers, because itemFor makes a new HighlightItem at each call for notes
// that are not being edited.
bool GutterViewController::namesEdited(const HighlightItem &item) const
{
    return m_highlightToEdit && m_highlightToEdit->highlightItem && m_highlightToEdit->highlightItem->id == item.id;
}

// ---- buttons ----

double GutterViewController::contentOffset() const
{
    // The page and the margin stand side by side: the margin's content
    // starts where the book view's does.
    QWidget *page = m_bookVC ? m_bookVC->view() : nullptr;
    // Positions can be compared only inside one window; mapTo also needs the window to be an
    // ancestor of both widgets.
    if (!page || !m_scrollArea || page->window() != m_scrollArea->window())
        return 0;
    const QWidget *window = page->window();
    // Positive when the page starts lower than the margin: a page top at 90 and a viewport top at
    // 60 give 30, which layoutButtons adds to every position the reader reports.
    return page->mapTo(window, QPoint(0, 0)).y() - m_scrollArea->viewport()->mapTo(window, QPoint(0, 0)).y();
}

// Reconciles the buttons with the report instead of making them anew. Every known key starts as
// stale, each reported note takes its own key out, and what is left at the end is removed. Buttons
// that stay keep the keyboard focus, and their cards keep what is being typed.
void GutterViewController::reloadButtons(QList<tessellor::QNContentPoiNote> notePois,
                                         std::shared_ptr<tessellor::QNHighlightCollection> noteCollection,
                                         const QList<tessellor::QNContentPoiPageBoundary> &pageBoundaries)
{
    view();
    // A stable sort, so notes at the same height keep the order in which they were reported.
    std::stable_sort(notePois.begin(), notePois.end(),
                     [](const auto &a, const auto &b) { return a.yLocation < b.yLocation; });
    m_cachedNoteCollection = std::move(noteCollection);
    // rebuild passes the cached list itself by reference, so this can be an assignment to itself,
    // which QList allows.
    m_cachedPageBoundaries = pageBoundaries;
    // Only the grouping by page is emptied; addToPage fills it again below, in sorted order. The
    // entries of the layout stay until remove.
    m_layout.clearPageGroups();
    QSet<ButtonMapKey> stale;
    for (auto it = m_buttonMap.cbegin(); it != m_buttonMap.cend(); ++it)
        stale.insert(it.key());
    // Notes are not available for books of the person's own files.
    if (m_sideLoaded)
        notePois.clear();
    for (const tessellor::QNContentPoiNote &poi : std::as_const(notePois)) {
        const ButtonMapKey key { poi.highlight.id, PoiType::note };
        if (auto found = m_buttonMap.find(key); found != m_buttonMap.end()) {
            // Must come before updateButton, which reads the colours, place and page from the
            // entry's own poi.
            found->poi = poi;
            updateButton(*found);
            stale.remove(key);
        } else if (BasicButton *button = createButton(poi)) {
            Entry entry { button, noteCard(poi, button), poi };
            if (m_cachedNoteCollection)
                PM_LOG(QStringLiteral("margin: note button for a note of %1 characters")
                           .arg(m_cachedNoteCollection->getNoteText(poi.highlight).size()));
            m_buttonMap.insert(key, entry);
            GutterLayout::Entry placed;
            placed.type = PoiType::note;
            // The bare position as reported; layoutButtons replaces it with the position plus the
            // current offset.
            placed.anchorY = poi.yLocation;
            placed.pageRelativeY = poi.yLocation;
            placed.page = poi.startingPage;
            m_layout.insert(key, placed);
            // Only after both inserts: updateButton writes the card's height, the anchor and the
            // page into the layout entry, which it looks up by key.
            updateButton(m_buttonMap[key]);
        }
        m_layout.addToPage(poi.startingPage, key);
    }
    for (const ButtonMapKey &key : std::as_const(stale)) {
        if (key.type == PoiType::drillwise)
            continue;
        Entry entry = m_buttonMap.take(key);
        m_layout.remove(key);
        // Deleted later and not at once, since this reload may have been set off from within the
        // button's own press or focus handler.
        if (entry.button)
            entry.button->deleteLater();
        // Note cards are not deleted but go back to the pool, where noteCard can take them for
        // another note.
        if (entry.card) {
            entry.card->inUse = false;
            entry.card->view()->hide();
        }
    }
    reloadDrillwise();
    const bool countChanged = m_buttonMap.size() != m_lastLoggedButtons;
    if (countChanged) {
        m_lastLoggedButtons = int(m_buttonMap.size());
        PM_LOG(QStringLiteral("margin: %1 note buttons").arg(m_lastLoggedButtons));
    }
    layoutButtons(std::nullopt);
    // The scroll range follows the gutter's height, so the saved position can be applied only
    // after the layout.
    if (m_savedContentScroll)
        scrollGutter(gutterY(*m_savedContentScroll));
    updateNullLabel();
    if (countChanged)
        logNotePlaces();
    logDrillwisePlaces();
}

void GutterViewController::setDrillwise(GutterDrillwise *drillwise)
{
    m_drillwise = drillwise;
    // Null when the implementation is not a QObject. Calls on m_drillwise are guarded by this
    // member as well, so such an implementation would show no practice questions.
    m_drillwiseOwner = dynamic_cast<QObject *>(drillwise);
    rebuild();
}

// The value passed in is not read: the rebuild asks drillwiseShown() itself, so that answer has to
// be the new one before this is called.
void GutterViewController::setDrillwiseEnabled(bool)
{
    rebuild();
    visibleButtonsChanged();
}

// For a changed status: draws the sets already in the map again without asking for new points, so
// no button appears or goes.
void GutterViewController::refreshDrillwise()
{
    for (auto it = m_drillwiseMap.begin(); it != m_drillwiseMap.end(); ++it)
        updateDrillwiseButton(*it);
    layoutButtons(std::nullopt);
}

// Works as reloadButtons does, with enrichment ids as keys. When the sets are not to be shown the
// list of points stays empty, so every button turns out stale and is removed by the ordinary path.
void GutterViewController::reloadDrillwise()
{
    QList<tessellor::QNContentPoiDrillwise> points;
    const bool shown = m_drillwise && m_drillwiseOwner && m_drillwise->drillwiseShown() && !m_sideLoaded;
    if (shown && m_gutterConnection)
        points = m_gutterConnection->drillwisePoints();
    QSet<qint32> stale;
    for (auto it = m_drillwiseMap.cbegin(); it != m_drillwiseMap.cend(); ++it)
        stale.insert(it.key());
    QList<tessellor::QNDrillwiseEnrichmentToken> tokens;
    for (const tessellor::QNContentPoiDrillwise &poi : std::as_const(points)) {
        const qint32 id = poi.enrichment.id;
        const ButtonMapKey key { id, PoiType::drillwise };
        tokens.append(poi.enrichment);
        stale.remove(id);
        auto found = m_drillwiseMap.find(id);
        if (found == m_drillwiseMap.end()) {
            auto *button = new GutterNoteButton(m_gutter);
            button->setObjectName(QStringLiteral("gutterDrillwiseButton"));
            button->setFixedSize(int(buttonSize), int(buttonSize));
            button->setFocusPolicy(Qt::StrongFocus);
            button->setProperty("enrichmentId", id);
            QPointer<GutterViewController> self(this);
            // The handlers take a copy of the token, because poi is only a reference into the
            // local list of points.
            const tessellor::QNDrillwiseEnrichmentToken token = poi.enrichment;
            button->pressed.sink([self, token](base::Unit) {
                if (self && self->m_drillwise && self->m_drillwiseOwner)
                    self->m_drillwise->openQuestion(token);
            }).store(button->subscriptions);
            button->show();
            DrillwiseEntry entry { button, nullptr, poi };
            // m_drillwise cannot be null here, as there are points only while shown is true.
            // makeItem may still return null, and then the button stands without a card.
            if (GutterDrillwiseItem *card = m_drillwise->makeItem(m_gutter)) {
                card->inUse = true;
                QPointer<BasicButton> weakButton(button);
                card->configure(
                    token,
                    [self](tessellor::QNDrillwiseEnrichmentToken t) {
                        if (self && self->m_drillwise && self->m_drillwiseOwner)
                            self->m_drillwise->openQuestion(t);
                    },
                    [self, weakButton] {
                        if (self)
                            self->visibleButtonsChanged();
                    });
                entry.card = card;
            }
            // From here on found refers to the stored entry, so the changes below reach the map
            // and not the local copy.
            found = m_drillwiseMap.insert(id, entry);
            GutterLayout::Entry placed;
            placed.type = PoiType::drillwise;
            // A set hangs from the bottom of its passage, while a note stands at its yLocation.
            placed.anchorY = poi.yLocationBottom;
            placed.pageRelativeY = poi.yLocationBottom;
            m_layout.insert(key, placed);
        }
        found->poi = poi;
        updateDrillwiseButton(*found);
        // All sets go into the group of page 0, whatever page their passage is on.
        m_layout.addToPage(0, key);
    }
    for (const qint32 id : std::as_const(stale)) {
        DrillwiseEntry entry = m_drillwiseMap.take(id);
        m_layout.remove({ id, PoiType::drillwise });
        if (entry.button)
            entry.button->deleteLater();
        // Unlike note cards these are not pooled: view and controller are both deleted, and
        // makeItem supplies a new one next time.
        if (entry.card) {
            entry.card->view()->deleteLater();
            entry.card->deleteLater();
        }
    }
    // Sent even when the list is empty, as long as the sets are shown, so that tokens from an
    // earlier report do not linger.
    if (m_drillwise && m_drillwiseOwner && shown)
        m_drillwise->updateGutterTokens(tokens);
    if (!points.isEmpty() || !stale.isEmpty())
        PM_LOG(QStringLiteral("margin: %1 practice-question buttons").arg(m_drillwiseMap.size()));
}

void GutterViewController::updateDrillwiseButton(DrillwiseEntry &entry)
{
    if (!entry.button)
        return;
    // The cast holds because reloadDrillwise makes every button of this map as a GutterNoteButton.
    auto *button = static_cast<GutterNoteButton *>(entry.button.data());
    button->image = drillwiseButtonImage(entry.poi.contentsCount, entry.poi.status, noteImagePixelSize());
    button->update();
    const QString label = m_drillwise && m_drillwiseOwner ? m_drillwise->accessibilityLabel(entry.poi.enrichment) : QString();
    entry.button->setAccessibleName(label);
    entry.button->setToolTip(label);
    if (entry.card)
        entry.card->updateStatus(entry.poi.enrichment);
    // An unset property reads as 0, so the status is stored plus one. A first status of 0 is
    // compared as 1 against 0 and logged; the next time it is 1 against 1 and the log stays quiet.
    if (button->property("loggedStatus").toInt() != entry.poi.status + 1) {
        button->setProperty("loggedStatus", entry.poi.status + 1);
        PM_LOG(QStringLiteral("margin: practice-question set %1 status %2").arg(entry.poi.enrichment.id).arg(entry.poi.status));
    }
}

void GutterViewController::logDrillwisePlaces()
{
    for (auto it = m_drillwiseMap.cbegin(); it != m_drillwiseMap.cend(); ++it) {
        if (!it->button || !it->button->isVisible())
            continue;
        const QRect shown(it->button->mapToGlobal(QPoint(0, 0)), it->button->size());
        PM_LOG(QStringLiteral("margin: practice-question set %1 button at %2 %3 %4 %5")
                   .arg(it.key()).arg(shown.x()).arg(shown.y()).arg(shown.width()).arg(shown.height()));
    }
}

// The cards take their text and heights first, and layoutButtons then places them by those
// heights. The other order would leave the frames one change behind.
void GutterViewController::refreshButtons()
{
    for (auto it = m_buttonMap.begin(); it != m_buttonMap.end(); ++it)
        updateButton(*it);
    layoutButtons(std::nullopt);
    updateNullLabel();
}

void GutterViewController::updateNullLabel()
{
    // The hint shows only in an open margin that has neither note buttons nor practice-question
    // buttons.
    const bool hidden = !m_rightGutterExpanded || !m_buttonMap.isEmpty() || !m_drillwiseMap.isEmpty();
    m_nullLabel->setVisible(!hidden);
    if (!hidden)
        m_nullLabel->raise();
        // The card area stays over it.
        if (m_cardView)
            m_cardView->raise();
}

BasicButton *GutterViewController::createButton(const tessellor::QNContentPoiNote &poi)
{
    auto *button = new GutterNoteButton(m_gutter);
    button->setObjectName(QStringLiteral("gutterNoteButton"));
    button->setFixedSize(int(buttonSize), int(buttonSize));
    button->setFocusPolicy(Qt::StrongFocus);
    // The checked state mirrors whether the margin is expanded and tells it to assistive
    // technology; updateNoteButtonAccessibility sets it.
    button->setCheckable(true);
    QPointer<GutterViewController> self(this);
    QPointer<BasicButton> weakButton(button);
    button->pressed.sink([self, weakButton](base::Unit) {
        if (self)
            self->toggleFromButton(weakButton);
    }).store(button->subscriptions);
    button->focusChange.sink([self, weakButton](bool gained) {
        if (!self || !gained || !weakButton)
            return;
        // The card is looked up when the focus comes and not captured here, since the button is
        // made before its card and its map entry exist.
        const auto key = ButtonMapKey { qint32(weakButton->property("noteId").toInt()), PoiType::note };
        if (const auto found = self->m_buttonMap.constFind(key); found != self->m_buttonMap.cend() && found->card)
            self->revealSoon(found->card->view());
        self->visibleButtonsChanged();
    }).store(button->subscriptions);
    button->setProperty("noteId", poi.highlight.id);
    button->show();
    return button;
}

// The highlight being edited from outside comes first and is handed out as the same shared item,
// so its pending state is kept. Any other note gets a new item at each call, or null when the
// collection, the book or the note's highlighter is missing. isEdited may be null; otherwise it is
// set on every path.
std::shared_ptr<HighlightItem> GutterViewController::itemFor(const tessellor::QNContentPoiNote &poi, bool *isEdited) const
{
    if (isEdited)
        *isEdited = false;
    if (m_highlightToEdit && m_highlightToEdit->highlightItem && m_highlightToEdit->highlightItem->token == poi.highlight) {
        if (isEdited)
            *isEdited = true;
        return m_highlightToEdit->highlightItem;
    }
    if (!m_cachedNoteCollection || !m_bookViewModel || !m_bookViewModel->book()
        || !m_cachedNoteCollection->getHighlighter(poi.highlight))
        return nullptr;
    return std::make_shared<HighlightItem>(poi.highlight, m_bookViewModel->book(), m_cachedNoteCollection);
}

// Refreshes one entry from its poi and the note collection: image, card, height, label and place.
// It moves nothing on the screen; the caller has to run layoutButtons afterwards.
void GutterViewController::updateButton(Entry &entry)
{
    auto *button = static_cast<GutterNoteButton *>(entry.button.data());
    if (!button)
        return;
    const tessellor::QNContentPoiNote &poi = entry.poi;
    std::optional<QString> sharedBy;
    if (m_cachedNoteCollection) {
        // sharedBy stays unset for the reader's own notes and is filled in only for a highlighter
        // that is subscribed to.
        const auto highlighter = m_cachedNoteCollection->getHighlighter(poi.highlight);
        if (highlighter && highlighter->isSubscribed())
            sharedBy = m_cachedNoteCollection->publishedBy(poi.highlight);
    }
    button->image = noteButtonImage(poi.darkColor, sharedBy, noteImagePixelSize());
    button->update();
    bool edited = false;
    const std::shared_ptr<HighlightItem> item = itemFor(poi, &edited);
    // Without an item there is no text to show: the new image stands, and the card and the label
    // keep what they had.
    if (!item)
        return;
    const QString text = item->collection ? item->collection->getNoteText(item->token) : QString();
    if (entry.card) {
        entry.card->update(text, edited, m_highlightToEdit && m_highlightToEdit->deleteIfNoNote, item);
        // Measured after the card took its new text, as the height depends on it.
        if (GutterLayout::Entry *placed = m_layout.entry({ poi.highlight.id, PoiType::note }))
            placed->cardHeight = entry.card->heightForWidth(m_noteWidth);
    }
    updateNoteButtonAccessibility(button, text);
    if (GutterLayout::Entry *placed = m_layout.entry({ poi.highlight.id, PoiType::note })) {
        placed->anchorY = poi.yLocation;
        placed->page = poi.startingPage;
    }
}

// The note's text serves as the accessible name, while the tooltip tells what a click does: in an
// open margin it reads "Margin notes, Expanded, click to collapse".
void GutterViewController::updateNoteButtonAccessibility(BasicButton *button, const QString &label)
{
    button->setAccessibleName(label);
    const QString tip = m_rightGutterExpanded ? tr("%1, Expanded, click to collapse") : tr("%1, Collapsed, click to expand");
    button->setToolTip(tip.arg(tr("Margin notes")));
    button->setChecked(m_rightGutterExpanded);
}

// ---- cards ----

GutterTextViewController *GutterViewController::noteCard(const tessellor::QNContentPoiNote &poi, BasicButton *button)
{
    GutterTextViewController *card = nullptr;
    // The first free card of the pool is taken; a new one is made only when all are in use, so the
    // pool grows to the largest number of notes shown at once.
    for (const QPointer<GutterTextViewController> &pooled : std::as_const(m_noteVCCache)) {
        if (pooled && !pooled->inUse) {
            card = pooled;
            break;
        }
    }
    if (!card) {
        card = new GutterTextViewController(this);
        addChildViewController(card);
        card->view()->setParent(m_gutter);
        m_noteVCCache.append(card);
    }
    // Reserves the card until reloadButtons removes its button.
    card->inUse = true;
    configureNoteCard(card, poi, button);
    card->view()->setVisible(m_rightGutterExpanded);
    return card;
}

// Gives the card its contents and the callbacks through which it reaches the margin. Returns
// false, leaving the card as it was, when the point has no item or no collection.
bool GutterViewController::configureNoteCard(GutterTextViewController *card, const tessellor::QNContentPoiNote &poi,
                                             BasicButton *button)
{
    bool edited = false;
    const std::shared_ptr<HighlightItem> item = itemFor(poi, &edited);
    if (!item || !item->collection)
        return false;
    const bool shared = item->collection->isSubscribed(item->token);
    const QDateTime modified = item->collection->getModifiedDate(item->token);
    const QString date = modified.isValid() ? QLocale().toString(modified.date(), QStringLiteral("MMM d, yyyy")) : QString();
    const QString text = item->hasNote() ? item->collection->getNoteText(item->token) : QString();
    const bool deleteIfNoNote = m_highlightToEdit && m_highlightToEdit->deleteIfNoNote;
    card->view()->move(73, 0);

    // The card itself keeps these callbacks, so they hold the card and the controller by guarded
    // pointers. The item is held by shared pointer and stays alive as long as a callback may need
    // it.
    QPointer<GutterViewController> self(this);
    QPointer<GutterTextViewController> weakCard(card);
    GutterTextViewController::Callbacks callbacks;
    callbacks.resized = [self, weakCard](bool noReveal) {
        if (!self)
            return;
        // The cards are placed anew first, so that the reveal below works with the card's new
        // frame.
        self->refreshButtons();
        if (!noReveal && weakCard)
            self->revealSoon(weakCard->view());
    };
    callbacks.focus = [self, weakCard] {
        if (self && weakCard)
            self->revealSoon(weakCard->view());
    };
    callbacks.save = [self, item](QWidget *button, const QString &text) -> bool {
        if (!self)
            return false;
        item->modifiedNoteText = text;
        if (item->collection)
            item->collection->setNoteText(item->token, text);
        PM_LOG(QStringLiteral("margin: note saved (%1 characters)").arg(text.size()));
        if (button) {
            button->setToolTip(plainToolTip(text));
            // The button takes the keyboard only if the focus is still inside the widget that
            // holds the buttons. When a click on the page caused the save, the focus is already
            // there and must not be pulled back.
            if (QWidget *focus = QApplication::focusWidget(); focus && button->parentWidget()
                && button->parentWidget()->isAncestorOf(focus))
                button->setFocus(Qt::OtherFocusReason);
            self->m_highlightToEdit.reset();
            self->restoreCardArea();
            return true;
        }
        if (self->namesEdited(*item))
            self->endOutsideEdit();
        self->restoreCardArea();
        return false;
    };
    callbacks.cancel = [self, item](QWidget *button) {
        if (!self)
            return;
        // While the margin is closing the focus is left where it is.
        if (!self->m_collapsing && button) {
            if (QWidget *focus = QApplication::focusWidget(); focus && button->parentWidget()
                && button->parentWidget()->isAncestorOf(focus))
                button->setFocus(Qt::OtherFocusReason);
        }
        // An outside edit is ended only when it is for this very note; cancelling another card
        // leaves it running.
        if (self->namesEdited(*item))
            self->endOutsideEdit();
        self->restoreCardArea();
    };
    callbacks.enterEdit = [self](GutterTextViewController *editing) {
        if (!self)
            return;
        // One card edits at a time; what another card holds is kept.
        for (GutterTextViewController *other : self->cardsInEditMode()) {
            // save(true) asks for no reveal, so the margin does not scroll to the card being left
            // instead of the one being opened.
            if (other != editing)
                other->save(true);
        }
    };
    callbacks.deleteHighlight = [self, item] {
        if (!self)
            return;
        // Ended before the highlight goes: otherwise the next rebuild would put back a button for
        // the highlight that was just deleted.
        if (self->namesEdited(*item))
            self->endOutsideEdit();
        if (HighlightersCoordinator *highlighters = self->m_highlighters ? self->m_highlighters() : nullptr)
            highlighters->deleteHighlight(item, false);
    };
    card->configure(date, !shared, text, edited, deleteIfNoNote, item, button, std::move(callbacks));
    return true;
}

void GutterViewController::restoreCardArea()
{
    if (m_cardVC && m_cardView)
        m_cardView->setVisible(m_rightGutterExpanded);
}

// Puts one card into the card area in place of the last, or empties the area when given null. The
// earlier card is only detached, never deleted here.
void GutterViewController::setCard(GutterCard *card)
{
    view();
    if (m_cardVC) {
        // The old card may have been moved to another parent in the meantime; then its view is
        // left where it is.
        if (m_cardVC->isViewLoaded() && m_cardVC->view()->parentWidget() == m_cardView)
            m_cardVC->view()->setParent(nullptr);
        m_cardVC->removeFromParentViewController();
        m_cardVC = nullptr;
    }
    if (!card) {
        // Read before the two are hidden, so that emptying an area that showed nothing is not
        // logged.
        const bool had = m_cardView->isVisible() || m_cardButton->isVisible();
        m_cardView->hide();
        m_cardButton->hide();
        // Without a card the key leaves the Tab order, since it would do nothing there.
        m_cardKey->setFocusPolicy(Qt::NoFocus);
        showCardFocus(false);
        if (had)
            PM_LOG(QStringLiteral("margin: the card area emptied"));
        return;
    }
    m_cardVC = card;
    addChildViewController(card);
    m_cardView->layout()->addWidget(card->view());
    card->view()->show();
    layoutCardArea();
    // Of the two only one shows: the card itself in an open margin, the star in a collapsed one.
    m_cardView->setVisible(m_rightGutterExpanded);
    m_cardButton->setVisible(!m_rightGutterExpanded);
    m_cardKey->setFocusPolicy(Qt::StrongFocus);
    PM_LOG(QStringLiteral("margin: a card in the card area"));
    logCardArea();
}

void GutterViewController::layoutCardArea()
{
    if (!m_theView || !m_cardView)
        return;
    const int inset = 12;
    if (m_cardVC) {
        // A margin 400 wide gives a card of 376. One 130 wide would give 106, so the card is held
        // at 120.
        const int width = std::max(120, m_theView->width() - 2 * inset);
        // Has to come before sizeHint() is read below, because the height depends on the width the
        // content was fitted to.
        m_cardVC->fitContent(width);
        // Below the margin's disclosure button, which stays within reach.
        const int top = m_disclosureButton ? m_disclosureButton->geometry().bottom() + 8 : inset;
        m_cardView->setGeometry(inset, top, width, m_cardVC->view()->sizeHint().height() + 6);
    }
    // The collapsed margin shows the star where its buttons stand, below
    // the disclosure button (which the split view may hold in a box of its own).
    int starTop = 8;
    // Goes through screen coordinates, as the button may sit in another parent than the root.
    // isHidden() is true only for a widget that is hidden itself, so a button whose parent is not
    // showing yet still counts.
    if (m_disclosureButton && !m_disclosureButton->isHidden())
        starTop = m_theView->mapFromGlobal(m_disclosureButton->mapToGlobal(QPoint(0, m_disclosureButton->height()))).y() + 8;
    const QPoint star(int(buttonLeading) - 2, starTop);
    // Layouts that leave the star in place are not logged.
    const bool moved = m_cardButton->pos() != star;
    m_cardButton->move(star);
    m_cardKey->move(0, 0);
    m_cardView->raise();
    m_cardButton->raise();
    if (moved && m_cardButton->isVisible())
        logCardArea();
}

void GutterViewController::logCardArea()
{
    // Where the card area's controls stand on the screen.
    auto place = [](const char *what, QWidget *widget) {
        if (!widget || !widget->isVisible())
            return;
        const QRect at(widget->mapToGlobal(QPoint(0, 0)), widget->size());
        PM_LOG(QStringLiteral("margin: %1 at %2 %3 %4 %5")
                   .arg(QLatin1String(what)).arg(at.x()).arg(at.y()).arg(at.width()).arg(at.height()));
    };
    place("card button", m_cardButton);
    place("card close", m_cardVC ? m_cardVC->focusRingView() : nullptr);
}

void GutterViewController::showCardFocus(bool visible)
{
    // The ring goes on the card's close button when expanded, on the star when collapsed.
    QWidget *ringOn = m_cardVC ? m_cardVC->focusRingView() : nullptr;
    // Both rings are set at every call, so the one that does not fit the present state is switched
    // off when the margin opens or closes.
    if (ringOn)
        setKeyboardFocusRing(ringOn, visible && m_rightGutterExpanded, 16);
    if (m_cardButton)
        setKeyboardFocusRing(m_cardButton, visible && !m_rightGutterExpanded && m_cardVC, 16);
}

// Goes through the whole pool, whether or not a card is in use, and returns a list of its own, so
// callers can save the cards while they walk through it.
QList<GutterTextViewController *> GutterViewController::cardsInEditMode() const
{
    QList<GutterTextViewController *> editing;
    for (const QPointer<GutterTextViewController> &card : m_noteVCCache) {
        if (card && card->inEditMode())
            editing.append(card);
    }
    return editing;
}

void GutterViewController::commitEditing()
{
    for (GutterTextViewController *card : cardsInEditMode()) {
        // The card holds its editor by a guarded pointer, which is null once the widgets have been
        // destroyed; then there is no text left to save.
        if (card->editor())
            card->save(true);
    }
}

void GutterViewController::layoutNoteCards()
{
    for (const QPointer<GutterTextViewController> &card : std::as_const(m_noteVCCache)) {
        if (card && !card->inUse)
            card->updateLayout(false, false);
    }
}

// ---- placement ----

void GutterViewController::layoutButtons(const std::optional<QList<tessellor::QNContentPoiPageBoundary>> &pageBoundaries)
{
    if (!m_theView)
        return;
    Q_UNUSED(pageBoundaries);
    const double offset = contentOffset();
    // Kept so that gutterY and contentScroll convert with the very offset these frames were made
    // with, even if the page has moved since.
    m_appliedOffset = offset;
    const QRect visible = clippedRect(m_theView);
    // A margin that is wholly covered or slid out has no visible part; its full rectangle is used
    // then, so the buttons still get usable frames.
    const QRect bounds = visible.isEmpty() ? m_theView->rect() : visible;
    // QRect::right() is the last column inside, so one is added to get the edge: a strip covering
    // 0 to 299 is passed as 0 and 300.
    m_layout.setGutterBounds(bounds.left(), bounds.right() + 1);
    m_layout.setRightToLeft(QGuiApplication::layoutDirection() == Qt::RightToLeft);
    m_layout.setExpanded(m_rightGutterExpanded);
    m_layout.setNoteWidth(m_noteWidth);
    m_layout.setNativeContentHeight(m_nativeContentHeight + offset);
    for (auto it = m_buttonMap.begin(); it != m_buttonMap.end(); ++it) {
        if (GutterLayout::Entry *placed = m_layout.entry(it.key())) {
            // During an expansion the width has just changed, so the heights are measured anew. At
            // other times those from updateButton still hold.
            if (m_expanding && it->card)
                placed->cardHeight = it->card->heightForWidth(m_noteWidth);
            // Always worked out from the reported position and not from the last anchor, so
            // repeated layouts do not add up: 400 with an offset of 20 gives 420 each time.
            placed->anchorY = it->poi.yLocation + offset;
        }
    }
    for (auto it = m_drillwiseMap.begin(); it != m_drillwiseMap.end(); ++it) {
        if (GutterLayout::Entry *placed = m_layout.entry({ it.key(), PoiType::drillwise })) {
            if (it->card)
                placed->cardHeight = it->card->cardHeight(m_noteWidth);
            placed->anchorY = it->poi.yLocationBottom + offset;
        }
    }
    // The pages' bands, where the book view shows them.
    QList<GutterPageBoundary> bands;
    for (const tessellor::QNContentPoiPageBoundary &page : std::as_const(m_cachedPageBoundaries))
        bands.append({ page.pageIndex, page.yLocation + offset, page.height, page.bottomPage });
    // The order matters from here on: the layout works out the frames, applyFrames puts them on
    // the widgets, and only then is the gutter's height known and set.
    m_layout.layoutButtons(bands);
    applyFrames();
    setGutterHeight(m_layout.gutterHeight());
    // The offset was added to every position above, so it comes off again before the height goes
    // back to the reader's side, and the result is held at 0 or more.
    if (m_gutterConnection)
        m_gutterConnection->setScrollHeight(std::max(0.0, m_layout.adjustedContentHeight() - offset));
}

void GutterViewController::logNotePlaces()
{
    // Where each note's button (and, expanded, its text) is on the screen.
    for (const Entry &entry : std::as_const(m_buttonMap)) {
        if (!entry.button || !entry.button->isVisible())
            continue;
        const QRect button(entry.button->mapToGlobal(QPoint(0, 0)), entry.button->size());
        QString line = QStringLiteral("margin: note %1 button at %2 %3 %4 %5")
                           .arg(entry.poi.highlight.id)
                           .arg(button.x()).arg(button.y()).arg(button.width()).arg(button.height());
        if (m_rightGutterExpanded && entry.card && entry.card->noteTextLabel()->isVisible()) {
            const QLabel *text = entry.card->noteTextLabel();
            const QRect shown(text->mapToGlobal(QPoint(0, 0)), text->size());
            line += QStringLiteral(", text at %1 %2 %3 %4").arg(shown.x()).arg(shown.y()).arg(shown.width()).arg(shown.height());
        }
        PM_LOG(line);
    }
}

void GutterViewController::applyFrames()
{
    for (auto it = m_buttonMap.begin(); it != m_buttonMap.end(); ++it) {
        const GutterLayout::Entry *placed = m_layout.entry(it.key());
        if (!placed || !it->button)
            continue;
        it->button->setGeometry(placed->buttonFrame.toRect());
        if (it->card) {
            QWidget *card = it->card->view();
            card->setGeometry(placed->cardFrame.toRect());
            // Shown after the frame is set, so a card appears in its place and does not jump
            // there.
            card->setVisible(m_rightGutterExpanded);
        }
    }
    for (auto it = m_drillwiseMap.begin(); it != m_drillwiseMap.end(); ++it) {
        const GutterLayout::Entry *placed = m_layout.entry({ it.key(), PoiType::drillwise });
        if (!placed || !it->button)
            continue;
        it->button->setGeometry(placed->buttonFrame.toRect());
        if (it->card) {
            it->card->view()->setGeometry(placed->cardFrame.toRect());
            it->card->view()->setVisible(m_rightGutterExpanded);
        }
    }
    // The buttons and cards moved draw themselves where they were and are.
}

void GutterViewController::setGutterHeight(double height)
{
    if (!m_scrollArea || !m_gutter)
        return;
    const QSize viewport = m_scrollArea->viewport()->size();
    // Never shorter than the viewport, so the ground fills it: with a viewport of 600, a height of
    // 412.6 gives 600 and 1200.4 gives 1200. A height that is not finite counts as 0.
    const int h = std::max(viewport.height(), int(std::lround(std::isfinite(height) ? height : 0)));
    // Resizing changes the bar's range and can move its value; unguarded, that would reach the
    // book view as if the person had scrolled.
    m_ignoreScroll = true;
    m_gutter->resize(viewport.width(), h);
    m_ignoreScroll = false;
    // Goes back to the saved position, which the old range may not have allowed.
    if (m_savedContentScroll)
        scrollGutter(gutterY(*m_savedContentScroll));
}

// The layout counts from the margin's top with the offset included, so it is added for the
// question and taken off the answer. With an offset of 20, a scroll of 100 asks the layout about
// 120.
double GutterViewController::gutterY(double contentScroll) const
{
    return m_layout.gutterY(contentScroll + m_appliedOffset) - m_appliedOffset;
}

double GutterViewController::contentScroll(double gutterY) const
{
    return m_layout.contentScroll(gutterY + m_appliedOffset) - m_appliedOffset;
}

void GutterViewController::scrollGutter(double y)
{
    if (!m_scrollArea || !std::isfinite(y))
        return;
    // Keeps gutterDidScroll from sending a position that came from the book view straight back to
    // it.
    m_ignoreScroll = true;
    QScrollBar *bar = m_scrollArea->verticalScrollBar();
    bar->setValue(std::clamp(int(std::lround(y)), bar->minimum(), bar->maximum()));
    m_ignoreScroll = false;
}

void GutterViewController::gutterDidScroll()
{
    if (m_ignoreScroll || !m_gutterConnection)
        return;
    const double y = contentScroll(m_scrollArea->verticalScrollBar()->value());
    // Saved before the book view is told, so a layout set off by that call already works with the
    // new position.
    m_savedContentScroll = y;
    m_gutterConnection->setScrollPos(y);
}

// Works out which buttons are in view, passes the practice-question sets among them on for a
// nudge, and announces the number of note buttons when it has changed.
void GutterViewController::visibleButtonsChanged()
{
    if (!m_scrollArea)
        return;
    const int top = m_scrollArea->verticalScrollBar()->value();
    const int bottom = top + m_scrollArea->viewport()->height();
    int visible = 0;
    for (const Entry &entry : std::as_const(m_buttonMap)) {
        // A button counts as soon as part of it shows: with 100 to 700 in view, one from 80 to 115
        // counts and one that ends at 100 does not.
        if (entry.button && bottom > entry.button->geometry().top() && top < entry.button->geometry().bottom())
            ++visible;
    }
    // The practice-question sets whose buttons are in view may bring a nudge.
    QList<tessellor::QNContentPoiDrillwise> inView;
    QList<qint32> inViewIds;
    for (const DrillwiseEntry &entry : std::as_const(m_drillwiseMap)) {
        if (entry.button && bottom > entry.button->geometry().top() && top < entry.button->geometry().bottom())
            inView.append(entry.poi);
    }
    // The map is not in the order of the page, so the sets are put in order from top to bottom.
    std::stable_sort(inView.begin(), inView.end(),
                     [](const auto &a, const auto &b) { return a.yLocationBottom < b.yLocationBottom; });
    for (const auto &point : std::as_const(inView))
        inViewIds.append(point.enrichment.id);
    // When the last set leaves the view, one more call goes out with an empty list; after that
    // m_drillwiseInView is empty and the calls stop.
    if (m_drillwise && m_drillwiseOwner && (!inView.isEmpty() || !m_drillwiseInView.isEmpty())) {
        m_drillwiseInView = inViewIds;
        m_drillwise->showNudgeIfNeeded(inView);
    }
    // Spoken only while no other panel is open at that side and only for a new number, so
    // scrolling does not repeat itself aloud.
    if (m_panels && m_panels->trailingPanelType() == TrailingPanelType::none && visible != m_lastAnnouncedNoteCount) {
        m_lastAnnouncedNoteCount = visible;
        AccessibilityAnnouncer::announce(visible == 0 ? tr("no note buttons in margin")
                                                      : tr("%n note button(s) in margin", nullptr, visible));
    }
}

// Scrolls no further than needed, leaving 10 spare at the edge. With a viewport of 600 scrolled to
// 200, a card from 750 to 900 sets the bar to 310, and one from 100 to 180 sets it to 90. A card
// taller than the viewport is shown from its top.
void GutterViewController::scrollToReveal(const QRectF &rect)
{
    if (!m_scrollArea)
        return;
    QScrollBar *bar = m_scrollArea->verticalScrollBar();
    const double top = bar->value();
    const double height = m_scrollArea->viewport()->height();
    if (rect.top() >= top && rect.bottom() <= top + height)
        return;
    double y = 0;
    if (rect.top() < top || rect.height() > height)
        y = rect.top() - 10;
    else
        y = rect.bottom() - height + 10;
    // m_ignoreScroll is not set here, so gutterDidScroll passes the move on and the book view
    // follows.
    bar->setValue(std::clamp(int(std::lround(y)), bar->minimum(), bar->maximum()));
}

void GutterViewController::revealSoon(QPointer<QWidget> cardView)
{
    if (!cardView)
        return;
    scrollToReveal(cardView->geometry());
    QPointer<GutterViewController> self(this);
    // Looks a second time after two seconds, for a card that a later layout has moved or made
    // taller. If it is still in view nothing scrolls, and if it has been deleted the guarded
    // pointer is null.
    QTimer::singleShot(2000, this, [self, cardView] {
        if (self && cardView)
            self->scrollToReveal(cardView->geometry());
    });
}

// Finds the note through its card's highlight, gives its button the keyboard and scrolls the card
// into view. Does nothing when no card holds the highlight.
void GutterViewController::revealButton(const HighlightItem &item)
{
    for (auto it = m_buttonMap.cbegin(); it != m_buttonMap.cend(); ++it) {
        if (!it->card || !it->card->highlightItem() || it->card->highlightItem()->id != item.id)
            continue;
        if (it->button)
            it->button->setFocus(Qt::OtherFocusReason);
        revealSoon(it->card->view());
        return;
    }
}

// ---- expansion ----

void GutterViewController::toggleFromButton(QWidget *button)
{
    if (!m_panels)
        return;
    QPointer<QWidget> from(button);
    QPointer<BookPanelsCoordinator> panels(m_panels);
    // The lambda captures nothing and takes the pointers as parameters: those are copied into the
    // coroutine and outlive the wait, whereas captures would go with the temporary lambda at the
    // end of this statement.
    [](QPointer<BookPanelsCoordinator> panels, QPointer<QWidget> from) -> QCoro::Task<> {
        if (!panels)
            co_return;
        if (BasicSplitView *split = panels->splitviewVC()->splitView())
            co_await split->toggleGutterExpanded(from);
    }(panels, from);
}

// The first of the two steps. Opening switches the state and lays out the cards at once; closing
// only saves and ends the edits, and finishExpansionChange does the rest.
void GutterViewController::setRightGutterExpanded(bool expanded, double width)
{
    view();
    if (!expanded) {
        // What a card holds is kept before the cards go out of view.
        commitEditing();
        // Read by the cards' cancel callback, which then does not move the keyboard focus.
        m_collapsing = true;
        if (m_highlightToEdit)
            endOutsideEdit();
        // m_rightGutterExpanded is still true here, so the cards stay visible until
        // finishExpansionChange.
        return;
    }
    m_rightGutterExpanded = true;
    if (m_cardVC) {
        m_cardView->show();
        m_cardButton->hide();
    }
    // Makes layoutButtons measure every card for the new width.
    m_expanding = true;
    if (std::isfinite(width) && width > 0)
        m_expandedGutterWidth = width;
    // The note text never gets less than 60: if the button and gaps took 130, a width of 400 would
    // give 270, and one of 150 would give 60 instead of 20.
    m_noteWidth = std::max(60.0, m_expandedGutterWidth - buttonSize - buttonLeading - noteLeading - noteTrailing);
    layoutNoteCards();
    layoutButtons(std::nullopt);
    m_collapsing = false;
}

void GutterViewController::finishExpansionChange(bool expanded)
{
    view();
    m_expanding = false;
    bool collapsedNow = false;
    if (!expanded) {
        // Remembered before the flag is cleared, so that a margin which was collapsed already is
        // not announced as collapsed again.
        collapsedNow = m_rightGutterExpanded;
        m_rightGutterExpanded = false;
        m_collapsing = false;
    }
    m_cardView->setVisible(m_cardVC && m_rightGutterExpanded);
    m_cardButton->setVisible(m_cardVC && !m_rightGutterExpanded);
    layoutCardArea();
    logCardArea();
    // Needed after the flag has its final value: it sets the tooltips and checked states and,
    // through applyFrames, shows or hides the cards.
    refreshButtons();
    if (m_rightGutterExpanded)
        AccessibilityAnnouncer::announce(tr("%1 Expanded").arg(tr("Margin notes")));
    else if (collapsedNow)
        AccessibilityAnnouncer::announce(tr("%1 Collapsed").arg(tr("Margin notes")));
    PM_LOG(QStringLiteral("margin: %1").arg(m_rightGutterExpanded ? QStringLiteral("expanded") : QStringLiteral("collapsed")));
    logNotePlaces();
}

void GutterViewController::gutterExpansionChanged(bool expanded)
{
    if (expanded)
        return;
    // Saved before the outside edit ends, because ending it rebuilds the buttons and can put the
    // card that holds the text back into the pool.
    commitEditing();
    if (m_highlightToEdit)
        endOutsideEdit();
}

void GutterViewController::setExpandedGutterWidth(double width)
{
    if (!std::isfinite(width) || width <= 0)
        return;
    m_expandedGutterWidth = width;
    // A collapsed margin only remembers the width; the note width is worked out from it at the
    // next opening.
    if (m_rightGutterExpanded) {
        m_noteWidth = std::max(60.0, width - buttonSize - buttonLeading - noteLeading - noteTrailing);
        layoutNoteCards();
        refreshButtons();
        return;
    }
    layoutButtons(std::nullopt);
}

// Gives the keyboard to `from` when it is one of the note buttons, and to the lowest note button
// when it is some other widget. With null, or with no note buttons at all, the disclosure button
// takes it.
void GutterViewController::moveKeyFocus(QWidget *from)
{
    if (!m_theView || !m_theView->window())
        return;
    QList<BasicButton *> buttons;
    for (const Entry &entry : std::as_const(m_buttonMap)) {
        if (entry.button)
            buttons.append(entry.button);
    }
    // The map's order says nothing about the place on the margin, so the buttons are sorted by
    // their top edges to find the lowest.
    std::stable_sort(buttons.begin(), buttons.end(),
                     [](BasicButton *a, BasicButton *b) { return a->geometry().top() < b->geometry().top(); });
    const auto found = std::find(buttons.cbegin(), buttons.cend(), from);
    if (found != buttons.cend()) {
        (*found)->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (!buttons.isEmpty() && from) {
        buttons.last()->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (m_disclosureButton)
        m_disclosureButton->setFocus(Qt::OtherFocusReason);
}

} // namespace pagemoor
