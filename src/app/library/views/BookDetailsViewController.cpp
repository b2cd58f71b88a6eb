/*
 * Builds a grid of labelled facts about one book with action buttons below, and refills the same
 * widgets for each book it is given. loadView() creates the widgets once; populate() makes sure
 * they exist, fills the rows and then follows the book's download state, which decides through
 * updateBottomButtons() which buttons show. The web address is shown at once from what is known
 * and replaced when an asynchronous load ends. Clicks go to the library coordinator with whichever
 * book is held at that moment.
 */
#include "app/library/views/BookDetailsViewController.h"

#include "app/bookmodel/BookViewModel.h"
#include "app/library/LibraryCoordinator.h"
#include "app/library/views/AccessibilityClaimsAddress.h"
#include "app/library/views/BookFacts.h"
#include "app/library/views/LibraryColors.h"
#include "app/library/views/LibraryIcons.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace pagemoor {

namespace {

// The position here is the grid row and the index into m_headers and m_values. populate() fills
// rows by number and kUrlRow points at "URL", so a change of order has to be made in all these
// places.
const char *const kHeaders[] = {"Author(s)", "Publisher", "Copyright", "Format", "FQID", "URL"};
constexpr int kUrlRow = 5;

// The tooltip and accessible name are copied from the button's text, so the text must be set
// before this call. Keyboard focus gets the same colours as hover.
void styleActionButton(QPushButton *button, const QColor &text)
{
    const QColor hover = librarycolors::named("PaletteBrandPrimary", "#006C94");
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setFont(librarycolors::systemFont(16, QFont::Medium));
    button->setMinimumHeight(40);
    button->setToolTip(button->text());
    button->setAccessibleName(button->text());
    button->setStyleSheet(QStringLiteral("QPushButton { color: %1; background: transparent; border: none;"
                                         " text-align: left; padding: 0 8px; }"
                                         "QPushButton:hover, QPushButton:focus { color: #FFFFFF; background: %2; }")
                              .arg(text.name(), hover.name()));
}

} // namespace

QWidget *BookDetailsViewController::loadView()
{
    auto *root = new QWidget;
    root->setObjectName(QStringLiteral("bookDetails"));
    auto *layout = new QVBoxLayout(root);
    layout->setContentsMargins(19, 12, 19, 12);
    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(12);
    const QColor text = librarycolors::named("PaletteBrightText", "#1C1C1C");
    // Labels are appended in row order, which is what lets setRow() index both lists by row.
    for (int row = 0; row < 6; ++row) {
        auto *header = new QLabel(tr(kHeaders[row]), root);
        header->setFont(librarycolors::systemFont(14, QFont::Bold));
        auto *value = new QLabel(root);
        value->setObjectName(QStringLiteral("detailValue%1").arg(row));
        value->setFont(librarycolors::systemFont(14));
        value->setWordWrap(true);
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        header->setFocusPolicy(Qt::NoFocus);
        value->setFocusPolicy(Qt::NoFocus);
        grid->addWidget(header, row, 0, Qt::AlignTop);
        grid->addWidget(value, row, 1, Qt::AlignTop);
        m_headers << header;
        m_values << value;
    }
    m_copyButton = new QToolButton(root);
    m_copyButton->setObjectName(QStringLiteral("copyUrlButton"));
    m_copyButton->setAutoRaise(true);
    m_copyButton->setIcon(libraryicons::icon(QStringLiteral("copy"), 18, text));
    m_copyButton->setToolTip(tr("Copy URL"));
    m_copyButton->setAccessibleName(tr("Copy URL"));
    m_copyButton->setFocusPolicy(Qt::StrongFocus);
    grid->addWidget(m_copyButton, kUrlRow, 2, Qt::AlignTop);
    // The value column takes the spare width, so long values wrap there while the headers and the
    // copy button keep their own width.
    grid->setColumnStretch(1, 1);
    layout->addLayout(grid);
    layout->addSpacing(9);
    m_divider = librarycolors::divider(root);
    layout->addWidget(m_divider);
    m_checkButton = new QPushButton(tr("Check for Book Updates"), root);
    m_checkButton->setObjectName(QStringLiteral("checkForBookUpdatesButton"));
    m_checkButton->setIcon(libraryicons::icon(QStringLiteral("refresh"), 18, librarycolors::named("PaletteLinkText", "#006C94")));
    styleActionButton(m_checkButton, librarycolors::named("PaletteLinkText", "#006C94"));
    m_removeButton = new QPushButton(tr("Remove from Device"), root);
    m_removeButton->setObjectName(QStringLiteral("removeFromDeviceButton"));
    styleActionButton(m_removeButton, librarycolors::named("PaletteRemoveFromDevice", "#CC313D"));
    layout->addWidget(m_checkButton);
    layout->addWidget(m_removeButton);
    layout->addStretch();

    QPointer<BookDetailsViewController> self(this);
    // The click reads m_book and m_coordinator when it happens, so one connection serves every
    // later populate(). It does nothing without a book or once the coordinator is gone.
    connect(m_checkButton, &QPushButton::clicked, this, [self] {
        if (self && self->m_book && self->m_coordinator)
            self->m_coordinator->checkForBookUpdate(self->m_book, true);
    });
    connect(m_removeButton, &QPushButton::clicked, this, [self] {
        if (!self || !self->m_book || !self->m_coordinator)
            return;
        // Book and coordinator are copied to locals first, because closing the panel may change or
        // destroy this controller. Nothing after that call goes through self, and the coordinator
        // is tested again for the same reason.
        const auto book = self->m_book;
        QPointer<LibraryCoordinator> coordinator = self->m_coordinator;
        coordinator->hideInfoPanel(true, true);
        if (coordinator)
            coordinator->removeFromDevice(book);
    });
    connect(m_copyButton, &QToolButton::clicked, this, [self] {
        if (self && self->m_book && self->m_coordinator)
            self->m_coordinator->copyBookURL(self->m_book);
    });
    return root;
}

