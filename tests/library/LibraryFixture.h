// The library over the local platform: a signed-in account with store books,
// a window manager that records what it is asked, and sheets, notices and
// pages recorded instead of shown.
#pragma once

#include "../tessellor/platform/PlatformFixture.h"

#include "app/config/dependencies/DependencyValues.h"
#include "app/bookmodel/BookViewModel.h"
#include "app/library/LibraryCoordinator.h"
#include "app/library/LibraryUi.h"
#include "app/library/LibraryViewModel_V2.h"
#include "app/library/LibraryWindowHost.h"
#include "app/config/clients/NotificationCenter.h"
#include "app/library/ContainerCoordinator.h"
#include "app/library/views/CoverImageCache.h"
#include "app/shell/windows/MainViewController.h"
#include "support/Waits.h"

#include <QMainWindow>
#include <QTest>

#include <deque>

namespace pagemoor::testing {

using namespace tessellor;
using tessellor::testing::await;

class FakeWindowHost : public LibraryWindowHost
{
public:
    QCoro::Task<> openBook(std::shared_ptr<BookViewModel> book, std::shared_ptr<QNLink> link) override
    {
        opened << book->id();
        openedLinks << (link ? link->toString() : QString());
        co_return;
    }
    QCoro::Task<> openBook(QString fqid) override
    {
        opened << fqid;
        co_return;
    }
    void close(const std::shared_ptr<Book> &book) override { closed << book->id(); }
    QCoro::Task<> reopenBooks(std::vector<std::shared_ptr<BookViewModel>> books) override
    {
        reopened << int(books.size());
        co_return;
    }
    void showLibraryWindow() override { ++libraryShown; }
    QCoro::Task<> openFiles(QList<QUrl> urls) override
    {
        for (const QUrl &url : urls)
            files << url.toString();
        co_return;
    }
    void onSignOut(bool signOut) override { signedOut << signOut; }

    QStringList opened;
    QStringList openedLinks;
    QStringList closed;
    QList<int> reopened;
    QStringList files;
    QList<bool> signedOut;
    int libraryShown = 0;
};

// A window with the shell's main view, shown, and a library coordinator
// started in it with a fake window host and recorded sheets; its lists and
// root are there once start() returns true.
struct LibraryWindow
{
    std::unique_ptr<QMainWindow> window;
    MainViewController *main = nullptr;
    FakeWindowHost host;
    std::unique_ptr<LibraryCoordinator> coordinator;

    bool start(LibraryViewModel_V2 &model, const LibraryBrand &brand, LibraryUi ui, QSize size)
    {
        window = std::make_unique<QMainWindow>();
        main = new MainViewController(window.get());
        window->setCentralWidget(main->view());
        window->resize(size);
        window->show();
        if (!QTest::qWaitForWindowExposed(window.get()))
            return false;
        coordinator = std::make_unique<LibraryCoordinator>(brand, std::move(ui));
        coordinator->setMainViewController(main);
        coordinator->setWindowHost(&host);
        coordinator->setLibraryViewModel(&model);
        coordinator->start();
        return testsupport::waitFor([&] { return coordinator->unfilteredBooklist.value().has_value(); }, 5000)
            && testsupport::waitFor([&] { return coordinator->containerCoordinator()
                                            && coordinator->containerCoordinator()->topViewController(); },
                               5000);
    }

    void stop()
    {
        coordinator.reset();
        window.reset();
    }
};

// The per-user flags, kept in memory.
class MemoryUserState : public LibraryUserState
{
public:
    void setHasUserOpenedBook(const QString &fqid, bool opened) override { openedBooks[fqid] = opened; }
    bool hasUserOpenedBook(const QString &fqid) const override { return openedBooks.value(fqid); }
    void setLastCheckForUpdatedBook(const QString &fqid) override { lastChecks[fqid] = ++checks; }
    double lastCheckForUpdatedBook(const QString &fqid) const override { return lastChecks.value(fqid); }

    QHash<QString, bool> openedBooks;
    QHash<QString, double> lastChecks;
    int checks = 0;
};

// What the library would have shown.
struct RecordedUi
{
    struct Question
    {
        QString title;
        QString question;
        QString trueChoice;
        QString falseChoice;
        std::function<void()> ok;
        std::function<void()> cancel;
    };
    struct Notice
    {
        MyNotificationCategories category;
        QString title;
        QString details;
        QString fqid;
    };

