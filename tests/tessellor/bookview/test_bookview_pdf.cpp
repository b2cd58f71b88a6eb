#include "RecordingDelegate.h"

#include "tessellor/annotations/BookAnnotations.h"
#include "tessellor/annotations/QNBookmarkCollection.h"
#include "tessellor/annotations/UserAnnotations.h"
#include "tessellor/bookview/MemoryBookSource.h"
#include "tessellor/bookview/PdfBookViewController.h"
#include "tessellor/core/QNTaskDelegateForString.h"
#include "tessellor/core/StorageDatabase.h"
#include "tessellor/core/StorageEntity.h"

#include <QApplication>
#include <QBuffer>
#include <QPainter>
#include <QPdfWriter>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTest>

#include "support/TestArtifacts.h"

#include <gtest/gtest.h>

using namespace tessellor;

namespace {

QByteArray pdfBook(int pages)
{
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setPageSize(QPageSize(QPageSize::A5));
    writer.setResolution(72);
    QPainter painter(&writer);
    for (int i = 0; i < pages; ++i) {
        if (i > 0)
            writer.newPage();
        painter.setFont(QFont("DejaVu Sans", 40));
        painter.drawText(QRect(0, 0, 400, 500), Qt::AlignCenter, QString::number(i + 1));
    }
    painter.end();
    return data;
}

struct PdfView
{
    explicit PdfView(int pages = 5)
    {
        auto source = std::make_shared<MemoryBookSource>("pdf-book", BookViewSource::Kind::pdf);
        source->setPdf(pdfBook(pages));
        controller = ViewerBookViewController::create(source);
        pdf = static_cast<PdfBookViewController *>(controller.get());
        controller->setBookReaderDelegate(&delegate);
        controller->view()->resize(600, 800);
        controller->view()->show();
        pdf->start();
    }
    RecordingDelegate delegate;
    std::unique_ptr<ViewerBookViewController> controller;
    PdfBookViewController *pdf = nullptr;
};

} // namespace

TEST(PdfBookView, TurnsPagesToBothEndsAndEveryCallReports)
{
    PdfView v;
    EXPECT_FALSE(v.pdf->isBookReflowable());
    EXPECT_EQ(v.pdf->pageCount(), 5);
    EXPECT_FALSE(v.pdf->hasPreviousPage());
    const int before = v.delegate.count("didNavigate");
    v.pdf->previousPage();
    EXPECT_EQ(v.delegate.count("beforeFirst"), 1);
    for (int i = 0; i < 4; ++i)
        v.pdf->nextPage();
    EXPECT_EQ(v.pdf->currentPage(), 4);
    EXPECT_FALSE(v.pdf->hasNextPage());
    v.pdf->nextPage();
    EXPECT_EQ(v.delegate.count("pastLast"), 1);
    EXPECT_EQ(v.delegate.count("didNavigate") - before, 6);
    EXPECT_EQ(v.pdf->currentLocation()->getCFI(), "pdf:page=4");
    EXPECT_EQ(v.pdf->pageLabel(*v.pdf->currentLocation()), "5");

    v.pdf->navigate(*BookViewLocation::fromCfi("pdf:page=1"));
    EXPECT_EQ(v.pdf->currentPage(), 1);
    EXPECT_TRUE(v.pdf->canGoBack());
    v.pdf->navigate(*BookViewLocation::fromCfi("pdf:page=40")); // no such page
    EXPECT_EQ(v.delegate.count("didBlockNavigation"), 1);
    EXPECT_EQ(v.delegate.navigations.last()->getCFI(), "pdf:page=1");
}

TEST(PdfBookView, FitsWidthOrHeightZoomsAndShowsFacingPages)
{
    PdfView v;
    QScrollArea *area = v.pdf->scrollArea();
    QWidget *pages = area->widget();
    EXPECT_TRUE(v.pdf->isFitToWidth());
    EXPECT_NEAR(pages->width(), area->viewport()->width(), 3);

    v.pdf->fitToHeight();
    EXPECT_TRUE(v.pdf->isFitToHeight());
    EXPECT_FALSE(v.pdf->isFitToWidth());
    EXPECT_NEAR(pages->height(), area->viewport()->height(), 3);

    v.pdf->setScale(2.0);
    EXPECT_FALSE(v.pdf->isFitToHeight());
    EXPECT_DOUBLE_EQ(v.pdf->scale(), 2.0);
    EXPECT_NEAR(pages->width(), 2.0 * 419.5, 3); // A5 is 419.5 points wide
    v.pdf->setScale(100.0);
    EXPECT_DOUBLE_EQ(v.pdf->scale(), v.pdf->maxScale());

    v.pdf->fitToWidth();
    const int single = pages->height();
    v.pdf->setPreferFacingPages(true);
    EXPECT_EQ(v.pdf->visiblePages(), (QList<int> { 0, 1 }));
    EXPECT_LT(pages->height(), single); // two pages share the width
    v.pdf->nextPage();
    EXPECT_EQ(v.pdf->visiblePages(), (QList<int> { 2, 3 }));
    v.pdf->nextPage();
    EXPECT_EQ(v.pdf->visiblePages(), (QList<int> { 4 }));
    EXPECT_FALSE(v.pdf->hasNextPage());
    v.controller->view()->grab().save(testsupport::artifactPath("bookview-pdf-facing.png"));
}

