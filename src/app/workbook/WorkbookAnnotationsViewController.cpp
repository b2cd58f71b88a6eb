/*
 * Shows a book's highlights and notes as an outline of chapters, under a filter bar and the Expand
 * and Collapse buttons. configure() subscribes to the model, whose rows arrive a turn later in
 * setData(), which swaps them in while keeping the scroll place and a note being typed. Clicks,
 * keys and the row menu lead to visiting a highlight, editing its note or deleting it. Highlights
 * and chapters are kept by id and turned into a row only at the moment of use, since rows shift
 * with each reload or folding. One note editor at most is open, and closing it normally saves.
 */
#include "app/workbook/WorkbookAnnotationsViewController.h"

#include "app/config/logging/LogFunction.h"
#include "app/highlights/AnnotationMenuCoordinator.h"
#include "app/highlights/HighlightItem.h"
#include "app/highlights/HighlighterListViewModel.h"
#include "app/highlights/HighlightersCoordinator.h"
#include "app/style/AccessibilitySettings.h"
#include "app/style/AppearanceService.h"
#include "app/style/PaletteColors.h"
#include "app/views/progress/ProgressIndicatorViewController.h"
#include "app/workbook/AnnotationItemCellView.h"
#include "app/workbook/AnnotationOutlineModel.h"
#include "app/workbook/AnnotationRowDelegate.h"
#include "app/workbook/FiltersViewController.h"
#include "app/workbook/WorkbookAnnotationsViewModel_V2.h"
#include "app/workbook/WorkbookEmptyStates.h"

#include "tessellor/annotations/QNHighlightCollection.h"
#include "tessellor/core/TessellorError.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <QVariantAnimation>
#include <QVBoxLayout>

