#pragma once

#include "app/bookmodel/BookViewModel.h"
#include "base/Reactive.h"

#include <QObject>
#include <QPointer>
#include <QStringList>

#include <memory>

namespace pagemoor {

class LibraryCoordinator;

// The book of the QML build's information panel: its facts and the
// panel's actions. "Remove from Device" asks first, as the widget build's
// Details tab does; copying, the update check and closing go to the library
// coordinator; the cover is the book's own primary action.
class QmlBookInfo : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString title READ title NOTIFY bookChanged)
    Q_PROPERTY(QString fullTitle READ fullTitle NOTIFY bookChanged)
    Q_PROPERTY(QString edition READ edition NOTIFY bookChanged)
    Q_PROPERTY(QStringList kinds READ kinds NOTIFY bookChanged)
    Q_PROPERTY(QStringList labels READ labels CONSTANT)
    Q_PROPERTY(QStringList values READ values NOTIFY bookChanged)
    Q_PROPERTY(QString url READ url NOTIFY bookChanged)
    Q_PROPERTY(QString cover READ cover NOTIFY bookChanged)
    Q_PROPERTY(QString downloadState READ downloadState NOTIFY stateChanged)
    Q_PROPERTY(double progress READ progress NOTIFY stateChanged)
    Q_PROPERTY(QString cardLabel READ cardLabel NOTIFY stateChanged)
    Q_PROPERTY(bool sideLoaded READ sideLoaded NOTIFY bookChanged)

public:
    explicit QmlBookInfo(LibraryCoordinator *coordinator, QObject *parent = nullptr);

    void setBook(std::shared_ptr<BookViewModel> book);
    const std::shared_ptr<BookViewModel> &book() const { return m_book; }

    QString title() const;
    QString fullTitle() const;
    QString edition() const;
    QStringList kinds() const;
    QStringList labels() const;
    QStringList values() const;
    QString url() const;
    QString cover() const;
    QString downloadState() const;
    double progress() const;
    QString cardLabel() const;
    bool sideLoaded() const;

    Q_INVOKABLE void close();
    Q_INVOKABLE void openOrDownload();
    Q_INVOKABLE void copyUrl();
    Q_INVOKABLE void checkForUpdates();
    Q_INVOKABLE void removeFromDevice();

signals:
    void bookChanged();
    void stateChanged();

private:
    QPointer<LibraryCoordinator> m_coordinator;
    std::shared_ptr<BookViewModel> m_book;
    std::optional<DownloadState> m_state;
    base::CancellableSet m_subscriptions;
};

} // namespace pagemoor
