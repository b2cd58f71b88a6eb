#pragma once

#include "app/library/LibraryWindowHost.h"

#include <QPointer>

namespace pagemoor {

class WindowManager;

// What the library asks of the windows, answered by the window manager:
// its books open through the router, its sign-out and its title go to the
// window manager.
class LibraryWindowLink : public LibraryWindowHost
{
public:
    explicit LibraryWindowLink(WindowManager &manager);

    QCoro::Task<> openBook(std::shared_ptr<BookViewModel> book, std::shared_ptr<tessellor::QNLink> link) override;
    QCoro::Task<> openBookAt(std::shared_ptr<BookViewModel> book, tessellor::QNBookLocation location,
                             QString searchQuery) override;
    QCoro::Task<> openBook(QString fqid) override;
    QCoro::Task<> openImportedBook(QString fqid) override;
    void close(const std::shared_ptr<tessellor::Book> &book) override;
    QCoro::Task<> reopenBooks(std::vector<std::shared_ptr<BookViewModel>> books) override;
    void showLibraryWindow() override;
    QCoro::Task<> openFiles(QList<QUrl> urls) override;
    QCoro::Task<> openDroppedFiles(QList<QUrl> urls) override;
    bool setWindowTitle(const QString &title) override;
    void onSignOut(bool signOut) override;
    QCoro::Task<> openFeedbackSurvey() override;

private:
    QPointer<WindowManager> m_manager;
};

} // namespace pagemoor
