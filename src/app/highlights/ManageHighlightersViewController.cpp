/*
 * Runs the highlighter panel: the Fast Highlight switch, the sorted list of rows and the button
 * that adds a highlighter. configure loads the view, stores the coordinator and view model, and
 * calls bindControls, which empties the shared subscription set. bindHighlighters must therefore
 * come after configure, or its sink is lost. From then on each list the view model sends is
 * filtered, sorted and stored, and reloadRows replaces all rows. The switch sends its value
 * through the coordinator's subject and then shows what the coordinator reads back.
 */
#include "app/highlights/ManageHighlightersViewController.h"

#include "app/controls/buttons/BasicButton.h"
#include "app/controls/buttons/ButtonWithImageSpace.h"
#include "app/highlights/HighlighterColors.h"
#include "app/highlights/HighlightersCoordinator.h"
#include "app/highlights/ManageHighlighterItemViewController.h"
#include "app/shell/errors/PresenterProtocol.h"
#include "app/style/AppearanceService.h"
#include "app/style/PaletteColors.h"
#include "app/views/accessibility/AccessibilityAnnouncer.h"
#include "app/views/basic/BasicView.h"
#include "app/views/scrolling/BasicScrollView.h"

#include "tessellor/annotations/QNHighlighter.h"

#include <QEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QScreen>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace pagemoor {

