// The book view over books parsed by the books layer, EPUB 2 and EPUB 3.
#include "RecordingDelegate.h"
#include "support/EpubWriter.h"

#include "tessellor/books/BookContent.h"
#include "tessellor/bookview/BookContentSource.h"
#include "tessellor/bookview/BookScheme.h"
#include "tessellor/bookview/EpubBookViewController.h"

#include <QTest>

#include <gtest/gtest.h>

using namespace tessellor;
using testsupport::EpubWriter;

namespace {
class SchemeEnvironment : public ::testing::Environment
{
public:
    void SetUp() override { registerBookScheme(); }
};
const auto *const environment = ::testing::AddGlobalTestEnvironment(new SchemeEnvironment);
} // namespace

TEST(BookContentSource, ParsedBooksOpenAtAPageLabelAndTurn)
{
    for (const auto version : {EpubWriter::Version::epub3, EpubWriter::Version::epub2}) {
        SCOPED_TRACE(version == EpubWriter::Version::epub3 ? "EPUB 3" : "EPUB 2");
        EpubWriter writer;
        writer.setVersion(version);
        writer.addSections(3, 25);
        writer.setPageCount(9);
        auto content = BookContent::openEpubData(writer.toByteArray());
        auto source = std::make_shared<BookContentSource>("parsed", content);
        ASSERT_EQ(source->spine().size(), 3);
        ASSERT_FALSE(source->pageList().isEmpty());

        RecordingDelegate delegate;
        auto controller = ViewerBookViewController::create(source);
        auto *epub = static_cast<EpubBookViewController *>(controller.get());
        controller->setBookReaderDelegate(&delegate);
        controller->view()->resize(800, 600);
        controller->view()->show();

        const QString label = source->pageList().at(source->pageList().size() / 2).text;
        const auto at = epub->locationOfPageLabel(label);
        ASSERT_TRUE(at);
        epub->start(at);
        ASSERT_TRUE(QTest::qWaitFor([&] { return delegate.count("didNavigate") == 1 && !epub->isLoading(); }, 20000));
        EXPECT_EQ(epub->pageLabel(*epub->currentLocation()), label);
        // The books layer reads the view's locations.
        const auto theirs = QNBookLocation::fromText(epub->currentLocation()->getCFI());
        ASSERT_TRUE(theirs);
        EXPECT_EQ(content->pageLabelAt(*theirs), label);

        const int before = delegate.count("didNavigate");
        epub->nextPage();
        ASSERT_TRUE(QTest::qWaitFor([&] { return delegate.count("didNavigate") > before && !epub->isLoading(); }, 20000));
        EXPECT_EQ(epub->currentLocation()->compare(*at), BookViewLocation::Comparison::after);
    }
}
