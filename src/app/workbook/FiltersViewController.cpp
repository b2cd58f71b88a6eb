/*
 * Runs the filter bar above a list of highlights: a row of highlighter swatches, a button for the
 * rest, and controls for notes, clearing and adding. bind() feeds it two streams, all highlighters
 * and the GUIDs in use, which setHighlighters() joins into the list on offer. layoutColorButtons()
 * then fits as many swatches as the width allows. Choices end in selectHighlighter(),
 * toggleNotesFilter() or clearFilters(), which change the state, tell the owner through a callback
 * and refresh the label. A filter by highlighter and the filter by notes exclude each other.
 */
#include "app/workbook/FiltersViewController.h"

#include "app/config/logging/LogFunction.h"
#include "app/controls/text/PlainToolTip.h"
#include "app/highlights/AddHighlighterViewController.h"
#include "app/highlights/HighlighterListViewModel.h"
#include "app/highlights/HighlightersCoordinator.h"
#include "app/highlights/ManageHighlighterItemViewController.h"
#include "app/shell/sheets/SheetEnding.h"
#include "app/shell/sheets/SheetTitlebarViewController.h"
#include "app/shell/sheets/WindowSheets.h"
#include "app/highlights/FilterOverflowViewController.h"
#include "app/style/ColorHex.h"
#include "app/style/PaletteColors.h"
#include "app/views/accessibility/AccessibilityAnnouncer.h"

#include "tessellor/annotations/QNHighlighter.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>

#include <algorithm>

namespace pagemoor {

namespace {

QIcon notesIcon(bool selected)
{
    QPixmap pixmap(36, 36);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor ink = PaletteColors::assetColor(QStringLiteral("PaletteBrighterText"));
    // The ring runs from 1 to 33 and the disc from 4 to 30, both centred on 17, so a gap stays
    // visible between them.
    if (selected) {
        p.setPen(QPen(ink, 1));
        p.drawEllipse(QRectF(1, 1, 32, 32));
    }
    p.setPen(QPen(ink, 1));
    p.setBrush(PaletteColors::assetColor(QStringLiteral("PaletteDeleteBackground")));
    p.drawEllipse(QRectF(4, 4, 26, 26));
    // A speech bubble.
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(10, 11, 14, 10), 2, 2);
    p.drawLine(QPointF(13, 21), QPointF(12, 25));
    return QIcon(pixmap);
}

} // namespace

FiltersViewController::FiltersViewController(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FiltersViewController"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(12, 4, 12, 4);
    layout->setSpacing(6);
    m_label = new QLabel(tr("Filter by highlighter"), this);
    m_label->setTextFormat(Qt::PlainText);
    m_label->setMinimumWidth(60);
    // The label alone has a stretch factor, so it takes the spare width and the buttons stay at
    // the right.
    layout->addWidget(m_label, 1);
    // The buttons are a fixed pool, made once and hidden. layoutColorButtons() gives button i the
    // highlighter at place i.
    for (int i = 0; i < maxSwatches; ++i) {
        auto *button = new QToolButton(this);
        button->setIconSize(QSize(30, 30));
        button->setAutoRaise(true);
        button->setFocusPolicy(Qt::StrongFocus);
        button->hide();
        button->installEventFilter(this);
        // The click keeps the place, not the highlighter, since the list changes while the buttons
        // stay. The check covers a place that the present list no longer reaches.
        connect(button, &QToolButton::clicked, this, [this, i] {
            if (i < m_highlighters.size())
                selectHighlighter(m_highlighters[i]);
        });
        m_buttons.append(button);
        layout->addWidget(button);
    }
    m_overflowButton = new QToolButton(this);
    m_overflowButton->setText(QStringLiteral("…"));
    m_overflowButton->setToolTip(tr("Show more highlighters"));
    m_overflowButton->setAccessibleName(tr("Show more highlighters"));
    m_overflowButton->setAutoRaise(true);
    m_overflowButton->hide();
    connect(m_overflowButton, &QToolButton::clicked, this, &FiltersViewController::showOverflowHighlighters);
    layout->addWidget(m_overflowButton);
    m_notesButton = new QToolButton(this);
    m_notesButton->setIconSize(QSize(30, 30));
    m_notesButton->setAutoRaise(true);
    m_notesButton->setIcon(notesIcon(false));
    m_notesButton->setToolTip(tr("Show only highlights with notes"));
    m_notesButton->setAccessibleName(tr("Show only highlights with notes"));
    connect(m_notesButton, &QToolButton::clicked, this, &FiltersViewController::toggleNotesFilter);
    layout->addWidget(m_notesButton);
    m_clearButton = new QPushButton(tr("Clear"), this);
    m_clearButton->setFlat(true);
    m_clearButton->setToolTip(tr("Clear all filters"));
    m_clearButton->setAccessibleName(tr("Clear all filters"));
    m_clearButton->hide();
    connect(m_clearButton, &QPushButton::clicked, this, &FiltersViewController::clearFilters);
    layout->addWidget(m_clearButton);
    m_addHighlighterButton = new QToolButton(this);
    m_addHighlighterButton->setObjectName(QStringLiteral("addHighlighterButton"));
    m_addHighlighterButton->setIconSize(QSize(30, 30));
    m_addHighlighterButton->setAutoRaise(true);
    m_addHighlighterButton->setIcon(addHighlighterIcon());
    m_addHighlighterButton->setToolTip(tr("Add New Highlighter"));
    m_addHighlighterButton->setAccessibleName(tr("Add New Highlighter"));
    // Only where highlighters can be made.
    m_addHighlighterButton->setEnabled(false);
    connect(m_addHighlighterButton, &QToolButton::clicked, this, &FiltersViewController::addHighlighter);
    layout->addWidget(m_addHighlighterButton);
}