namespace {

// Distance from the panel's top to the heading. The layout margin is always 8 and the switch area
// is 48 - 8 = 40 high, so the heading sits at 48 with the area shown and at 8 with it hidden, as a
// box layout gives hidden widgets no space.
constexpr int headingTopWithSwitch = 48;
constexpr int headingTopWithoutSwitch = 8;

QFont systemFont(qreal points, bool bold = false)
{
    QFont font;
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

} // namespace

ManageHighlightersViewController::ManageHighlightersViewController(QObject *parent) : ViewController(parent) { }

ManageHighlightersViewController::~ManageHighlightersViewController()
{
    // The tooltip is a top-level window without a parent, so no widget deletes it. Its label is a
    // child and goes with it; before the first tooltip the pointer is null and the delete does
    // nothing.
    delete m_focusTooltipWindow;
}

// Returns a new list in child order. reloadRows adds the rows in the order of _highlighters, so a
// position here matches the row's tableRow, which scrollToRow relies on.
QList<ManageHighlighterItemViewController *> ManageHighlightersViewController::rows() const
{
    QList<ManageHighlighterItemViewController *> out;
    for (const auto &child : childViewControllers()) {
        if (auto *row = qobject_cast<ManageHighlighterItemViewController *>(child.data()))
            out << row;
    }
    return out;
}

PresenterProtocol *ManageHighlightersViewController::presenterDelegate() const
{
    if (m_presenterDelegate && dynamic_cast<QObject *>(m_presenterDelegate) && !m_presenterOwner)
        return nullptr;
    return m_presenterDelegate;
}

// Rows receive the presenter when reloadRows configures them, so a presenter set later reaches
// existing rows at the next reload. The add button asks for it at each press.
void ManageHighlightersViewController::setPresenterDelegate(PresenterProtocol *presenter)
{
    m_presenterDelegate = presenter;
    m_presenterOwner = dynamic_cast<QObject *>(presenter);
}

QWidget *ManageHighlightersViewController::loadView()
{
    auto *view = new BasicView;
    view->setObjectName(QStringLiteral("manageHighlightersPanel"));
    view->setMinimumSize(420, 360);
    m_theView = view;
    m_layout = new QVBoxLayout(view);
    m_layout->setContentsMargins(26, headingTopWithoutSwitch, 26, 16);
    m_layout->setSpacing(0);

    // The switch and the line under it fill the space above the heading.
    m_switchArea = new QWidget;
    m_switchArea->setFixedHeight(headingTopWithSwitch - headingTopWithoutSwitch);
    auto *switchLayout = new QVBoxLayout(m_switchArea);
    switchLayout->setContentsMargins(0, 0, 0, 0);
    switchLayout->setSpacing(4);
    m_fastHighlightingButton = new BasicButton;
    m_fastHighlightingButton->setObjectName(QStringLiteral("fastHighlightingButton"));
    m_fastHighlightingButton->setIconSize(QSize(36, 20));
    m_fastHighlightingButton->setFixedHeight(30);
    switchLayout->addWidget(m_fastHighlightingButton, 0, Qt::AlignLeft);
    m_topLine = new QFrame;
    m_topLine->setObjectName(QStringLiteral("topLine"));
    m_topLine->setFrameShape(QFrame::NoFrame);
    m_topLine->setAutoFillBackground(true);
    m_topLine->setFixedHeight(1);
    m_topLine->setFocusPolicy(Qt::NoFocus);
    switchLayout->addWidget(m_topLine);
    switchLayout->addStretch(1);
    m_layout->addWidget(m_switchArea);

    m_myHighlightsLabel = new QLabel;
    m_myHighlightsLabel->setTextFormat(Qt::PlainText);
    m_layout->addWidget(m_myHighlightsLabel);
    m_layout->addSpacing(6);

    m_scrollView = new BasicScrollView;
    m_scrollView->setObjectName(QStringLiteral("highlightersScrollView"));
    m_scrollView->setWidgetResizable(true);
    m_scrollView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_itemsView = new QWidget;
    m_itemsView->setObjectName(QStringLiteral("itemsView"));
    m_itemsStackView = new QVBoxLayout(m_itemsView);
    m_itemsStackView->setContentsMargins(0, 0, 0, 0);
    m_itemsStackView->setSpacing(0);
    // The stretch stays the last item and takes the spare height, which keeps a short list at the
    // top. addRow counts on it being there.
    m_itemsStackView->addStretch(1);
    m_scrollView->setWidget(m_itemsView);
    m_layout->addWidget(m_scrollView, 1);
    m_layout->addSpacing(12);

    m_addNewButton = new BasicButton;
    m_addNewButton->setObjectName(QStringLiteral("addNewButton"));
    m_layout->addWidget(m_addNewButton, 0, Qt::AlignLeft);
    return view;
}

void ManageHighlightersViewController::viewDidLoad()
{
    // The cast holds because loadView creates this widget as a BasicView.
    auto *view = static_cast<BasicView *>(m_theView);
    onAppearance(view, [view] { view->setBackgroundColor(PaletteColors::defaultBackground()); });

    BasicButton *toggle = m_fastHighlightingButton;
    toggle->setToolTip(tr("Fast Highlight enables creation of highlights without using the popup menu"));
    toggle->setProperty("accessibilitySubrole", QStringLiteral("switch"));
    toggle->setAccessibleName(tr("Fast Highlight"));
    onAppearance(toggle, [toggle] {
        toggle->setAttributedTitle(AttributedTitle { tr("Fast Highlight"), PaletteColors::brighterText(),
                                                     Qt::AlignLeft, systemFont(13) });
    });
    toggle->setIcon(QIcon(QPixmap::fromImage(HighlighterColors::toggleImage(false))));
    toggle->setAlternateImage(QIcon(QPixmap::fromImage(HighlighterColors::toggleImage(true))));
    // The width is fixed after the icons are in place, from the size hint plus 8.
    toggle->setFixedWidth(toggle->sizeHint().width() + 8);

    QPalette linePalette = m_topLine->palette();
    // This grey is a fixed colour, set once; unlike the colours set through the appearance helpers
    // it stays the same when the appearance changes.
    linePalette.setColor(QPalette::Window, QColor(0xda, 0xda, 0xda));
    m_topLine->setPalette(linePalette);

    m_myHighlightsLabel->setProperty("accessibilityRole", tr("heading level 2"));
    m_myHighlightsLabel->setText(tr("My Highlighters"));
    m_myHighlightsLabel->setFont(systemFont(12, true));
    // The colour function itself is passed, not its result, so the colour can be asked for again
    // when the appearance changes.
    setAppearanceColor(m_myHighlightsLabel, QPalette::WindowText, PaletteColors::lightText);

    m_scrollView->setFrameShape(QFrame::NoFrame);
    m_scrollView->setAccessibleName(tr("My Highlighters"));
    m_scrollView->setAccessibleDescription(tr("My Highlighters scroll area"));
    m_scrollView->setAcceptsFirst(false);
    m_scrollView->viewport()->setFocusPolicy(Qt::NoFocus);
    setAppearanceColor(m_itemsView, QPalette::Window, PaletteColors::defaultBackground);
    m_itemsView->setAutoFillBackground(true);

    onAppearance(m_addNewButton, [button = m_addNewButton] {
        button->setAttributedTitle(
            AttributedTitle { tr("Add New Highlighter"), PaletteColors::allOnes(), Qt::AlignCenter, systemFont(13) });
        button->setBackgroundColor(PaletteColors::brandPrimary());
    });
    // At least 180 wide, more for a long translation: a hint of 140 gives 164 and so 180, while a
    // hint of 170 gives 194.
    m_addNewButton->setFixedSize(std::max(180, m_addNewButton->sizeHint().width() + 24), 32);
    m_addNewButton->setBorderWidth(0);
    m_addNewButton->setCornerRadius(6);

    // Lets eventFilter see the panel being hidden, which is what takes the focus tooltip down.
    view->installEventFilter(this);
}

// The tooltip is a window of its own and would stay on screen when the panel is hidden. The event
// is only observed here and still goes on to the base class.
bool ManageHighlightersViewController::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_theView && event->type() == QEvent::Hide)
        viewWillDisappear();
    return ViewController::eventFilter(watched, event);
}

