/*
 * Fills the settings window with a row of tabs and the content of the selected one. populate
 * replaces the tabs and the controllers behind them, two lists kept in step by index, then selects
 * one; a later press comes back through handleButtonClick, and both paths end in showTab, which
 * swaps the content, rebuilds the keyboard order and resizes the window. While a book tab is shown
 * it is remembered weakly, and the display commands reach the reader page through it. Colours are
 * applied apart from layout, so an appearance change can repeat them alone.
 */
#include "app/settings/SettingsViewController.h"

#include "app/controls/buttons/SmallImageAndTextButton.h"
#include "app/controls/images/ImageTint.h"
#include "app/reader/BookViewController.h"
#include "app/settings/BookSettingsViewController.h"
#include "app/settings/SettingsTabViewController.h"
#include "app/style/AppearanceService.h"
#include "app/style/PaletteColors.h"
#include "app/style/SystemFonts.h"
#include "app/views/basic/BasicBox.h"
#include "app/views/basic/BasicView.h"

#include <QAction>
#include <QLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <cstdio>

namespace pagemoor {

namespace {

QColor palette(const char *name)
{
    return PaletteColors::assetColor(QString::fromLatin1(name));
}

void paintBackground(QWidget *widget, const QColor &color)
{
    QPalette p = widget->palette();
    p.setColor(QPalette::Window, color);
    widget->setPalette(p);
    widget->setAutoFillBackground(true);
}

TextAttributes tabTitleAttributes(const QColor &color, QFont::Weight weight)
{
    TextAttributes attributes;
    attributes.font = SystemFonts::systemFont(13, weight);
    attributes.color = color;
    attributes.alignment = Qt::AlignHCenter;
    return attributes;
}

} // namespace

SettingsViewController::SettingsViewController(QObject *parent) : ViewController(parent) { }

SettingsViewController::~SettingsViewController() = default;

QWidget *SettingsViewController::innerView()
{
    view();
    return m_innerView;
}

QWidget *SettingsViewController::contentView()
{
    view();
    return m_contentView;
}

QScrollArea *SettingsViewController::scrollView()
{
    view();
    return m_scrollView;
}

BasicBox *SettingsViewController::tabContainerBox()
{
    view();
    return m_tabContainerBox;
}

QWidget *SettingsViewController::loadView()
{
    m_theView = new BasicView;
    m_theView->setObjectName(QStringLiteral("settingsView"));
    auto *layout = new QVBoxLayout(m_theView);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setSizeConstraint(QLayout::SetMinimumSize);

    m_tabContainerBox = new BasicBox(m_theView);
    m_tabContainerBox->setObjectName(QStringLiteral("tabContainerBox"));
    auto *boxLayout = new QVBoxLayout(m_tabContainerBox);
    boxLayout->setContentsMargins(0, 0, 0, 0);
    m_scrollView = new QScrollArea(m_tabContainerBox);
    m_scrollView->setObjectName(QStringLiteral("tabStripScrollView"));
    m_scrollView->setFrameShape(QFrame::NoFrame);
    m_scrollView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scrollView->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The inner view keeps the width layoutTabs gives it, so a row wider than the viewport scrolls
    // instead of being squeezed.
    m_scrollView->setWidgetResizable(false);
    m_scrollView->setAlignment(Qt::AlignLeading | Qt::AlignTop);
    m_innerView = new QWidget;
    m_innerView->setObjectName(QStringLiteral("tabStripInnerView"));
    m_innerView->setFixedSize(2 * leadingIndent, SettingsTabViewController::tabHeight);
    m_scrollView->setWidget(m_innerView);
    // Room for the horizontal bar is added in advance, so its appearance takes no height from the
    // tabs.
    const int scrollBarRoom = m_scrollView->horizontalScrollBar()->sizeHint().height();
    m_scrollView->setFixedHeight(SettingsTabViewController::tabHeight + scrollBarRoom);
    boxLayout->addWidget(m_scrollView);
    layout->addWidget(m_tabContainerBox);

    m_contentView = new QWidget(m_theView);
    m_contentView->setObjectName(QStringLiteral("contentView"));
    auto *contentLayout = new QVBoxLayout(m_contentView);
    contentLayout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_contentView);
    return m_theView;
}

