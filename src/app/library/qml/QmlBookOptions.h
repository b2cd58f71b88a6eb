#pragma once

#include "app/bookmodel/BookViewModel.h"
#include "base/Reactive.h"

#include <QObject>
#include <QPointer>
#include <QVariantList>

#include <memory>

class QWidget;

namespace pagemoor {

class LibraryCoordinator;

// The "More Options" menu of a book in the QML build: its rows follow the
// book (download state, Favorites) while the menu is open, and choosing a
// row closes the menu before its action starts. The rows and their titles
// are the widget build's popup's.
class QmlBookOptions : public QObject
{
    Q_OBJECT
    // One map per row: "key" (what the row does) and "title"; "gap" is true
    // for a row set apart from the one before.
    Q_PROPERTY(QVariantList rows READ rows NOTIFY rowsChanged)
    Q_PROPERTY(bool open READ isOpen NOTIFY openChanged)
    Q_PROPERTY(QString title READ title NOTIFY rowsChanged)

public:
    explicit QmlBookOptions(LibraryCoordinator *coordinator, QObject *parent = nullptr);
    ~QmlBookOptions() override;

    // Opens the menu for `book`; `launchButton` takes the focus back when a
    // panel opened from the menu closes.
    void show(std::shared_ptr<BookViewModel> book, QWidget *launchButton);
    std::shared_ptr<BookViewModel> book() const { return m_book; }

    QVariantList rows() const { return m_rows; }
    QStringList titles() const;
    bool isOpen() const { return m_open; }
    QString title() const;

    // Closes the menu, then does what the row with this key does.
    Q_INVOKABLE void choose(const QString &key);
    // Closes the menu (Escape, a click beside it, a scroll).
    Q_INVOKABLE void dismiss();

signals:
    void rowsChanged();
    void openChanged();

private:
    void rebuild();

    QPointer<LibraryCoordinator> m_coordinator;
    std::shared_ptr<BookViewModel> m_book;
    QPointer<QWidget> m_launchButton;
    QVariantList m_rows;
    bool m_open = false;
    base::CancellableSet m_subscriptions;
};

} // namespace pagemoor