void FiltersViewController::setHighlightersCoordinator(HighlightersCoordinator *coordinator)
{
    m_highlightersCoordinator = coordinator;
    m_addHighlighterButton->setEnabled(coordinator != nullptr);
}

void FiltersViewController::addHighlighter()
{
    HighlightersCoordinator *coordinator = m_highlightersCoordinator;
    if (!coordinator)
        return;
    // Kept for the comparison below: if the coordinator has the same sheet before and after, it is
    // not adjusted a second time.
    AddHighlighterViewController *before = coordinator->addHighlighterViewController();
    openHighlighterSheet(coordinator, this, nullptr, m_highlighters);
    // A new sheet, made here: it shows its title, with its swatches under it.
    AddHighlighterViewController *sheet = coordinator->addHighlighterViewController();
    if (sheet && sheet != before) {
        sheet->titleLabel()->setHidden(false);
        sheet->setColorsGroupBoxTop(55);
    }
}

void FiltersViewController::present(ViewController *viewController)
{
    if (viewController)
        SheetTitlebarViewController::showWithoutTitlebar(window(), viewController, tr("Add New Highlighter"), QString());
}

void FiltersViewController::dismiss(ViewController *viewController)
{
    // The view is asked for only once it is loaded, as the window to close is found through it.
    if (!viewController || !viewController->isViewLoaded())
        return;
    QWidget *sheet = viewController->view()->window();
    // A window that is not attached as a sheet is left as it is.
    if (WindowSheets::sheetParent(sheet))
        WindowSheets::endSheet(sheet, ModalResponse::cancel);
}

FiltersViewController::~FiltersViewController() = default;

void FiltersViewController::bind(HighlighterListViewModel *highlighters, base::Publisher<QSet<QString>> usedGUIDs)
{
    // Dropping the old subscriptions lets bind() be called again for other sources without the
    // earlier ones still writing here.
    m_subscriptions.clear();
    // The callbacks hold a guarded pointer, so a value that comes after the bar is gone is
    // ignored.
    QPointer<FiltersViewController> self(this);
    if (highlighters) {
        highlighters->allHighlighters.publisher()
            .sink([self](const QList<std::shared_ptr<tessellor::QNHighlighter>> &all) {
                if (!self)
                    return;
                self->m_all = all;
                self->setHighlighters({});
            })
            .store(m_subscriptions);
    }
    usedGUIDs
        .sink([self](const QSet<QString> &used) {
            if (!self)
                return;
            // Each stream stores its own part and the list is worked out from both, so it does not
            // matter which of them sends first.
            self->m_used = used;
            self->setHighlighters({});
        })
        .store(m_subscriptions);
}

// The list is built from m_all and m_used; the argument is not read.
void FiltersViewController::setHighlighters(QList<std::shared_ptr<tessellor::QNHighlighter>>)
{
    QList<std::shared_ptr<tessellor::QNHighlighter>> offered;
    for (const auto &h : std::as_const(m_all)) {
        // An empty set of used GUIDs sets no limit: with A, B and C known, {B} offers B alone and
        // {} offers all three. Null entries are left out here, and the code that reads
        // m_highlighters relies on that.
        if (h && (m_used.isEmpty() || m_used.contains(h->getGUID())))
            offered.append(h);
    }
    m_highlighters = offered;
    // A filter by a highlighter that is no longer offered is dropped.
    if (m_filteredByHighlighter) {
        const QString guid = m_filteredByHighlighter->getGUID();
        if (std::none_of(m_highlighters.cbegin(), m_highlighters.cend(),
                         [&](const auto &h) { return h->getGUID() == guid; })) {
            // clearFilters() refreshes the label and the swatches itself and tells the owner, so
            // nothing is left to do after it.
            clearFilters();
            return;
        }
    }
    updateLabel();
    layoutColorButtons();
}