TEST(PdfBookView, UnreadableDocumentsAreRefused)
{
    auto source = std::make_shared<MemoryBookSource>("bad-pdf", BookViewSource::Kind::pdf);
    source->setPdf("%PDF-1.4 not really");
    auto empty = std::make_shared<MemoryBookSource>("no-pdf", BookViewSource::Kind::pdf);
    for (const auto &bad : { source, empty }) {
        try {
            ViewerBookViewController::create(bad);
            ADD_FAILURE() << "opened " << bad->bookId().toStdString();
        } catch (const BookOpenError &error) {
            EXPECT_EQ(error.kind(), BookOpenError::Kind::corruptContent)
                << bad->bookId().toStdString();
        }
    }
}

TEST(PdfBookView, ABookmarkLandsOnTheShownPageAndNothingIsSelected)
{
    PdfView v;
    QTemporaryDir dir;
    auto db = StorageDatabase::open(dir.filePath("store.sqlite"),
                                    StorageDatabase::UpgradePolicy::perform);
    auto user = UserAnnotations::forEntity(db->root()->getOrCreateChild("reader"), { "Green" },
                                           { QNHighlighterColorEnum::green });
    v.controller->setAnnotations(user->book("pdf-book"));
    v.pdf->navigate(*BookViewLocation::fromCfi("pdf:page=2"));
    ASSERT_TRUE(v.controller->makeUserBookmark());
    const auto bookmarks = v.controller->annotations()->bookmarks();
    ASSERT_EQ(bookmarks->count(), 1);
    EXPECT_EQ(bookmarks->getBookLocation(bookmarks->tokens().first())->getCFI(), "pdf:page=2");

    // Pages show no text to select: asking for it answers the empty text, later.
    struct Answer : QNTaskDelegateForString
    {
        void onComplete(const QString &text, const QNTaskError &error) override
        {
            answers << text;
            failed = !error.noError();
        }
        QStringList answers;
        bool failed = false;
    } answer;
    v.controller->getSelectionTextAsync(&answer);
    EXPECT_TRUE(answer.answers.isEmpty());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !answer.answers.isEmpty(); }));
    EXPECT_EQ(answer.answers, QStringList({ "" }));
    EXPECT_TRUE(answer.failed);
    EXPECT_EQ(v.controller->contentPointOfInterestSet(), nullptr);
}

TEST(PdfBookView, AnimatedResizeFitsThePagesOnceAtTheEnd)
{
    PdfView v;
    v.pdf->fitToWidth();
    auto *pages = v.pdf->scrollArea()->widget();
    const int before = pages->width();
    v.pdf->beginAnimatedResize();
    for (int width = 580; width >= 400; width -= 20) {
        v.controller->view()->resize(width, 800);
        QApplication::processEvents();
        EXPECT_EQ(pages->width(), before) << width; // held while the panel slides
    }
    const int turned = v.delegate.count("didNavigate");
    v.pdf->endAnimatedResize();
    EXPECT_LT(pages->width(), before);
    EXPECT_LE(pages->width(), v.pdf->scrollArea()->viewport()->width());
    EXPECT_EQ(v.delegate.count("didNavigate"), turned); // the place did not move
    EXPECT_EQ(v.pdf->currentPage(), 0);
}

TEST(PdfBookView, ScrollersCanBeLeftToAnotherPanel)
{
    PdfView v;
    v.pdf->setScrollBarVisibility(true, false);
    EXPECT_EQ(v.pdf->scrollArea()->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_EQ(v.pdf->scrollArea()->horizontalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
    v.pdf->setScrollBarVisibility(false, false);
    EXPECT_EQ(v.pdf->scrollArea()->verticalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
}
