/*
 * Builds the library's search page and joins its search box to the coordinators. configure makes
 * the box either in QML or from widgets, and later methods follow whichever of
 * m_searchBoxViewModel and m_searchBoxViewController is set. Typed text goes through
 * performTypeAheadSearch to the library's title search, whose answer returns through
 * observeTitleSearchResults to showTypeAheadBooks. A finished search goes through performSearch to
 * the recent searches and the search coordinator. The box's place follows m_searchBoxHeight, so
 * code that changes the height calls placeSearchBox afterwards.
 */
#include "app/searchbox/HomeSearchViewController.h"

#include "app/account/UserState.h"
#include "app/config/logging/LogFunction.h"
#include "app/library/LibraryCoordinator.h"
#include "app/library/LibraryViewModel_V2.h"
#include "app/library/views/LibraryColors.h"
#include "app/bookmodel/BookViewModel.h"
#include "app/searchbox/LibraryMatchViewController.h"
#include "app/searchbox/SearchBoxViewModel.h"
#include "app/searchbox/SearchBoxViewController.h"
#include "app/controls/focus/KeyboardFocusHost.h"
#include "app/controls/text/FocusEventSearchField.h"
#include "app/style/AccessibilitySettings.h"
#include "app/views/basic/BasicView.h"
#include "app/views/decorative/GradientView.h"
#include "app/views/progress/ProgressIndicatorViewController.h"
#include "app/views/windows/KeyboardMoveWatch.h"
#include "tessellor/books/Book.h"
#include "tessellor/books/QNBookMetadata.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>
#include <QEasingCurve>
#include <QVariantAnimation>

namespace pagemoor {

namespace {

QColor color(const char *name, const char *fallback)
{
    return librarycolors::named(name, fallback);
}

// The three values go in with one arg call, which fills the places in a single pass; a title that
// itself holds "%1" therefore stays as it is.
QString span(const QString &html, int pixelSize, const QColor &textColor)
{
    return QStringLiteral("<span style=\"font-size:%1px; color:%2\">%3</span>")
        .arg(QString::number(pixelSize), textColor.name(), html);
}

} // namespace

// Returns the text as HTML with each occurrence of the term in bold, whatever its case. For
// "Banana" and "an" it gives "B<b>an</b><b>an</b>a".
QString boldOccurrences(const QString &text, const QString &term)
{
    // An empty term is found at every position without moving on, so the loop below would not end.
    if (term.isEmpty())
        return text.toHtmlEscaped();
    QString html;
    qsizetype from = 0;
    while (true) {
        const qsizetype at = text.indexOf(term, from, Qt::CaseInsensitive);
        if (at < 0)
            break;
        // The pieces are escaped after the cut and not before, so a term such as "amp" cannot
        // match inside an "&amp;" that escaping made. The bold part is taken from the text and
        // keeps its own case.
        html += text.mid(from, at - from).toHtmlEscaped();
        html += QStringLiteral("<b>") + text.mid(at, term.size()).toHtmlEscaped() + QStringLiteral("</b>");
        from = at + term.size();
    }
    return html + text.mid(from).toHtmlEscaped();
}

HomeSearchViewController::HomeSearchViewController(QObject *parent)
    : ViewController(parent)
{
}

// The view model is a child of this controller and would be deleted after this body, in the base
// destructor. With the widget box both pointers are null and the deletes do nothing.
HomeSearchViewController::~HomeSearchViewController()
{
    // The QML goes before the view model it reads.
    delete m_dropdownPanel.data();
    delete m_searchBoxHost.data();
}

// Builds the page as two layers in one grid cell: the scroll area with header and content, and the
// overlay above it. Colours, texts and the overlay's hiding are left to viewDidLoad.
QWidget *HomeSearchViewController::loadView()
{
    m_theView = new BasicView;
    m_theView->setObjectName(QStringLiteral("homeSearchPage"));
    auto *grid = new QGridLayout(m_theView);
    grid->setContentsMargins(0, 0, 0, 0);

    m_scrollView = new QScrollArea(m_theView);
    m_scrollView->setObjectName(QStringLiteral("homeSearchScrollView"));
    m_scrollView->setFrameShape(QFrame::NoFrame);
    m_scrollView->setWidgetResizable(true);
    m_scrollView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Made without a parent; setWidget below hands it to the scroll area, which then owns it and
    // keeps it as wide as the viewport.
    m_innerView = new QWidget;
    m_innerView->setObjectName(QStringLiteral("homeSearchInnerView"));
    auto *column = new QVBoxLayout(m_innerView);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_headerView = new GradientView(m_innerView);
    m_headerView->setObjectName(QStringLiteral("homeSearchHeader"));
    m_headerView->setFixedHeight(headerHeight);
    m_contentView = new BasicView(m_innerView);
    m_contentView->setObjectName(QStringLiteral("homeSearchContent"));
    m_contentView->setFixedHeight(m_contentHeight);
    auto *contentLayout = new QVBoxLayout(m_contentView);
    contentLayout->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_headerView);
    column->addWidget(m_contentView);
    // Takes up the height left over, so header and content stay at the top of a tall window.
    column->addStretch();
    m_scrollView->setWidget(m_innerView);
    // Put in no layout on purpose: placeSearchBox gives it its geometry, so it can grow over the
    // content without pushing it down.
    m_searchBoxView = new QWidget(m_innerView);
    m_searchBoxView->setObjectName(QStringLiteral("homeSearchBoxArea"));
    m_searchBoxView->setAccessibleName(tr("Library Search"));
    m_searchBoxView->setAccessibleDescription(tr("Search by ISBN, title, author or publisher..."));
    // eventFilter watches the inner view for its width and the page for coming into sight.
    m_innerView->installEventFilter(this);
    m_theView->installEventFilter(this);

