/*
 * Shows the books of a LibraryBooks as a plain list and turns what the user does there into
 * OpenRequests for the opener callback given at construction. loadView() builds the widgets and
 * wires their signals; from then on booksChanged rebuilds the rows. Each row carries its book's
 * id, and that id is the key for opening, for Favorites and for keeping the current row over a
 * rebuild.
 */
#include "app/windows/PlainLibraryViewController.h"

#include "app/views/dragdrop/DragAndDropView.h"
#include "app/windows/LibraryBooks.h"
#include "tessellor/books/Book.h"

#include <QKeyEvent>
#include <QListWidget>
#include <QMenu>
#include <QVBoxLayout>

namespace pagemoor {

namespace {

// The row's text may be a title, so the id travels in a role of its own, above Qt::UserRole where
// Qt leaves the numbers to applications.
const int bookIdRole = Qt::UserRole + 1;

// Return opens the current book.
class BookListWidget : public QListWidget
{
public:
    std::function<void()> onActivate;

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        // Key_Return is the main key, Key_Enter the one on the keypad. Without a callback both go
        // on to QListWidget like any other key.
        if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && onActivate) {
            onActivate();
            return;
        }
        QListWidget::keyPressEvent(event);
    }
};

} // namespace

PlainLibraryViewController::PlainLibraryViewController(LibraryBooks *books, Opener opener, QObject *parent)
    : ViewController(parent), m_books(books), m_opener(std::move(opener))
{
}

QWidget *PlainLibraryViewController::loadView()
{
    auto *root = new DragAndDropView;
    root->setObjectName(QStringLiteral("LibraryView"));
    root->setDragAndDropDelegate(this);
    auto *layout = new QVBoxLayout(root);
    auto *list = new BookListWidget;
    list->onActivate = [this] { openCurrent(); };
    m_list = list;
    m_list->setObjectName(QStringLiteral("libraryBookList"));
    m_list->setAccessibleName(tr("Books"));
    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    // Drops go to the screen, which checks that they are books.
    m_list->setAcceptDrops(false);
    // In a scroll area the viewport is the widget under the mouse, so it has to refuse drops as
    // well for them to reach the root view.
    m_list->viewport()->setAcceptDrops(false);
    layout->addWidget(m_list);
    connect(m_list, &QListWidget::itemDoubleClicked, this, [this] { openCurrent(); });
    connect(m_list, &QWidget::customContextMenuRequested, this, &PlainLibraryViewController::showMenu);
    if (m_books)
        connect(m_books, &LibraryBooks::booksChanged, this, &PlainLibraryViewController::reloadList);
    // The signal only tells of later changes, so the books already there are loaded here.
    reloadList();
    return root;
}

void PlainLibraryViewController::reloadList()
{
    if (!m_list || !m_books)
        return;
    // clear() deletes the items, so the current book is remembered by its id and not by its item.
    // If that id is gone afterwards, the first row becomes current.
    const QString current = m_list->currentItem() ? m_list->currentItem()->data(bookIdRole).toString() : QString();
    m_list->clear();
    for (const auto &book : m_books->books()) {
        if (!book)
            continue;
        // Giving the list as parent also appends the item to it.
        auto *item = new QListWidgetItem(book->title().isEmpty() ? book->id() : book->title(), m_list);
        item->setData(bookIdRole, book->id());
        if (book->id() == current)
            m_list->setCurrentItem(item);
    }
    if (!m_list->currentItem() && m_list->count() > 0)
        m_list->setCurrentRow(0);
}

void PlainLibraryViewController::openCurrent()
{
    QListWidgetItem *item = m_list ? m_list->currentItem() : nullptr;
    if (!item || !m_opener)
        return;
    m_opener(OpenRequest::book(item->data(bookIdRole).toString(), OpenSource::libraryCard,
                               OpenRequest::Download::start));
}

void PlainLibraryViewController::showMenu(const QPoint &position)
{
    // From the keyboard the menu is about the current book.
    QListWidgetItem *item = m_list->itemAt(position);
    if (!item)
        item = m_list->currentItem();
    if (!item || !m_books)
        return;
    const QString fqid = item->data(bookIdRole).toString();
    const bool favorite = m_books->isFavorite(fqid);
    QMenu menu(m_list);
    menu.setObjectName(QStringLiteral("bookMenu"));
    QAction *open = menu.addAction(tr("Open"));
    QAction *toggle = menu.addAction(favorite ? tr("Remove from Favorites") : tr("Add to Favorites"));
    // exec() runs an event loop of its own, in which the library may be deleted; the guarded
    // pointer is null then.
    QPointer<LibraryBooks> books(m_books);
    QAction *chosen = menu.exec(m_list->viewport()->mapToGlobal(m_list->visualItemRect(item).center()));
    // A menu closed without a choice gives a null action, which matches neither entry.
    if (chosen == open && m_opener)
        m_opener(OpenRequest::book(fqid, OpenSource::libraryCard, OpenRequest::Download::start));
    else if (chosen == toggle && books)
        books->setFavorite(fqid, !favorite);
}

bool PlainLibraryViewController::canOpenFiles() const
{
    return bool(m_opener);
}

void PlainLibraryViewController::openFiles(const QList<QUrl> &files)
{
    // URLs that are not local files are left out; the rest go into a single request, and none is
    // sent if nothing remains.
    QStringList paths;
    for (const QUrl &url : files) {
        if (url.isLocalFile())
            paths << url.toLocalFile();
    }
    if (!paths.isEmpty() && m_opener)
        m_opener(OpenRequest::files(paths, OpenSource::dragAndDrop));
}

} // namespace pagemoor