void ManageHighlightersViewController::viewWillDisappear()
{
    hideFocusTooltip();
}

// Shows the stored setting, not the last press. With no coordinator, or when it has no value to
// give, the switch shows as off.
void ManageHighlightersViewController::applySwitchState()
{
    if (!m_fastHighlightingButton)
        return;
    std::optional<bool> on;
    if (highlightersCoordinator)
        on = highlightersCoordinator->readBookFastHighlighting();
    const bool isOn = on.value_or(false);
    m_fastHighlightingButton->setIsOn(isOn);
    m_fastHighlightingButton->setIcon(QIcon(QPixmap::fromImage(HighlighterColors::toggleImage(isOn))));
    m_fastHighlightingButton->setAccessibleDescription(isOn ? tr("On") : tr("Off"));
}

void ManageHighlightersViewController::configure(bool showFastHighlighters, HighlightersCoordinator *coordinator,
                                                 HighlighterListViewModel *listViewModel)
{
    // Loads the view if needed, since the lines below use widgets that loadView creates. The
    // coordinator is stored next because applySwitchState and bindControls both read it.
    view();
    highlightersCoordinator = coordinator;
    highlighterListViewModel = listViewModel;
    this->showFastHighlighters = showFastHighlighters;
    applySwitchState();
    m_fastHighlightingButton->setHidden(!showFastHighlighters);
    m_topLine->setHidden(!showFastHighlighters);
    // Hiding the area is what moves the heading up. The value stored below reports the position
    // and does not set it.
    m_switchArea->setHidden(!showFastHighlighters);
    m_myHighlightsLabelTop = showFastHighlighters ? headingTopWithSwitch : headingTopWithoutSwitch;
    bindControls();
}

void ManageHighlightersViewController::bindControls()
{
    // Empties the whole set, including the sinks added by bindHighlighters and by reloadRows for
    // the rows' focus. After this the list no longer follows the view model until bindHighlighters
    // is called again.
    subscriptions.clear();
    QPointer<ManageHighlightersViewController> self(this);
    m_fastHighlightingButton->pressed.sink([self](const base::Unit &) {
        if (!self)
            return;
        // The icon, the announcement and the value sent all use this one reading of the switch.
        // Sending it also reaches the sink below, which then refreshes the switch from the stored
        // setting.
        const bool on = self->m_fastHighlightingButton->isOn();
        self->m_fastHighlightingButton->setIcon(QIcon(QPixmap::fromImage(HighlighterColors::toggleImage(on))));
        AccessibilityAnnouncer::announce(on ? tr("On") : tr("Off"));
        if (self->highlightersCoordinator)
            self->highlightersCoordinator->fastHighlightingIsOn.send(on);
    }).store(subscriptions);
    m_addNewButton->pressed.sink([self](const base::Unit &) {
        if (self)
            self->openAddSheet();
    }).store(subscriptions);
    m_fastHighlightingButton->focusChange.sink([self](bool focused) {
        if (!self)
            return;
        const QString tip = self->m_fastHighlightingButton->toolTip();
        if (focused && !tip.isEmpty())
            self->showFocusTooltip(tip, self->m_fastHighlightingButton);
        else
            self->hideFocusTooltip();
    }).store(subscriptions);
    if (highlightersCoordinator) {
        highlightersCoordinator->fastHighlightingIsOn.sink([self](bool) {
            // The reader stores the new value first; read it back on the next turn.
            QTimer::singleShot(0, self.data(), [self] {
                if (self)
                    self->applySwitchState();
            });
        }).store(subscriptions);
    }
}

