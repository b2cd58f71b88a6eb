/*
 * Each test builds a FlashcardWorld, which opens a database in a temporary directory, writes and
 * opens an EPUB there, and puts its own analytics and notification objects in place of the app's
 * through a dependency scope. Tests then call the flashcards store, blocking on its coroutines
 * with the await helper, and place a view in a window with the host helper. Events the code under
 * test logs land in the world's list, where tests count them. The world has to outlive the views
 * and models that use it, as its destructor ends the scope and closes the database.
 */
#pragma once

// A signed-in user's flashcards in a store of the test's own, a small book
// with figures in two chapters written in code, the usage events recorded,
// and a window that hosts a flashcards screen, for the flashcard tests.

#include "app/bookmodel/BookViewModel.h"
#include "app/config/analytics/AnalyticsClient.h"
#include "app/config/analytics/AnalyticsEvent.h"
#include "app/config/clients/NotificationCenter.h"
#include "app/config/dependencies/Dependencies.h"
#include "app/style/AppearanceService.h"

#include "support/EpubWriter.h"
#include "support/TestArtifacts.h"
#include "support/Waits.h"

#include "tessellor/books/Book.h"
#include "tessellor/books/BookImageLoader.h"
#include "tessellor/books/BookRecord.h"
#include "tessellor/core/StorageDatabase.h"
#include "tessellor/core/StorageEntity.h"
#include "tessellor/flashcards/UserFlashcards.h"

#include <QCoroTask>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace flashcardstest {

using namespace pagemoor;

struct LoggedEvent
{
    AnalyticsEvent event;
    AnalyticsParameters parameters;
};

inline tessellor::QNFlashcardContentRecord text(const QString &value)
{
    return { int(tessellor::QNFlashcardContentKindEnum::text), value };
}

// Waits for a task, whatever it throws.
template<class T> std::optional<T> await(QCoro::Task<T> task)
{
    // Stays empty if the task throws or does not finish in time, so callers check it before use. A
    // throw alone fails no expectation here.
    std::optional<T> result;
    bool done = false;
    // The coroutine reaches its captures through this lambda object, so the lambda needs a name
    // that lives until the wait is over; a temporary called in place would be gone at the first
    // suspension.
    auto runner = [&]() -> QCoro::Task<> {
        try {
            result.emplace(co_await task);
        } catch (...) {
        }
        // Reached after a throw as well, otherwise a failed task would hold the wait until its
        // limit.
        done = true;
    };
    auto running = runner();
    EXPECT_TRUE(testsupport::waitFor([&] { return done; }, 20000));
    return result;
}

class FlashcardWorld
{
public:
    // `sideLoaded`: the person imported the book.
    explicit FlashcardWorld(bool sideLoaded = false, const QString &bookId = QStringLiteral("book-1"))
    {
        EXPECT_TRUE(dir.isValid());
        db = tessellor::StorageDatabase::open(dir.filePath(QStringLiteral("store.sqlite")),
                                              tessellor::StorageDatabase::UpgradePolicy::perform);
        flashcards = tessellor::UserFlashcards::forEntity(db->root()->getOrCreateChild(QStringLiteral("account-1")));
        testsupport::EpubWriter writer;
        writer.setTitle(QStringLiteral("Tides and Harbours"));
        writer.addSection({ QStringLiteral("s1"), QStringLiteral("Reading the Tides") });
        writer.addSection({ QStringLiteral("s2"), QStringLiteral("Harbour Charts") });
        writer.addFigure({ QStringLiteral("f1"), QStringLiteral("s1"), QStringLiteral("Figure 1.1 Spring tides"),
                           QStringLiteral("A curve") });
        writer.addFigure({ QStringLiteral("f2"), QStringLiteral("s2"), QStringLiteral("Figure 2.1 The outer mole"),
                           QStringLiteral("A chart") });
        const QString path = dir.filePath(QStringLiteral("tides.epub"));
        EXPECT_TRUE(writer.write(path));
        tessellor::BookRecord record;
        record.id = bookId;
        record.contentKind = tessellor::QNContentKind::epub;
        record.contentPath = path;
        record.isDownloaded = true;
        record.isSideLoaded = sideLoaded;
        book = tessellor::Book::get(record);
        bookModel = std::make_shared<BookViewModel>(book);
        // The cache belongs to the class, not to a world, and would otherwise carry images over
        // from an earlier test.
        tessellor::BookImageLoader::clearCache();
        // The overrides hold pointers into this world, so it must stay at one address for as long
        // as the scope lives.
        scope = std::make_unique<DependencyScope>([this](DependencyValues &values) {
            AnalyticsClient analytics = AnalyticsClient::testValue();
            analytics.log = [this](AnalyticsEvent event, const AnalyticsParameters &parameters) {
                events.append({ event, parameters });
            };
            analytics.logNonFatalException = [](const NonFatalError &) {};
            values.set<AnalyticsClient>(analytics);
            values.set<NotificationCenterKey>(&notifications);
        });
    }

    // The scope goes first because its overrides point at members here, and the store is released
    // before its database closes. The appearance is shared by the whole process, so it is put back
    // for the next test.
    ~FlashcardWorld()
    {
        scope.reset();
        flashcards.reset();
        if (db)
            db->close();
        AppearanceService::instance().setChosenAppearance(Appearance::system);
    }

    // Parameters are ignored: two toggles logged with different parameters count as 2.
    int count(AnalyticsEvent event) const
    {
        int n = 0;
        for (const auto &logged : events)
            n += logged.event == event ? 1 : 0;
        return n;
    }

    QList<tessellor::QNFlashcardDeckRecord> storedDecks()
    {
        return flashcards->deckList(book->id());
    }
    tessellor::QNFlashcardDeckRecord storedDeck(const QString &uuid) { return flashcards->deck(uuid); }

    // Declared first so that it is destroyed last, removing the directory only after the members
    // that use files in it.
    QTemporaryDir dir;
    std::shared_ptr<tessellor::StorageDatabase> db;
    std::shared_ptr<tessellor::UserFlashcards> flashcards;
    std::shared_ptr<tessellor::Book> book;
    std::shared_ptr<BookViewModel> bookModel;
    NotificationCenter notifications;
    QList<LoggedEvent> events;
    std::unique_ptr<DependencyScope> scope;
};

// A top-level window for a screen, shown and active.
inline std::unique_ptr<QWidget> host(QWidget *content, QSize size)
{
    auto window = std::make_unique<QWidget>();
    window->resize(size);
    // The window now owns the content. Changing the parent also hides a widget, hence the explicit
    // show below.
    content->setParent(window.get());
    content->setGeometry(QRect(QPoint(0, 0), size));
    content->show();
    window->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    window->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
    return window;
}

// The window saved for eyes, once in the light and once in the dark appearance.
inline void screenshots(QWidget *window, const QString &name)
{
    for (const bool dark : { false, true }) {
        AppearanceService::instance().setChosenAppearance(dark ? Appearance::dark : Appearance::light);
        testsupport::wait(150);
        window->grab().save(testsupport::artifactPath(name + (dark ? QStringLiteral("-dark.png") : QStringLiteral("-light.png"))));
    }
    // Ends in light whatever was chosen before the call.
    AppearanceService::instance().setChosenAppearance(Appearance::light);
}

} // namespace flashcardstest