    m_overlayView = new BasicView(m_theView);
    m_overlayView->setObjectName(QStringLiteral("homeSearchOverlay"));
    auto *overlayLayout = new QVBoxLayout(m_overlayView);
    overlayLayout->addStretch();
    m_overlayTopLabel = new QLabel(m_overlayView);
    m_overlayBottomLabel = new QLabel(m_overlayView);
    for (QLabel *label : {m_overlayTopLabel.data(), m_overlayBottomLabel.data()}) {
        label->setAlignment(Qt::AlignCenter);
        QFont font = label->font();
        font.setPixelSize(30);
        label->setFont(font);
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, QColor(QStringLiteral("#FFFFFF")));
        label->setPalette(palette);
        overlayLayout->addWidget(label);
    }
    m_progressView = new QWidget(m_overlayView);
    m_progressView->setFixedSize(120, 40);
    overlayLayout->addWidget(m_progressView, 0, Qt::AlignHCenter);
    overlayLayout->addStretch();
    grid->addWidget(m_scrollView, 0, 0);
    grid->addWidget(m_overlayView, 0, 0);
    return m_theView;
}

void HomeSearchViewController::viewDidLoad()
{
    const QColor background = color("PaletteTOCBackground", "#f6f8fc");
    m_contentView->setBackgroundColor(background);
    m_theView->setBackgroundColor(background);
    m_innerView->setAutoFillBackground(true);
    librarycolors::setColors(m_innerView, background, color("PaletteBrightText", "#1C1C1C"));
    m_headerView->startingColor = color("PaletteLibrarySelectTabColor", "#002244");
    m_headerView->endingColor = color("ThemeColor9C", "#24386E");
    m_overlayTopLabel->setText(tr("Searching your books,"));
    m_overlayBottomLabel->setText(tr("this may take a moment!"));
    // Black at 70 % over the page.
    m_overlayView->setBackgroundColor(QColor(0, 0, 0, 178));
    // Hidden explicitly, as isOverlayShowing goes by this state and not by what is on screen.
    m_overlayView->hide();
    // A press on the dimmed page calls the running search off.
    connect(m_overlayView, &BasicView::pressed, this, [this] {
        if (!isOverlayShowing())
            return;
        cancelSearchAndShowNoSearchView();
    });
    m_progressIndicatorVC = new ProgressIndicatorViewController(this);
    m_progressIndicatorVC->setup(m_progressView, std::nullopt, {true, true}, 1.0);
    // The starting height for the widget box; configureQmlBox replaces it when the QML box is
    // used.
    m_searchBoxHeight = SearchBoxViewController::collapsedHeight;
}

