#pragma once

#include "app/controls/focus/KeyboardFocusHost.h"
#include "app/library/LibraryCoordinator.h"
#include "app/library/qml/QmlLibraryShelf.h"
#include "app/views/containers/ViewController.h"
#include "base/Reactive.h"

#include <QAbstractListModel>
#include <QPointer>
#include <QQuickImageProvider>
#include <QVariantList>

#include <memory>
#include <optional>
#include <vector>

class QQuickItem;

namespace pagemoor {

class LibraryViewModel_V2;
class QmlBookOptions;
class UserState;

// The home screen's pictures for its QML build: "icon/<rrggbb>/<asset>"
// draws an asset of HomeIcons in that colour, "circle/<asset>" on its
// brand circle, "picture/<asset>" a banner's or card's picture.
class QmlHomeImages : public QQuickImageProvider
{
public:
    static constexpr const char *providerId = "homeimages";
    QmlHomeImages();
    QImage requestImage(const QString &id, QSize *size, const QSize &requestedSize) override;
};

// Home's recent books as the QML reads them: the two read last (the
// library's first ones while fewer were read), each a row of the library's
// book list with how far it was read and the primary button's title.
class QmlRecentBooksModel : public QmlBookListModel
{
    Q_OBJECT

public:
    enum Role {
        readProgressRole = QmlBookListModel::firstOwnRole,
        primaryTitleRole,
        primaryEnabledRole,
    };

    explicit QmlRecentBooksModel(QObject *parent = nullptr);
    // Shows the first two of `ordered`; the progress of each is read again.
    void setBooks(std::vector<std::shared_ptr<BookViewModel>> ordered);
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    std::vector<std::optional<double>> m_progress;
};

// What the QML build of Home reads: the blocks it shows (welcome card,
// recent activity, the library's feature blocks, the store or catalogue
// banner, the practice-question panel or "Read & Study") with their texts
// and pictures, and what its controls do, which is what the widget build's
// do.
class QmlHome : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString appBrand READ appBrand CONSTANT)
    Q_PROPERTY(bool showWelcome READ showWelcome NOTIFY changed)
    Q_PROPERTY(bool haveBooks READ haveBooks NOTIFY changed)
    Q_PROPERTY(int bookCount READ bookCount NOTIFY changed)
    Q_PROPERTY(QAbstractItemModel *recentBooks READ recentBooks CONSTANT)
    Q_PROPERTY(QString libraryHeading READ libraryHeading NOTIFY changed)
    Q_PROPERTY(QString libraryDescription READ libraryDescription NOTIFY changed)
    Q_PROPERTY(QVariantList libraryBlocks READ libraryBlocks NOTIFY changed)
    Q_PROPERTY(QVariantList readAndStudyBlocks READ readAndStudyBlocks CONSTANT)
    Q_PROPERTY(QString bannerKind READ bannerKind NOTIFY changed)
    Q_PROPERTY(QString bannerHeader READ bannerHeader NOTIFY changed)
    Q_PROPERTY(QVariant bannerDescription READ bannerDescription NOTIFY changed)
    Q_PROPERTY(QString bannerImage READ bannerImage NOTIFY changed)
    Q_PROPERTY(QString bannerButton READ bannerButton NOTIFY changed)
    Q_PROPERTY(bool drillwiseEnabled READ drillwiseEnabled CONSTANT)
    Q_PROPERTY(QObject *options READ optionsObject CONSTANT)

