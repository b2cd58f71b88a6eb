#pragma once

#include "app/views/dragdrop/DragAndDropDelegate.h"
#include "app/views/containers/ViewController.h"
#include "app/windows/OpenRequest.h"

#include <QPointer>

#include <functional>

class QListWidget;

namespace pagemoor {

class LibraryBooks;

// The library screen until the library's own screens exist: the books of
// the library as a list. Return or a double click opens a book; the
// context menu adds it to Favorites or takes it out; EPUB files dropped on
// the screen are imported.
class PlainLibraryViewController : public ViewController, public DragAndDropDelegate
{
    Q_OBJECT

public:
    using Opener = std::function<void(const OpenRequest &)>;

    PlainLibraryViewController(LibraryBooks *books, Opener opener, QObject *parent = nullptr);

    QListWidget *bookList() const { return m_list; }

    bool canOpenFiles() const override;
    void openFiles(const QList<QUrl> &files) override;

protected:
    QWidget *loadView() override;

private:
    void reloadList();
    void openCurrent();
    void showMenu(const QPoint &position);

    QPointer<LibraryBooks> m_books;
    Opener m_opener;
    QListWidget *m_list = nullptr;
};

} // namespace pagemoor
