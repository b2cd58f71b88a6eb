// The in-book search panel of a book made in code, in a window of its own
// as a reader window shows it, for the search panel's tests.
#pragma once

#include "support/EpubWriter.h"
#include "support/Waits.h"

#include "app/bookmodel/BookViewModel.h"
#include "app/search/SearchCoordinator.h"
#include "app/search/SearchViewController.h"

#include "tessellor/books/Book.h"

#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace searchtest {

using namespace pagemoor;
using testsupport::EpubSection;
using testsupport::EpubWriter;

class SearchPanelFixture : public ::testing::Test
{
protected:
    std::shared_ptr<tessellor::Book> book(const QString &id, const EpubWriter &writer)
    {
        const QString path = m_dir.filePath(id + QStringLiteral(".epub"));
        EXPECT_TRUE(writer.write(path));
        return bookAt(id, path);
    }

    static std::shared_ptr<tessellor::Book> bookAt(const QString &id, const QString &path)
    {
        tessellor::BookRecord record;
        record.id = id;
        record.contentKind = tessellor::QNContentKind::epub;
        record.contentPath = path;
        record.isDownloaded = true;
        return tessellor::Book::get(record);
    }

    // Three chapters: "whale" once in the first, "whales" in the second,
    // twice in the third; with `withSign` a fourth, "The Spouter's <b>Sign</b> &amp; Board",
    // whose title looks like markup.
    static EpubWriter whales(bool withSign = false)
    {
        EpubWriter writer;
        writer.setTitle(QStringLiteral("Of Whales"));
        EpubSection one(QStringLiteral("c1"), QStringLiteral("Loomings"));
        one.body = QStringLiteral("<p>Call me Ishmael. A whale.</p>");
        EpubSection two(QStringLiteral("c2"), QStringLiteral("The Carpet-Bag"));
        two.body = QStringLiteral("<p>No whales here, only a petrel.</p>");
        EpubSection three(QStringLiteral("c3"), QStringLiteral("The Spouter-Inn"));
        three.body = QStringLiteral("<p>A WHALE painted, a whale carved.</p>");
        writer.addSection(one).addSection(two).addSection(three);
        if (withSign) {
            EpubSection four(QStringLiteral("c4"), QStringLiteral("The Spouter's <b>Sign</b> &amp; Board"));
            four.body = QStringLiteral("<p>A sign.</p>");
            writer.addSection(four);
        }
        return writer;
    }

    // The panel in a window of its own (the fixture's, or `window`), as a
    // reader window shows it, with the keyboard.
    void show(SearchCoordinator &coordinator, QWidget *window = nullptr)
    {
        if (!window)
            window = &m_window;
        window->resize(380, 700);
        auto *layout = new QVBoxLayout(window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(coordinator.searchViewController()->view());
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    }

    // The panel of the book `whales(withSign)` as `id`, set up and started, on the screen.
    SearchCoordinator &panel(const QString &id, bool withSign = false)
    {
        m_model = std::make_unique<BookViewModel>(book(id, whales(withSign)));
        m_coordinator = std::make_unique<SearchCoordinator>(nullptr, nullptr, m_model.get(), nullptr, nullptr);
        m_coordinator->configureSearchPanel();
        m_coordinator->start();
        show(*m_coordinator);
        return *m_coordinator;
    }

    [[nodiscard]] static bool waitFor(SearchCoordinator &coordinator, SearchCoordinator::Screen screen)
    {
        return testsupport::waitFor([&] { return coordinator.screen() == screen; }, 30000);
    }

    QTemporaryDir m_dir;
    QWidget m_window;
    std::unique_ptr<BookViewModel> m_model;
    std::unique_ptr<SearchCoordinator> m_coordinator;
};

} // namespace searchtest
