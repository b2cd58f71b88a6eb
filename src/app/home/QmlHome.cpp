/*
 * Feeds the QML home screen and sidebar with data and carries out what their controls ask for.
 * Coordinator, library model and user state publish values; subscriptions copy them into members
 * and emit changed(), upon which QML reads the properties again. Presses travel the other way,
 * through invokable methods that act on the coordinator or the tab selection, and the result comes
 * back through the same subscriptions. Texts and titles serve as keys between QML and C++, so both
 * directions must build them from the same inputs. The page class hosts one QML root, with such an
 * object as its context, and can put the keyboard on a named control.
 */
#include "app/home/QmlHome.h"

#include "app/account/UserState.h"
#include "app/bookmodel/BookViewModel.h"
#include "app/bookmodel/ReadingActivity.h"
#include "app/config/clients/LocationsClient.h"
#include "app/config/logging/LogFunction.h"
#include "app/controls/focus/KeyboardFocusHost.h"
#include "app/home/FeatureBlockCatalogue.h"
#include "app/home/HomeIcons.h"
#include "app/home/HomeWeb.h"
#include "app/home/RecentActivityBookCardViewController.h"
#include "app/home/RecentActivityViewController.h"
#include "app/home/SidebarButtons.h"
#include "app/library/LibraryViewModel_V2.h"
#include "app/library/qml/QmlBookOptions.h"
#include "app/library/views/BookFacts.h"
#include "app/searchbox/SearchQml.h"

#include <QAccessible>
#include <QEvent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>
#include <QUrl>

// Q_INIT_RESOURCE declares a function of its own, which has to resolve at global scope; for that
// reason this wrapper stands outside the namespace.
static void initHomeQmlResources()
{
    Q_INIT_RESOURCE(home);
}