void SettingsViewController::viewDidLoad()
{
    // Keyboard focus moves only between the tab buttons and the content's controls.
    m_theView->setAcceptsFirst(false);
    m_tabContainerBox->setAcceptsFirst(false);
    m_scrollView->setFocusPolicy(Qt::NoFocus);
    m_scrollView->viewport()->setFocusPolicy(Qt::NoFocus);
    m_tabContainerBox->setAccessibleDescription(tr("tab group"));
    installShortcuts();
    connect(&AppearanceService::instance(), &AppearanceService::effectiveAppearanceChanged, this,
            &SettingsViewController::applyColors);
}

QList<ReaderMenuAction> SettingsViewController::bookCommands()
{
    using A = ReaderMenuAction;
    return { A::increaseTextSizeOrZoom, A::decreaseTextSizeOrZoom, A::toggleFitWidth,   A::toggleFitHeight,
             A::toggleDoublePage,       A::toggleContinuousScrolling, A::toggleFastHighlights };
}

void SettingsViewController::installShortcuts()
{
    // The window has no menu bar of its own: the reader's keys act here on the shown book.
    for (ReaderMenuAction command : bookCommands()) {
        const QList<QKeySequence> keys = BookMenuViewController::defaultKeys(command);
        if (keys.isEmpty())
            continue;
        auto *action = new QAction(BookMenuViewController::defaultTitle(command), m_theView);
        action->setShortcuts(keys);
        // Window scope lets the keys work wherever the focus is in the window, not just on this
        // view.
        action->setShortcutContext(Qt::WindowShortcut);
        setReaderMenuAction(action, command);
        connect(action, &QAction::triggered, this, [this, command] { perform(command); });
        m_theView->addAction(action);
    }
    auto *close = new QAction(tr("Close"), m_theView);
    close->setObjectName(QStringLiteral("settingsCloseAction"));
    close->setShortcut(QKeySequence::Close);
    close->setShortcutContext(Qt::WindowShortcut);
    setReaderMenuAction(close, ReaderMenuAction::close);
    // The local variable close hides the method of that name, hence this->.
    connect(close, &QAction::triggered, this, [this] { this->close(); });
    m_theView->addAction(close);
}

