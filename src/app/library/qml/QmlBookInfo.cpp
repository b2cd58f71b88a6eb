/*
 * Presents one book to QML as plain properties and forwards the panel's actions. setBook() swaps
 * the book, announces it and follows its download state; the facts are read from the book on
 * demand, while the state properties come from the copy in m_state. Without a book the actions do
 * nothing, apart from close().
 */
#include "app/library/qml/QmlBookInfo.h"

#include "app/library/LibraryCoordinator.h"
#include "app/library/qml/QmlCoverImageProvider.h"
#include "app/library/views/BookFacts.h"
#include "tessellor/books/Book.h"

#include <QCoreApplication>

namespace pagemoor {

QmlBookInfo::QmlBookInfo(LibraryCoordinator *coordinator, QObject *parent)
    : QObject(parent)
    , m_coordinator(coordinator)
{
}

void QmlBookInfo::setBook(std::shared_ptr<BookViewModel> book)
{
    // The old book's subscription goes first; otherwise its later changes would overwrite the new
    // book's m_state.
    m_subscriptions.clear();
    m_book = std::move(book);
    m_state = m_book ? m_book->downloadState.value() : std::nullopt;
    // Before bookChanged, because QML then reads cover() and the provider finds the book by its id
    // in this registry.
    QmlCoverImageProvider::registerBook(m_book);
    emit bookChanged();
    emit stateChanged();
    if (!m_book)
        return;
    QPointer<QmlBookInfo> self(this);
    m_book->downloadState.publisher()
        .sink([self](const std::optional<DownloadState> &state) {
            if (!self)
                return;
            // The value passed in is kept because the publisher can report a state before the
            // book's downloadState.value() returns it; downloadState(), progress() and cardLabel()
            // then agree.
            self->m_state = state;
            emit self->stateChanged();
        })
        .store(m_subscriptions);
}

QString QmlBookInfo::title() const { return bookfacts::titleNoEdition(m_book); }
QString QmlBookInfo::fullTitle() const { return bookfacts::fullTitle(m_book); }
QString QmlBookInfo::edition() const { return bookfacts::editionText(m_book).value_or(QString()); }
QStringList QmlBookInfo::kinds() const { return bookfacts::kindTexts(m_book); }

QStringList QmlBookInfo::labels() const
{
    return {QCoreApplication::translate("Library", "Author(s)"), QCoreApplication::translate("Library", "Publisher"),
            QCoreApplication::translate("Library", "Copyright"), QCoreApplication::translate("Library", "Format"),
            QCoreApplication::translate("Library", "FQID")};
}

QStringList QmlBookInfo::values() const
{
    // Same order as labels(): the fifth value, the id, stands beside "FQID". A change to one list
    // needs the same change in the other.
    return {bookfacts::author(m_book), bookfacts::publisher(m_book), bookfacts::publicationDate(m_book),
            bookfacts::formatText(m_book), m_book ? m_book->id() : QString()};
}

QString QmlBookInfo::url() const
{
    return m_book && m_book->book() ? m_book->book()->urlString() : QString();
}

QString QmlBookInfo::cover() const
{
    return m_book ? QmlCoverImageProvider::coverSource(m_book->id()) : QString();
}

QString QmlBookInfo::downloadState() const
{
    if (!m_state)
        return QString();
    switch (m_state->kind) {
    case DownloadState::Kind::downloading: return QStringLiteral("downloading");
    case DownloadState::Kind::bookInCloud: return QStringLiteral("cloud");
    case DownloadState::Kind::bookOnDevice: return QStringLiteral("device");
    }
    return QString();
}

double QmlBookInfo::progress() const
{
    // Zero outside a download: 0.25 while downloading gives 0.25, but a book on the device gives
    // 0.0, not 1.0.
    return m_state && m_state->isDownloading() ? double(m_state->progress) : 0.0;
}

QString QmlBookInfo::cardLabel() const { return bookfacts::cardLabel(m_book, m_state); }
bool QmlBookInfo::sideLoaded() const { return bookfacts::isSideLoaded(m_book); }

void QmlBookInfo::close()
{
    if (m_coordinator)
        m_coordinator->hideInfoPanel(true, true);
}

void QmlBookInfo::openOrDownload()
{
    if (m_book)
        m_book->openOrDownload();
}

void QmlBookInfo::copyUrl()
{
    if (m_coordinator && m_book)
        m_coordinator->copyBookURL(m_book);
}

void QmlBookInfo::checkForUpdates()
{
    if (m_coordinator && m_book)
        m_coordinator->checkForBookUpdate(m_book, true);
}

void QmlBookInfo::removeFromDevice()
{
    // Through the coordinator: it asks first and closes the book's windows.
    if (!m_coordinator || !m_book)
        return;
    // Hiding the panel may run code that changes this object's book or ends the object, so the
    // rest works on local copies and checks the coordinator again.
    const auto book = m_book;
    QPointer<LibraryCoordinator> coordinator = m_coordinator;
    coordinator->hideInfoPanel(true, true);
    if (coordinator)
        coordinator->removeFromDevice(book);
}

} // namespace pagemoor