namespace pagemoor {

namespace {

// Return, Space and the menu key on the list's rows.
class OutlineKeys : public QObject
{
public:
    // Returns true when the key was dealt with, which keeps it from the list; while it is unset,
    // keys pass through untouched.
    std::function<bool(QKeyEvent *)> handle;
    using QObject::QObject;

protected:
    // The type is tested before the cast, so the handler gets nothing but key presses.
    bool eventFilter(QObject *, QEvent *event) override
    {
        return event->type() == QEvent::KeyPress && handle && handle(static_cast<QKeyEvent *>(event));
    }
};

// Sets both roles because plain widgets paint their background with Window and item views with
// Base; one helper then serves the header, the bars and the list. The colour goes in as a closure
// over the asset's name, not as a fixed value.
void setBackground(QWidget *widget, const QString &asset)
{
    widget->setAutoFillBackground(true);
    for (const auto role : { QPalette::Window, QPalette::Base })
        setAppearanceColor(widget, role, [asset] { return PaletteColors::assetColor(asset); });
}

} // namespace

WorkbookAnnotationsViewController::WorkbookAnnotationsViewController(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("WorkbookAnnotationsViewController"));
    setBackground(this, QStringLiteral("PaletteTOCBackground"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_header = new QLabel(tr("Highlights & Notes"), this);
    m_header->setTextFormat(Qt::PlainText);
    QFont headerFont = m_header->font();
    headerFont.setPointSizeF(17 * 0.75);
    headerFont.setBold(true);
    m_header->setFont(headerFont);
    m_header->setContentsMargins(16, 10, 16, 10);
    m_header->setAccessibleName(tr("Highlights & Notes"));
    m_header->setAccessibleDescription(tr("heading level 2"));
    setBackground(m_header, QStringLiteral("PaletteDefaultBackground"));
    layout->addWidget(m_header);

    m_filters = new FiltersViewController(this);
    setBackground(m_filters, QStringLiteral("PaletteAllOnes"));
    layout->addWidget(m_filters);

    m_expandCollapseView = new QWidget(this);
    setBackground(m_expandCollapseView, QStringLiteral("PaletteAllOnes"));
    auto *buttons = new QHBoxLayout(m_expandCollapseView);
    buttons->setContentsMargins(12, 2, 12, 2);
    m_expandButton = new QPushButton(tr("Expand"), m_expandCollapseView);
    m_collapseButton = new QPushButton(tr("Collapse"), m_expandCollapseView);
    for (QPushButton *b : { m_expandButton, m_collapseButton }) {
        b->setFlat(true);
        b->setToolTip(b->text());
        buttons->addWidget(b);
    }
    buttons->addStretch(1);
    // The focus is put back on the button that was pressed. updateExpandCollapseButtons() has just
    // run, and it disables Expand once all the chapters are open.
    connect(m_expandButton, &QPushButton::clicked, this, [this] {
        expandAllChapters();
        m_expandButton->setFocus(Qt::OtherFocusReason);
    });
    connect(m_collapseButton, &QPushButton::clicked, this, [this] {
        collapseAllChapters();
        m_collapseButton->setFocus(Qt::OtherFocusReason);
    });
    layout->addWidget(m_expandCollapseView);

    m_stack = new QStackedWidget(this);
    layout->addWidget(m_stack, 1);
    m_model = new AnnotationOutlineModel(this);
    m_delegate = new AnnotationRowDelegate(m_model, this);
    m_outline = new QTreeView(m_stack);
    m_outline->setObjectName(QStringLiteral("annotationsOutline"));
    m_outline->setAccessibleName(tr("Highlights & Notes"));
    m_outline->setHeaderHidden(true);
    m_outline->setRootIsDecorated(false);
    m_outline->setIndentation(0);
    m_outline->setUniformRowHeights(false);
    m_outline->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    m_outline->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_outline->setSelectionMode(QAbstractItemView::SingleSelection);
    m_outline->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_outline->setContextMenuPolicy(Qt::CustomContextMenu);
    m_outline->setModel(m_model);
    m_outline->setItemDelegate(m_delegate);
    m_outline->setFrameShape(QFrame::NoFrame);
    setBackground(m_outline, QStringLiteral("PaletteAllOnes"));
    m_stack->addWidget(m_outline);
    // Without tracking, Qt sends moves only while a mouse button is held, and the More Options
    // button could not follow a hovering pointer.
    m_outline->viewport()->setMouseTracking(true);
    // Mouse events of a scroll area go to its viewport, so the filter sits there; the key filter
    // further down sits on the list itself, which holds the keyboard focus.
    m_outline->viewport()->installEventFilter(this);
    // Gives the delegate the angle of a chevron in mid-turn. A chapter with no running animation
    // has no entry in m_chevrons, and nullopt then leaves the delegate to its resting angle.
    m_delegate->chevronAngle = [this](qint32 sectionId) -> std::optional<qreal> {
        const QVariantAnimation *turning = m_chevrons.value(sectionId);
        return turning ? std::optional<qreal>(turning->currentValue().toReal()) : std::nullopt;
    };

    // One More Options button, on the row the pointer is over, or on the
    // current row while the keyboard is in the list; after the list in the
    // keys' order, as it is within a row.
    m_moreOptionsButton = new QToolButton(m_outline->viewport());
    m_moreOptionsButton->setObjectName(QStringLiteral("moreOptionsButton"));
    m_moreOptionsButton->setAutoRaise(true);
    m_moreOptionsButton->setIcon(AnnotationRowDelegate::moreOptionsIcon());
    m_moreOptionsButton->setIconSize(QSize(18, 4));
    m_moreOptionsButton->setToolTip(tr("More Options"));
    m_moreOptionsButton->setAccessibleName(tr("More Options"));
    m_moreOptionsButton->setAccessibleDescription(tr("menu button"));
    // Tab reaches the button but a click does not focus it, so showMenu() can take focus on the
    // button as a sign that the keyboard is being used there.
    m_moreOptionsButton->setFocusPolicy(Qt::TabFocus);
    m_moreOptionsButton->hide();
    setTabOrder(m_outline, m_moreOptionsButton);
    connect(m_moreOptionsButton, &QToolButton::clicked, this, [this] {
        if (m_moreOptionsRow >= 0)
            showMenu(m_moreOptionsRow);
    });
    // Scrolling moves the rows under a pointer that stays still, so the button is placed again at
    // once. The connections that follow wait a turn, until the view has caught up with the model,
    // selection or focus change.
    connect(m_outline->verticalScrollBar(), &QScrollBar::valueChanged, this,
            &WorkbookAnnotationsViewController::placeMoreOptionsButton);
    connect(m_model, &QAbstractItemModel::modelReset, this,
            &WorkbookAnnotationsViewController::placeMoreOptionsButtonLater);
    connect(m_model, &QAbstractItemModel::layoutChanged, this,
            &WorkbookAnnotationsViewController::placeMoreOptionsButtonLater);
    connect(m_model, &QAbstractItemModel::rowsInserted, this,
            &WorkbookAnnotationsViewController::placeMoreOptionsButtonLater);
    connect(m_model, &QAbstractItemModel::rowsRemoved, this,
            &WorkbookAnnotationsViewController::placeMoreOptionsButtonLater);
    connect(m_outline->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &WorkbookAnnotationsViewController::placeMoreOptionsButtonLater);
    connect(qApp, &QApplication::focusChanged, this, &WorkbookAnnotationsViewController::placeMoreOptionsButtonLater);

    // The wait for the first rows, and for the book to show a chosen
    // highlight, over the top of the list.
    m_progressView = new QWidget(m_stack);
    // A child of the stack but not one of its pages, so it can lie over whichever page is current;
    // showProgress() raises and centres it.
    m_progressView->setObjectName(QStringLiteral("annotationsProgressView"));
    m_progressIndicatorVC = new ProgressIndicatorViewController(this);
    m_progressIndicatorVC->setup(m_progressView);
    m_annotationsNullVC = new AnnotationsNullViewController(m_stack);
    m_annotationsNoteNullVC = new AnnotationsNoteFilterNullViewController(m_stack);
    m_annotationsHighlightNullVC = new AnnotationsHighlightFilterNullViewController(m_stack);
    m_unavailable = new QLabel(tr("Highlights and notes are unavailable for this book."), m_stack);
    m_unavailable->setTextFormat(Qt::PlainText);
    m_unavailable->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_unavailable->setWordWrap(true);
    m_unavailable->setContentsMargins(16, 24, 16, 16);
    for (QWidget *w : { static_cast<QWidget *>(m_annotationsNullVC), static_cast<QWidget *>(m_annotationsNoteNullVC),
                        static_cast<QWidget *>(m_annotationsHighlightNullVC), static_cast<QWidget *>(m_unavailable) })
        m_stack->addWidget(w);
    // Clearing goes through the filter bar and not straight to the model, so that the bar's own
    // state is reset too; the bar then reports back through the closures below.
    m_annotationsNoteNullVC->clearFiltersMethod = [this] { m_filters->clearFilters(); };
    m_annotationsHighlightNullVC->clearFiltersMethod = [this] { m_filters->clearFilters(); };

    m_filters->showAllHighlights = [this] { showAllHighlights(); };
    m_filters->showHighlights = [this](const auto &h) { showHighlights(h); };
    m_filters->showHighlightsWithNotes = [this] { showHighlightsWithNotes(); };

    connect(m_outline, &QTreeView::clicked, this, &WorkbookAnnotationsViewController::onClicked);
    // The position arrives in viewport coordinates, which is what indexAt() expects. Empty space
    // below the rows gives an invalid index and no menu. The pointer flag is read and reset in one
    // step, so it cannot mark a later request from the keyboard.
    connect(m_outline, &QTreeView::customContextMenuRequested, this, [this](const QPoint &at) {
        const QModelIndex index = m_outline->indexAt(at);
        if (!index.isValid())
            return;
        // From the keyboard (the menu key), below the row's button; from
        // the pointer, where it is.
        if (std::exchange(m_contextMenuAtPointer, false))
            showMenu(index.row(), m_outline->viewport()->mapToGlobal(at));
        else
            showMenu(index.row());
    });
    // Returning true below keeps the tree view from also giving these keys its own meaning, such
    // as activating a row; false leaves arrows and the rest to it.
    auto *keys = new OutlineKeys(this);
    keys->handle = [this](QKeyEvent *event) {
        // The keys move the More Options button to their row, away from the pointer's.
        m_hoverPoint.reset();
        const QModelIndex index = m_outline->currentIndex();
        if (!index.isValid())
            return false;
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space) {
            onClicked(index);
            return true;
        }
        if (event->key() == Qt::Key_Menu || (event->key() == Qt::Key_F10 && event->modifiers() & Qt::ShiftModifier)) {
            showMenu(index.row());
            return true;
        }
        return false;
    };
    m_outline->installEventFilter(keys);
    // Runs as the delegate makes an editor, and is how m_editor and m_editorBox get set;
    // editNote() relies on it right after it opens the persistent editor.
    m_delegate->editorMade = [this](NoteEditorBox *box) {
        m_editorBox = box;
        m_editor = box->editor();
        m_editor->finished = [this](NoteEditor *done, bool save) {
            // Saved at once; the editor goes away on the next turn, not inside
            // its own event handler.
            if (save)
                saveNote(done->highlightId, done->toPlainText());
            // By the next turn the editor may be gone, or another note may be open. The guarded
            // pointer covers the first and the comparison with m_editor the second, so a newer
            // editor is not closed by an older one's end.
            QPointer<NoteEditor> finished(done);
            QTimer::singleShot(0, this, [this, finished] {
                if (finished && finished == m_editor)
                    closeEditor(false);
            });
        };
    };
    // The model has no sections yet, so this hides both buttons until there are chapters to act
    // on.
    updateExpandCollapseButtons();
    m_stack->setCurrentWidget(m_annotationsNullVC);
    m_filters->hide();
    // From the start until the first rows or an empty state show.
    showProgress(true);
}

// Saves an open note while the model link, the list and the editor still exist: child widgets are
// destroyed only after this body has run, in the base class's destructor.
WorkbookAnnotationsViewController::~WorkbookAnnotationsViewController()
{
    // The focus moves as the widgets go: no placing of the button then.
    disconnect(qApp, nullptr, this, nullptr);
    m_outline->viewport()->removeEventFilter(this);
    commitEditing();
    m_subscriptions.clear();
}

NoteEditor *WorkbookAnnotationsViewController::noteEditor() const
{
    return m_editor.data();
}

NoteEditorBox *WorkbookAnnotationsViewController::noteEditorBox() const
{
    return m_editorBox.data();
}

// Centres the indicator along the top edge: in a stack 300 wide, an indicator 40 wide goes to x =
// 130. It is raised each time, because changing pages can leave it underneath. Both the wait for
// rows and the wait for a page use this one indicator.
void WorkbookAnnotationsViewController::showProgress(bool on)
{
    if (on) {
        m_progressView->raise();
        m_progressView->move((m_stack->width() - m_progressView->width()) / 2, 0);
    }
    m_progressIndicatorVC->animate(on);
}

void WorkbookAnnotationsViewController::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_progressView->move((m_stack->width() - m_progressView->width()) / 2, 0);
    placeMoreOptionsButtonLater();
}