void ManageHighlightersViewController::openAddSheet()
{
    if (!highlightersCoordinator)
        return;
    // The null highlighter asks for the create sheet. The filtered list goes along as the existing
    // highlighters.
    openHighlighterSheet(highlightersCoordinator, presenterDelegate(), nullptr, _highlighters);
}

// The window is built at the first call and reused, being hidden rather than deleted in between.
// An anchor that is missing or not visible shows nothing, as there is no place to put the tooltip.
void ManageHighlightersViewController::showFocusTooltip(const QString &text, QWidget *anchor)
{
    if (!anchor || !anchor->window() || !anchor->isVisible())
        return;
    if (!m_focusTooltipWindow) {
        // The window neither accepts focus nor activates when shown. If it took the focus from the
        // switch, the switch's focus sink would hide it again at once.
        auto *window = new QFrame(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus);
        window->setObjectName(QStringLiteral("focusTooltipWindow"));
        window->setAttribute(Qt::WA_TransparentForMouseEvents);
        window->setAttribute(Qt::WA_ShowWithoutActivating);
        window->setFrameShape(QFrame::Box);
        window->setLineWidth(1);
        QPalette palette = window->palette();
        palette.setColor(QPalette::Window, PaletteColors::defaultBackground());
        palette.setColor(QPalette::WindowText, QColor(0xda, 0xda, 0xda));
        window->setPalette(palette);
        window->setAutoFillBackground(true);
        auto *layout = new QHBoxLayout(window);
        layout->setContentsMargins(10, 6, 10, 6);
        m_focusTooltipText = new QLabel;
        m_focusTooltipText->setTextFormat(Qt::PlainText);
        m_focusTooltipText->setWordWrap(true);
        m_focusTooltipText->setMaximumWidth(280);
        layout->addWidget(m_focusTooltipText);
        m_focusTooltipWindow = window;
    }
    m_focusTooltipText->setText(text);
    m_focusTooltipText->setFont(systemFont(13));
    QPalette textPalette = m_focusTooltipText->palette();
    textPalette.setColor(QPalette::WindowText, PaletteColors::brightText());
    m_focusTooltipText->setPalette(textPalette);
    // Polishing and activating the layout first makes the size hint fit the new text; otherwise
    // the window could keep the size of the previous one.
    m_focusTooltipWindow->ensurePolished();
    m_focusTooltipWindow->layout()->activate();
    m_focusTooltipWindow->resize(m_focusTooltipWindow->sizeHint());

    // Worked out in global coordinates, since the tooltip is a top-level window. For an anchor at
    // (100, 300) that is 200 wide and a tooltip of 280 by 40, the centre is x = 199, so the
    // tooltip goes to left 59 and top 255.
    const QRect anchorRect(anchor->mapToGlobal(QPoint(0, 0)), anchor->size());
    const QSize size = m_focusTooltipWindow->size();
    // Centred over the anchor, its bottom edge 5 points above it, kept on the screen.
    QRect frame(QPoint(anchorRect.center().x() - size.width() / 2, anchorRect.top() - 5 - size.height()), size);
    QScreen *screen = anchor->screen() ? anchor->screen() : QGuiApplication::primaryScreen();
    if (screen) {
        const QRect available = screen->availableGeometry();
        // QRect::right() is left + width - 1, hence the + 1. On a screen spanning 0 to 1919, a
        // tooltip 280 wide can start at 1640 at most, so 1700 becomes 1640. The inner std::max
        // covers a tooltip wider than the screen: std::clamp needs its upper bound not below the
        // lower one, and the left edge wins.
        frame.moveLeft(std::clamp(frame.left(), available.left(), std::max(available.left(), available.right() - size.width() + 1)));
        frame.moveTop(std::clamp(frame.top(), available.top(), std::max(available.top(), available.bottom() - size.height() + 1)));
    }
    m_focusTooltipWindow->move(frame.topLeft());
    m_focusTooltipWindow->show();
    m_focusTooltipWindow->raise();
}