bool HomeSearchViewController::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_innerView && event->type() == QEvent::Resize) {
        // The box is centred by hand and has to be placed again at each new width; an open QML
        // drop-down hangs under it and follows.
        placeSearchBox();
        relayoutVisibleDropdownPanel();
    }
    // Each time the page comes into sight the keyboard goes into its field,
    // unless the person already took it elsewhere (Tab pressed right after Find).
    if (watched == m_theView && event->type() == QEvent::Show) {
        KeyboardMoveWatch::unlessMovedLater(this, 0, [this] {
            if (m_theView && m_theView->isVisible())
                focusSearchField();
        });
    }
    // The filter looks at events and does not keep them; the base class decides whether they go
    // on.
    return ViewController::eventFilter(watched, event);
}

// Centres the box and leaves 40 points at each side, within a width of 200 to 640. An inner width
// of 600 gives 520 at x = 40, one of 1000 gives 640 at x = 180, and one of 250 gives 200 at x =
// 25.
void HomeSearchViewController::placeSearchBox()
{
    if (!m_searchBoxView || !m_innerView)
        return;
    const int width = qMin(640, qMax(200, m_innerView->width() - 80));
    // The area keeps at least 7 points more than the collapsed box, even when a smaller height was
    // asked for.
    const int height = qMax(m_searchBoxHeight, SearchBoxViewController::collapsedHeight + 7);
    m_searchBoxView->setGeometry((m_innerView->width() - width) / 2, (headerHeight - 28) / 2, width, height);
    // Keeps the box above the header and the content, which are its siblings.
    m_searchBoxView->raise();
}