// Hides header and value together, so the layout can close the row. The lists are filled by
// loadView(), so the view must be loaded first.
void BookDetailsViewController::setRow(int row, const QString &value, bool shown)
{
    m_values[row]->setText(value);
    m_headers[row]->setVisible(shown);
    m_values[row]->setVisible(shown);
}

// Can be called again at any time, also with a null book, which fills the rows and then stops
// before subscribing or loading.
void BookDetailsViewController::populate(std::shared_ptr<BookViewModel> book, LibraryCoordinator *coordinator)
{
    // Forces loadView() to run, since the labels and buttons used below don't exist before it.
    view();
    // Dropped before the book changes, so the previous book's download state can't alter the
    // buttons of the new one.
    m_subscriptions.clear();
    m_book = std::move(book);
    m_coordinator = coordinator;
    const quint64 generation = ++m_generation;
    const bool sideLoaded = bookfacts::isSideLoaded(m_book);
    const QString author = bookfacts::author(m_book);
    const QString publisher = bookfacts::publisher(m_book);
    const QString date = bookfacts::publicationDate(m_book);
    setRow(0, author, !author.isEmpty());
    setRow(1, publisher, !publisher.isEmpty());
    setRow(2, date, !date.isEmpty());
    setRow(3, bookfacts::formatText(m_book), true);
    const QString id = m_book ? m_book->id() : QString();
    setRow(4, id, !sideLoaded);
    const auto online = m_book ? m_book->onlineURL.value() : std::nullopt;
    setRow(kUrlRow, online.value_or(accessibilityclaims::fixedBookAddress(id)), !sideLoaded);
    // The copy button shares the URL row but setRow() doesn't touch it, so it is hidden
    // separately.
    m_copyButton->setVisible(!sideLoaded);
    updateBottomButtons(m_book ? m_book->downloadState.value() : std::nullopt);
    if (!m_book)
        return;
    QPointer<BookDetailsViewController> self(this);
    m_book->downloadState.publisher()
        .sink([self](const std::optional<DownloadState> &state) {
            // An absent state or a running download leaves the buttons as they are; only a settled
            // state changes them. The direct call above has no such filter.
            if (self && state && !state->isDownloading())
                self->updateBottomButtons(state);
        })
        .store(m_subscriptions);
    if (sideLoaded)
        return;
    // The values are passed as parameters, not captured: parameters are copied into the
    // coroutine's frame, while captures would die with the temporary lambda at the first
    // suspension.
    [](QPointer<BookDetailsViewController> self, std::shared_ptr<BookViewModel> book,
       quint64 generation) -> QCoro::Task<> {
        co_await book->loadOnlineURL();
        // A later populate owns the row now.
        if (!self || self->m_generation != generation)
            co_return;
        self->m_values[kUrlRow]->setText(book->onlineURL.value().value_or(
            accessibilityclaims::fixedBookAddress(book->id())));
    }(self, m_book, generation);
}

// Reads m_book besides the state, so populate() sets the book first. A side-loaded book on the
// device shows the divider and the remove button but no update check; off the device all three are
// hidden.
void BookDetailsViewController::updateBottomButtons(const std::optional<DownloadState> &state)
{
    const bool onDevice = bookfacts::isOnDevice(state);
    m_checkButton->setVisible(onDevice && !bookfacts::isSideLoaded(m_book));
    m_removeButton->setVisible(onDevice);
    m_divider->setVisible(onDevice);
}

// Gives 0 before the view is loaded, so asking for the height doesn't build it. The cast is needed
// because view() isn't const.
int BookDetailsViewController::contentHeight() const
{
    return isViewLoaded() ? const_cast<BookDetailsViewController *>(this)->view()->sizeHint().height() : 0;
}

// Matches the untranslated header, so callers pass the English text in any language; an unknown
// header gives none.
std::optional<QString> BookDetailsViewController::rowValue(const QString &header) const
{
    for (int row = 0; row < 6; ++row)
        if (QLatin1String(kHeaders[row]) == header)
            return m_values[row]->isVisibleTo(m_values[row]->parentWidget()) ? std::optional(m_values[row]->text())
                                                                               : std::nullopt;
    return std::nullopt;
}

} // namespace pagemoor