void FiltersViewController::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutColorButtons();
}

QSize FiltersViewController::minimumSizeHint() const
{
    // The layout's minimum counts the swatches shown now, which would keep the bar from getting
    // narrower than they are. They are taken out because they can move to the overflow button,
    // whose room is added if it is still hidden. With three swatches of 36 and a spacing of 6, the
    // minimum drops by 126.
    QSize size = QWidget::minimumSizeHint();
    const int spacing = layout() ? layout()->spacing() : 0;
    for (const QToolButton *button : m_buttons) {
        if (button->isVisibleTo(this))
            size.rwidth() -= button->sizeHint().width() + spacing;
    }
    if (!m_overflowButton->isVisibleTo(this) && !m_highlighters.isEmpty())
        size.rwidth() += m_overflowButton->sizeHint().width() + spacing;
    return size;
}

void FiltersViewController::layoutColorButtons()
{
    // The label (its whole text) and the other controls keep their room; the
    // swatches take what is left, the rest go to the overflow button.
    const QLayout *bar = layout();
    const QMargins margins = bar->contentsMargins();
    const int spacing = bar->spacing();
    const QFontMetrics metrics(m_label->font());
    // Measures labelText() and not what the label shows, since hovering puts a highlighter's name
    // there. The swatches would otherwise shift under the pointer.
    const int label = std::max(m_label->minimumWidth(), metrics.horizontalAdvance(labelText())) + 2 * m_label->margin() + 2;
    int fixed = margins.left() + margins.right() + label;
    for (QWidget *control : { static_cast<QWidget *>(m_notesButton), static_cast<QWidget *>(m_addHighlighterButton) })
        fixed += spacing + control->sizeHint().width();
    // The Clear button's room follows the filter state, not its visibility, as this can run before
    // updateLabel() has shown the button.
    if (m_filteredByHighlighter || m_isFilteredByNotes)
        fixed += spacing + m_clearButton->sizeHint().width();
    const int swatch = spacing + (m_buttons.isEmpty() ? 36 : m_buttons.first()->sizeHint().width());
    const int count = int(std::min(m_highlighters.size(), m_buttons.size()));
    int available = width() - fixed;
    // Swatches left out leave room for the overflow button.
    if (count * swatch > available || m_highlighters.size() > m_buttons.size())
        available -= spacing + m_overflowButton->sizeHint().width();
    int used = 0;
    int shown = 0;
    for (int i = 0; i < count; ++i) {
        used += swatch;
        // If the room is negative, the first swatch already stops the loop and all highlighters go
        // to the overflow.
        if (used > available)
            break;
        const auto &h = m_highlighters[i];
        QToolButton *button = m_buttons[i];
        // Matched by GUID, because the list may hold a newer object for the highlighter that
        // filters.
        const bool selected = m_filteredByHighlighter && m_filteredByHighlighter->getGUID() == h->getGUID();
        button->setIcon(highlighterSwatch(*h, selected));
        const QString name = tr("Filter by: %1").arg(h->getLabel());
        button->setToolTip(plainToolTip(name));
        button->setAccessibleName(name);
        button->show();
        shown = i + 1;
    }
    m_shownCount = shown;
    // Buttons past the last one shown may still be visible from a wider bar or a longer list.
    for (int i = shown; i < m_buttons.size(); ++i)
        m_buttons[i]->hide();
    m_overflowButton->setVisible(m_shownCount < m_highlighters.size());
    // Shown during a resize, the swatches get their places on the next pass.
    QPointer<QLayout> again(layout());
    QMetaObject::invokeMethod(this, [again] {
        if (again)
            again->activate();
    }, Qt::QueuedConnection);
}

QString FiltersViewController::labelText() const
{
    if (m_filteredByHighlighter)
        return tr("Filter by: %1").arg(m_filteredByHighlighter->getLabel());
    if (m_isFilteredByNotes)
        return tr("Filter by: Highlights with notes");
    return tr("Filter by highlighter");
}

// Brings the label, the Clear button and the notes button in line with the filter state. It also
// puts the label back after a hover has replaced its text.
void FiltersViewController::updateLabel()
{
    m_label->setText(labelText());
    m_clearButton->setVisible(m_filteredByHighlighter || m_isFilteredByNotes);
    m_notesButton->setIcon(notesIcon(m_isFilteredByNotes));
    const QString notesText = m_isFilteredByNotes ? tr("Show highlights with and without notes")
                                                  : tr("Show only highlights with notes");
    m_notesButton->setToolTip(notesText);
    m_notesButton->setAccessibleName(notesText);
    // The label's new text keeps its room.
    layoutColorButtons();
}

