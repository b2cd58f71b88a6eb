#pragma once
// The reader under test: a session over a store in the test's own folder, a
// signed-in user, library books written by the EPUB and PDF writers, and a
// plain top-level window that hosts a BookViewController as the window
// management would.

#include "support/TestArtifacts.h"
#include "app/config/dependencies/DependencyValues.h"
#include "app/config/clients/LocationsClient.h"
#include "app/config/settings/MockAppConfiguration.h"
#include "app/controls/buttons/ButtonWithImageSpace.h"
#include "app/views/basic/BasicView.h"
#include "app/reader/BookContainerViewController.h"
#include "app/reader/BookViewController.h"
#include "app/bookmodel/BookViewModel.h"
#include "app/reader/ReaderCoordinator.h"
#include "app/reader/ReaderWindowControlling.h"
#include "app/reader/TessellorCoordinator.h"
#include "app/reader/layout/BookPanelsCoordinator.h"
#include "app/shell/storyboards/ShellScenes.h"
#include "app/account/UserViewModel.h"
#include "app/views/windows/MyWindow.h"

#include "support/EpubWriter.h"
#include "support/PdfWriter.h"
#include "support/Waits.h"

#include "tessellor/books/Book.h"
#include "tessellor/bookview/BookScheme.h"
#include "tessellor/bookview/ViewerBookViewController.h"
#include "tessellor/core/Session.h"
#include "tessellor/core/TessellorSession.h"
#include "tessellor/core/User.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

namespace readertest {

using namespace pagemoor;

constexpr int engineWait = 30000;

// Where pictures meant for a person go: test-artifacts/<test>/ in the build folder.
inline QString artifactPath(const QString &name)
{
    // The test command gives each test program its own artifact folder.
    return testsupport::artifactPath(name + QStringLiteral(".png"));
}

inline QString saveScreenshot(QWidget *window, const QString &name)
{
    const QString path = artifactPath(name);
    window->grab().save(path);
    return path;
}

class Environment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        tessellor::registerBookScheme();
        ShellScenes::registerScenes();
    }
};

// The window management as the reader sees it: one reader window at a time,
// a library window that stays, and the closing of a book's window.
class TestWindows : public ReaderWindowControlling
{
public:
    TestWindows()
    {
        library.setWindowTitle(QStringLiteral("Library"));
        library.setGeometry(40, 40, 500, 400);
        library.show();
    }
    ~TestWindows() override { closeReader(); }

    QWidget *window() const override { return readerWindow.get(); }
    void close(BookViewModel *) override
    {
        ++closeRequests;
        closeReader();
    }
    QCoro::Task<> openBook(BookViewModel *) override
    {
        ++openRequests;
        co_return;
    }
    QWidget *errorPresentationWindow() const override { return const_cast<MyWindow *>(&library); }

    // Opens the book in a new reader window.
    BookViewController *open(BookViewModel *bookViewModel, UserViewModel *user, ReaderOpenRequest request = {})
    {
        closeReader();
        readerWindow = std::make_unique<QWidget>();
        readerWindow->setWindowTitle(QStringLiteral("Reader"));
        readerWindow->setGeometry(80, 60, 900, 700);
        auto *layout = new QVBoxLayout(readerWindow.get());
        layout->setContentsMargins(0, 0, 0, 0);
        BookViewControllerDependencies dependencies;
        dependencies.userViewModel = user;
        dependencies.session = &tessellor::TessellorSession::shared();
        dependencies.windowController = this;
        dependencies.bookViewModel = bookViewModel;
        dependencies.brand = std::make_shared<MockAppConfiguration>();
        dependencies.appTitleAndVersion = QStringLiteral("Pagemoor 1.0");
        dependencies.layout = readerLayoutFactory();
        controller = std::make_unique<BookViewController>(dependencies, std::move(request));
        layout->addWidget(controller->view());
        readerWindow->show();
        controller->start();
        return controller.get();
    }

    void closeReader()
    {
        if (controller)
            controller->tearDown();
        controller.reset();
        readerWindow.reset();
    }

    MyWindow library;
    std::unique_ptr<QWidget> readerWindow;
    std::unique_ptr<BookViewController> controller;
    int closeRequests = 0;
    int openRequests = 0;
};