void SettingsViewController::populate(const QStringList &titles, const QList<QImage> &images,
                                      const QStringList &tooltips, const QList<ViewController *> &viewControllers,
                                      const QList<QPointer<BookViewController>> &bookViewControllers,
                                      BookViewController *keyBookViewController, BookViewModel *keyBookViewModel)
{
    const qsizetype n = titles.size();
    // Tested before anything is torn down, so three titles with two images leave the present strip
    // as it is.
    if (images.size() != n || tooltips.size() != n || viewControllers.size() != n || bookViewControllers.size() != n) {
        std::fputs("incorrect arguments for SettingsViewController:Populate\n", stdout);
        std::fflush(stdout);
        return;
    }
    view();
    m_subscriptions.clear();

    for (SettingsTabViewController *tab : std::as_const(m_tabs)) {
        tab->removeFromParentViewController();
        // deleteLater waits for the event loop, so the old tabs are hidden now to be out of sight
        // when the new ones appear.
        tab->view()->hide();
        tab->view()->deleteLater();
        tab->deleteLater();
    }
    m_tabs.clear();
    // The book tabs of the last show go; a controller shown again stays.
    for (const QPointer<ViewController> &old : std::as_const(m_tabViewControllers)) {
        // Deletes a controller that this one owns and the new list lacks; one with another parent
        // is left to that parent. The view is hidden just if it was loaded, so none is built for
        // the purpose.
        if (old && old->parent() == this && !viewControllers.contains(old.data())) {
            if (old->isViewLoaded())
                old->view()->hide();
            old->deleteLater();
        }
    }
    m_tabViewControllers.clear();
    for (ViewController *controller : viewControllers) {
        if (controller && !controller->parent())
            controller->setParent(this);
        // Null entries are stored too, so that an index means the same tab here and in m_tabs.
        m_tabViewControllers.append(controller);
    }
    m_bookSettingsViewController = nullptr;

    const QColor titleColor = palette("PaletteBrightText");
    for (qsizetype i = 0; i < n; ++i) {
        auto *tab = new SettingsTabViewController(this);
        tab->view();
        tab->setPreferencesTabDelegate(this);
        tab->numberOfTabs = int(n);
        tab->tabIndex = int(i);
        tab->setObjectName(titles[i]);
        tab->myTitle = titles[i];
        tab->bookViewController = bookViewControllers[i];
        tab->icon = images[i];
        QPointer<SettingsViewController> self(this);
        const int index = int(i);
        // The tab runs this when its button gets the keyboard focus; after this controller has
        // gone, the weak pointer turns it into a no-op.
        tab->scrollToVisible = [self, index] {
            if (self)
                self->scrollTabToVisible(index);
        };
        SmallImageAndTextButton *button = tab->button();
        button->setState(BasicButton::State::off);
        // Every tab starts with its symbol in the title's colour; a book's cover replaces it once loaded.
        button->isBookCover = false;
        // This first look is provisional: applyColors and setSelected below set the button up
        // again with the medium weight.
        button->setup(tinted(images[i], titleColor), titles[i], tabTitleAttributes(titleColor, QFont::Normal));
        button->setToolTip(tooltips[i]);
        button->setAccessibleName(tooltips[i]);
        button->setAccessibleDescription(tr("Tab %1 of %2, not selected").arg(i + 1).arg(n));
        // Comes after the symbol is set up, because a cover that arrived at once would otherwise
        // be overwritten by it.
        tab->showBookCover();
        addChildViewController(tab);
        m_tabs.append(tab);
    }
    m_tabContainerBox->setAccessibleName(tr("Tab bar, %1 tabs").arg(n));
    layoutTabs();
    // Stores the selected and unselected title styles in each tab; setSelected below draws with
    // them, so this must run first.
    applyColors();

    for (SettingsTabViewController *tab : std::as_const(m_tabs))
        tab->setSelected(false);
    int selected = 0;
    for (qsizetype i = 0; i < n; ++i) {
        BookViewController *candidate = bookViewControllers[i];
        if (!candidate)
            continue;
        // The first entry that matches by page or by model wins. With the entries null, A, B and B
        // as the key, index 2 is selected; with no match it stays 0.
        if ((keyBookViewController && candidate == keyBookViewController)
            || (keyBookViewModel && candidate->bookViewModel() == keyBookViewModel)) {
            selected = int(i);
            break;
        }
    }
    if (n == 0)
        return;
    m_tabs[selected]->setSelected(true);
    showTab(m_tabViewControllers[selected], selected);
}

// The strip's and the tabs' colours, from the appearance in effect: at
// every fill and again whenever the appearance changes while the window is open.
void SettingsViewController::applyColors()
{
    view();
    const QColor stripColor = palette("PaletteNavbarAndButtonsBackground");
    m_tabContainerBox->setWantsLayer(true);
    m_tabContainerBox->setBackgroundColor(stripColor);
    m_theView->setBackgroundColor(stripColor);
    paintBackground(m_scrollView->viewport(), stripColor);
    paintBackground(m_innerView, stripColor);
    paintBackground(m_contentView, palette("PaletteDefaultBackground"));
    const QColor titleColor = palette("PaletteBrightText");
    for (SettingsTabViewController *tab : std::as_const(m_tabs)) {
        SmallImageAndTextButton *button = tab->button();
        button->setBackgroundColor(stripColor);
        // The styles are stored before tab->applyColors, which redraws the title from them
        // according to the tab's selection.
        tab->focusedAttrStr = tabTitleAttributes(palette("PaletteLinkText"), QFont::Medium);
        tab->nonFocusedAttrStr = tabTitleAttributes(titleColor, QFont::Medium);
        tab->applyColors();
    }
}