    std::deque<Question> questions;
    QList<std::pair<QString, QString>> errors;
    QList<Notice> notices;
    QStringList announcements;
    QList<QUrl> opened;
    QString clipboard;

    LibraryUi ui()
    {
        LibraryUi ui;
        ui.askQuestion = [this](const QString &title, const QString &question, const QString &trueChoice,
                                const QString &, const QString &falseChoice, const QString &, const QImage &,
                                LibraryUi::Answer ok, LibraryUi::Answer cancel) {
            questions.push_back({title, question, trueChoice, falseChoice, std::move(ok), std::move(cancel)});
        };
        ui.presentError = [this](const QString &title, const QString &description) {
            errors.append({title, description});
        };
        ui.showNotification = [this](MyNotificationCategories category, const QString &title,
                                     const std::optional<QString> &details, const std::shared_ptr<BookViewModel> &book) {
            notices.append({category, title, details.value_or(QString()), book ? book->id() : QString()});
        };
        ui.announce = [this](const QString &text) { announcements << text; };
        ui.openURL = [this](const QUrl &url) {
            if (LibraryUi::isWebAddress(url))
                opened << url;
        };
        ui.copyToClipboard = [this](const QString &text) { clipboard = text; };
        return ui;
    }

    // Waits for the next question and answers it with its first or second choice.
    bool answer(bool first, const QString &expectedTitle = QString())
    {
        if (!testsupport::waitFor([this] { return !questions.empty(); }, 5000))
            return false;
        Question question = questions.front();
        questions.pop_front();
        if (!expectedTitle.isEmpty() && question.title != expectedTitle)
            return false;
        if (first && question.ok)
            question.ok();
        if (!first && question.cancel)
            question.cancel();
        return true;
    }
};

class LibraryFixture : public tessellor::testing::PlatformFixture
{
protected:
    void SetUp() override
    {
        PlatformFixture::SetUp();
        addCatalogueBook(QStringLiteral("book-b"), BookGenerator::Sample::nestedContents, true);
        addCatalogueBook(QStringLiteral("book-a"), BookGenerator::Sample::figuresAndMath, true);
        addCatalogueBook(QStringLiteral("book-new"), BookGenerator::Sample::nestedContents, false);
        m_account = createAccount(QStringLiteral("reader@example.org"));
        signIn(m_account);
        QDir().mkpath(sideLoadedDir());
    }

    void TearDown() override
    {
        m_model.reset();
        m_network->setForcedExpensive(std::nullopt);
        PlatformFixture::TearDown();
    }

    LibraryViewModel_V2 &makeModel()
    {
        m_model = std::make_unique<LibraryViewModel_V2>(m_hasExplore.publisher(), m_links.publisher());
        m_model->onLicenseUpdated = [this] { ++m_licenseUpdates; };
        m_model->onDidHandleLink = [] {};
        m_model->onOpenBook = [this](std::shared_ptr<BookViewModel> book, std::shared_ptr<QNLink> link) {
            m_openRequests << book->id() + (link ? QStringLiteral(" ") + link->toString() : QString());
        };
        return *m_model;
    }

    // The in-licence list's ids once it has been loaded.
    static QStringList ids(const LibraryViewModel_V2::OptionalBookList &list)
    {
        QStringList result;
        if (list)
            for (const auto &book : *list)
                result << book->id();
        return result;
    }

    void setOnline(bool online) { m_network->setForcedOnline(online); }

    // The test's own cover cache and notification center, handed to what it makes.
    CoverImageCache m_covers;
    NotificationCenter m_notifications;
    DependencyScope m_services{[this](DependencyValues &values) {
        values.set<CoverImageCacheKey>(&m_covers);
        values.set<NotificationCenterKey>(&m_notifications);
    }};
    base::CurrentValueSubject<bool> m_hasExplore{false};
    base::PassthroughSubject<std::shared_ptr<QNLink>> m_links;
    std::unique_ptr<LibraryViewModel_V2> m_model;
    int m_licenseUpdates = 0;
    QStringList m_openRequests;
};

} // namespace pagemoor::testing