// Joins the page to its coordinators and builds the search box. It adds layouts, connections and
// subscriptions without removing earlier ones, so it is meant to run once for a page.
void HomeSearchViewController::configure(LibraryCoordinator *libraryCoordinator,
                                         LibrarySearchCoordinatorProtocol *librarySearchCoordinator,
                                         QObject *librarySearchCoordinatorObject, UserState *userState)
{
    // Loads the page first: the code below needs m_searchBoxView and the height that viewDidLoad
    // sets.
    view();
    m_libraryCoordinator = libraryCoordinator;
    m_librarySearchCoordinator = librarySearchCoordinator;
    m_librarySearchCoordinatorObject = librarySearchCoordinatorObject;
    m_userState = userState;
    const QString placeholder = tr("Search by ISBN, title, author or publisher...");
    // The %1 stays in these texts, to be filled later with what the person types.
    const QString type1SearchString = tr("%1 - in all titles");
    const QString type1HelpString = tr("View all title search results for \u201c%1\u201d");
    const QString type2SearchString = tr("%1 - inside my books");
    const QString type2HelpString = tr("View all content search results for \u201c%1\u201d");
    // Without a user state, or with nothing stored, the list starts from an empty string.
    m_recentItems.load(m_userState ? m_userState->text(m_userState->recentSearchesEntity, QString()).value_or(QString())
                                   : QString());
    PM_LOG(QStringLiteral("recent searches: ") + m_recentItems.items().join(QStringLiteral(" | ")));
    if (m_preferQml) {
        configureQmlBox(placeholder, type1SearchString, type1HelpString, type2SearchString, type2HelpString);
        placeSearchBox();
        // The drop-down's layer lies over the page: a panel over the library closes it.
        if (m_libraryCoordinator) {
            QPointer<HomeSearchViewController> self = this;
            m_libraryCoordinator->infoPanelShowing.publisher()
                .sink([self](const bool &showing) {
                    // The other half of the rule is in showDropdownPanel, which refuses to open
                    // while such a panel shows.
                    if (self && showing)
                        self->closeDropdownPanel();
                })
                .store(m_subscriptions);
        }
        m_searchBoxViewModel->updateRecentSearches(m_recentItems.items());
        observeTitleSearchResults();
        observeEscape();
        focusSearchField();
        // The QML box is complete here; going on would put a second box into the same area.
        return;
    }

    m_searchBoxViewController = new SearchBoxViewController(this);
    m_searchBoxViewController->view();
    // The box leaves the kind of its rows to the owner; on this page a row is a
    // LibraryMatchViewController.
    m_searchBoxViewController->makeRow = [](QObject *parent) -> TypeAheadResultViewController * {
        return new LibraryMatchViewController(parent);
    };
    addChildViewController(m_searchBoxViewController);
    auto *boxLayout = new QVBoxLayout(m_searchBoxView);
    boxLayout->setContentsMargins(0, 0, 0, 0);
    boxLayout->addWidget(m_searchBoxViewController->view());
    std::weak_ptr<bool> alive = m_alive;
    QPointer<HomeSearchViewController> self = this;
    // In order, the callbacks stand for a search called off, a search, a new height, typed text, a
    // picked row, and a last one that clears the library's selection. They hold the page weakly,
    // since the box may call them at a later time.
    m_searchBoxViewController->configure(
        placeholder, type1SearchString, type1HelpString, type2SearchString, type2HelpString,
        [self] {
            if (self && self->m_librarySearchCoordinatorObject)
                self->m_librarySearchCoordinator->showNoSearchNullView();
        },
        [self](const QString &text, PreferedSearchResults preference) {
            if (self)
                self->performSearch(text, preference);
        },
        [self](int height) {
            if (self)
                self->setSearchBoxHeight(height);
        },
        [self](const QString &text) {
            if (self)
                self->performTypeAheadSearch(text);
        },
        [self](const TypeAheadResults &result) {
            if (!self)
                return;
            if (const auto *book = std::get_if<TypeAheadResults::Book>(&result.resultType))
                self->openTypeAheadBook(book->bookViewModel);
        },
        [self] {
            if (self)
                self->clearLibrarySelection();
        });
    m_searchBoxViewController->escapeWithNothingOpen = [self] {
        if (self && self->m_librarySearchCoordinatorObject)
            self->m_librarySearchCoordinator->leaveSearch();
    };
    placeSearchBox();

    m_searchBoxViewController->recentSearches = m_recentItems.items();
    observeTitleSearchResults();
    observeEscape();
    focusSearchField();
}

// Listens to the library's title search for as long as m_subscriptions lives. Without a library
// view model there is nothing to listen to, and no rows will come.
void HomeSearchViewController::observeTitleSearchResults()
{
    LibraryViewModel_V2 *model = m_libraryCoordinator ? m_libraryCoordinator->libraryViewModel() : nullptr;
    if (!model)
        return;
    QPointer<HomeSearchViewController> self = this;
    // The first value is skipped, so a result left from before the page subscribed does not open
    // the drop-down.
    model->libraryTitlesSearchResults.publisher()
        .dropFirst()
        .sink([self](const std::optional<LibraryViewModel_V2::BookList> &books) {
            // No value means that there is no answer to show; an empty list is an answer and goes
            // on.
            if (!books)
                return;
            // Shown on the next turn of the event loop, outside the publisher's own call. The list
            // is copied into the lambda because the reference does not outlive this sink.
            QTimer::singleShot(0, self.data(), [self, books = *books] {
                if (self)
                    self->showTypeAheadBooks(books);
            });
        })
        .store(m_subscriptions);
}

