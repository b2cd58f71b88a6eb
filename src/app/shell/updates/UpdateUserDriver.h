#pragma once

#include "app/shell/updates/Appcast.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QWidget;

namespace pagemoor {

// What the person answers when an update is offered.
enum class UpdateChoice { install, later, skip };

// The windows of a software-update check: the check under way, its result
// (up to date, an error, an update that could not be verified), the update
// offered with its notes, its download and the install. One window, titled
// "Software Update", is reused for every step; closing it counts as "later"
// or as cancelling the check. GUI thread only.
class UpdateUserDriver : public QObject
{
    Q_OBJECT

public:
    using Callback = std::function<void()>;

    explicit UpdateUserDriver(QObject *parent = nullptr);
    ~UpdateUserDriver() override;

    void showChecking(Callback cancel);
    void showUpToDate(const QString &appName, const QString &version);
    void showError(const QString &title, const QString &message);
    // `installable` false: the copy updates through the package manager, and
    // only Skip This Version and OK are offered.
    void showUpdateFound(const QString &appName, const QString &runningVersion, const AppcastItem &item,
                         bool installable, std::function<void(UpdateChoice)> answer);
    void showDownloading(qint64 received, qint64 total, Callback cancel);
    void showReadyToInstall(const AppcastItem &item, Callback install, Callback later);
    void dismiss();

    // The window and its parts, for its tests.
    QWidget *window() const { return m_window; }
    QString heading() const;
    QString message() const;
    QString notes() const;
    QList<QPushButton *> buttons() const;

private:
    struct Button
    {
        QString title;
        Callback action;
        bool isDefault = false;
    };
    void show(const QString &heading, const QString &message, const QList<Button> &buttons,
              Callback closed, bool progress = false, const QString &notes = QString());
    void ensureWindow();

    QPointer<QWidget> m_window;
    QPointer<QLabel> m_heading;
    QPointer<QLabel> m_message;
    QPointer<QPlainTextEdit> m_notes;
    QPointer<QProgressBar> m_progress;
    QPointer<QWidget> m_buttonRow;
    Callback m_closed;
    bool m_placed = false;
};

} // namespace pagemoor