// Only takes notes of what passes and lets the events go on to the list.
bool WorkbookAnnotationsViewController::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_outline->viewport()) {
        if (event->type() == QEvent::MouseButtonPress) {
            // The clicked signal carries an index but no position, so the press is kept for
            // onClicked() to tell a click on the note from one elsewhere in the row.
            m_pressPoint = static_cast<QMouseEvent *>(event)->position().toPoint();
        } else if (event->type() == QEvent::MouseMove) {
            m_hoverPoint = static_cast<QMouseEvent *>(event)->position().toPoint();
            placeMoreOptionsButton();
        } else if (event->type() == QEvent::Leave) {
            // Left the list (onto the button, a child, the pointer stays in it).
            m_hoverPoint.reset();
            placeMoreOptionsButton();
        } else if (event->type() == QEvent::Resize) {
            placeMoreOptionsButtonLater();
        } else if (event->type() == QEvent::ContextMenu) {
            // The filter sees this event before the list turns it into customContextMenuRequested,
            // whose handler uses the flag to choose where the menu opens.
            m_contextMenuAtPointer = static_cast<QContextMenuEvent *>(event)->reason() == QContextMenuEvent::Mouse;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Folds many requests into one: a reload that resets the model, moves the current row and shifts
// the focus within one turn places the button once, after the view has settled.
void WorkbookAnnotationsViewController::placeMoreOptionsButtonLater()
{
    if (m_placingLater)
        return;
    m_placingLater = true;
    QPointer<WorkbookAnnotationsViewController> self(this);
    QTimer::singleShot(0, this, [self] {
        if (!self)
            return;
        // Reset before placing, so that a change caused by the placing itself can ask for another
        // round.
        self->m_placingLater = false;
        self->placeMoreOptionsButton();
    });
}

// Picks the button's row in order of claim: the row it is on while it has the focus itself, then
// the row under the pointer, then the current row if the keyboard is in the list. A chapter
// heading has no entry and cannot hold the button. With the pointer on a heading in row 0 and the
// list focused on highlight row 3, the button goes to row 3.
void WorkbookAnnotationsViewController::placeMoreOptionsButton()
{
    // Where it is while its menu is open.
    if (shownAnnotationMenu())
        return;
    int row = -1;
    // While another window (a popup) has the keyboard, where it comes back to.
    QWidget *focus = QApplication::focusWidget();
    if (!focus || focus->window() != window())
        focus = window()->focusWidget();
    const bool keys = focus == m_outline || focus == m_moreOptionsButton;
    if (focus == m_moreOptionsButton)
        row = m_moreOptionsRow;
    else if (m_hoverPoint && m_stack->currentWidget() == m_outline)
        row = m_outline->indexAt(*m_hoverPoint).row();
    if ((row < 0 || !m_model->entryAt(row)) && keys)
        row = m_outline->currentIndex().row();
    // No highlight to stand on, or the list is not the page shown. The row is set to -1 so that
    // the button's click handler has nothing to open.
    if (!m_model->entryAt(row) || m_stack->currentWidget() != m_outline) {
        m_moreOptionsRow = -1;
        m_moreOptionsButton->hide();
        return;
    }
    m_moreOptionsRow = row;
    const QRect rect = m_outline->visualRect(m_model->index(row));
    m_moreOptionsButton->setGeometry(AnnotationRowDelegate::moreOptionsRect(rect));
    // A current row scrolled out of sight keeps its claim: only the button is hidden, and
    // m_moreOptionsRow stays, so scrolling back brings it up again.
    m_moreOptionsButton->setVisible(rect.intersects(m_outline->viewport()->rect()));
}

bool WorkbookAnnotationsViewController::isChevronTurning(qint32 sectionId) const
{
    return m_chevrons.value(sectionId) != nullptr;
}

// Folds or unfolds one chapter and turns its chevron, 180 degrees being the open side and 0 the
// closed one. The state is read once at the start, because after setExpanded() the model gives the
// opposite answer.
void WorkbookAnnotationsViewController::toggleChapter(qint32 sectionId)
{
    const bool open = m_model->isExpanded(sectionId);
    // Folding takes the highlight rows away, and an editor may be open on one of them, so its note
    // is saved first. Unfolding removes no rows and leaves the editor alone.
    if (open)
        closeEditor(true);
    m_model->setExpanded(sectionId, !open);
    // The heading becomes the current row, so the keyboard is not left on a row that has just been
    // folded away. Its row is looked up after the change.
    m_outline->setCurrentIndex(m_model->index(m_model->rowOfSection(sectionId)));
    updateExpandCollapseButtons();
    // The chevron turns to its new side, at once when motion is reduced.
    if (AccessibilitySettings::instance().shouldReduceMotion())
        return;
    auto *turn = new QVariantAnimation(this);
    // A chapter toggled again in mid-turn goes back from where its chevron is: closed at 120
    // degrees on the way up, it runs from 120 to 0 and does not jump to 180 first.
    const qreal from = m_chevrons.value(sectionId) ? m_chevrons.value(sectionId)->currentValue().toReal()
                                                   : (open ? 180.0 : 0.0);
    if (QVariantAnimation *previous = m_chevrons.value(sectionId))
        previous->deleteLater();
    turn->setStartValue(from);
    turn->setEndValue(open ? 0.0 : 180.0);
    turn->setDuration(200);
    turn->setEasingCurve(QEasingCurve::InOutQuad);
    m_chevrons.insert(sectionId, turn);
    // Looks the row up on each tick, since rows may move or go during the 200 ms; a chapter no
    // longer listed is simply not painted.
    const auto repaint = [this, sectionId] {
        const int row = m_model->rowOfSection(sectionId);
        if (row >= 0)
            m_outline->viewport()->update(m_outline->visualRect(m_model->index(row)));
    };
    connect(turn, &QVariantAnimation::valueChanged, this, repaint);
    connect(turn, &QVariantAnimation::finished, this, [this, sectionId, turn, repaint] {
        // A newer turn of the same chapter may have taken the entry over, and a replaced one must
        // not remove it.
        if (m_chevrons.value(sectionId) == turn)
            m_chevrons.remove(sectionId);
        turn->deleteLater();
        repaint();
    });
    turn->start();
}

// Leaving the tab counts as the end of editing, so what was typed is saved before the widget is
// hidden.
void WorkbookAnnotationsViewController::hideEvent(QHideEvent *event)
{
    commitEditing();
    QWidget::hideEvent(event);
}

// Can be called again for other links. The old subscriptions are dropped before new ones are
// stored, otherwise rows from the earlier model would still arrive; bindViewModel() comes last
// because it adds to the same set and reads m_links.
void WorkbookAnnotationsViewController::configure(Links links, base::Publisher<base::Unit> clearCurrentPage)
{
    m_links = std::move(links);
    m_subscriptions.clear();
    m_model->pageLabelOf = m_links.pageLabel;
    m_annotationsNullVC->showDisplayPreferencesMethod = m_links.showHighlighterPreferences;
    m_annotationsHighlightNullVC->showDisplayPreferencesMethod = m_links.showHighlighterPreferences;
    QPointer<WorkbookAnnotationsViewController> self(this);
    clearCurrentPage
        .sink([self](base::Unit) {
            if (self)
                self->clearCurrentPageMarker();
        })
        .store(m_subscriptions);
    // The bar needs highlighters from the coordinator and the used GUIDs from the model, so it is
    // bound only when both are there.
    if (m_links.model && m_links.highlightersCoordinator)
        m_filters->bind(m_links.highlightersCoordinator->highlighterListViewModel,
                        m_links.model->highlighterGUIDsInBook.publisher());
    m_filters->setHighlightersCoordinator(m_links.highlightersCoordinator);
    bindViewModel();
}

// Chooses between three states: unavailable, where the header and bars go as well; no model, which
// shows an empty state; and a model, whose rows are awaited with the progress indicator still on.
void WorkbookAnnotationsViewController::bindViewModel()
{
    if (m_links.unavailable) {
        showProgress(false);
        m_header->hide();
        m_filters->hide();
        m_expandCollapseView->hide();
        m_stack->setCurrentWidget(m_unavailable);
        return;
    }
    m_header->show();
    if (!m_links.model) {
        showProgress(false);
        showNullView();
        return;
    }
    QPointer<WorkbookAnnotationsViewController> self(this);
    // The first value delivered is passed over, so the indicator stays until a later one comes. An
    // empty list among those still counts as an answer and reaches setData().
    m_links.model->sortedAndFilteredItemsForDisplay2.publisher()
        .dropFirst()
        .sink([self](const QList<AnnotationRowType> &rows) {
            // On the next turn, as a list of many rows waits for the view.
            QTimer::singleShot(0, self, [self, rows] {
                if (!self)
                    return;
                self->showProgress(false);
                self->setData(sectionsFromRows(rows));
            });
        })
        .store(m_subscriptions);
    // Sent after the subscription is in place, so that rows published in response to it are not
    // missed.
    m_links.model->isActive.send(true);
}

// Replaces the whole list. The order matters: the top row and the typed text are read from the old
// rows, the editor is taken down, the new sections go in, and only then are place, selection and
// draft put back, by id.
void WorkbookAnnotationsViewController::setData(QList<HighlightListSection> sections)
{
    if (sections.isEmpty()) {
        // -2 means that no row is waiting to be selected. -1 cannot serve for that, because it is
        // handled below as a row to be replaced by the last one.
        m_rowToSelect = -2;
        closeEditor(true);
        m_model->setSections({});
        PM_LOG(QStringLiteral("setData - no items"));
        showNullView();
        return;
    }
    showList();
    int highlights = 0, notes = 0;
    for (const auto &section : std::as_const(sections)) {
        highlights += int(section.items.size());
        for (const auto &item : section.items)
            notes += tessellor::QNHighlightSnapshot::hasNote(item->note()) ? 1 : 0;
    }
    PM_LOG(QStringLiteral("workbook rows: %1 chapters, %2 highlights, %3 with notes")
               .arg(sections.size())
               .arg(highlights)
               .arg(notes));
    // Keep the place: the first row shown, found again by its id.
    std::optional<qint32> topHighlight, topSection;
    // A point just inside the top left corner hits the first visible row, even one that is partly
    // scrolled off.
    const QModelIndex top = m_outline->indexAt(QPoint(1, 1));
    if (top.isValid()) {
        if (const AnnotationEntry entry = m_model->entryAt(top.row()))
            topHighlight = entry->token.id;
        else
            topSection = top.data(AnnotationOutlineModel::SectionIdRole).toInt();
    }
    // A note being edited stays open with what was typed.
    std::optional<std::pair<qint32, QString>> draft;
    if (m_editor && !m_editor->isFinished())
        draft = std::make_pair(m_editor->highlightId, m_editor->toPlainText());
    if (m_editor) {
        // The callback is cut first: this editor is being replaced, not finished, and its removal
        // must not save the note or queue a close. Its row is found while the model still holds
        // the old sections.
        m_editor->finished = nullptr;
        if (const int row = m_model->rowOfHighlight(m_editor->highlightId); row >= 0)
            m_outline->closePersistentEditor(m_model->index(row));
        delete m_editorBox.data();
        m_delegate->editingId = 0;
    }
    m_delegate->forgetHeights();
    m_model->setSections(std::move(sections));
    // The rows of highlights no longer listed go, with their menus.
    for (auto it = m_cells.begin(); it != m_cells.end();) {
        // Cells are cached by highlight id, so those still listed keep theirs across the reload.
        // deleteLater() is used because a cell's own menu action may have led here.
        if (m_model->rowOfHighlight(it.key()) < 0) {
            it.value()->deleteLater();
            it = m_cells.erase(it);
        } else {
            ++it;
        }
    }
    // If highlight 40 was at the top in row 12 and two rows above it have gone, it is found in row
    // 10 and scrolled back to the top. One that is gone or folded away gives a negative row, and
    // no scrolling is done.
    const int restored = topHighlight ? m_model->rowOfHighlight(*topHighlight)
                                      : (topSection ? m_model->rowOfSection(*topSection) : -1);
    if (restored >= 0)
        m_outline->scrollTo(m_model->index(restored), QAbstractItemView::PositionAtTop);
    if (m_rowToSelect != -2) {
        // Set by deleteHighlight(). Deleting row 4 selects the new row 4, the one that followed
        // it; deleting row 9 of 10 leaves rows 0 to 8, so 9 is out of range and becomes 8.
        int row = m_rowToSelect;
        if (row < 0 || row >= m_model->rowCount())
            row = m_model->rowCount() - 1;
        m_outline->setCurrentIndex(m_model->index(row));
        m_outline->setFocus(Qt::OtherFocusReason);
        m_rowToSelect = -2;
    }
    if (draft) {
        // editNote() fills the new editor with the stored text, so the typed draft is put in after
        // it and not before.
        editNote(draft->first);
        if (m_editor) {
            m_editor->setPlainText(draft->second);
            m_editor->moveCursor(QTextCursor::End);
        }
    }
    updateExpandCollapseButtons();
}

void WorkbookAnnotationsViewController::showList()
{
    m_stack->setCurrentWidget(m_outline);
    m_filters->show();
    m_expandCollapseView->show();
}

// The filter bar stays up when a filter is what emptied the list, as the reader needs it to undo
// the filter. With nothing filtered there is nothing to offer, and it is hidden. At most one of
// the two filters is set, since the methods that set one reset the other.
void WorkbookAnnotationsViewController::showNullView()
{
    if (m_isFilteredByNotes) {
        m_stack->setCurrentWidget(m_annotationsNoteNullVC);
        m_filters->show();
    } else if (m_filteredByHighlight) {
        m_stack->setCurrentWidget(m_annotationsHighlightNullVC);
        m_filters->show();
    } else {
        m_stack->setCurrentWidget(m_annotationsNullVC);
        m_filters->hide();
    }
    m_expandCollapseView->hide();
}

// Any page other than the list counts, the label for an unavailable book included; null means the
// list is showing.
QWidget *WorkbookAnnotationsViewController::shownEmptyState() const
{
    return m_stack->currentWidget() == m_outline ? nullptr : m_stack->currentWidget();
}

// With 2 of 5 chapters open both buttons work; with 0 open only Expand does, with 5 only Collapse.
// With no chapters both are hidden.
void WorkbookAnnotationsViewController::updateExpandCollapseButtons()
{
    const auto [open, all] = m_model->expandedCount();
    m_expandButton->setVisible(all > 0);
    m_collapseButton->setVisible(all > 0);
    m_expandButton->setEnabled(open != all);
    m_collapseButton->setEnabled(open > 0);
}

void WorkbookAnnotationsViewController::expandAllChapters()
{
    m_model->setAllExpanded(true);
    updateExpandCollapseButtons();
}

void WorkbookAnnotationsViewController::collapseAllChapters()
{
    // As in toggleChapter(), the note is saved before its row is folded away.
    closeEditor(true);
    m_model->setAllExpanded(false);
    updateExpandCollapseButtons();
}

// Serves mouse clicks and the Return, Enter and Space keys alike. A heading toggles its chapter; a
// highlight row is edited or visited.
void WorkbookAnnotationsViewController::onClicked(const QModelIndex &index)
{
    if (!index.isValid())
        return;
    if (index.data(AnnotationOutlineModel::IsSectionRole).toBool()) {
        toggleChapter(index.data(AnnotationOutlineModel::SectionIdRole).toInt());
        return;
    }
    // A click on a note of the person's own starts editing it; anywhere
    // else on the row, the book goes to the highlight.
    const AnnotationEntry entry = m_model->entryAt(index.row());
    // Taken and reset together, so one press serves one click. With no press recorded the point is
    // (-1, -1), which is meant to miss the note, so that the book goes to the highlight.
    const QPoint pressed = std::exchange(m_pressPoint, std::nullopt).value_or(QPoint(-1, -1));
    if (entry && !entry->subscribed && m_delegate->noteRect(index, m_outline->visualRect(index)).contains(pressed)) {
        editNote(entry->token.id);
        return;
    }
    navigateToRow(index.row());
}

// Asks the book to go to the highlight and marks it as the current place. The indicator runs until
// pageDidLoad() reports the page, or for 3 seconds if it does not.
void WorkbookAnnotationsViewController::navigateToRow(int row)
{
    const AnnotationEntry entry = m_model->entryAt(row);
    if (!entry)
        return;
    m_pageLoadPending = true;
    showProgress(true);
    // Ties each timeout to its own visit. With visits at 0 s and 2 s, the first timer fires at 3
    // s, finds generation 1 where 2 is current and does nothing; the second ends the wait at 5 s.
    const int generation = ++m_pendingGeneration;
    QTimer::singleShot(3000, this, [this, generation] {
        if (generation == m_pendingGeneration && m_pageLoadPending) {
            m_pageLoadPending = false;
            showProgress(false);
        }
    });
    PM_LOG(QStringLiteral("workbook: visiting a highlight"));
    if (m_links.navigate)
        m_links.navigate(entry->range().startLocation);
    // The marker is moved after the call to navigate, so that a clearing which arrives during that
    // call cannot wipe out the new one.
    clearCurrentPageMarker();
    m_currentSelectedItem = entry->token.id;
    m_model->setCurrentPage(entry->range().startLocation);
    emit currentPageChanged();
}

// Page loads that were not asked for from this list are ignored. The timer is left to run out; it
// finds nothing pending, or a newer generation.
void WorkbookAnnotationsViewController::pageDidLoad()
{
    if (!m_pageLoadPending)
        return;
    m_pageLoadPending = false;
    showProgress(false);
}

void WorkbookAnnotationsViewController::clearCurrentPageMarker()
{
    // Cleared whether or not its row is on the screen, so that a row drawn
    // later does not show a place the reader has left.
    if (!m_currentSelectedItem)
        return;
    m_currentSelectedItem.reset();
    m_model->setCurrentPage(std::nullopt);
    emit currentPageChanged();
}

// The fields are set before the model is told, here and in the two methods below, because
// showNullView() reads them to choose the empty state once the filtered rows come in.
void WorkbookAnnotationsViewController::showAllHighlights()
{
    m_isFilteredByNotes = false;
    m_filteredByHighlight = nullptr;
    if (m_links.model)
        m_links.model->filterViewModel.clear();
}

void WorkbookAnnotationsViewController::showHighlightsWithNotes()
{
    m_isFilteredByNotes = true;
    m_filteredByHighlight = nullptr;
    if (m_links.model)
        m_links.model->filterViewModel.showHighlightsWithNotes();
}

void WorkbookAnnotationsViewController::showHighlights(const std::shared_ptr<tessellor::QNHighlighter> &highlighter)
{
    m_isFilteredByNotes = false;
    m_filteredByHighlight = highlighter;
    if (m_links.model)
        m_links.model->filterViewModel.filter.send(AnnotationsFilter::byHighlighter(highlighter));
}

// m_menuCell is kept after its menu closes, so the cell alone proves nothing; the popup itself has
// to be showing.
AnnotationMenuCoordinator *WorkbookAnnotationsViewController::shownAnnotationMenu() const
{
    if (!m_menuCell)
        return nullptr;
    AnnotationMenuCoordinator *menu = m_menuCell->existingMenuCoordinator();
    return menu && menu->popupShowing() ? menu : nullptr;
}

std::shared_ptr<HighlightItem> WorkbookAnnotationsViewController::highlightItem(qint32 highlightId) const
{
    return m_links.model ? m_links.model->highlightItem(highlightId) : nullptr;
}

// Makes a highlight's cell on first use and keeps it until setData() finds the highlight no longer
// listed. The actions hold the id, not the row, which may have changed by the time they run.
AnnotationItemCellView *WorkbookAnnotationsViewController::cellFor(qint32 highlightId)
{
    if (AnnotationItemCellView *cell = m_cells.value(highlightId))
        return cell;
    auto *cell = new AnnotationItemCellView(highlightId, this);
    QPointer<WorkbookAnnotationsViewController> self(this);
    cell->rowAction = [self, highlightId] {
        if (self)
            self->navigateToRow(self->m_model->rowOfHighlight(highlightId));
    };
    // Without a coordinator nothing could carry out the deletion, so the action is left unset;
    // showMenu() offers deleting only where the cell has a delete method.
    if (m_links.highlightersCoordinator)
        cell->rowDelete = [self, highlightId](const std::shared_ptr<HighlightItem> &) {
            if (self)
                self->deleteHighlight(highlightId);
        };
    m_cells.insert(highlightId, cell);
    return cell;
}

// Opens the menu for a highlight row, at the given point or else under the middle of its More
// Options button; headings have none. The item from the model decides what is offered, and the
// listed entry stands in when there is no item.
void WorkbookAnnotationsViewController::showMenu(int row, std::optional<QPoint> globalPosition)
{
    const AnnotationEntry entry = m_model->entryAt(row);
    if (!entry)
        return;
    // One menu at a time: the menu key reaches the list both as a key and
    // as the context-menu request the platform makes of it.
    if (shownAnnotationMenu())
        return;
    const qint32 id = entry->token.id;
    AnnotationItemCellView *cell = cellFor(id);
    const auto item = highlightItem(id);
    // Someone else's highlight (a followed highlighter) can only be visited.
    const bool own = item && item->collection ? !item->collection->isSubscribed(item->token) : !entry->subscribed;
    const bool hasNote = item ? item->hasNote() : tessellor::QNHighlightSnapshot::hasNote(entry->note());
    // Read before the menu opens, because the popup takes the keyboard; annotationMenuClosed()
    // uses it to decide whether to give the focus back.
    const bool keysOnButton = m_moreOptionsButton->hasFocus();
    // The row's More Options button stands on it while the menu is open.
    m_moreOptionsRow = row;
    const QRect rect = m_outline->visualRect(m_model->index(row));
    // The button is moved to the row before the anchor is worked out from it, or the menu would
    // open at the row it stood on earlier.
    m_moreOptionsButton->setGeometry(AnnotationRowDelegate::moreOptionsRect(rect));
    m_moreOptionsButton->setVisible(rect.intersects(m_outline->viewport()->rect()));
    const QPoint anchor = globalPosition.value_or(
        m_moreOptionsButton->mapToGlobal(QPoint(m_moreOptionsButton->width() / 2, m_moreOptionsButton->height())));
    // Set before the menu opens, so that shownAnnotationMenu() can find it and
    // placeMoreOptionsButton() leaves the button where it is.
    m_menuCell = cell;
    QPointer<WorkbookAnnotationsViewController> self(this);
    cell->annotationMenuCoordinator()->showMenu(
        hasNote, own && cell->noteEditable(), own && cell->deleteMethod() != nullptr, m_moreOptionsButton,
        [self, id, keysOnButton] {
            if (self)
                self->annotationMenuClosed(id, keysOnButton);
        },
        QPointF(anchor));
}

// The row is looked up again, since the chosen action may have removed or moved it. If it has
// gone, or the keyboard was not on the button, the usual placing rules apply.
void WorkbookAnnotationsViewController::annotationMenuClosed(qint32 highlightId, bool keysOnButton)
{
    const int row = m_model->rowOfHighlight(highlightId);
    if (!keysOnButton || row < 0 || m_stack->currentWidget() != m_outline) {
        placeMoreOptionsButtonLater();
        return;
    }
    // The keyboard was on the row's button: it comes back to it.
    m_moreOptionsRow = row;
    const QRect rect = m_outline->visualRect(m_model->index(row));
    m_moreOptionsButton->setGeometry(AnnotationRowDelegate::moreOptionsRect(rect));
    // A hidden widget does not take the focus at once, so the button is shown first.
    m_moreOptionsButton->show();
    m_moreOptionsButton->setFocus(Qt::OtherFocusReason);
}

// Marks a highlight as the current place without going to it or starting the indicator; one with
// no row in the list changes nothing.
void WorkbookAnnotationsViewController::showCurrentPageMarker(qint32 highlightId)
{
    const AnnotationEntry entry = m_model->entryAt(m_model->rowOfHighlight(highlightId));
    if (!entry)
        return;
    m_currentSelectedItem = highlightId;
    m_model->setCurrentPage(entry->range().startLocation);
    emit currentPageChanged();
}

void WorkbookAnnotationsViewController::editNote(qint32 highlightId)
{
    const int row = m_model->rowOfHighlight(highlightId);
    if (row < 0)
        return;
    // Already open on this note: only the focus moves, since opening it again would replace the
    // typed text with the stored one.
    if (m_editor && m_editor->highlightId == highlightId) {
        m_editor->setFocus(Qt::OtherFocusReason);
        return;
    }
    // Saves and closes the editor of another note, which keeps it to one at a time. The index is
    // made after this, as closing lays the rows out again.
    closeEditor(true);
    const QModelIndex index = m_model->index(row);
    m_delegate->editingId = highlightId;
    // The row grows to hold the editor before the editor takes its place.
    m_outline->doItemsLayout();
    m_outline->setCurrentIndex(index);
    m_outline->openPersistentEditor(index);
    m_outline->scrollTo(index);
    // What the store holds now: the row may still show an older list.
    if (const auto item = m_links.model ? m_links.model->highlightItem(highlightId) : nullptr; item && m_editor)
        m_editor->setPlainText(item->collection->getNoteText(item->token));
    if (m_editor) {
        m_editor->moveCursor(QTextCursor::End);
        m_editor->setFocus(Qt::OtherFocusReason);
    }
}

// Takes the editor down, saving if asked. The id, text, row and focus are read first, because the
// editor no longer exists when they are used.
void WorkbookAnnotationsViewController::closeEditor(bool save)
{
    if (!m_editor)
        return;
    const qint32 id = m_editor->highlightId;
    const QString text = m_editor->toPlainText();
    // Stops the editor's own end from calling back, which could save a note that is being closed
    // without saving.
    m_editor->finished = nullptr;
    const int row = m_model->rowOfHighlight(id);
    const bool hadFocus = m_editorBox && m_editorBox->isAncestorOf(QApplication::focusWidget());
    m_delegate->editingId = 0;
    if (row >= 0)
        m_outline->closePersistentEditor(m_model->index(row));
    // Lays the rows out again with editingId at 0, so that the row returns to its normal height.
    m_outline->doItemsLayout();
    delete m_editorBox.data();
    // Saved only after the editor is gone, so that a reload set off by the change finds no editor
    // and takes no draft from it.
    if (save)
        saveNote(id, text);
    // The keyboard returns to the row only if it was in the editor; a close caused by work
    // elsewhere does not pull the focus into the list.
    if (hadFocus && row >= 0) {
        m_outline->setCurrentIndex(m_model->index(row));
        m_outline->setFocus(Qt::OtherFocusReason);
    }
}

void WorkbookAnnotationsViewController::commitEditing()
{
    closeEditor(true);
}

// Writes a note to the store, which is asked anew for the item. Notes of a followed highlighter
// are left alone, and unchanged text is not written, so opening and closing an editor alters
// nothing.
void WorkbookAnnotationsViewController::saveNote(qint32 highlightId, const QString &text)
{
    if (!m_links.model)
        return;
    const auto item = m_links.model->highlightItem(highlightId);
    if (!item || !item->collection || item->collection->isSubscribed(item->token))
        return;
    if (item->collection->getNoteText(item->token) == text)
        return;
    item->modifiedNoteText.set(text);
    // A failed write is logged and goes no further, since this also runs from the destructor,
    // where an exception must not escape.
    try {
        item->collection->setNoteText(item->token, text);
    } catch (const tessellor::TessellorError &e) {
        PM_LOG(QStringLiteral("⚠️ The note could not be saved: ") + QString::fromUtf8(e.what()));
    }
}

void WorkbookAnnotationsViewController::deleteHighlight(qint32 highlightId)
{
    if (!m_links.model || !m_links.highlightersCoordinator)
        return;
    const auto item = m_links.model->highlightItem(highlightId);
    if (!item)
        return;
    // Closed without saving, as the note goes with its highlight. This comes before the deletion,
    // so that a reload does not carry its text over as a draft.
    if (m_editor && m_editor->highlightId == highlightId)
        closeEditor(false);
    // Noted while the highlight still has a row; setData() uses it to put the selection on a
    // neighbour when the shorter list arrives.
    m_rowToSelect = m_model->rowOfHighlight(highlightId);
    m_links.highlightersCoordinator->deleteHighlight(item, true);
}

} // namespace pagemoor