// Handles Escape that reaches the page itself: it empties the box and puts the keyboard back into
// the field, whichever box is in use.
void HomeSearchViewController::observeEscape()
{
    m_theView->setOverrideEscapeHandling(true);
    connect(m_theView, &BasicView::escapePressed, this, [this] {
        if (m_searchBoxViewModel) {
            m_searchBoxViewModel->clearSearch();
            focusSearchField();
            return;
        }
        if (!m_searchBoxViewController)
            return;
        m_searchBoxViewController->cancelSearch();
        m_searchBoxViewController->searchField()->setFocus(Qt::OtherFocusReason);
    });
}

// Makes at most five rows: an answer with seven books shows the first five. The bold parts follow
// m_typeAheadSearchTerm, the text asked for last.
void HomeSearchViewController::showTypeAheadBooks(const std::vector<std::shared_ptr<BookViewModel>> &books)
{
    if (m_searchBoxViewModel) {
        showQmlTypeAheadBooks(books);
        return;
    }
    if (!m_searchBoxViewController)
        return;
    std::vector<TypeAheadResults> rows;
    for (const auto &book : books) {
        if (rows.size() == 5)
            break;
        const auto metadata = book && book->book() ? book->book()->metadata() : nullptr;
        // Falls back from the metadata's title to the book's display title, and to an empty one if
        // there is no book.
        const QString title = metadata ? metadata->getTitle() : (book ? book->displayTitle() : QString());
        const QString author = metadata ? metadata->getAuthor() : QString();
        TypeAheadResults row;
        row.topLine = span(boldOccurrences(title, m_typeAheadSearchTerm), 14, color("PaletteBrightText", "#1C1C1C"));
        // An empty author gives an empty string and not an empty span, so that isEmpty() still
        // tells that the row has no second line.
        row.bottomLine = author.isEmpty()
            ? QString()
            : span(boldOccurrences(author, m_typeAheadSearchTerm), 12, color("PaletteNormalText", "#525252"));
        row.resultType = TypeAheadResults::Book{book};
        rows.push_back(row);
    }
    PM_LOG(QStringLiteral("type-ahead books: %1").arg(rows.size()));
    // The box shows what typeAheadItems holds, so the rows go in before the call.
    m_searchBoxViewController->typeAheadItems = std::move(rows);
    m_searchBoxViewController->showTypeAheadResults();
}

// Keeps the text among the recent searches, stores them, hands them to the box and then starts the
// search through the coordinator.
void HomeSearchViewController::performSearch(const QString &text, PreferedSearchResults preference)
{
    // A search ends the type-ahead of the QML box: an answer still on its
    // way would open the drop-down over the results.
    if (m_searchBoxViewModel) {
        // Cleared before the empty request below, because showQmlTypeAheadBooks drops an answer
        // when this term is empty, even one that was already on its way.
        m_typeAheadSearchTerm.clear();
        if (LibraryViewModel_V2 *model = m_libraryCoordinator ? m_libraryCoordinator->libraryViewModel() : nullptr)
            model->searchLibraryTitles(QString(), 5);
    }
    // Added first, since both the stored form and the box's list are read back from m_recentItems.
    m_recentItems.add(text);
    if (m_userState)
        m_userState->setText(m_userState->recentSearchesEntity, m_recentItems.stored());
    if (m_searchBoxViewController)
        m_searchBoxViewController->recentSearches = m_recentItems.items();
    if (m_searchBoxViewModel)
        m_searchBoxViewModel->updateRecentSearches(m_recentItems.items());
    if (m_librarySearchCoordinatorObject)
        m_librarySearchCoordinator->search(text, preference);
}

