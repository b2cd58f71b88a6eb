/*
 * Builds the Home section that shows up to two books on cards and keeps it in step with the
 * library. A new list from the coordinator is stored in m_books on a later turn of the event loop;
 * then refresh() sorts it by reading activity and show() fills the cards. A Show event on the view
 * takes the same path from refresh() on. Focus changes on the cards and the button are passed on
 * through the two subjects. The coordinator has to be set before setupSubscriptions(), which
 * otherwise follows the cards alone.
 */
#include "app/home/RecentActivityViewController.h"

#include "app/bookmodel/BookViewModel.h"
#include "app/bookmodel/ReadingActivity.h"
#include "app/config/logging/LogFunction.h"
#include "app/home/HomePushButton.h"
#include "app/home/RecentActivityBookCardViewController.h"
#include "app/library/LibraryCoordinator.h"
#include "app/library/views/LibraryColors.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace pagemoor {

RecentActivityViewController::RecentActivityViewController(QObject *parent)
    : ViewController(parent)
{
}

RecentActivityViewController::~RecentActivityViewController() = default;

QWidget *RecentActivityViewController::loadView()
{
    m_theView = new QWidget;
    m_theView->setObjectName(QStringLiteral("recentActivity"));
    auto *layout = new QVBoxLayout(m_theView);
    layout->setContentsMargins(33, 16, 33, 16);
    layout->setSpacing(16);
    auto *header = new QHBoxLayout;
    m_headerLabel = new QLabel(tr("Recent Activity"), m_theView);
    m_headerLabel->setObjectName(QStringLiteral("recentActivityHeading"));
    m_headerLabel->setTextFormat(Qt::PlainText);
    m_headerLabel->setFont(librarycolors::systemFont(32));
    m_headerLabel->setFocusPolicy(Qt::NoFocus);
    m_headerLabel->setAccessibleName(m_headerLabel->text());
    m_viewAllButton = new HomePushButton(tr("View All Books"), m_theView);
    m_viewAllButton->setObjectName(QStringLiteral("viewAllBooks"));
    m_viewAllButton->setCursor(Qt::PointingHandCursor);
    m_viewAllButton->setFont(librarycolors::systemFont(14));
    m_viewAllButton->setFixedHeight(32);
    m_viewAllButton->setToolTip(m_viewAllButton->text());
    m_viewAllButton->setAccessibleName(m_viewAllButton->text());
    // Lets eventFilter() report the button's focus through focusChange, as the cards report
    // theirs.
    m_viewAllButton->installEventFilter(this);
    header->addWidget(m_headerLabel);
    header->addStretch();
    header->addWidget(m_viewAllButton, 0, Qt::AlignBottom);
    layout->addLayout(header);
    auto *cards = new QHBoxLayout;
    cards->setSpacing(16);
    m_firstCardVC = new RecentActivityBookCardViewController(this);
    m_secondCardVC = new RecentActivityBookCardViewController(this);
    m_firstCardView = m_firstCardVC->view();
    m_secondCardView = m_secondCardVC->view();
    cards->addWidget(m_firstCardView, 1);
    cards->addWidget(m_secondCardView, 1);
    layout->addLayout(cards);
    // A lone book keeps half the row: the second card's place stays.
    QSizePolicy keep = m_secondCardView->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    m_secondCardView->setSizePolicy(keep);
    // Cards and button start hidden, so the heading stands alone until show() gets a list with
    // books.
    m_firstCardView->hide();
    m_secondCardView->hide();
    m_viewAllButton->hide();
    // A section coming into sight puts the book read last first.
    m_theView->installEventFilter(this);
    // The coordinator is looked up at the click, so one set after the view was made is used as
    // well.
    connect(m_viewAllButton, &QPushButton::clicked, this, [this] {
        if (m_libraryCoordinator && m_libraryCoordinator->libraryViewModel())
            m_libraryCoordinator->libraryViewModel()->setSelectedTab(Tab::myLibrary());
    });

    // The view is created without a parent, so the callback checks that the controller is still
    // there before it touches its members.
    QPointer<RecentActivityViewController> self(this);
    librarycolors::followAppearance(m_theView, [self] {
        if (!self)
            return;
        librarycolors::setColors(self->m_theView, QColor(), librarycolors::named("PaletteBrightText", "#1C1C1C"));
        self->m_viewAllButton->setStyleSheet(
            QStringLiteral("QPushButton { color: %1; background: transparent; border: 2px solid transparent;"
                           " border-radius: 4px; padding: 0 10px; }"
                           "QPushButton:hover { color: %2; background: %3; }"
                           "QPushButton:focus { border: 2px solid %4; }")
                .arg(librarycolors::named("PaletteLinkText", "#006C94").name(),
                     librarycolors::named("PaletteAllOnes", "#FFFFFF").name(),
                     librarycolors::named("PaletteLinkText", "#006C94").name(),
                     librarycolors::named("PaletteBrandSecondary", "#0093C4").name()));
    });
    return m_theView;
}

