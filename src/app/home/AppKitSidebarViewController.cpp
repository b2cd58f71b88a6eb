/*
 * Builds the library window's sidebar and keeps it in step with the library model. loadView()
 * creates the rows once; configure() fills in what depends on the brand and account, drops the
 * bindings of an earlier call and makes new ones. A press on a page row only sets the model's
 * selected tab, and the highlight comes back through the subscription to that tab, so changes made
 * elsewhere show the same way. Service rows go straight to the coordinator. Subscriptions sit in
 * m_subscriptions and Qt connections in m_connections, and both must be emptied before binding
 * again.
 */
#include "app/home/AppKitSidebarViewController.h"

#include "app/config/logging/LogFunction.h"
#include "app/home/HomeIcons.h"
#include "app/home/SidebarRowButton.h"
#include "app/library/LibraryCoordinator.h"
#include "app/library/views/LibraryColors.h"
#include "app/views/windows/KeyboardMoveWatch.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

namespace pagemoor {

namespace {

// Wraps the 1 px line in a holder whose margins inset it, making the divider 4 + 1 + 4 = 9 px
// high. In the 220 px sidebar the rows' margins leave 204 px, and the 10 and 15 px here leave a
// line of 179 px when no vertical scroll bar takes room.
QWidget *dividerLine(QWidget *parent)
{
    auto *holder = new QWidget(parent);
    auto *layout = new QHBoxLayout(holder);
    layout->setContentsMargins(10, 4, 15, 4);
    auto *line = new QWidget(holder);
    line->setFixedHeight(1);
    // A plain child widget paints no background of its own; without this the line's colour would
    // not show.
    line->setAutoFillBackground(true);
    layout->addWidget(line);
    holder->setFocusPolicy(Qt::NoFocus);
    librarycolors::followAppearance(line, [line] { librarycolors::setColors(line, homeicons::dividerColor(), Qt::black); });
    return holder;
}

} // namespace

AppKitSidebarViewController::AppKitSidebarViewController(QObject *parent)
    : ViewController(parent)
{
}

AppKitSidebarViewController::~AppKitSidebarViewController()
{
    // Qt would cut these connections itself, but only in the QObject destructor, after this
    // class's members are gone. Cutting them here means no slot can run against destroyed members,
    // such as the one on the application's focusChanged.
    for (const auto &connection : std::as_const(m_connections))
        disconnect(connection);
}

QWidget *AppKitSidebarViewController::loadView()
{
    m_theView = new QWidget;
    m_theView->setObjectName(QStringLiteral("librarySidebar"));
    m_theView->setFixedWidth(sidebarWidth);
    m_theView->setAutoFillBackground(true);
    m_theView->setFocusPolicy(Qt::NoFocus);
    auto *outer = new QVBoxLayout(m_theView);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    auto *header = new QWidget(m_theView);
    header->setFixedHeight(headerHeight);
    auto *headerLayout = new QHBoxLayout(header);
    headerLayout->setContentsMargins(24, 0, 24, 0);
    headerLayout->setSpacing(8);
    m_appIconView = new QLabel(header);
    m_appIconView->setFixedSize(22, 22);
    m_appIconView->setAccessibleName(QString());
    m_titleLabel = new QLabel(header);
    m_titleLabel->setObjectName(QStringLiteral("sidebarTitle"));
    m_titleLabel->setTextFormat(Qt::PlainText);
    m_titleLabel->setFont(librarycolors::systemFont(18, QFont::DemiBold));
    headerLayout->addWidget(m_appIconView);
    headerLayout->addWidget(m_titleLabel, 1);
    outer->addWidget(header);

    m_buttonsScrollView = new QScrollArea(m_theView);
    m_buttonsScrollView->setObjectName(QStringLiteral("sidebarRows"));
    m_buttonsScrollView->setFrameShape(QFrame::NoFrame);
    m_buttonsScrollView->setWidgetResizable(true);
    m_buttonsScrollView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_buttonsScrollView->setFocusPolicy(Qt::NoFocus);
    m_buttonsScrollView->setAccessibleName(tr("Home menu scroll area"));
    m_buttonsView = new QWidget;
    m_buttonsView->setAutoFillBackground(true);
    auto *rows = new QVBoxLayout(m_buttonsView);
    rows->setContentsMargins(8, 16, 8, 5);
    rows->setSpacing(4);

    // Makes a row as a child of m_buttonsView but does not place it; the order on screen comes
    // from the addWidget() calls further down. The object name is a fixed Latin-1 string, apart
    // from the shown and possibly translated text.
    const auto row = [this](SidebarRowButton::Style style, const QString &name, const char *object) {
        auto *button = new SidebarRowButton(style, m_buttonsView);
        button->setObjectName(QString::fromLatin1(object));
        button->setText(name);
        return button;
    };
    m_homeButton = row(SidebarRowButton::Style::page, Tab::home().title(), "sidebarHome");
    m_homeButton->setImageName(QStringLiteral("home_icon"));
    m_searchButton = row(SidebarRowButton::Style::page, Tab::search().title(), "sidebarSearch");
    m_searchButton->setImageName(QStringLiteral("IconsKX Refreshsearch"));
    m_exploreButton = row(SidebarRowButton::Style::page, m_exploreName, "sidebarExplore");
    m_exploreButton->setImageName(QStringLiteral("Explore"));
    // Hidden until the model reports a catalogue; see updateExploreButton().
    m_exploreButton->hide();
    m_shelfsLabel = new QLabel(tr("My Shelves"), m_buttonsView);
    m_shelfsLabel->setTextFormat(Qt::PlainText);
    m_shelfsLabel->setFont(librarycolors::systemFont(12, QFont::Bold));
    m_shelfsLabel->setContentsMargins(16, 0, 0, 0);
    m_shelfsLabel->setFocusPolicy(Qt::NoFocus);
    m_shelfsLabel->setAccessibleName(m_shelfsLabel->text());
    m_myLibraryButton = row(SidebarRowButton::Style::shelf, Tab::myLibrary().title(), "sidebarMyLibrary");
    m_favoritesButton = row(SidebarRowButton::Style::shelf, Tab::favorites().title(), "sidebarFavorites");

    m_storeButton = row(SidebarRowButton::Style::store, sidebarbuttons::title(SidebarButtons::store), "sidebarStore");
    m_storeDividerLine = dividerLine(m_buttonsView);
    m_myAccountButton
        = row(SidebarRowButton::Style::service, sidebarbuttons::title(SidebarButtons::myAccount), "sidebarMyAccount");
    m_helpButton = row(SidebarRowButton::Style::service, sidebarbuttons::title(SidebarButtons::help), "sidebarHelp");
    m_feedbackButton
        = row(SidebarRowButton::Style::service, sidebarbuttons::title(SidebarButtons::feedback), "sidebarFeedback");
    m_dividerLine = dividerLine(m_buttonsView);
    m_signOutButton
        = row(SidebarRowButton::Style::service, sidebarbuttons::title(SidebarButtons::signOut), "sidebarSignOut");
    const std::pair<SidebarRowButton *, SidebarButtons> services[] = {
        {m_storeButton, SidebarButtons::store},     {m_myAccountButton, SidebarButtons::myAccount},
        {m_helpButton, SidebarButtons::help},       {m_feedbackButton, SidebarButtons::feedback},
        {m_signOutButton, SidebarButtons::signOut},
    };
    for (const auto &[button, kind] : services) {
        button->setImageName(sidebarbuttons::imageName(kind));
        button->setHelpText(sidebarbuttons::helpText(kind));
    }
    // Explore is left out because its text can change with the account; configure() sets its help
    // text along with its name.
    for (SidebarRowButton *page : {m_homeButton.data(), m_searchButton.data(), m_myLibraryButton.data(),
                                   m_favoritesButton.data()})
        page->setHelpText(page->text());

    rows->addWidget(m_homeButton);
    rows->addWidget(m_searchButton);
    rows->addWidget(m_exploreButton);
    rows->addSpacing(24);
    rows->addWidget(m_shelfsLabel);
    rows->addWidget(m_myLibraryButton);
    rows->addWidget(m_favoritesButton);
    // The stretch takes the spare height and pushes the service rows to the bottom. When the
    // window is low it shrinks to nothing, and the 12 px spacing after it still keeps the two
    // groups apart.
    rows->addStretch(1);
    rows->addSpacing(12);
    rows->addWidget(m_storeButton);
    rows->addWidget(m_storeDividerLine);
    rows->addWidget(m_myAccountButton);
    rows->addWidget(m_helpButton);
    rows->addWidget(m_feedbackButton);
    rows->addWidget(m_dividerLine);
    rows->addWidget(m_signOutButton);
    m_buttonsScrollView->setWidget(m_buttonsView);
    // The scroll area moves this widget when it scrolls, so its Move events tell eventFilter()
    // that the rows have shifted even though the sidebar itself has not.
    m_buttonsView->installEventFilter(this);
    m_theView->installEventFilter(this);
    outer->addWidget(m_buttonsScrollView, 1);

    QPointer<AppKitSidebarViewController> self(this);
    // Registered once every widget that applyColors() touches exists, since that method uses them
    // without null checks.
    librarycolors::followAppearance(m_theView, [self] {
        if (self)
            self->applyColors();
    });
    return m_theView;
}

void AppKitSidebarViewController::applyColors()
{
    const QColor ground = librarycolors::named("PaletteDeleteBackground", "#EDF0F5");
    const QColor text = librarycolors::named("PaletteBrighterText", "#000000");
    librarycolors::setColors(m_theView, ground, text);
    librarycolors::setColors(m_buttonsView, ground, text);
    librarycolors::setColors(m_shelfsLabel, QColor(), librarycolors::named("PaletteNormalText", "#525252"));
    // The icon is a picture drawn in the text colour, so a palette change alone would not recolour
    // it. It is drawn again for each appearance, at the screen's pixel ratio to stay sharp.
    m_appIconView->setPixmap(QPixmap::fromImage(
        homeicons::drawn(QStringLiteral("AppIcon"), 22, text, m_theView->devicePixelRatioF())));
    for (QWidget *widget : m_theView->findChildren<SidebarRowButton *>())
        widget->update();
}

// Gives null for a value outside the listed kinds, and for every kind before loadView() has run.
// bindButtons() connects to the result unchecked, so a new kind needs its case here before it is
// added to the loop there.
SidebarRowButton *AppKitSidebarViewController::serviceButton(SidebarButtons button) const
{
    switch (button) {
    case SidebarButtons::store:
        return m_storeButton;
    case SidebarButtons::myAccount:
        return m_myAccountButton;
    case SidebarButtons::help:
        return m_helpButton;
    case SidebarButtons::feedback:
        return m_feedbackButton;
    case SidebarButtons::signOut:
        return m_signOutButton;
    }
    return nullptr;
}

// The list is written in the order of the layout and has to be kept so by hand. isHidden() asks
// about the row itself, so a row that is out of sight only because a parent was hidden still
// counts, where isVisible() would leave it out.
QList<SidebarRowButton *> AppKitSidebarViewController::shownRows() const
{
    QList<SidebarRowButton *> shown;
    for (SidebarRowButton *button :
         {m_homeButton.data(), m_searchButton.data(), m_exploreButton.data(), m_myLibraryButton.data(),
          m_favoritesButton.data(), m_storeButton.data(), m_myAccountButton.data(), m_helpButton.data(),
          m_feedbackButton.data(), m_signOutButton.data()}) {
        if (button && !button->isHidden())
            shown << button;
    }
    return shown;
}

void AppKitSidebarViewController::configure(LibraryCoordinator *libraryCoordinator, const QString &title,
                                            LibraryViewModel_V2 *libraryViewModel, bool showAccount,
                                            const QString &exploreName)
{
    // Makes sure the widgets are loaded, as everything after this uses them directly.
    view();
    // Both kinds of binding have to go before new ones are made. Otherwise, after a second
    // configure(), one click would set the tab twice and the sinks on the earlier model would
    // still move the highlight.
    m_subscriptions.clear();
    for (const auto &connection : std::as_const(m_connections))
        disconnect(connection);
    m_connections.clear();
    m_libraryCoordinator = libraryCoordinator;
    m_libraryViewModel = libraryViewModel;
    // An empty name falls back to "Explore", so the row is never blank. The stored name is also
    // what a press on the row hands to Tab::explore().
    m_exploreName = exploreName.isEmpty() ? QStringLiteral("Explore") : exploreName;
    m_titleLabel->setText(title);
    m_titleLabel->setAccessibleName(title);
    m_exploreButton->setText(m_exploreName);
    m_exploreButton->setHelpText(m_exploreName);
    m_myAccountButton->setVisible(showAccount);
    // With no coordinator there is no brand to ask, so Feedback and the store stay hidden.
    m_feedbackButton->setVisible(libraryCoordinator && libraryCoordinator->brand().feedbackEnabled);
    m_storeButton->setVisible(libraryCoordinator && libraryCoordinator->brand().shopNowEnabled);
    // Starts from hidden so that a row shown for an earlier model does not linger. The
    // subscription below can show it again, and with no model it stays hidden.
    updateExploreButton(false);
    if (libraryViewModel) {
        QPointer<AppKitSidebarViewController> self(this);
        libraryViewModel->hasExplore.publisher()
            .sink([self](const bool &hasExplore) {
                if (self)
                    self->updateExploreButton(hasExplore);
            })
            .store(m_subscriptions);
    }
    // Runs after the clearing above, because both binding methods only add to the two lists.
    bindButtons();
    bindSelectedTab();
    QPointer<AppKitSidebarViewController> self(this);
    // The wait gives the library time to place the keyboard itself; focusHomeButton() checks once
    // more at the end whether something else in the window has it.
    KeyboardMoveWatch::unlessMovedLater(this, initialFocusDelayMs, [self] {
        if (self)
            self->focusHomeButton();
    });
}

void AppKitSidebarViewController::updateExploreButton(bool hasExplore)
{
    m_exploreButton->setVisible(hasExplore);
}

// Maps a tab to its row by kind alone, so an explore tab finds the same row whatever its name.
// bindSelectedTab() takes null to mean that no row is marked.
SidebarRowButton *AppKitSidebarViewController::rowFor(const Tab &tab) const
{
    switch (tab.kind) {
    case Tab::Kind::home:
        return m_homeButton;
    case Tab::Kind::search:
        return m_searchButton;
    case Tab::Kind::explore:
        return m_exploreButton;
    case Tab::Kind::myLibrary:
        return m_myLibraryButton;
    case Tab::Kind::favorites:
        return m_favoritesButton;
    }
    return nullptr;
}

void AppKitSidebarViewController::bindSelectedTab()
{
    if (!m_libraryViewModel)
        return;
    QPointer<AppKitSidebarViewController> self(this);
    m_libraryViewModel->selectedTab()
        .publisher()
        .sink([self](const Tab &tab) {
            if (!self)
                return;
            // The old row is cleared before the new one is set. In this order, choosing the row
            // that is already selected turns it off and on again and leaves it selected; the
            // reverse order would leave it off.
            if (self->m_selectedButton)
                self->m_selectedButton->setSelected(false);
            self->m_selectedButton = self->rowFor(tab);
            if (self->m_selectedButton)
                self->m_selectedButton->setSelected(true);
        })
        .store(m_subscriptions);
}

void AppKitSidebarViewController::bindButtons()
{
    QPointer<AppKitSidebarViewController> self(this);
    // Takes a function that makes the tab, not a tab, so the tab is built at the moment of the
    // press. That matters for Explore, whose name is read from m_exploreName then. The model is
    // also looked up through the coordinator at each press, and without a coordinator or model the
    // press does nothing.
    const auto choose = [self](std::function<Tab()> tab) {
        return [self, tab] {
            if (!self || !self->m_libraryCoordinator)
                return;
            if (LibraryViewModel_V2 *model = self->m_libraryCoordinator->libraryViewModel()) {
                const Tab chosen = tab();
                PM_LOG(QStringLiteral("library sidebar pressed: ") + chosen.title());
                // The row is not marked here; that happens when the model publishes the new tab to
                // bindSelectedTab().
                model->setSelectedTab(chosen);
            }
        };
    };
    m_connections << connect(m_homeButton, &QAbstractButton::clicked, this, choose([] { return Tab::home(); }));
    m_connections << connect(m_searchButton, &QAbstractButton::clicked, this, choose([] { return Tab::search(); }));
    m_connections << connect(m_exploreButton, &QAbstractButton::clicked, this,
                             choose([self] { return Tab::explore(self ? self->m_exploreName : QString()); }));
    m_connections << connect(m_myLibraryButton, &QAbstractButton::clicked, this,
                             choose([] { return Tab::myLibrary(); }));
    m_connections << connect(m_favoritesButton, &QAbstractButton::clicked, this,
                             choose([] { return Tab::favorites(); }));
    for (SidebarButtons kind : {SidebarButtons::store, SidebarButtons::myAccount, SidebarButtons::help,
                                SidebarButtons::feedback, SidebarButtons::signOut}) {
        // The kind is captured by value, as the loop variable is gone by the time of a click.
        m_connections << connect(serviceButton(kind), &QAbstractButton::clicked, this, [self, kind] {
            if (!self || !self->m_libraryCoordinator)
                return;
            PM_LOG(QStringLiteral("library sidebar pressed: ") + sidebarbuttons::title(kind));
            sidebarbuttons::perform(kind, self->m_libraryCoordinator);
        });
    }
    // A row that takes the keyboard comes into sight.
    m_connections << connect(qApp, &QApplication::focusChanged, this, [self](QWidget *, QWidget *now) {
        // The signal covers the whole application, and the widget is null when focus leaves it.
        // The cast drops null and other widgets, and the ancestor check drops rows that belong to
        // another sidebar.
        auto *row = qobject_cast<SidebarRowButton *>(now);
        if (!self || !row || !self->m_buttonsView || !self->m_buttonsView->isAncestorOf(row))
            return;
        self->scrollToControl(row);
    });
}

void AppKitSidebarViewController::scrollToControl(QWidget *control)
{
    // Keeps 8 px free above and below the control. A 40 px row at y 300 in an unscrolled 320 px
    // viewport has to be seen down to 348, so the area scrolls by about 28 px.
    if (m_buttonsScrollView && control)
        m_buttonsScrollView->ensureWidgetVisible(control, 0, 8);
}

bool AppKitSidebarViewController::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::Resize:
    case QEvent::Move:
    case QEvent::Show:
    case QEvent::LayoutRequest:
        // One layout pass can send many of these events. The first sets the flag and a zero timer
        // and the rest are absorbed, so the rows are logged once, after the geometry has settled.
        if (!m_rowsLogPending) {
            m_rowsLogPending = true;
            QPointer<AppKitSidebarViewController> self(this);
            QTimer::singleShot(0, this, [self] {
                if (self) {
                    // Cleared before logging, so an event that arrives from here on schedules a
                    // new pass.
                    self->m_rowsLogPending = false;
                    self->logRows();
                }
            });
        }
        break;
    default:
        break;
    }
    return ViewController::eventFilter(watched, event);
}