namespace pagemoor {

namespace {

QVariantMap blockEntry(const FeatureBlocks &block)
{
    return {{QStringLiteral("title"), featureblocks::title(block)},
            {QStringLiteral("text"), featureblocks::text(block)},
            {QStringLiteral("icon"), featureblocks::iconName(block)},
            {QStringLiteral("circle"), featureblocks::drawsCircle(block)}};
}

// Home and the sidebar both name the catalogue tab through this function, so the tabs they select
// carry the same name. A missing coordinator and an empty brand name both give the default.
QString exploreNameOf(const LibraryCoordinator *coordinator)
{
    const QString name = coordinator ? coordinator->brand().exploreName : QString();
    return name.isEmpty() ? QStringLiteral("Explore") : name;
}

} // namespace

// The pictures.

QmlHomeImages::QmlHomeImages() : QQuickImageProvider(QQuickImageProvider::Image) {}

// The id is split at slashes: the first part picks the kind, and what remains is joined again and
// percent-decoded, so an asset name may itself hold slashes. For example "icon/ff0000/a/b" draws
// asset "a/b" in #ff0000. An id that fits no kind gives a null image of size 0 by 0.
QImage QmlHomeImages::requestImage(const QString &id, QSize *size, const QSize &requestedSize)
{
    const QStringList parts = id.split(u'/');
    QImage image;
    // Icons are square and follow the requested width alone; without a usable width they are 36
    // pixels.
    const int side = requestedSize.width() > 0 ? requestedSize.width() : 36;
    if (parts.size() >= 3 && parts[0] == QLatin1String("icon")) {
        const QString asset = QUrl::fromPercentEncoding(parts.mid(2).join(u'/').toUtf8());
        image = homeicons::drawn(asset, side, QColor(QStringLiteral("#") + parts[1]));
    } else if (parts.size() >= 2 && parts[0] == QLatin1String("circle")) {
        const QString asset = QUrl::fromPercentEncoding(parts.mid(1).join(u'/').toUtf8());
        // The drawing inside takes 18/32 of the circle in whole numbers: a side of 36 gives 20,
        // and a side of 1 would give 0, which the lower bound lifts to 1.
        image = homeicons::inCircle(asset, side, qMax(1, side * 18 / 32), true);
    } else if (parts.size() >= 2 && parts[0] == QLatin1String("picture")) {
        const QSize wanted = requestedSize.isValid() && !requestedSize.isEmpty() ? requestedSize : QSize(1200, 400);
        image = homeicons::picture(QUrl::fromPercentEncoding(parts.mid(1).join(u'/').toUtf8()), wanted);
    }
    if (size)
        *size = image.size();
    return image;
}

// The recent books.

QmlRecentBooksModel::QmlRecentBooksModel(QObject *parent) : QmlBookListModel(parent) {}

// Keeps one progress entry per row, in row order, since data() indexes m_progress by row. A book
// without a reading entry gets none, which differs from a progress of zero.
void QmlRecentBooksModel::setBooks(std::vector<std::shared_ptr<BookViewModel>> ordered)
{
    if (ordered.size() > 2)
        ordered.resize(2);
    const ReadingActivity activity;
    std::vector<std::optional<double>> progress;
    for (const auto &book : ordered) {
        const auto entry = activity.entry(book->id());
        progress.push_back(entry ? std::optional<double>(entry->progress) : std::nullopt);
    }
    // The same books: only what changed is told.
    if (ordered == books()) {
        for (size_t i = 0; i < progress.size(); ++i) {
            if (progress[i] != m_progress[i]) {
                m_progress[i] = progress[i];
                emit dataChanged(index(int(i)), index(int(i)));
            }
        }
        return;
    }
    // The progress goes in before the rows, so a view that reads back while the base class
    // announces the new list finds the values belonging to it.
    m_progress = std::move(progress);
    QmlBookListModel::setBooks(std::move(ordered));
}

// The added roles are answered here and the rest by the base class. A row without a book yields an
// empty variant, and this check also has to come before m_progress is indexed.
QVariant QmlRecentBooksModel::data(const QModelIndex &index, int role) const
{
    const auto book = this->book(index.row());
    if (!book)
        return {};
    const auto state = book->downloadState.value();
    switch (role) {
    case readProgressRole: {
        const auto progress = m_progress[size_t(index.row())];
        // An invalid variant tells the view that nothing is known, while a stored value is held to
        // 0..1: 1.2 is given as 1.0.
        return progress ? QVariant(qBound(0.0, *progress, 1.0)) : QVariant();
    }
    case primaryTitleRole:
        return book->isEBook() ? RecentActivityBookCardViewController::primaryTitle(state) : QString();
    case primaryEnabledRole:
        // A finished download that is not yet on the device cannot open yet.
        return book->isEBook() && !(state && state->isDownloading() && state->progress >= 1.0f);
    default:
        return QmlBookListModel::data(index, role);
    }
}

QHash<int, QByteArray> QmlRecentBooksModel::roleNames() const
{
    QHash<int, QByteArray> names = QmlBookListModel::roleNames();
    names.insert(readProgressRole, "readProgress");
    names.insert(primaryTitleRole, "primaryTitle");
    names.insert(primaryEnabledRole, "primaryEnabled");
    return names;
}

// Home.

QmlHome::QmlHome(LibraryCoordinator *coordinator, UserState *userState, QObject *parent)
    : QObject(parent)
    , m_coordinator(coordinator)
    , m_userState(userState)
    , m_options(new QmlBookOptions(coordinator, this))
{
    // The callbacks hold a guarded pointer, so one that arrives after this object is gone returns
    // without touching it.
    QPointer<QmlHome> self(this);
    if (coordinator && coordinator->libraryViewModel()) {
        // The two sources are combined so that books and the catalogue flag are stored together
        // and one update() covers both.
        base::combineLatest(coordinator->libraryViewModel()->hasExplore.publisher(), coordinator->unfilteredBooklist.publisher())
            .sink([self](const std::tuple<bool, LibraryCoordinator::OptionalBookList> &value) {
                if (!self)
                    return;
                self->m_hasExplore = std::get<0>(value);
                self->m_books = std::get<1>(value).value_or(LibraryCoordinator::BookList());
                self->m_haveBooks = !self->m_books.empty();
                self->update();
            })
            .store(m_subscriptions);
    }
    if (userState) {
        userState->hasUserSeen11_0_HomeOnBoarding.publisher()
            .dropFirst()
            .sink([self](const bool &) {
                if (self)
                    self->update();
            })
            .store(m_subscriptions);
    }
    // This call also fills the page when there is no coordinator or user state, in which case no
    // subscription would ever do it.
    update();
}

QmlHome::~QmlHome() = default;

QString QmlHome::appBrand() const
{
    const QString brand = m_coordinator ? m_coordinator->brand().brand : QString();
    return brand.isEmpty() ? QStringLiteral("Pagemoor") : brand;
}

// Without a user state the card stays hidden, as there would be nowhere to record that it was
// closed.
bool QmlHome::showWelcome() const
{
    return m_userState && !m_userState->hasUserSeen11_0_HomeOnBoarding.value();
}

QString QmlHome::libraryHeading() const
{
    // Only the heading is taken from this row; the cards come from libraryBlocks(), which passes
    // the real shop flag and catalogue name.
    return featureblocks::libraryRow(m_haveBooks, m_hasExplore, false, QString()).heading;
}

QString QmlHome::libraryDescription() const
{
    return featureblocks::libraryRow(m_haveBooks, m_hasExplore, false, QString()).description;
}

// The list is built on each read from the current members. chooseBlock() must build its row with
// the same arguments, or a title shown here would find no block there.
QVariantList QmlHome::libraryBlocks() const
{
    const bool shopNow = m_coordinator && m_coordinator->brand().shopNowEnabled;
    QVariantList list;
    for (const FeatureBlocks &block :
         featureblocks::twoBlockLibraryRow(m_haveBooks, m_hasExplore, shopNow, exploreNameOf(m_coordinator)).blocks)
        list << blockEntry(block);
    return list;
}

QVariantList QmlHome::readAndStudyBlocks() const
{
    QVariantList list;
    for (const FeatureBlocks &block : featureblocks::readAndStudyRow().blocks)
        list << blockEntry(block);
    return list;
}

// The store wins over the catalogue: with both available the kind is "store". The other banner
// properties and bannerAction() derive from this one answer, so picture, text and action stay in
// step.
QString QmlHome::bannerKind() const
{
    if (m_coordinator && m_coordinator->brand().shopNowEnabled)
        return QStringLiteral("store");
    return m_hasExplore ? QStringLiteral("explore") : QString();
}

QString QmlHome::bannerHeader() const
{
    const QString kind = bannerKind();
    // The kind "store" is given only while the coordinator exists, so it can be dereferenced here
    // without a further check.
    if (kind == QLatin1String("store"))
        return m_coordinator->quenlowStore() ? tr("Save up to 80% with eTextbooks from Quenlow")
                                             : tr("Find additional eTextbooks on our Store!");
    return kind.isEmpty() ? QString() : tr("Explore content available to you");
}

QVariant QmlHome::bannerDescription() const
{
    return bannerKind() == QLatin1String("explore") ? QVariant(tr("Discover the books available to read right now!"))
                                                    : QVariant();
}

QString QmlHome::bannerImage() const
{
    const QString kind = bannerKind();
    if (kind.isEmpty())
        return QString();
    return QStringLiteral("image://%1/picture/%2")
        .arg(QLatin1String(QmlHomeImages::providerId),
             kind == QLatin1String("store") ? QStringLiteral("homepage-hero-store") : QStringLiteral("homepage-hero-explore"));
}

QString QmlHome::bannerButton() const
{
    const QString kind = bannerKind();
    if (kind == QLatin1String("store"))
        return m_coordinator->quenlowStore() ? tr("Shop ") + featureblocks::storeSiteName() : tr("Shop Now");
    return kind.isEmpty() ? QString() : tr("Explore Now");
}

bool QmlHome::drillwiseEnabled() const
{
    return m_coordinator && m_coordinator->drillwiseEnabled();
}

QObject *QmlHome::optionsObject() const
{
    return m_options;
}

QStringList QmlHome::blockNames() const
{
    QStringList names;
    if (showWelcome())
        names << QStringLiteral("welcome card");
    if (m_haveBooks)
        names << QStringLiteral("recent activity");
    // The library row is listed by its heading, so the logged line also changes when the heading
    // does.
    names << libraryHeading();
    const QString banner = bannerKind();
    if (banner == QLatin1String("store"))
        names << QStringLiteral("store banner");
    else if (banner == QLatin1String("explore"))
        names << QStringLiteral("catalogue banner");
    names << (drillwiseEnabled() ? QStringLiteral("practice questions") : featureblocks::readAndStudyRow().heading);
    return names;
}

// The recent rows are renewed before changed() is emitted, so QML that reacts to the signal finds
// the model already matching the new book list. The block line is logged only when it differs from
// the last one, as updates also come for changes that leave the blocks alone.
void QmlHome::update()
{
    refresh();
    emit changed();
    const QString line = QStringLiteral("home blocks: ") + blockNames().join(QStringLiteral(", "));
    if (line != m_loggedBlocks) {
        m_loggedBlocks = line;
        PM_LOG(line);
    }
}

// Orders the stored books again without emitting changed(): which blocks stand on the page does
// not depend on the order, and the model informs its own views.
void QmlHome::refresh()
{
    m_recent.setBooks(RecentActivityViewController::ordered(m_books));
    logState();
}

void QmlHome::logState()
{
    QStringList names;
    for (int row = 0; row < m_recent.rowCount(); ++row) {
        const auto book = m_recent.book(row);
        // Progress is read through the model's role, so the log shows the bounded value the view
        // gets: 0.456 appears as 46%, and a book without progress has no percentage.
        const QVariant progress = m_recent.index(row).data(QmlRecentBooksModel::readProgressRole);
        names << book->displayTitle()
                + (progress.isValid() ? QStringLiteral(" (%1%)").arg(qRound(progress.toDouble() * 100)) : QString());
    }
    const QString line = QStringLiteral("recent activity: %1 of %2 books: %3")
                             .arg(names.size())
                             .arg(m_books.size())
                             .arg(names.join(QStringLiteral(" | ")));
    if (line != m_loggedRecent) {
        m_loggedRecent = line;
        PM_LOG(line);
    }
}

// Closing only sends the flag; the subscription made in the constructor then runs update(), and
// showWelcome() turns false. Any kind other than 0 opens the FAQ page.
void QmlHome::welcomeAction(int kind)
{
    if (kind == 0) {
        if (!m_userState)
            return;
        PM_LOG(QStringLiteral("home welcome card closed"));
        m_userState->hasUserSeen11_0_HomeOnBoarding.send(true);
        return;
    }
    PM_LOG(QStringLiteral("home welcome card: View FAQs"));
    // The returned task is dropped on purpose of nothing waiting for it: a QCoro task starts at
    // once and runs on to its end without its handle.
    homeweb::openLocation(m_coordinator, dependency<LocationsClient>().getPagemoorFeaturesSupportUrl,
                          homeweb::featuresFaqFallbackUrl(), QStringLiteral("the FAQ page"));
}

// The kind is worked out again at the press, so the action follows the present state and not the
// one last drawn.
void QmlHome::bannerAction()
{
    if (!m_coordinator)
        return;
    if (bannerKind() == QLatin1String("store")) {
        PM_LOG(QStringLiteral("home banner: the store"));
        m_coordinator->hideInfoPanel(true, true);
        m_coordinator->openStoreInBrowser(false);
    } else if (bannerKind() == QLatin1String("explore") && m_coordinator->libraryViewModel()) {
        PM_LOG(QStringLiteral("home banner: the catalogue"));
        m_coordinator->libraryViewModel()->setSelectedTab(Tab::explore(exploreNameOf(m_coordinator)));
    }
}

// Finds the block by its displayed title among both rows. The library row is searched first and
// the search stops at the first match, so a title present in both rows would act as the library's
// block. An unknown title does nothing.
void QmlHome::chooseBlock(const QString &title)
{
    const bool shopNow = m_coordinator && m_coordinator->brand().shopNowEnabled;
    std::vector<FeatureBlocks> blocks
        = featureblocks::twoBlockLibraryRow(m_haveBooks, m_hasExplore, shopNow, exploreNameOf(m_coordinator)).blocks;
    for (const FeatureBlocks &block : featureblocks::readAndStudyRow().blocks)
        blocks.push_back(block);
    for (const FeatureBlocks &block : blocks) {
        if (featureblocks::title(block) != title)
            continue;
        PM_LOG(QStringLiteral("feature block chosen: ") + title);
        if (m_coordinator)
            m_coordinator->handleFeatureBlock(block);
        return;
    }
}

void QmlHome::viewAllBooks()
{
    if (m_coordinator && m_coordinator->libraryViewModel())
        m_coordinator->libraryViewModel()->setSelectedTab(Tab::myLibrary());
}

void QmlHome::primaryAction(int row)
{
    const auto book = m_recent.book(row);
    if (!book || !book->isEBook() || !m_coordinator)
        return;
    // The log names the button's title as it stands before the action, because opening or
    // downloading can change the state the title comes from.
    PM_LOG(QStringLiteral("recent activity: ")
           + RecentActivityBookCardViewController::primaryTitle(book->downloadState.value()) + QStringLiteral(" ")
           + book->id());
    m_coordinator->openOrDownload(book);
}

// The favourite status is refreshed before the menu opens, so the menu appears only after that
// wait. The book is looked up beforehand because the row may hold another one by then.
void QmlHome::showMenu(int row)
{
    const auto book = m_recent.book(row);
    if (!book)
        return;
    QPointer<QmlHome> self(this);
    // The lambda captures nothing and takes its values as parameters: these are copied into the
    // coroutine, whereas captures would vanish with the temporary lambda at the end of the
    // statement. The shared pointer keeps the book alive through the wait, and the guarded pointer
    // tells whether this object still exists afterwards.
    [](QPointer<QmlHome> self, std::shared_ptr<BookViewModel> book) -> QCoro::Task<> {
        co_await book->refreshFavoriteStatus();
        if (self)
            self->m_options->show(book, self->m_host);
    }(self, book);
}

void QmlHome::learnMore()
{
    // The empty fallback is not a valid URL, so without an address from the client no page opens
    // and only a log line results.
    homeweb::openLocation(m_coordinator, dependency<LocationsClient>().getDrillwiseProductUrl, QUrl(),
                          QStringLiteral("the practice questions' product page"));
}

void QmlHome::focusBook(const QString &bookId)
{
    if (!m_coordinator)
        return;
    // An empty id selects no book, which clears the library's selection when the keyboard leaves a
    // card.
    m_coordinator->setSelectedBook(bookId.isEmpty() ? nullptr : m_coordinator->bookViewModel(bookId));
}

// The filter is taken off the old widget before the new one gets it, so a replaced host no longer
// triggers refreshes. Passing null just detaches.
void QmlHome::setHostWidget(QWidget *widget)
{
    if (m_host)
        m_host->removeEventFilter(this);
    m_host = widget;
    if (widget)
        widget->installEventFilter(this);
}

bool QmlHome::eventFilter(QObject *watched, QEvent *event)
{
    // Home coming into sight puts the book read last first.
    if (watched == m_host && event->type() == QEvent::Show)
        refresh();
    // The event is passed on, not consumed, so the widget still handles its own show event.
    return QObject::eventFilter(watched, event);
}

void QmlHome::coverShown(const QString &bookId)
{
    PM_LOG(QStringLiteral("recent activity cover shown: ") + bookId);
}

// The sidebar.

QmlSidebar::QmlSidebar(LibraryCoordinator *coordinator, QObject *parent)
    : QObject(parent)
    , m_coordinator(coordinator)
{
    LibraryViewModel_V2 *model = coordinator ? coordinator->libraryViewModel() : nullptr;
    if (!model)
        return;
    QPointer<QmlSidebar> self(this);
    // The catalogue flag and the chosen tab are followed separately, each emitting changed() on
    // its own; without a library model the members keep their defaults.
    model->hasExplore.publisher()
        .sink([self](const bool &hasExplore) {
            if (!self)
                return;
            self->m_hasExplore = hasExplore;
            emit self->changed();
        })
        .store(m_subscriptions);
    model->selectedTab().publisher()
        .sink([self](const Tab &tab) {
            if (!self)
                return;
            // The tab's title is stored, not its key, so QML has to compare it with pageTitle(key)
            // to find the chosen row.
            self->m_selected = tab.title();
            emit self->changed();
        })
        .store(m_subscriptions);
}

QmlSidebar::~QmlSidebar() = default;

QString QmlSidebar::appBrand() const
{
    const QString brand = m_coordinator ? m_coordinator->brand().brand : QString();
    return brand.isEmpty() ? QStringLiteral("Pagemoor") : brand;
}

QString QmlSidebar::exploreName() const
{
    return exploreNameOf(m_coordinator);
}

bool QmlSidebar::showStore() const
{
    return m_coordinator && m_coordinator->brand().shopNowEnabled;
}

bool QmlSidebar::showAccount() const
{
    return m_coordinator && m_coordinator->brand().showAccountEnabled;
}

// Builds the rows in a fixed order and leaves out those the brand turns off. Help and Sign Out are
// in every list, whatever the brand.
QVariantList QmlSidebar::serviceRows() const
{
    QVariantList rows;
    bool lineDrawn = false;
    for (SidebarButtons button : {SidebarButtons::store, SidebarButtons::myAccount, SidebarButtons::help,
                                  SidebarButtons::feedback, SidebarButtons::signOut}) {
        if ((button == SidebarButtons::store && !showStore()) || (button == SidebarButtons::myAccount && !showAccount())
            || (button == SidebarButtons::feedback && !(m_coordinator && m_coordinator->brand().feedbackEnabled)))
            continue;
        // A line under the store's place (there or not), and one over Sign Out.
        const bool lineAbove = button == SidebarButtons::signOut || (button != SidebarButtons::store && !lineDrawn);
        if (button != SidebarButtons::store)
            lineDrawn = true;
        rows << QVariantMap{{QStringLiteral("title"), sidebarbuttons::title(button)},
                            {QStringLiteral("icon"), sidebarbuttons::imageName(button)},
                            {QStringLiteral("help"), sidebarbuttons::helpText(button)},
                            {QStringLiteral("store"), button == SidebarButtons::store},
                            {QStringLiteral("lineAbove"), lineAbove}};
    }
    return rows;
}

// Maps a row's key to the title of the tab it opens. An unknown key counts as home, just as in
// selectPage(), and the two key lists must be kept alike.
QString QmlSidebar::pageTitle(const QString &page) const
{
    if (page == QLatin1String("search"))
        return Tab::search().title();
    if (page == QLatin1String("explore"))
        return Tab::explore(exploreName()).title();
    if (page == QLatin1String("myLibrary"))
        return Tab::myLibrary().title();
    if (page == QLatin1String("favorites"))
        return Tab::favorites().title();
    return Tab::home().title();
}

// Only the model's tab is set here; the highlighted row follows once the model publishes the new
// tab to the subscription above.
void QmlSidebar::selectPage(const QString &page)
{
    LibraryViewModel_V2 *model = m_coordinator ? m_coordinator->libraryViewModel() : nullptr;
    if (!model)
        return;
    PM_LOG(QStringLiteral("library sidebar pressed: ") + pageTitle(page));
    if (page == QLatin1String("search"))
        model->setSelectedTab(Tab::search());
    else if (page == QLatin1String("explore"))
        model->setSelectedTab(Tab::explore(exploreName()));
    else if (page == QLatin1String("myLibrary"))
        model->setSelectedTab(Tab::myLibrary());
    else if (page == QLatin1String("favorites"))
        model->setSelectedTab(Tab::favorites());
    else
        model->setSelectedTab(Tab::home());
}

// The title is the key back to the button, so it must be the exact text serviceRows() handed out.
// A title that matches no button is ignored.
void QmlSidebar::runAction(const QString &title)
{
    for (SidebarButtons button : {SidebarButtons::store, SidebarButtons::myAccount, SidebarButtons::help,
                                  SidebarButtons::feedback, SidebarButtons::signOut}) {
        if (sidebarbuttons::title(button) == title) {
            PM_LOG(QStringLiteral("library sidebar pressed: ") + title);
            sidebarbuttons::perform(button, m_coordinator);
            return;
        }
    }
}

void QmlSidebar::setHostWidget(QWidget *widget)
{
    if (m_host)
        m_host->removeEventFilter(this);
    m_host = widget;
    if (widget)
        widget->installEventFilter(this);
}

bool QmlSidebar::eventFilter(QObject *watched, QEvent *event)
{
    // Showing and resizing count as well as moving, since each can change where the rows stand in
    // the window.
    if (watched == m_host
        && (event->type() == QEvent::Show || event->type() == QEvent::Move || event->type() == QEvent::Resize))
        emit placeChanged();
    return QObject::eventFilter(watched, event);
}

// Logs the row centres in window coordinates, converted from the host's own. A hidden or absent
// host has no place worth reporting, and a line equal to the last one is not repeated.
void QmlSidebar::reportRows(const QVariantList &rows)
{
    if (!m_host || !m_host->isVisible())
        return;
    QStringList shown;
    // The list is flat, three values to a row; the bound drops an incomplete tail, so 7 values
    // give 2 rows.
    for (qsizetype i = 0; i + 2 < rows.size(); i += 3) {
        const QPoint centre = m_host->mapTo(m_host->window(), QPoint(rows[i + 1].toInt(), rows[i + 2].toInt()));
        shown << QStringLiteral("%1 @%2,%3").arg(rows[i].toString()).arg(centre.x()).arg(centre.y());
    }
    const QString line = shown.join(QStringLiteral("; "));
    if (line == m_loggedRows)
        return;
    m_loggedRows = line;
    PM_LOG(QStringLiteral("library sidebar rows: ") + line);
}

// The pages.

QmlHomePage::QmlHomePage(const QString &qmlFile, QString contextName, QObject *context, QObject *parent)
    : ViewController(parent)
    , m_qmlFile(qmlFile)
    , m_contextName(std::move(contextName))
    , m_context(context)
{
}

QmlHomePage::~QmlHomePage()
{
    // The QML goes before the objects it reads.
    delete m_quick;
}

QQuickItem *QmlHomePage::rootItem() const
{
    return m_quick ? m_quick->rootObject() : nullptr;
}

QWidget *QmlHomePage::loadView()
{
    // The static initialiser runs once per process, and it has to run before the first qrc address
    // below is loaded.
    static const bool loaded = [] {
        initHomeQmlResources();
        return true;
    }();
    Q_UNUSED(loaded);
    m_quick = makeSearchQuickWidget(QUrl(QStringLiteral("qrc:/pagemoor/home/qml/") + m_qmlFile),
                                    {{m_contextName, m_context.data()}}, nullptr, [](QQmlEngine *engine) {
                                        // The engine owns the provider it is given. The check
                                        // keeps an engine that already has one from getting a
                                        // second under the same id.
                                        if (!engine->imageProvider(QLatin1String(QmlHomeImages::providerId)))
                                            engine->addImageProvider(QLatin1String(QmlHomeImages::providerId),
                                                                     new QmlHomeImages);
                                    });
    // The root item follows the widget's size, so the QML lays itself out to the space the window
    // gives.
    m_quick->setResizeMode(QQuickWidget::SizeRootObjectToView);
    return m_quick;
}

namespace {

// The items under `root` in the order they stand, those a Repeater made
// among them (which are no QObject children of the page).
void collectItems(QQuickItem *root, QList<QQuickItem *> &items)
{
    for (QQuickItem *child : root->childItems()) {
        items << child;
        collectItems(child, items);
    }
}

QList<QQuickItem *> itemsUnder(QQuickItem *root)
{
    QList<QQuickItem *> items;
    if (root)
        collectItems(root, items);
    return items;
}

} // namespace

// No value means that nothing was focused: the page is not loaded, no visible item has the name,
// or nothing in it takes Tab. An empty string means the focus was set but no accessible interface
// was found.
std::optional<QString> QmlHomePage::focusControl(const QString &objectName)
{
    QQuickItem *root = rootItem();
    if (!root)
        return std::nullopt;
    QQuickItem *control = nullptr;
    for (QQuickItem *item : itemsUnder(root)) {
        if (item->objectName() == objectName && item->isVisible()) {
            control = item;
            break;
        }
    }
    if (!control)
        return std::nullopt;
    // The control's own keyboard item, or the first within it that takes Tab.
    QQuickItem *target = control->activeFocusOnTab() ? control : nullptr;
    for (QQuickItem *child : itemsUnder(control)) {
        // The first fitting item wins, because later ones are passed over once a target is set; a
        // control that takes Tab itself is never replaced by a child.
        if (!target && child->activeFocusOnTab() && child->isVisible())
            target = child;
    }
    if (!target)
        return std::nullopt;
    // The widget must hold the keyboard first: an item focused inside a QQuickWidget receives keys
    // only while the widget itself has focus.
    m_quick->setFocus(Qt::OtherFocusReason);
    target->forceActiveFocus(Qt::OtherFocusReason);
    // The name is read from the named control, even when the focus went to an item within it.
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(control);
    return accessible ? accessible->text(QAccessible::Name) : QString();
}

} // namespace pagemoor