public:
    QmlHome(LibraryCoordinator *coordinator, UserState *userState, QObject *parent = nullptr);
    ~QmlHome() override;

    QString appBrand() const;
    bool showWelcome() const;
    bool haveBooks() const { return m_haveBooks; }
    int bookCount() const { return int(m_books.size()); }
    QAbstractItemModel *recentBooks() { return &m_recent; }
    QmlRecentBooksModel &recentModel() { return m_recent; }
    QString libraryHeading() const;
    QString libraryDescription() const;
    QVariantList libraryBlocks() const;
    QVariantList readAndStudyBlocks() const;
    // "store", "explore" or "" (no banner).
    QString bannerKind() const;
    QString bannerHeader() const;
    QVariant bannerDescription() const;
    QString bannerImage() const;
    QString bannerButton() const;
    bool drillwiseEnabled() const;
    QObject *optionsObject() const;
    // The names of the blocks shown, top to bottom, as the log gives them.
    QStringList blockNames() const;

    // The welcome card's buttons: 0 its close button, 1 its primary button (the FAQ page).
    Q_INVOKABLE void welcomeAction(int kind);
    Q_INVOKABLE void bannerAction();
    // A feature block by its title.
    Q_INVOKABLE void chooseBlock(const QString &title);
    Q_INVOKABLE void viewAllBooks();
    // A recent card's primary button and cover: open, download or cancel.
    Q_INVOKABLE void primaryAction(int row);
    Q_INVOKABLE void showMenu(int row);
    // The practice-question card's "LearnMore": the product page.
    Q_INVOKABLE void learnMore();
    // A recent book's control took the keyboard (bookId) or left it ("").
    Q_INVOKABLE void focusBook(const QString &bookId);
    Q_INVOKABLE void coverShown(const QString &bookId);
    // Orders the recent books anew (Home came into sight).
    void refresh();
    // The widget the QML is shown in, for placing the options menu; each
    // time it comes into sight the books are ordered anew.
    void setHostWidget(QWidget *widget);

signals:
    void changed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void update();
    void logState();

    QPointer<LibraryCoordinator> m_coordinator;
    QPointer<UserState> m_userState;
    QmlRecentBooksModel m_recent;
    QmlBookOptions *m_options = nullptr;
    QPointer<QWidget> m_host;
    LibraryCoordinator::BookList m_books;
    bool m_haveBooks = false;
    bool m_hasExplore = false;
    QString m_loggedBlocks;
    QString m_loggedRecent;
    base::CancellableSet m_subscriptions;
};

// What the QML build of the sidebar reads: the brand, the page rows (Home,
// Search, the catalogue while there is one, My Library, Favorites) with the
// one chosen, and the service rows; what its rows do.
class QmlSidebar : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString appBrand READ appBrand CONSTANT)
    Q_PROPERTY(QString exploreName READ exploreName CONSTANT)
    Q_PROPERTY(bool hasExplore READ hasExplore NOTIFY changed)
    Q_PROPERTY(QString selectedPage READ selectedPage NOTIFY changed)
    Q_PROPERTY(bool showStore READ showStore CONSTANT)
    Q_PROPERTY(bool showAccount READ showAccount CONSTANT)
    Q_PROPERTY(QVariantList serviceRows READ serviceRows CONSTANT)

public:
    QmlSidebar(LibraryCoordinator *coordinator, QObject *parent = nullptr);
    ~QmlSidebar() override;

    QString appBrand() const;
    QString exploreName() const;
    bool hasExplore() const { return m_hasExplore; }
    // The title of the page chosen.
    QString selectedPage() const { return m_selected; }
    bool showStore() const;
    bool showAccount() const;
    // Each: {id, title, icon, help, store}.
    QVariantList serviceRows() const;

    // A page row: "home", "search", "explore", "myLibrary" or "favorites".
    Q_INVOKABLE void selectPage(const QString &page);
    // A service row, by its title.
    Q_INVOKABLE void runAction(const QString &title);
    Q_INVOKABLE QString pageTitle(const QString &page) const;
    // The rows' centres in the sidebar's own coordinates: [title, x, y, ...].
    Q_INVOKABLE void reportRows(const QVariantList &rows);
    // The widget the QML is shown in: where it moves, the rows are told again.
    void setHostWidget(QWidget *widget);

signals:
    void changed();
    // The sidebar moved or came into sight: its rows stand elsewhere.
    void placeChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<LibraryCoordinator> m_coordinator;
    QPointer<QWidget> m_host;
    QString m_selected;
    bool m_hasExplore = false;
    QString m_loggedRows;
    base::CancellableSet m_subscriptions;
};

// A QML root of the home screen in the window's Tab order.
class QmlHomePage : public ViewController
{
    Q_OBJECT

public:
    QmlHomePage(const QString &qmlFile, QString contextName, QObject *context, QObject *parent = nullptr);
    ~QmlHomePage() override;

    KeyboardFocusHost *quickWidget() const { return m_quick; }
    QQuickItem *rootItem() const;
    // Puts the keyboard on the control named `objectName` (the first
    // control in it that takes the keyboard); its accessible name, or none.
    std::optional<QString> focusControl(const QString &objectName);

protected:
    QWidget *loadView() override;

private:
    QString m_qmlFile;
    QString m_contextName;
    QPointer<QObject> m_context;
    QPointer<KeyboardFocusHost> m_quick;
};

} // namespace pagemoor
