/*
 * Builds and runs the menu of one book. show() subscribes to the book, builds the rows and opens;
 * changes to the download state or the favourite flag queue a rebuild(); choose() closes the menu
 * and dispatches on the row's key. Keys written in rebuild() must match those compared in
 * choose(), as a key without a match does nothing. The coordinator and launch button are held
 * weakly and may vanish while the menu is open.
 */
#include "app/library/qml/QmlBookOptions.h"

#include "app/config/clients/NotificationCenter.h"
#include "app/config/dependencies/DependencyValues.h"
#include "app/library/LibraryCoordinator.h"
#include "tessellor/books/Book.h"

#include <QCoreApplication>
#include <QVariantMap>
#include <QWidget>

namespace pagemoor {

namespace {

QVariantMap row(const QString &key, const QString &title, bool gap = false)
{
    return QVariantMap{{QStringLiteral("key"), key}, {QStringLiteral("title"), title}, {QStringLiteral("gap"), gap}};
}

} // namespace

QmlBookOptions::QmlBookOptions(LibraryCoordinator *coordinator, QObject *parent)
    : QObject(parent), m_coordinator(coordinator)
{
}

QmlBookOptions::~QmlBookOptions()
{
    m_subscriptions.clear();
}

void QmlBookOptions::show(std::shared_ptr<BookViewModel> book, QWidget *launchButton)
{
    // Ends the previous book's subscriptions, so that showing a second book over an open menu does
    // not leave the first one triggering rebuilds.
    m_subscriptions.clear();
    m_book = std::move(book);
    m_launchButton = launchButton;
    if (!m_book) {
        dismiss();
        return;
    }
    // The rows follow the book while the menu is open.
    QPointer<QmlBookOptions> self(this);
    m_book->downloadState.publisher()
        .sink([self](const std::optional<DownloadState> &) {
            // Subscribers hear of a new state before the model holds it.
            if (self)
                QMetaObject::invokeMethod(self, [self] { if (self) self->rebuild(); }, Qt::QueuedConnection);
        })
        .store(m_subscriptions);
    m_book->isFavorite.publisher()
        .sink([self](const bool &) {
            // Queued for the same reason: rebuild() reads isFavorite.value(), which could still be
            // the old value here.
            if (self)
                QMetaObject::invokeMethod(self, [self] { if (self) self->rebuild(); }, Qt::QueuedConnection);
        })
        .store(m_subscriptions);
    // The rows are ready before openChanged; if the menu is already open for another book, the row
    // change is the sole signal.
    rebuild();
    if (!m_open) {
        m_open = true;
        emit openChanged();
    }
}

QStringList QmlBookOptions::titles() const
{
    QStringList titles;
    for (const QVariant &entry : m_rows)
        titles << entry.toMap().value(QStringLiteral("title")).toString();
    return titles;
}

QString QmlBookOptions::title() const
{
    return tr("More Options");
}

void QmlBookOptions::rebuild()
{
    QVariantList rows;
    if (m_book) {
        const bool eBook = m_book->isEBook();
        const auto state = m_book->downloadState.value();
        // A download at 100 % is being put on the device: it counts as there.
        const bool onDevice = state
            && (state->kind == DownloadState::Kind::bookOnDevice
                || (state->isDownloading() && state->progress >= 1.0f));
        const bool sideLoaded = m_book->book() && m_book->book()->isSideLoaded();
        // Example: an e-book that is not side-loaded, downloading at 0.4, gets primary, details,
        // favorite and claims; at 1.0 updates and remove join them. A book that is not an e-book
        // gets favorite alone.
        if (eBook) {
            rows << row(QStringLiteral("primary"), LibraryCoordinator::primaryActionTitle(state));
            rows << row(QStringLiteral("details"), tr("Book Details"), true);
        }
        rows << row(QStringLiteral("favorite"),
                    m_book->isFavorite.value() ? tr("Remove from Favorites") : tr("Add to Favorites"), true);
        if (eBook && onDevice && !sideLoaded)
            rows << row(QStringLiteral("updates"), tr("Check for Book Updates"));
        if (eBook)
            rows << row(QStringLiteral("claims"), tr("View Accessibility Claims"));
        if (eBook && onDevice)
            rows << row(QStringLiteral("remove"), tr("Remove from Device"));
    }
    // Comparing first keeps a rebuild that changes nothing from making QML lay the menu out again.
    if (rows != m_rows) {
        m_rows = rows;
        emit rowsChanged();
    }
}

void QmlBookOptions::dismiss()
{
    // m_book and m_rows stay as they are; a rebuild already queued can still run after closing and
    // just refreshes the rows.
    m_subscriptions.clear();
    if (m_open) {
        m_open = false;
        emit openChanged();
    }
}

void QmlBookOptions::choose(const QString &key)
{
    // Copies, because dismiss() emits openChanged and a handler may show another book before the
    // action below runs.
    const auto book = m_book;
    QPointer<LibraryCoordinator> coordinator = m_coordinator;
    QPointer<QWidget> launchButton = m_launchButton;
    // The menu goes first; then the row's action.
    dismiss();
    if (!book)
        return;
    if (key == QLatin1String("primary")) {
        book->openOrDownload();
    } else if (key == QLatin1String("details")) {
        if (coordinator)
            coordinator->showBookDetails(book, launchButton);
    } else if (key == QLatin1String("favorite")) {
        // The flag is read now rather than taken from the row's title, so the notification toggles
        // the present value.
        postNotification(dependency<NotificationCenterKey>(),
                         book->isFavorite.value() ? notification::removeBookFromFavorites
                                                  : notification::addBookToFavorites,
                         book->id());
    } else if (key == QLatin1String("updates")) {
        if (coordinator)
            coordinator->checkForBookUpdate(book, true);
    } else if (key == QLatin1String("claims")) {
        if (coordinator)
            coordinator->showBookInfo(book, launchButton, 1);
    } else if (key == QLatin1String("remove")) {
        if (coordinator)
            coordinator->removeFromDevice(book);
    }
}

} // namespace pagemoor
