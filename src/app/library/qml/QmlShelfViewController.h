#pragma once

#include "app/library/ContainerCoordinator.h"
#include "app/views/containers/ViewController.h"

#include <QPointer>
#include <QUrl>

#include <memory>
#include <optional>

#include <QQuickWidget>

namespace pagemoor {

class BookViewModel;
class LibraryCoordinator;
class QmlBookInfo;
class QmlLibraryColors;
class QmlLibraryShelf;
class UserState;

// Hosts one root of the QML build in a QQuickWidget with the library's
// context objects ("libraryColors" and the given one) and cover images.
QQuickWidget *makeLibraryQuickWidget(const QUrl &source, const QString &contextName, QObject *context,
                                     QWidget *parent);
// Gives `quick` what the QML build's views read: their resources, the help
// views, the cover images, "libraryColors" and "accessibility". Before its
// source is set.
void installLibraryQml(QQuickWidget *quick);

// One shelf of the QML build.
class QmlShelfViewController : public ViewController
{
    Q_OBJECT

public:
    QmlShelfViewController(const std::optional<QString> &groupName, LibraryCoordinator *coordinator,
                           QObject *parent = nullptr, UserState *userState = nullptr);
    ~QmlShelfViewController() override;

    QmlLibraryShelf *shelf() const { return m_shelf; }
    QQuickWidget *quickWidget() const { return m_quick; }

protected:
    QWidget *loadView() override;
    // The shelf came into sight: the favourites are fetched again.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<LibraryCoordinator> m_coordinator;
    QmlLibraryShelf *m_shelf = nullptr;
    QPointer<QQuickWidget> m_quick;
};

// The information panel of the QML build: the book's view in a holder
// beside the library; a click beside it, Escape or its close button close it.
class PanelHolderViewController : public InfoPanelViewController
{
    Q_OBJECT

public:
    explicit PanelHolderViewController(LibraryCoordinator *coordinator, QObject *parent = nullptr);
    ~PanelHolderViewController() override;

    void populate(const std::shared_ptr<BookViewModel> &book, quint8 tab) override;
    void selectTab(quint8) override {}
    void focusPanel() override;
    QString titleText() const override;
    // Makes the panel's box the heading of the rotor handler's current group.
    void registerRotorItems() override;

    QmlBookInfo *info() const { return m_info; }
    QWidget *outerBox() const { return m_outerBox; }
    QQuickWidget *quickWidget() const { return m_quick; }

protected:
    QWidget *loadView() override;

private:
    QPointer<LibraryCoordinator> m_coordinator;
    QmlBookInfo *m_info = nullptr;
    QPointer<QWidget> m_outerBox;
    QPointer<QQuickWidget> m_quick;
};

} // namespace pagemoor