void RecentActivityViewController::setupSubscriptions()
{
    // Has to come first: the cards made in loadView() are dereferenced below.
    view();
    // Drops the earlier subscriptions, so that a second call does not deliver each change twice or
    // keep following a former coordinator.
    m_subscriptions.clear();
    QPointer<RecentActivityViewController> self(this);
    if (m_libraryCoordinator) {
        m_libraryCoordinator->unfilteredBooklist.publisher()
            .sink([self](const LibraryCoordinator::OptionalBookList &books) {
                if (!self)
                    return;
                // A missing list counts as an empty one. The copy is carried into the timer,
                // because the work runs after this callback has returned.
                const auto list = books.value_or(LibraryCoordinator::BookList());
                QTimer::singleShot(0, self, [self, list] {
                    if (self) {
                        self->m_books = list;
                        self->refresh();
                    }
                });
            })
            .store(m_subscriptions);
    }
    for (const auto &[card, which] : {std::pair{m_firstCardVC.data(), 0}, std::pair{m_secondCardVC.data(), 1}}) {
        card->focusChange.publisher()
            .sink([self, which](const bool &focused) {
                if (!self)
                    return;
                self->focusChange.send(focused);
                // The book is looked up when the focus changes, not when subscribing, so it is the
                // one the card shows at that moment. A place without a book still sends
                // focusChange but leaves focusedBookChange alone.
                const auto &book = which == 0 ? self->m_firstBookViewModel : self->m_secondBookViewModel;
                if (book)
                    self->focusedBookChange.send(focused ? book : nullptr);
            })
            .store(m_subscriptions);
    }
}

// Read books come first in the order lastRead() gives, then the others in list order: for A, B, C,
// D with C and A read, the result is C, A, B, D. Null entries are dropped, which show() relies on
// when it counts the books.
std::vector<std::shared_ptr<BookViewModel>>
RecentActivityViewController::ordered(const std::vector<std::shared_ptr<BookViewModel>> &books)
{
    QStringList ids;
    for (const auto &book : books) {
        if (book)
            ids << book->id();
    }
    const QStringList read = ReadingActivity().lastRead(ids);
    std::vector<std::shared_ptr<BookViewModel>> result;
    for (const QString &id : read) {
        // The ids are matched back to the list; an id that several books share yields the first of
        // them, and the loop below leaves out the rest.
        const auto found = std::find_if(books.begin(), books.end(), [&](const auto &book) { return book && book->id() == id; });
        if (found != books.end())
            result.push_back(*found);
    }
    for (const auto &book : books) {
        if (book && !read.contains(book->id()))
            result.push_back(book);
    }
    return result;
}

void RecentActivityViewController::refresh()
{
    show(ordered(m_books));
}

std::vector<std::shared_ptr<BookViewModel>> RecentActivityViewController::shownBooks() const
{
    std::vector<std::shared_ptr<BookViewModel>> shown;
    for (const auto &book : {m_firstBookViewModel, m_secondBookViewModel}) {
        if (book)
            shown.push_back(book);
    }
    return shown;
}

void RecentActivityViewController::show(const std::vector<std::shared_ptr<BookViewModel>> &books)
{
    view();
    const size_t n = books.size();
    // The counts decide what is seen: one book shows the first card, two show both, and three or
    // more add the button, since the cards can't hold them all.
    m_viewAllButton->setVisible(n >= 3);
    m_firstCardView->setVisible(n >= 1);
    m_secondCardView->setVisible(n >= 2);
    const auto first = n >= 1 ? books.at(0) : nullptr;
    const auto second = n >= 2 ? books.at(1) : nullptr;
    const ReadingActivity activity;
    // A book without an entry yields no value, which keeps it apart from one whose progress is 0.
    const auto progress = [&](const std::shared_ptr<BookViewModel> &book) -> std::optional<double> {
        if (const auto entry = activity.entry(book->id()))
            return entry->progress;
        return std::nullopt;
    };
    // A card is configured again only for another book; its progress always.
    if (first && first != m_firstBookViewModel)
        m_firstCardVC->configure(first, m_libraryCoordinator);
    if (second && second != m_secondBookViewModel)
        m_secondCardVC->configure(second, m_libraryCoordinator);
    // Stored after the comparisons above, which need the books shown until now. An empty place
    // stores null, so a book that comes back to it is configured again.
    m_firstBookViewModel = first;
    m_secondBookViewModel = second;
    if (first)
        m_firstCardVC->setReadingProgress(progress(first));
    if (second)
        m_secondCardVC->setReadingProgress(progress(second));
    QStringList names;
    for (const auto &book : {first, second}) {
        if (book) {
            // The progress is a fraction turned into a whole percentage: 0.426 is logged as 43%.
            const auto entry = activity.entry(book->id());
            names << book->displayTitle()
                    + (entry ? QStringLiteral(" (%1%)").arg(qRound(entry->progress * 100)) : QString());
        }
    }
    // The titles are filled in last, so a title that contains something like %1 is not taken for a
    // placeholder by a later arg().
    const QString line = QStringLiteral("recent activity: %1 of %2 books: %3")
                             .arg(names.size())
                             .arg(n)
                             .arg(names.join(QStringLiteral(" | ")));
    // Refreshes that change neither books nor rounded progress give the same line and are logged
    // once.
    if (line != m_lastLogged) {
        m_lastLogged = line;
        PM_LOG(line);
    }
}

bool RecentActivityViewController::eventFilter(QObject *watched, QEvent *event)
{
    // Showing the view sorts m_books again without waiting for a new list, as reading changes the
    // order but not the list. Both branches just react; whether the event goes further is left to
    // the base class.
    if (watched == m_theView && event->type() == QEvent::Show)
        refresh();
    else if (watched == m_viewAllButton && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
        focusChange.send(event->type() == QEvent::FocusIn);
    return ViewController::eventFilter(watched, event);
}

} // namespace pagemoor