void HomeSearchViewController::performTypeAheadSearch(const QString &text)
{
    // Set before the request, so that the answer finds the term it must make bold. The request
    // asks for five titles, the number of rows shown.
    m_typeAheadSearchTerm = text;
    if (LibraryViewModel_V2 *model = m_libraryCoordinator ? m_libraryCoordinator->libraryViewModel() : nullptr)
        model->searchLibraryTitles(text, 5);
}

// The book is taken by value, so the coroutine holds its own share of it while the opening or
// download runs.
QCoro::Task<> HomeSearchViewController::openTypeAheadBook(std::shared_ptr<BookViewModel> book)
{
    // A null book, one that is not an e-book, or a missing library ends the task without doing
    // anything.
    if (!book || !book->isEBook() || !m_libraryCoordinator)
        co_return;
    co_await m_libraryCoordinator->openOrDownload(book);
}

// Moves the box to a new height, in 300 ms or at once when motion is reduced, the page is out of
// sight or the height is already right.
void HomeSearchViewController::setSearchBoxHeight(int height)
{
    // While an animation runs this is its present step: a change from 50 to 200 that is overtaken
    // at 120 goes on from 120 and does not jump.
    const int from = m_searchBoxHeight;
    if (m_heightAnimation)
        m_heightAnimation->stop();
    // The latest request wins: a running change stops where it is.
    if (AccessibilitySettings::instance().shouldReduceMotion() || !m_theView->isVisible() || from == height) {
        m_searchBoxHeight = height;
        placeSearchBox();
        return;
    }
    auto *animation = new QVariantAnimation(this);
    animation->setDuration(300);
    animation->setEasingCurve(QEasingCurve::InOutQuad);
    animation->setStartValue(from);
    animation->setEndValue(height);
    // Each step is written to m_searchBoxHeight, so a window resized during the run places the box
    // at the current step too.
    connect(animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_searchBoxHeight = value.toInt();
        placeSearchBox();
    });
    // Sent at the natural end and not on stop(), so an overtaken animation cannot put its own end
    // height back.
    connect(animation, &QVariantAnimation::finished, this, [this, height] {
        m_searchBoxHeight = height;
        placeSearchBox();
    });
    m_heightAnimation = animation;
    // The end value also holds when the animation is stopped by a later request.
    m_searchBoxHeight = height;
    // The animation deletes itself when it ends or is stopped, so it must not be deleted
    // elsewhere.
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void HomeSearchViewController::focusSearchField()
{
    // Find puts the keyboard in the field in either build.
    if (m_searchBoxViewModel)
        focusQmlSearchField();
    if (m_searchBoxViewController && m_theView->window())
        m_searchBoxViewController->searchField()->setFocus(Qt::OtherFocusReason);
    // Done even if the field could not take the keyboard: going to the search box leaves no book
    // selected.
    clearLibrarySelection();
}

// Puts a text into the box from outside. Before configure neither box exists and the text is
// dropped.
void HomeSearchViewController::setSearchText(const QString &text)
{
    if (m_searchBoxViewModel)
        m_searchBoxViewModel->setSearchedText(text);
    if (m_searchBoxViewController)
        m_searchBoxViewController->searchField()->setText(text);
}

QWidget *HomeSearchViewController::overlayView() const
{
    return m_overlayView;
}

bool HomeSearchViewController::isOverlayShowing() const
{
    // isHidden() tells whether the overlay itself was hidden; unlike isVisible() it also counts an
    // overlay that is up on a page out of sight.
    return m_overlayView && !m_overlayView->isHidden();
}

// The top text decides: without one the overlay goes and the dots stop, and a bottom text is then
// ignored. With one the overlay comes up, its second line empty if no bottom text was given.
void HomeSearchViewController::showOverlay(const std::optional<QString> &topText,
                                           const std::optional<QString> &bottomText)
{
    // The overlay, its labels and the progress dots are made while the view loads, and a caller
    // may come before that.
    view();
    if (!topText) {
        m_overlayView->hide();
        m_progressIndicatorVC->animate(false);
        return;
    }
    m_overlayTopLabel->setText(*topText);
    m_overlayBottomLabel->setText(bottomText.value_or(QString()));
    m_overlayView->show();
    m_overlayView->raise();
    m_progressIndicatorVC->setVisible(true);
    m_progressIndicatorVC->startAnimation();
}