void ManageHighlightersViewController::hideFocusTooltip()
{
    if (m_focusTooltipWindow)
        m_focusTooltipWindow->hide();
}

// The stretch sits at index count() - 1. In an empty list the count is 1 and the row goes in at 0;
// with three rows the count is 4 and the new one goes in at 3.
void ManageHighlightersViewController::addRow(QWidget *row)
{
    // Above the closing stretch, full width.
    m_itemsStackView->insertWidget(m_itemsStackView->count() - 1, row);
}

void ManageHighlightersViewController::scrollToRow(int row)
{
    const auto all = rows();
    // The index comes from a row's focus signal, so it is checked against the rows present now and
    // ignored when out of range.
    if (row >= 0 && row < all.size())
        m_scrollView->ensureWidgetVisible(all.at(row)->view(), 0, 0);
}

void ManageHighlightersViewController::reloadRows()
{
    view();
    // rows() returns a separate list, so removing children does not disturb the loop. deleteLater
    // waits for the event loop, so a row whose own button led to this reload is not destroyed
    // while its handler still runs.
    for (auto *row : rows()) {
        row->removeFromParentViewController();
        row->view()->hide();
        row->view()->setParent(nullptr);
        row->deleteLater();
    }
    QPointer<ManageHighlightersViewController> self(this);
    for (int i = 0; i < int(_highlighters.size()); ++i) {
        auto *row = new ManageHighlighterItemViewController(this);
        // Creates the row's widgets; configure would otherwise work on null pointers.
        row->view();
        row->configure(_highlighters.at(i), highlightersCoordinator, presenterDelegate(), _highlighters, i);
        row->focusMe.sink([self](int index) {
            if (self)
                self->scrollToRow(index);
        }).store(subscriptions);
        // A row that is already a child is not added again, so rows() lists it once and the
        // positions stay in step with the indexes.
        if (!hasChild(row))
            addChildViewController(row);
        addRow(row->view());
    }
    // Half a second after a reload the first row's title button takes the focus, which through
    // focusMe also scrolls to row 0. The state is checked when the timer fires: an empty list, a
    // hidden panel or an inactive window leaves the focus where it is. Passing this as context
    // drops the timer if the panel is destroyed first.
    QTimer::singleShot(500, this, [self] {
        if (!self)
            return;
        const auto all = self->rows();
        if (all.isEmpty() || !self->m_theView->isVisible())
            return;
        QWidget *window = self->m_theView->window();
        if (!window->isActiveWindow())
            return;
        all.first()->titleButton()->setFocus(Qt::OtherFocusReason);
    });
}

void ManageHighlightersViewController::bindHighlighters()
{
    if (!highlighterListViewModel)
        return;
    QPointer<ManageHighlightersViewController> self(this);
    highlighterListViewModel->myHighlighters.sink([self](const OrderedHighlighters &mine) {
        if (!self)
            return;
        HighlighterList listed;
        for (const auto &highlighter : mine.list()) {
            // Subscribed and unnamed highlighters are left out here, so they count neither as rows
            // nor as existing ones. With one named highlighter of the user's own and two
            // subscribed ones, the list has one entry and its Delete link is disabled.
            if (!highlighter->isSubscribed() && !highlighter->getLabel().isEmpty())
                listed << highlighter;
        }
        // Case is ignored and equal names keep the order they arrived in: beta, Alpha, alpha
        // becomes Alpha, alpha, beta. The comparison goes by character code, not by language, so a
        // name starting with é comes after one starting with z.
        std::stable_sort(listed.begin(), listed.end(), [](const HighlighterPointer &a, const HighlighterPointer &b) {
            return a->getLabel().toLower() < b->getLabel().toLower();
        });
        // Stored before the reload, because reloadRows builds the rows from this field.
        self->_highlighters = listed;
        self->reloadRows();
    }).store(subscriptions);
}

} // namespace pagemoor
