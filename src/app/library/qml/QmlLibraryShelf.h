#pragma once

#include "app/config/clients/LocationsClient.h"
#include "app/config/dependencies/DependencyValues.h"
#include "app/library/ShelfOnboarding.h"
#include "app/bookmodel/BookViewModel.h"
#include "base/Reactive.h"

#include <QAbstractListModel>
#include <QColor>
#include <QPointer>

#include <memory>
#include <optional>
#include <vector>

class QQuickItem;

namespace pagemoor {

class LibraryCoordinator;
class QmlBookOptions;
class UserState;

// What the QML views call a download state: "downloading", "cloud",
// "device", or empty for none.
QString downloadStateName(const std::optional<DownloadState> &state);

// Tells the views of `model` that `row` changed, a turn later: a book
// publishes its download state before its own value changes.
void refreshRowLater(QAbstractListModel *model, int row);

// Shows `book` in `row` of `model`: its cover is served to the QML, and the
// row changes each time the book's download state does from now on.
void followBookRow(QAbstractListModel *model, int row, const std::shared_ptr<BookViewModel> &book,
                   base::CancellableSet &subscriptions);

// A list of books for the QML build (a shelf, the title matches of a
// search, Home's recent books): one row per book with its title, edition,
// kinds, author, download state and progress, and cover address. A row
// changes when its book's download state does.
class QmlBookListModel : public QAbstractListModel
{
    Q_OBJECT

public:
    enum Role {
        bookIdRole = Qt::UserRole + 1,
        titleRole,
        fullTitleRole,
        editionRole,
        kindsRole,
        stateRole,
        progressRole,
        coverRole,
        cardLabelRole,
        isEBookRole,
        authorRole,
        // The first role a model built on this one may add.
        firstOwnRole,
    };

    explicit QmlBookListModel(QObject *parent = nullptr);
    void setBooks(std::vector<std::shared_ptr<BookViewModel>> books);
    const std::vector<std::shared_ptr<BookViewModel>> &books() const { return m_books; }
    std::shared_ptr<BookViewModel> book(int row) const;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    std::vector<std::shared_ptr<BookViewModel>> m_books;
    base::CancellableSet m_subscriptions;
};

// The colours the QML views read, for the current appearance.
class QmlLibraryColors : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QColor background READ background NOTIFY changed)
    Q_PROPERTY(QColor panel READ panel NOTIFY changed)
    Q_PROPERTY(QColor text READ text NOTIFY changed)
    Q_PROPERTY(QColor brighterText READ brighterText NOTIFY changed)
    Q_PROPERTY(QColor normalText READ normalText NOTIFY changed)
    Q_PROPERTY(QColor link READ link NOTIFY changed)
    Q_PROPERTY(QColor brand READ brand NOTIFY changed)
    Q_PROPERTY(QColor focusRing READ focusRing NOTIFY changed)
    Q_PROPERTY(QColor hover READ hover NOTIFY changed)
    Q_PROPERTY(QColor remove READ remove NOTIFY changed)
    Q_PROPERTY(bool dark READ dark NOTIFY changed)

public:
    explicit QmlLibraryColors(QObject *parent = nullptr);
    QColor background() const;
    QColor panel() const;
    QColor text() const;
    QColor brighterText() const;
    QColor normalText() const;
    QColor link() const;
    QColor brand() const;
    QColor focusRing() const;
    QColor hover() const;
    QColor remove() const;
    bool dark() const;

signals:
    void changed();
};