void SettingsViewController::layoutTabs()
{
    view();
    const int n = int(m_tabs.size());
    const int stride = tabWidth + tabSpacing;
    // A stride is 120 + 8 = 128, so three tabs give 8 + 384 = 392 pixels: left to right they start
    // at 8, 136 and 264, and the last ends 8 short of the edge. Right to left, x starts at 392 and
    // is reduced before each move, giving 264, 136 and 8.
    const int width = n == 0 ? 2 * leadingIndent : leadingIndent + stride * n;
    m_innerView->setFixedSize(width, SettingsTabViewController::tabHeight);
    const bool leftToRight = m_theView->layoutDirection() == Qt::LeftToRight;
    int x = leftToRight ? leadingIndent : m_innerView->width();
    for (SettingsTabViewController *tab : std::as_const(m_tabs)) {
        if (!leftToRight)
            x -= stride;
        QWidget *tabView = tab->view();
        tabView->setParent(m_innerView);
        tabView->move(x, m_innerView->height() - tabView->height());
        // Qt hides a widget when it gets a new parent, so the view has to be shown again.
        tabView->show();
        if (leftToRight)
            x += stride;
    }
    // Tab order follows the strip.
    for (int i = 1; i < n; ++i)
        QWidget::setTabOrder(m_tabs[i - 1]->button(), m_tabs[i]->button());
}

void SettingsViewController::scrollTabToVisible(int index)
{
    if (index < 0 || index >= m_tabs.size() || !m_scrollView->widget())
        return;
    const QRect frame = m_tabs[index]->view()->geometry();
    // Tabs far along are aimed 50 pixels further, so that some of the strip beyond them comes into
    // view. Left to right, the tab at index 4 starts at 520, and the range asked for is 570 to 690
    // instead of 520 to 640; index 3 starts at 392 and is not shifted.
    const int x = frame.x() > 400 ? frame.x() + 50 : frame.x();
    m_scrollView->ensureVisible(x + frame.width() / 2, frame.center().y(), frame.width() / 2, 0);
}

void SettingsViewController::handleButtonClick(int tabIndex)
{
    // A negative or too large index is reported and leaves the selection and the content as they
    // were.
    if (tabIndex < 0 || tabIndex >= m_tabs.size()) {
        std::fputs("handleButtonClick -tabIndex out of bounds\n", stdout);
        std::fflush(stdout);
        return;
    }
    for (SettingsTabViewController *tab : std::as_const(m_tabs))
        tab->setSelected(false);
    m_tabs[tabIndex]->setSelected(true);
    showTab(m_tabViewControllers[tabIndex], tabIndex);
    // The focus is set after the content is swapped and the tab order rebuilt. The index is tested
    // again, as showTab runs code of other controllers in between.
    if (tabIndex < m_tabs.size() && m_tabs[tabIndex]->view()->window()->isVisible())
        m_tabs[tabIndex]->button()->setFocus(Qt::TabFocusReason);
}