bool FiltersViewController::eventFilter(QObject *watched, QEvent *event)
{
    // An object that is not a tool button casts to null, which is not in the pool, and gives -1.
    const int index = m_buttons.indexOf(qobject_cast<QToolButton *>(watched));
    if (index >= 0 && index < m_highlighters.size()) {
        // The name shows only while the window is active, but leaving restores the label in either
        // case, so a name cannot stay behind when the window loses activation in between.
        if (event->type() == QEvent::Enter && window()->isActiveWindow())
            m_label->setText(m_highlighters[index]->getLabel());
        else if (event->type() == QEvent::Leave)
            updateLabel();
    }
    return QWidget::eventFilter(watched, event);
}

void FiltersViewController::selectHighlighter(const std::shared_ptr<tessellor::QNHighlighter> &highlighter)
{
    if (!highlighter)
        return;
    // Choosing the current highlighter again switches the filter off.
    if (m_filteredByHighlighter && m_filteredByHighlighter->getGUID() == highlighter->getGUID()) {
        clearFilters();
        return;
    }
    // Both fields are set before showHighlights runs, so code reached from that callback finds the
    // new filter in place.
    m_isFilteredByNotes = false;
    m_filteredByHighlighter = highlighter;
    layoutColorButtons();
    PM_LOG(QStringLiteral("workbook filter: a highlighter"));
    if (showHighlights)
        showHighlights(highlighter);
    updateLabel();
    AccessibilityAnnouncer::announce(tr("Showing only the “%1” highlights").arg(highlighter->getLabel()));
}

void FiltersViewController::toggleNotesFilter()
{
    if (m_isFilteredByNotes) {
        clearFilters();
        return;
    }
    m_isFilteredByNotes = true;
    // The swatch that was selected has to lose its ring, so the swatches are drawn again once the
    // highlighter is dropped.
    if (m_filteredByHighlighter) {
        m_filteredByHighlighter = nullptr;
        layoutColorButtons();
    }
    PM_LOG(QStringLiteral("workbook filter: notes"));
    if (showHighlightsWithNotes)
        showHighlightsWithNotes();
    updateLabel();
    AccessibilityAnnouncer::announce(tr("Showing only highlights with notes"));
}

void FiltersViewController::clearFilters()
{
    // The state is emptied before the callback. If showAllHighlights leads back to
    // setHighlighters(), no filter is found there and clearFilters() is not entered again.
    m_filteredByHighlighter = nullptr;
    m_isFilteredByNotes = false;
    layoutColorButtons();
    updateLabel();
    PM_LOG(QStringLiteral("workbook filter: none"));
    if (showAllHighlights)
        showAllHighlights();
    AccessibilityAnnouncer::announce(tr("Showing all highlights"));
}

FilterOverflowViewController *FiltersViewController::filterOverflowVC()
{
    // Made at the first use and kept as a child of this bar, so later openings reuse it with its
    // connections.
    if (!m_filterOverflowVC) {
        m_filterOverflowVC = new FilterOverflowViewController(this);
        QPointer<FiltersViewController> self(this);
        // A plain callback is not undone when the bar goes, hence the guarded pointer. The
        // connections below end with their context object by themselves.
        m_filterOverflowVC->onHighlighterSelected = [self](const auto &h) {
            if (self)
                self->selectHighlighter(h);
        };
        connect(m_filterOverflowVC, &FilterOverflowViewController::highlighterEntered, this,
                [this](const std::shared_ptr<tessellor::QNHighlighter> &h) { m_label->setText(h->getLabel()); });
        connect(m_filterOverflowVC, &FilterOverflowViewController::highlighterLeft, this,
                &FiltersViewController::updateLabel);
    }
    return m_filterOverflowVC;
}

void FiltersViewController::showOverflowHighlighters()
{
    FilterOverflowViewController *grid = filterOverflowVC();
    // Closed before it gets its new contents, in case it is still open from an earlier click.
    grid->close();
    grid->highlighters = m_highlighters;
    // The grid gets the full list together with the number of swatches the bar already shows. This
    // comes before popup() because the position is worked out from the grid's width.
    const QSize size = grid->layoutHighlighterButtons(m_shownCount, m_filteredByHighlighter);
    // Centred under the overflow button.
    const QPoint below = m_overflowButton->mapToGlobal(QPoint(m_overflowButton->width() / 2, m_overflowButton->height()));
    // With the button's centre at x = 500 and a grid 200 wide, the grid starts at 400, with a gap
    // of 4 below the button.
    grid->popup(QPoint(below.x() - grid->width() / 2, below.y() + 4));
    PM_LOG(QStringLiteral("workbook filter: more highlighters, %1 by %2").arg(size.width()).arg(size.height()));
}

} // namespace pagemoor