// A session of its own, a signed-in user and the platform's addresses.
class ReaderSession
{
public:
    // A session over the store in `storageFolder`, or in a folder of its own.
    explicit ReaderSession(const QString &storageFolder = QString())
        : scope([](DependencyValues &values) {
            LocationsClient locations;
            locations.getContactSupportUrl = []() -> LocationsClient::Result {
                co_return QStringLiteral("https://support.pagemoor.org/contact");
            };
            locations.getDrillwiseLearnMoreUrl = []() -> LocationsClient::Result {
                co_return QStringLiteral("https://support.pagemoor.org/drillwise");
            };
            locations.getReaderFeedbackSurveyUrl = []() -> LocationsClient::Result { co_return std::nullopt; };
            locations.getOnlineUrl = []() -> LocationsClient::Result {
                co_return QStringLiteral("https://read.pagemoor.org/");
            };
            values.set<LocationsClient>(locations);
        })
    {
        EXPECT_TRUE(dir.isValid());
        folder = storageFolder.isEmpty() ? dir.path() : storageFolder;
        tessellor::TessellorSession::setStorageDirectory(folder);
        tessellor::TessellorSession::configure(std::make_shared<MockAppConfiguration>(), true);
        tessellor::TessellorSession::shared().setUser(
            std::make_shared<tessellor::User>(QStringLiteral("anonymous-1"), QStringLiteral("reader-1")));
        user = std::make_unique<UserViewModel>(tessellor::TessellorSession::shared());
    }
    ~ReaderSession()
    {
        windows.reset();
        user.reset();
        tessellor::TessellorSession::shared().setUser(nullptr);
        tessellor::TessellorSession::configure(nullptr, false);
    }

    // A downloaded library book from a file written in the test's folder.
    std::shared_ptr<tessellor::Book> book(const QString &id, const QByteArray &bytes,
                                          tessellor::QNContentKind kind = tessellor::QNContentKind::epub)
    {
        const QString path = QDir(folder).filePath(id + (kind == tessellor::QNContentKind::pdf ? ".pdf" : ".epub"));
        if (!bytes.isEmpty() || !QFile::exists(path)) {
            QFile file(path);
            EXPECT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(bytes);
        }
        tessellor::BookRecord record;
        record.id = id;
        record.contentKind = kind;
        record.contentPath = path;
        record.isDownloaded = true;
        return tessellor::Book::get(record);
    }

    QTemporaryDir dir;
    QString folder;
    DependencyScope scope;
    std::unique_ptr<UserViewModel> user;
    std::unique_ptr<TestWindows> windows = std::make_unique<TestWindows>();
};

// The reader's objects once the book shows.
struct OpenReader
{
    BookViewController *controller = nullptr;
    ReaderCoordinator *coordinator = nullptr;
    tessellor::ViewerBookViewController *engine = nullptr;
    BookContainerViewController *container = nullptr;
    BookPanelsCoordinator *panels = nullptr;
};

// Opens the book and waits until its window shows the first page and the
// set-up pass has run.
inline ::testing::AssertionResult openAndWait(ReaderSession &session, BookViewModel *model, OpenReader &out,
                                              ReaderOpenRequest request = {})
{
    out = {};
    out.controller = session.windows->open(model, session.user.get(), std::move(request));
    if (!QTest::qWaitForWindowExposed(session.windows->readerWindow.get()))
        return ::testing::AssertionFailure() << "reader window not shown";
    out.coordinator = out.controller->readerCoordinator();
    if (!out.coordinator)
        return ::testing::AssertionFailure() << "no reader coordinator";
    // The pass may already have run while the window was being shown.
    QPointer<ReaderCoordinator> coordinator(out.coordinator);
    if (!testsupport::waitFor([&] { return coordinator && coordinator->areSubCoordinatorsReady(); }, engineWait))
        return ::testing::AssertionFailure() << "the reader did not finish setting up";
    out.engine = out.coordinator->tessellorBookVC();
    out.panels = qobject_cast<BookPanelsCoordinator *>(out.coordinator->bookPanelsCoordinator());
    out.container = out.panels ? out.panels->bookContainerVC() : nullptr;
    if (!out.engine || !out.container)
        return ::testing::AssertionFailure() << "no book view";
    if (!testsupport::waitFor([&] { return out.engine->currentLocation().has_value() && !out.engine->isLoading(); },
                         engineWait))
        return ::testing::AssertionFailure() << "the first page did not show";
    return ::testing::AssertionSuccess();
}

// A key pressed in the reader window, where its keyboard is.
inline void pressKey(QWidget *window, Qt::Key key)
{
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    QWidget *target = QApplication::focusWidget();
    ASSERT_NE(target, nullptr);
    QTest::keyClick(target, key);
}

} // namespace readertest
