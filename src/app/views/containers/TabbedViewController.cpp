/*
 * Runs a strip of three tabs above a stack of pages. populate() stores the tabs, fills the stack,
 * wires the presses and selects the first tab; a later press is queued and ends in selectTab(),
 * which marks the button, records the number, lays out the strip and switches the page.
 * layoutTabs() is the one place that chooses between titles and icons and positions the buttons,
 * and it runs again on selection, resize and appearance change. Tab numbers run from 1 to 3, while
 * the arrays behind them start at 0.
 */
#include "app/views/containers/TabbedViewController.h"

#include "app/controls/buttons/BasicButton.h"
#include "app/controls/images/ImageTint.h"
#include "app/controls/text/AttributedTitle.h"
#include "app/style/PaletteColors.h"
#include "app/style/SystemFonts.h"
#include "app/views/basic/BasicBox.h"
#include "app/views/basic/BasicView.h"
#include "app/views/support/SignalSubscription.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPixmap>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <cmath>

namespace pagemoor {

namespace {
constexpr int underlineHeight = 2;

// Measuring and drawing share this font; with different fonts the computed widths would not fit
// the titles.
QFont tabFont()
{
    return SystemFonts::systemFont(13);
}

// The result may be fractional, so button widths are rounded up from it.
double textWidth(const QString &text)
{
    return QFontMetricsF(tabFont()).horizontalAdvance(text);
}
} // namespace

TabbedViewController::TabbedViewController(QObject *parent) : ViewController(parent) { }

BasicView *TabbedViewController::theView()
{
    return static_cast<BasicView *>(view());
}

BasicButton *TabbedViewController::tabButton(int number)
{
    view();
    // Any number outside 1 to 3 gives null instead of indexing past the array.
    return number >= 1 && number <= 3 ? m_buttons[size_t(number - 1)].data() : nullptr;
}

BasicBox *TabbedViewController::tabUnderline(int number)
{
    view();
    return number >= 1 && number <= 3 ? m_lines[size_t(number - 1)].data() : nullptr;
}

BasicBox *TabbedViewController::tabContainerBox()
{
    view();
    return m_tabContainerBox;
}

QScrollArea *TabbedViewController::tabContainerScrollView()
{
    view();
    return m_scrollView;
}

QWidget *TabbedViewController::contentView()
{
    view();
    return m_content;
}

QWidget *TabbedViewController::loadView()
{
    auto *root = new BasicView;
    m_tabContainerBox = new BasicBox(root);
    m_scrollView = new QScrollArea(m_tabContainerBox);
    m_scrollView->setObjectName(QStringLiteral("tabContainerScrollView"));
    // The buttons and lines inside the strip get no layout; layoutTabs() sets their geometry by
    // hand. setWidget() later gives the strip to the scroll area.
    m_strip = new QWidget;
    for (size_t i = 0; i < 3; ++i) {
        m_buttons[i] = new BasicButton(m_strip);
        m_lines[i] = new BasicBox(m_strip);
    }
    m_scrollView->setWidget(m_strip);
    m_bottomLine = new BasicBox(root);
    m_content = new QStackedWidget(root);
    auto *box = new QHBoxLayout(m_tabContainerBox);
    box->setContentsMargins(int(boxLeadingSize), 0, 0, 0);
    box->addWidget(m_scrollView);
    auto *column = new QVBoxLayout(root);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_tabContainerBox);
    column->addWidget(m_bottomLine);
    // The stretch factor gives the pages all the height that the strip and the line leave.
    column->addWidget(m_content, 1);
    return root;
}

void TabbedViewController::viewDidLoad()
{
    m_tabContainerBox->setAcceptsFirst(false);
    m_tabContainerBox->setFixedHeight(stripHeight);
    m_scrollView->setFrameShape(QFrame::NoFrame);
    m_scrollView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scrollView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // layoutTabs() sets the strip's width itself, so the scroll area must not resize it to the
    // viewport.
    m_scrollView->setWidgetResizable(false);
    m_scrollView->viewport()->setAutoFillBackground(false);
    m_strip->setAutoFillBackground(false);
    m_strip->setFixedHeight(stripHeight);
    for (size_t i = 0; i < 3; ++i) {
        m_buttons[i]->setAccessibleDescription(tr("tab"));
        m_buttons[i]->setBackgroundColor(Qt::transparent);
        m_lines[i]->setAcceptsFirst(false);
        m_lines[i]->setWantsLayer(true);
    }
    m_bottomLine->setAcceptsFirst(false);
    m_bottomLine->setWantsLayer(true);
    m_bottomLine->setFixedHeight(1);
    // The layout depends on the width of the view and on that of the viewport, so resizes of both
    // are watched.
    theView()->installEventFilter(this);
    m_scrollView->viewport()->installEventFilter(this);
    // Puts the strip in a valid state before populate() has supplied any tabs. setSelectedTab()
    // ends by emitting tabChanged(), so the signal is also sent while the view loads.
    markSelected(1);
    setSelectedTab(1);
}

