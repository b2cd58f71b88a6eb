// Books made in code for the library's views: EPUB files with covers of
// known colours, their records and view models, without a platform.
#pragma once

#include "app/config/clients/NotificationCenter.h"
#include "app/config/dependencies/DependencyValues.h"
#include "app/bookmodel/BookViewModel.h"
#include "app/library/LibraryCoordinator.h"
#include "app/library/views/CoverImageCache.h"
#include "app/style/AppearanceService.h"
#include "support/EpubWriter.h"
#include "support/TestArtifacts.h"
#include "tessellor/books/Book.h"

#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

namespace pagemoor::testing {

inline const char *const kCoverColours[] = {"crimson", "seagreen", "royalblue", "darkorange", "purple", "teal"};

class LibraryViewsFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
    }

    void TearDown() override
    {
        AppearanceService::instance().setChosenAppearance(Appearance::system);
    }

    // An EPUB file whose cover is `width` by `height` in one colour.
    QString epub(const QString &name, const char *colour, int width = 300, int height = 450)
    {
        const QString path = m_dir.filePath(name + QStringLiteral(".epub"));
        if (QFile::exists(path))
            return path;
        testsupport::EpubWriter writer;
        writer.setTitle(name).addSections(1);
        writer.setCoverFile(QStringLiteral("cover.png"), testsupport::EpubWriter::pngImage(width, height, colour),
                            QStringLiteral("image/png"));
        EXPECT_TRUE(writer.write(path));
        return path;
    }

    std::shared_ptr<BookViewModel> book(const QString &id, const QString &title, bool downloaded,
                                        const QString &path = {}, int edition = 0, const QString &kind = {})
    {
        auto metadata = std::make_shared<tessellor::QNBookMetadata>();
        metadata->setTitle(title);
        metadata->setAuthors({QStringLiteral("A. Writer")});
        metadata->setPublisher(QStringLiteral("Harbour Press"));
        metadata->setPublicationDate(QStringLiteral("2021"));
        metadata->setEditionNumber(edition);
        metadata->setKind(kind);
        tessellor::BookRecord record;
        record.id = id;
        record.contentKind = tessellor::QNContentKind::epub;
        record.contentPath = path;
        record.isDownloaded = downloaded;
        record.metadata = metadata;
        auto model = std::make_shared<BookViewModel>(tessellor::Book::get(record));
        m_books.push_back(model);
        return model;
    }

    // `count` downloaded books over six cover files of different colours.
    LibraryCoordinator::BookList books(int count, const QString &prefix = QStringLiteral("book"))
    {
        LibraryCoordinator::BookList list;
        for (int i = 0; i < count; ++i) {
            const QString path = epub(QStringLiteral("cover%1").arg(i % 6), kCoverColours[i % 6]);
            list.push_back(book(QStringLiteral("%1-%2").arg(prefix).arg(i),
                                QStringLiteral("The Collected Book Number %1 of a Long Shelf").arg(i + 1), true, path,
                                i % 4));
        }
        return list;
    }

public:
    static void setDark(bool dark)
    {
        AppearanceService::instance().setChosenAppearance(dark ? Appearance::dark : Appearance::light);
        AppearanceService::instance().applyToApplication();
    }

    // Saved in the test program's own artifact folder (the test command gives each one its own).
    static void save(QWidget *widget, const QString &name)
    {
        QCoreApplication::processEvents();
        EXPECT_TRUE(widget->grab().save(testsupport::artifactPath(name + QStringLiteral(".png"))));
    }

    // The colour at a point of what the widget shows.
    static QColor colourAt(QWidget *widget, QPoint point)
    {
        return widget->grab().toImage().pixelColor(point * widget->devicePixelRatioF());
    }

    static bool near(const QColor &a, const QColor &b, int tolerance = 40)
    {
        return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance
            && std::abs(a.blue() - b.blue()) <= tolerance;
    }

protected:
    QTemporaryDir m_dir;
    // Each test's own cover cache and notification center, handed to what it makes.
    CoverImageCache m_covers;
    NotificationCenter m_notifications;
    DependencyScope m_services{[this](DependencyValues &values) {
        values.set<CoverImageCacheKey>(&m_covers);
        values.set<NotificationCenterKey>(&m_notifications);
    }};
    std::vector<std::shared_ptr<BookViewModel>> m_books;
};

} // namespace pagemoor::testing