// One shelf of the QML build (My Library or a named collection): its
// books, heading, count and Store switch, its onboarding card, and the
// actions of its controls, which go where the widget build's go (the
// library coordinator, the support and store pages, the book's own primary
// action, the user state's flag of the closed card).
class QmlLibraryShelf : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QAbstractItemModel *books READ books CONSTANT)
    Q_PROPERTY(QString heading READ heading CONSTANT)
    Q_PROPERTY(QString titleCount READ titleCount NOTIFY countChanged)
    Q_PROPERTY(int count READ count NOTIFY countChanged)
    Q_PROPERTY(bool isMyLibrary READ isMyLibrary CONSTANT)
    Q_PROPERTY(bool shopNowEnabled READ shopNowEnabled CONSTANT)
    Q_PROPERTY(QString libraryDescription READ libraryDescription CONSTANT)
    Q_PROPERTY(QObject *options READ optionsObject CONSTANT)
    Q_PROPERTY(bool showOnboarding READ showOnboarding NOTIFY showOnboardingChanged)
    Q_PROPERTY(QObject *userState READ userStateObject CONSTANT)
    Q_PROPERTY(QString onboardingIcon READ onboardingIcon CONSTANT)
    Q_PROPERTY(QString onboardingTitle READ onboardingTitle CONSTANT)
    Q_PROPERTY(QString onboardingDescription READ onboardingDescription CONSTANT)
    Q_PROPERTY(QString onboardingButtonTitle READ onboardingButtonTitle CONSTANT)
    Q_PROPERTY(QString onboardingToolTip READ onboardingToolTip CONSTANT)

public:
    // `userState` (held weakly) keeps whether the onboarding card was
    // closed; without one the card shows and closing it keeps nothing.
    QmlLibraryShelf(const std::optional<QString> &groupName, LibraryCoordinator *coordinator,
                    QObject *parent = nullptr, UserState *userState = nullptr);
    ~QmlLibraryShelf() override;

    QAbstractItemModel *books() { return &m_model; }
    QmlBookListModel &model() { return m_model; }
    QString heading() const;
    QString titleCount() const;
    int count() const { return m_model.rowCount(); }
    bool isMyLibrary() const { return !m_groupName; }
    bool shopNowEnabled() const;
    QString libraryDescription() const;

    // The cover's primary action: the book's own open, download or cancel.
    Q_INVOKABLE void openOrDownload(int row);
    // The options menu of a book, beside `anchor` (the three-dot button).
    Q_INVOKABLE void showMenu(int row, QQuickItem *anchor);
    // The options menu the QML shows.
    QmlBookOptions *options() const { return m_options; }
    QObject *optionsObject() const;
    Q_INVOKABLE void store();
    Q_INVOKABLE void topPressed();
    Q_INVOKABLE void bottomPressed();

    // The onboarding card: shown while the shelf's flag is false (a closed
    // card stays closed for the moment without a user state).
    bool showOnboarding() const;
    QObject *userStateObject() const;
    QString onboardingIcon() const { return m_onboarding.iconName; }
    QString onboardingTitle() const { return m_onboarding.welcome; }
    QString onboardingDescription() const { return m_onboarding.details; }
    QString onboardingButtonTitle() const { return m_onboarding.buttonTitle; }
    QString onboardingToolTip() const { return m_onboarding.toolTip; }
    // The card's close button, and its button (the shelf's help page).
    Q_INVOKABLE void closeOnboarding();
    Q_INVOKABLE void openOnboardingHelp();

    // The widget the QML is shown in, for placing the menu.
    void setHostWidget(QWidget *widget) { m_host = widget; }

signals:
    void countChanged();
    void showOnboardingChanged();

private:
    void openAddress(const std::optional<QString> &address);
    QCoro::Task<> openPage(bool support);

    std::optional<QString> m_groupName;
    QPointer<LibraryCoordinator> m_coordinator;
    Dependency<LocationsClient> m_locations;
    QmlBookListModel m_model;
    std::shared_ptr<BookViewModel> m_menuBook;
    QPointer<QWidget> m_host;
    QPointer<QWidget> m_menuAnchor;
    QmlBookOptions *m_options = nullptr;
    QPointer<UserState> m_userState;
    ShelfOnboarding m_onboarding;
    bool m_closedWithoutState = false;
    base::CancellableSet m_subscriptions;
};

} // namespace pagemoor