// A title "Pages" with the count "12" gives "Pages 12"; without a count the title stands alone.
// The number must be 1 to 3, as it is not checked here.
QString TabbedViewController::labelText(int number) const
{
    const Tab &tab = m_tabs[size_t(number - 1)];
    return tab.count ? tab.title + QLatin1Char(' ') + *tab.count : tab.title;
}

int TabbedViewController::visibleTabs() const
{
    int visible = 0;
    // isHidden() is true just for a button hidden in its own right. isVisible() would be false for
    // every button while the window is not yet shown, and the count would be 0.
    for (const auto &button : m_buttons)
        visible += button && !button->isHidden() ? 1 : 0;
    return visible;
}

void TabbedViewController::populate(const Tab &tab1, const Tab &tab2, const Tab &tab3)
{
    view();
    m_tabs = { tab1, tab2, tab3 };
    m_tabContainerBox->setBackgroundColor(Qt::transparent);
    m_bottomLine->setBackgroundColor(PaletteColors::qntCloud4());
    // removeWidget() takes a page out of the stack without deleting it, so the earlier pages
    // survive a new call.
    while (m_content->count() > 0)
        m_content->removeWidget(m_content->widget(0));
    for (int n = 1; n <= 3; ++n) {
        m_buttons[size_t(n - 1)]->setAccessibleName(labelText(n));
        // A tab without content adds no page, so page indexes can differ from tab numbers: if tab
        // 2 has none, tab 3 is page 1. That is why selectTab() looks a page up by widget.
        if (QWidget *content = m_tabs[size_t(n - 1)].content)
            m_content->addWidget(content);
    }
    updateTabImages();
    setupSubscriptions();
    selectTab1();
}

void TabbedViewController::updateTabImages()
{
    view();
    // The ground, icons and labels take the palette's colours at every layout.
    theView()->setBackgroundColor(PaletteColors::tocBackground());
    // All three lines are coloured, the hidden ones too, so a change of selection has to do no
    // more than show another line.
    for (const auto &line : m_lines)
        line->setBackgroundColor(PaletteColors::linkText());
    layoutTabs();
}

void TabbedViewController::setupSubscriptions()
{
    // populate() may run repeatedly; dropping the old handlers keeps one press from selecting
    // twice.
    m_subscriptions.clear();
    QPointer<TabbedViewController> self(this);
    for (int n = 1; n <= 3; ++n) {
        // The selection runs after the press that caused it has been handled.
        m_subscriptions.store(m_buttons[size_t(n - 1)]->pressed.sink([self, n](const base::Unit &) {
            QMetaObject::invokeMethod(
                self,
                [self, n] {
                    if (self)
                        self->selectTab(n);
                },
                Qt::QueuedConnection);
        }));
    }
    // A change of appearance fetches the colours again and redraws icons and titles through
    // layoutTabs().
    m_subscriptions.store(
        signalSubscription(connect(theView(), &BasicView::didChangeEffectiveAppearance, this,
                                   &TabbedViewController::updateTabImages)));
}

// Numbers out of range are ignored. tabChanged() is emitted inside setSelectedTab(), before the
// page is switched, so a directly connected slot still finds the previous page in the stack.
void TabbedViewController::selectTab(int number)
{
    if (number < 1 || number > 3)
        return;
    view();
    markSelected(number);
    setSelectedTab(number);
    // A tab without content leaves the current page showing.
    if (QWidget *content = m_tabs[size_t(number - 1)].content)
        m_content->setCurrentWidget(content);
}

// Touches just the button states and underlines; the recorded number and the colours follow in
// setSelectedTab().
void TabbedViewController::markSelected(int number)
{
    view();
    for (int n = 1; n <= 3; ++n) {
        m_buttons[size_t(n - 1)]->setState(n == number ? BasicButton::State::on
                                                       : BasicButton::State::off);
        m_lines[size_t(n - 1)]->setVisible(n == number);
    }
}

void TabbedViewController::setSelectedTab(int number)
{
    view();
    // Stored before the layout, which reads it for colours, tooltips and the scroll position.
    // Choosing the current tab again still lays out and emits the signal.
    m_selectedTab = number;
    m_tabContainerBox->setAccessibleName(tr("Tab bar, %1 tabs").arg(visibleTabs()));
    layoutTabs();
    emit tabChanged();
}