QCoro::Task<> HomeSearchViewController::cancelSearchAndShowNoSearchView()
{
    // Taken before the wait, during which the page may be deleted; after co_await the members are
    // reached through self alone.
    QPointer<HomeSearchViewController> self = this;
    // The box is emptied before the wait, so the person sees the answer to the press at once.
    if (m_searchBoxViewModel)
        m_searchBoxViewModel->clearSearch();
    if (m_searchBoxViewController)
        m_searchBoxViewController->cancelSearch();
    if (m_librarySearchCoordinatorObject)
        co_await m_librarySearchCoordinator->showNoSearchNullView();
    if (self)
        self->clearLibrarySelection();
}

// Goes through the boxes' plain calls for emptying the text; cancelSearchBox calls their cancel
// path instead.
void HomeSearchViewController::emptySearchBox()
{
    if (m_searchBoxViewModel)
        m_searchBoxViewModel->setSearchText(QString());
    if (m_searchBoxViewController)
        m_searchBoxViewController->clearSearchField();
}

void HomeSearchViewController::cancelSearchBox()
{
    if (m_searchBoxViewModel)
        m_searchBoxViewModel->clearSearch();
    if (m_searchBoxViewController)
        m_searchBoxViewController->cancelSearch();
}

bool HomeSearchViewController::searchFieldHasFocus() const
{
    // Two parts must agree for the QML box: the host has the widget focus, and the field has the
    // focus inside the QML. The first alone is also true when another item in the host has it.
    if (m_searchBoxViewModel)
        return m_searchBoxHost && m_searchBoxHost->hasFocus() && m_searchBoxViewModel->fieldHasFocus();
    return m_searchBoxViewController && m_searchBoxViewController->searchField()->hasFocus();
}

void HomeSearchViewController::clearLibrarySelection()
{
    // No book selected, nor a card of the Favorites shelf.
    if (m_libraryCoordinator)
        m_libraryCoordinator->clearSelectedBooks();
}

void HomeSearchViewController::selectBook(const std::shared_ptr<BookViewModel> &book)
{
    if (m_libraryCoordinator)
        m_libraryCoordinator->setSelectedBook(book);
}

QWidget *HomeSearchViewController::contentView()
{
    view();
    return m_contentView;
}

void HomeSearchViewController::setContentHeight(int height)
{
    view();
    m_contentHeight = height;
    // A fixed height makes the inner view grow with the content, and so gives the scroll area
    // something to scroll.
    m_contentView->setFixedHeight(height);
}

void HomeSearchViewController::scrollToPosition(int y)
{
    // A negative y goes to the top; a y past the end is held at the maximum by the scroll bar
    // itself.
    if (m_scrollView)
        m_scrollView->verticalScrollBar()->setValue(qMax(0, y));
}

// Sends the keyboard past the content area: follows the focus chain to the first visible view that
// accepts Tab and is not inside the content.
void HomeSearchViewController::tabOut()
{
    if (!m_contentView)
        return;
    // The chain is a ring, so coming back to the content area ends the walk; if no view was
    // suitable, the focus stays where it is.
    QWidget *candidate = m_contentView;
    // The first focusable view after the content area.
    for (QWidget *next = candidate->nextInFocusChain(); next && next != candidate; next = next->nextInFocusChain()) {
        if (!m_contentView->isAncestorOf(next) && next->isVisible() && (next->focusPolicy() & Qt::TabFocus)) {
            next->setFocus(Qt::TabFocusReason);
            return;
        }
    }
}

} // namespace pagemoor
