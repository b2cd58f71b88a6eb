/*
 * Shows three tabs: a strip of checkable buttons above a stack of content pages. populate stores
 * the tab data and pages. A click goes through selectTab, which switches the page, and
 * setSelectedTab, which updates the button states, has layoutTabs redo the labels, and emits
 * tabChanged. An event filter redoes the labels when the view is resized and paints the underline
 * on the strip. Tab numbers run from 1 to 3, while the arrays behind them start at 0.
 */
#include "app/views/TabbedViewController.h"

#include "app/controls/PaletteColors.h"
#include "app/views/BasicView.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

TabbedViewController::TabbedViewController(QObject *parent) : ViewController(parent) { }

BasicView *TabbedViewController::theView()
{
    return static_cast<BasicView *>(view());
}

QWidget *TabbedViewController::loadView()
{
    auto *root = new BasicView;
    // Created without a parent; the scroll area takes ownership in setWidget below.
    m_strip = new QWidget;
    m_content = new QStackedWidget(root);
    m_strip->setFixedHeight(36);
    auto *strip = new QHBoxLayout(m_strip);
    strip->setContentsMargins(int(buttonLeadingTrailingSpacing), 0,
                              int(buttonLeadingTrailingSpacing), 0);
    strip->setSpacing(int(minButtonSpacing));
    for (int i = 0; i < 3; ++i) {
        auto *button = new QToolButton(m_strip);
        button->setAutoRaise(true);
        button->setCheckable(true);
        button->setFocusPolicy(Qt::StrongFocus);
        button->setAccessibleDescription(tr("tab"));
        // The lambda keeps its own copy of i, so button 0 selects tab 1 and button 2 selects tab
        // 3.
        connect(button, &QToolButton::clicked, this, [this, i] { selectTab(i + 1); });
        strip->addWidget(button);
        m_buttons[size_t(i)] = button;
    }
    strip->addStretch(1);
    auto *layout = new QVBoxLayout(root);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The strip scrolls sideways rather than widening the container.
    auto *scroller = new QScrollArea(root);
    scroller->setObjectName("tabContainerScrollView");
    scroller->setFrameShape(QFrame::NoFrame);
    scroller->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroller->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroller->setWidgetResizable(true);
    // Matches the strip's fixed height of 36, so there is nothing to scroll vertically.
    scroller->setFixedHeight(m_strip->height());
    scroller->setWidget(m_strip);
    layout->addWidget(scroller);
    layout->addWidget(m_content, 1);
    return root;
}

void TabbedViewController::viewDidLoad()
{
    theView()->setBackgroundColor(PaletteColors::tocBackground());
    m_strip->setAccessibleName(tr("Tab bar, %1 tabs").arg(3));
    m_strip->installEventFilter(this);
    theView()->installEventFilter(this);
    // Checks the first button before populate has run; the tab titles are still the defaults at
    // this point.
    setSelectedTab(1);
}

QToolButton *TabbedViewController::tabButton(int number)
{
    view();
    // Numbers outside 1 to 3 give nullptr.
    return number >= 1 && number <= 3 ? m_buttons[size_t(number - 1)] : nullptr;
}

QWidget *TabbedViewController::contentView()
{
    view();
    return m_content;
}

// The title "Notes" with a count of "4" gives "Notes 4"; without a count the title stands alone.
// The number is not checked, so callers must pass 1 to 3.
QString TabbedViewController::labelText(int number) const
{
    const Tab &tab = m_tabs[size_t(number - 1)];
    return tab.count ? tab.title + QLatin1Char(' ') + *tab.count : tab.title;
}

void TabbedViewController::populate(const Tab &tab1, const Tab &tab2, const Tab &tab3)
{
    view();
    m_tabs = { tab1, tab2, tab3 };
    // removeWidget takes a page out of the stack without deleting it, so old content outlives a
    // new populate.
    while (m_content->count() > 0)
        m_content->removeWidget(m_content->widget(0));
    for (int n = 1; n <= 3; ++n) {
        QToolButton *button = tabButton(n);
        button->setAccessibleName(labelText(n));
        button->setIcon(m_tabs[size_t(n - 1)].icon);
        // A tab may have no content; it then adds no page, so page indexes need not match tab
        // numbers.
        if (QWidget *content = m_tabs[size_t(n - 1)].content)
            m_content->addWidget(content);
    }
    selectTab1();
}