// Writes each row's centre in window coordinates: a row titled Home centred at (109, 120) becomes
// "Home @109,120", and rows are joined with semicolons. A hidden sidebar returns before
// m_loggedRows is touched, so showing it again with the rows in the same places logs nothing new.
void AppKitSidebarViewController::logRows()
{
    if (!m_theView || !m_theView->isVisible())
        return;
    QStringList rows;
    for (SidebarRowButton *row : shownRows()) {
        const QPoint centre = row->mapTo(row->window(), row->rect().center());
        rows << QStringLiteral("%1 @%2,%3").arg(row->text()).arg(centre.x()).arg(centre.y());
    }
    const QString line = rows.join(QStringLiteral("; "));
    if (line == m_loggedRows)
        return;
    m_loggedRows = line;
    PM_LOG(QStringLiteral("library sidebar rows: ") + line);
}

void AppKitSidebarViewController::focusHomeButton()
{
    // isVisible() is also false while any parent is hidden, so a sidebar out of sight does not
    // take the keyboard.
    if (!m_homeButton || !m_homeButton->window() || !m_homeButton->isVisible())
        return;
    // Where the library already put the keyboard (a page's control) it stays.
    if (QWidget *focus = QApplication::focusWidget(); focus && focus->window() == m_homeButton->window()
        && focus != m_homeButton->window())
        return;
    // Reached when nothing has focus, when focus is in another window, or when only the window
    // itself holds it.
    m_homeButton->setFocus(Qt::OtherFocusReason);
    scrollToControl(m_homeButton);
}

} // namespace pagemoor