void SettingsViewController::showTab(ViewController *controller, int index)
{
    // Cleared before the null test, so the book commands have no target unless a book tab is found
    // below.
    m_bookSettingsViewController = nullptr;
    if (!controller)
        return;
    int height = 0;
    if (auto *book = qobject_cast<BookSettingsViewController *>(controller)) {
        m_bookSettingsViewController = book;
        double value = book->constraintValue();
        // A height of zero makes the controls update once before the value is read again. It is
        // then rounded, so 412.5 becomes 413.
        if (value == 0) {
            book->updateControls();
            value = book->constraintValue();
        }
        height = qRound(value);
    } else {
        QWidget *content = controller->view();
        // Activating the layout applies pending changes, so the size hint is current.
        if (content->layout())
            content->layout()->activate();
        height = content->sizeHint().height();
    }
    m_contentHeight = height;
    m_contentView->setFixedHeight(height);

    // The chosen controller becomes the only one shown in the content area.
    QLayout *layout = m_contentView->layout();
    // takeAt hands over the layout item but not the widget, so the item is deleted here and the
    // widget dealt with apart. If the chosen controller's view is already shown, it is neither
    // hidden nor unparented.
    while (QLayoutItem *item = layout->takeAt(0)) {
        if (QWidget *widget = item->widget(); widget && widget != controller->view()) {
            widget->hide();
            // A view whose controller has ended (the general tab of a coordinator
            // that went with the signed-out library) has no one left to end it.
            if (ViewController::controllerOf(widget))
                widget->setParent(nullptr);
            else
                widget->deleteLater();
        }
        delete item;
    }
    QWidget *content = controller->view();
    content->setParent(m_contentView);
    content->setGeometry(0, 0, m_contentView->width(), height);
    layout->addWidget(content);
    content->show();
    m_shownController = controller;

    scrollTabToVisible(index);
    // Sets the order among the tab buttons again, before the content's controls are chained behind
    // the last one.
    layoutTabs();
    // From the strip's last tab the keyboard goes on into the shown tab's controls.
    if (!m_tabs.isEmpty()) {
        QList<QWidget *> controls;
        // The focus chain is a ring, so the walk ends on returning to content. Controls are
        // collected first because setTabOrder changes the chain being walked. With controls A and
        // B the order becomes last tab, A, B; widgets that take focus by click alone are left out.
        for (QWidget *next = content->nextInFocusChain(); next && next != content; next = next->nextInFocusChain()) {
            if (content->isAncestorOf(next) && (next->focusPolicy() & Qt::TabFocus))
                controls << next;
        }
        QWidget *previous = m_tabs.last()->button();
        for (QWidget *control : std::as_const(controls)) {
            QWidget::setTabOrder(previous, control);
            previous = control;
        }
    }
    fitWindowToContent();
}

void SettingsViewController::fitWindowToContent()
{
    QWidget *window = m_theView->window();
    if (!window || window == m_theView)
        return;
    // Inner layout before outer, so the window's hint already counts the new content height. The
    // width stays as it is.
    m_theView->layout()->activate();
    if (window->layout())
        window->layout()->activate();
    const int height = window->layout() ? window->layout()->sizeHint().height() : m_theView->sizeHint().height();
    window->resize(window->width(), height);
}

int SettingsViewController::selectedIndex() const
{
    for (int i = 0; i < m_tabs.size(); ++i) {
        if (m_tabs[i]->isSelected())
            return i;
    }
    return -1;
}

BookSettingsViewController *SettingsViewController::bookSettingsViewController() const
{
    return m_bookSettingsViewController;
}

BookViewController *SettingsViewController::commandTarget() const
{
    // The weak pointer is null while a tab other than a book's is shown or once the book tab's
    // controller has gone, and then there is no target.
    return m_bookSettingsViewController ? m_bookSettingsViewController->bookViewController() : nullptr;
}

bool SettingsViewController::validateMenuItem(QAction *item)
{
    BookViewController *book = commandTarget();
    return book && book->validateMenuItem(item);
}

void SettingsViewController::perform(ReaderMenuAction action)
{
    using A = ReaderMenuAction;
    BookViewController *book = commandTarget();
    switch (action) {
    case A::close:
        close();
        return;
    case A::increaseTextSizeOrZoom:
    case A::decreaseTextSizeOrZoom:
    case A::toggleFastHighlights:
        if (book)
            book->perform(action);
        return;
    case A::toggleFitWidth:
    case A::toggleFitHeight:
    case A::toggleDoublePage:
    case A::toggleContinuousScrolling:
        // These toggles are passed on when the book has a reader coordinator with a preferences
        // coordinator and are dropped otherwise, while the commands above need just the book.
        if (book && book->readerCoordinator() && book->readerCoordinator()->preferencesCoordinator())
            book->perform(action);
        return;
    default:
        return;
    }
}

void SettingsViewController::handleReadAloudMenu(QAction *sender)
{
    // Goes to the shown book tab, and is dropped when another tab is shown.
    if (m_bookSettingsViewController)
        m_bookSettingsViewController->readAloudMenuAction(sender);
}

void SettingsViewController::close()
{
    QWidget *window = view()->window();
    // Hides the window rather than closing it. When the view is itself the window, nothing
    // happens.
    if (window && window != view())
        window->hide();
}

} // namespace pagemoor