void TabbedViewController::selectTab(int number)
{
    if (number < 1 || number > 3)
        return;
    view();
    // Pages are chosen by pointer for that reason. Selecting a tab without content leaves the
    // current page showing, yet the selection still moves.
    if (QWidget *content = m_tabs[size_t(number - 1)].content)
        m_content->setCurrentWidget(content);
    setSelectedTab(number);
}

// Expects 1 to 3, as it indexes m_tabs unchecked. The signal comes last, so listeners find the
// buttons and labels already updated; it is also sent when the same tab is chosen again.
void TabbedViewController::setSelectedTab(int number)
{
    m_selectedTab = number;
    // A click on the tab already selected unchecks its button, and this loop checks it again.
    for (int n = 1; n <= 3; ++n)
        tabButton(n)->setChecked(n == number);
    m_strip->setAccessibleDescription(tr("Showing %1 tab").arg(m_tabs[size_t(number - 1)].title));
    layoutTabs();
    emit tabChanged();
}

// Chooses between full labels and icons by comparing the width the labels need with the view's
// width, then restyles each button for its selected state.
void TabbedViewController::layoutTabs()
{
    // This count only feeds the tooltips; the width below covers all three tabs, hidden or not.
    int visible = 0;
    for (QToolButton *button : m_buttons)
        visible += button->isHidden() ? 0 : 1;
    QFont font = theView()->font();
    font.setPointSizeF(13);
    const QFontMetricsF metrics(font);
    // Three buttons have one buffer each, two outer margins and two gaps between them. If these
    // came to 100 and the labels to 60, 70 and 80, needed would be 310: a view 300 wide switches
    // to icons, one 310 wide keeps the titles.
    double needed = 3 * buttonBufferSize + 2 * buttonLeadingTrailingSpacing + 2 * minButtonSpacing;
    for (int n = 1; n <= 3; ++n)
        needed += metrics.horizontalAdvance(labelText(n));
    m_iconMode = needed > theView()->width();
    for (int n = 1; n <= 3; ++n) {
        QToolButton *button = tabButton(n);
        const bool selected = m_selectedTab == n;
        button->setToolTip(selected ? tr("Tab %1 of %2, selected").arg(n).arg(visible)
                                    : tr("Tab %1 of %2, not selected").arg(n).arg(visible));
        button->setFont(font);
        QPalette palette = button->palette();
        palette.setColor(QPalette::ButtonText,
                         selected ? PaletteColors::linkText() : PaletteColors::brightText());
        button->setPalette(palette);
        const Tab &tab = m_tabs[size_t(n - 1)];
        // Titles are shown as written: "&" is not a shortcut marker here.
        auto shown
            = [](QString text) { return text.replace(QLatin1Char('&'), QLatin1String("&&")); };
        // In icon mode only the count stays as text beside the icon; a tab without a count shows
        // its icon alone.
        if (m_iconMode) {
            button->setText(shown(tab.count.value_or(QString())));
            button->setToolButtonStyle(tab.count ? Qt::ToolButtonTextBesideIcon
                                                 : Qt::ToolButtonIconOnly);
        } else {
            button->setText(shown(labelText(n)));
            button->setToolButtonStyle(Qt::ToolButtonTextOnly);
        }
    }
    // The underline is painted on the strip, not on the buttons, so a new selection needs the
    // strip repainted.
    m_strip->update();
}

bool TabbedViewController::eventFilter(QObject *watched, QEvent *event)
{
    // isViewLoaded is tested first so that view() cannot start loading from inside the filter.
    if (isViewLoaded() && watched == view() && event->type() == QEvent::Resize)
        layoutTabs();
    // The filter runs before the strip handles its own paint event, and the buttons, being
    // children, are drawn over the underline.
    if (watched == m_strip && event->type() == QEvent::Paint)
        paintUnderline();
    // The base filter returns false, so resize and paint events still reach their widgets.
    return QObject::eventFilter(watched, event);
}

void TabbedViewController::paintUnderline()
{
    QPainter painter(m_strip);
    // On a strip 36 high, the hairline is row 35 and the selected tab's bar covers rows 33 to 35,
    // hiding the hairline beneath it.
    painter.fillRect(QRect(0, m_strip->height() - 1, m_strip->width(), 1),
                     PaletteColors::qntCloud4());
    // With no tab selected yet, only the hairline is drawn.
    if (QToolButton *selected = m_selectedTab ? tabButton(*m_selectedTab) : nullptr) {
        // The button is a child of the strip, so its geometry is already in the painter's
        // coordinates.
        const QRect g = selected->geometry();
        painter.fillRect(QRect(g.left(), m_strip->height() - 3, g.width(), 3),
                         PaletteColors::linkText());
    }
}
