// Book files handed to the application before its library is up: an EPUB
// book starts the web engine that will show it once the library has
// started, so that the engine's start overlaps the import instead of
// following it, and does not hold the library's own start behind it. The
// start waits for what the event loop had queued before it.
#include "app/windows/OpenRequest.h"
#include "app/windows/OpenRouter.h"
#include "app/windows/WindowManager.h"
#include "tessellor/bookview/BookPage.h"
#include "tessellor/bookview/BookViewEngine.h"
#include "support/Waits.h"

#include <QTest>
#include <QTimer>
#include <QWebEngineProfile>

#include <gtest/gtest.h>

#include <optional>

using namespace pagemoor;

namespace {

void dropSpare()
{
    if (auto spare = tessellor::BookViewEngine::take()) {
        delete spare->page;
        delete spare->profile;
    }
}

} // namespace

TEST(WindowsOpen, AnEpubHandedOverBeforeTheLibraryStartsTheEngineWithTheLibrary)
{
    struct Case
    {
        const char *name;
        QStringList paths;
        bool engineStarts;
    };
    const Case cases[] = {
        { "an EPUB book", { "/books/Moor Walks.epub" }, true },
        { "an EPUB book named in capitals", { "/books/MOOR.EPUB" }, true },
        { "a PDF and an EPUB book", { "/books/Paper.pdf", "/books/Moor Walks.epub" }, true },
        { "a PDF only", { "/books/Paper.pdf" }, false },
        { "a text file", { "/books/notes.txt" }, false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        dropSpare();
        WindowManager manager;
        // Nobody is signed in yet: the files wait for the library.
        ASSERT_FALSE(manager.isSignedIn());
        auto opened = manager.router().open(OpenRequest::files(c.paths, OpenSource::secondLaunch));
        ASSERT_TRUE(opened.isReady()) << "a request before the library waits without blocking";
        const auto nextTurns = [&] {
            bool queuedAfter = false;
            QTimer::singleShot(0, &manager, [&] { queuedAfter = true; });
            return testsupport::waitFor([&] { return queuedAfter; }, 10000);
        };
        ASSERT_TRUE(nextTurns());
        EXPECT_FALSE(tessellor::BookViewEngine::isPrepared()) << "the engine started before the library";

        std::optional<bool> startedBeforeQueuedWork;
        QTimer::singleShot(0, &manager, [&] { startedBeforeQueuedWork = tessellor::BookViewEngine::isPrepared(); });
        manager.router().libraryStarted();
        ASSERT_TRUE(nextTurns());
        ASSERT_TRUE(startedBeforeQueuedWork.has_value());
        EXPECT_FALSE(*startedBeforeQueuedWork) << "the engine started before the work queued already";
        EXPECT_EQ(tessellor::BookViewEngine::isPrepared(), c.engineStarts);
    }
    dropSpare();
}