// Works in three passes: decide between titles and icons, give each button its look and width,
// then place the buttons and size the strip. It reads the stored tabs and selection and can be
// repeated at any time once the view is loaded.
void TabbedViewController::layoutTabs()
{
    if (!isViewLoaded())
        return;
    const int visible = visibleTabs();
    // Sums the room the full titles would need, with padding and minimum gaps, whatever mode is in
    // use now. The choice therefore does not depend on the previous layout.
    double needed = 3 * buttonBufferSize + 2 * buttonLeadingTrailingSpacing + 2 * minButtonSpacing;
    for (int n = 1; n <= 3; ++n)
        needed += textWidth(labelText(n));
    const double available = theView()->width();
    // An exact fit keeps the titles; icons come in once the need exceeds the width.
    m_iconMode = needed > available;

    const QFont font = tabFont();
    std::array<int, 3> widths {};
    for (int n = 1; n <= 3; ++n) {
        BasicButton *button = m_buttons[size_t(n - 1)];
        const Tab &tab = m_tabs[size_t(n - 1)];
        const bool selected = m_selectedTab == n;
        const QColor textColor = selected ? PaletteColors::linkText() : PaletteColors::brightText();
        button->setToolTip(selected ? tr("Tab %1 of %2, selected").arg(n).arg(visible)
                                    : tr("Tab %1 of %2, not selected").arg(n).arg(visible));
        if (m_iconMode) {
            const QColor iconColor
                = selected ? PaletteColors::linkText() : PaletteColors::brighterText();
            // A tab without a picture gets an empty icon, so nothing is tinted and an older icon
            // is cleared.
            button->setIcon(tab.icon.isNull()
                                ? QIcon()
                                : QIcon(QPixmap::fromImage(tinted(tab.icon, iconColor))));
            if (tab.count) {
                button->setAttributedTitle(
                    AttributedTitle { *tab.count, textColor, Qt::AlignCenter, font });
                // A count measuring 17.2 is rounded up to 18 before the extra room for the icon is
                // added.
                widths[size_t(n - 1)] = int(std::ceil(textWidth(*tab.count))) + iconWithCountExtra;
            } else {
                // The empty title removes text left from an earlier layout in title mode.
                button->setAttributedTitle(AttributedTitle { QString(), PaletteColors::linkText(),
                                                             Qt::AlignCenter, font });
                widths[size_t(n - 1)] = iconOnlyWidth;
            }
        } else {
            // Removes the icon left from an earlier layout in icon mode.
            button->setIcon(QIcon());
            button->setAttributedTitle(
                AttributedTitle { labelText(n), textColor, Qt::AlignCenter, font });
            widths[size_t(n - 1)] = int(std::ceil(textWidth(labelText(n)) + buttonBufferSize));
        }
    }

    const double sum = widths[0] + widths[1] + widths[2];
    const double spare
        = available - (sum + 2 * buttonLeadingTrailingSpacing + 2 * minButtonSpacing);
    // Three buttons have two gaps between them, so each takes half of the spare room: with 60 to
    // spare, each gap grows by 30. With nothing to spare the minimum stays and the strip may
    // become wider than its viewport.
    m_gap = spare > 0 ? minButtonSpacing + spare / 2 : minButtonSpacing;
    double x = buttonLeadingTrailingSpacing;
    for (size_t i = 0; i < 3; ++i) {
        // x stays fractional and is rounded separately for each button, so rounding errors do not
        // add up. The button stops short of the strip's bottom by the underline's height, which
        // leaves the line its own space.
        const QRect frame(int(std::round(x)), 0, widths[i], stripHeight - underlineHeight);
        m_buttons[i]->setGeometry(frame);
        m_lines[i]->setGeometry(frame.left(), stripHeight - underlineHeight, frame.width(),
                                underlineHeight);
        // No gap follows the last button; the trailing space is added below instead.
        x += widths[i] + (i < 2 ? m_gap : 0);
    }
    const int stripWidth = int(std::ceil(x + buttonLeadingTrailingSpacing));
    // The strip is at least as wide as the viewport. When the buttons need more, it exceeds the
    // viewport and can be scrolled although the bars are hidden.
    m_strip->setFixedWidth(std::max(stripWidth, m_scrollView->viewport()->width()));
    if (m_selectedTab)
        m_scrollView->horizontalScrollBar()->setValue(
            *m_selectedTab == 1 ? 0 : m_buttons[size_t(*m_selectedTab - 1)]->x());
}

bool TabbedViewController::eventFilter(QObject *watched, QEvent *event)
{
    // isViewLoaded() is tested before view() is called, so an event cannot trigger loading. The
    // event is then passed on to the base class, so the resize itself still takes effect.
    if (event->type() == QEvent::Resize && isViewLoaded()
        && (watched == view() || watched == m_scrollView->viewport()))
        layoutTabs();
    return ViewController::eventFilter(watched, event);
}

} // namespace pagemoor
