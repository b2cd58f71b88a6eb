// Renders the kit's views as a person sees them, into PNG files under
// $PAGEMOOR_GALLERY_DIR (default: a "views-gallery" folder in the temporary
// directory), and checks that each picture shows something.
#include "CollectionFixture.h"
#include "OutlineFixture.h"

#include "app/views/BasicBox.h"
#include "app/views/BasicView.h"
#include "app/views/NoArrowTwoTooltipViewController.h"
#include "app/views/NullViewController.h"
#include "app/views/ProgressIndicatorView.h"
#include "app/views/ProgressIndicatorViewController.h"
#include "app/views/QNCollectionView.h"
#include "app/views/TabbedViewController.h"
#include "app/views/TickMarkBox.h"

#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QStandardPaths>
#include <QTest>

#include <gtest/gtest.h>

namespace {

QString galleryDir()
{
    QString dir = qEnvironmentVariable("PAGEMOOR_GALLERY_DIR");
    if (dir.isEmpty())
        dir = QDir::temp().filePath("views-gallery");
    QDir().mkpath(dir);
    return dir;
}

// Saves the picture and checks it is not a single flat colour.
void shoot(QWidget *widget, const QString &name)
{
    widget->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(widget));
    QTest::qWait(50);
    const QImage image = widget->grab().toImage();
    ASSERT_TRUE(image.save(QDir(galleryDir()).filePath(name + ".png")));
    const QColor first = image.pixelColor(0, 0);
    bool varied = false;
    for (int y = 0; y < image.height() && !varied; y += 3)
        for (int x = 0; x < image.width() && !varied; x += 3)
            varied = image.pixelColor(x, y) != first;
    EXPECT_TRUE(varied) << name.toStdString() << " shows nothing";
}

} // namespace

TEST(ViewsGallery, Outline)
{
    QWidget window;
    window.resize(420, 320);
    auto *outline = new BasicOutlineView(&window);
    outline->setGeometry(window.rect());
    outline->setModel(makeOutlineModel(30, 3, &window));
    installTestCells(outline);
    outline->expandItem(outline->itemAtRow(1), nullptr);
    window.show();
    outline->selectRow(2);
    shoot(&window, "outline");
}

TEST(ViewsGallery, CollectionWithFocusedItem)
{
    TestGridSource source({7, 5});
    QNCollectionView grid;
    grid.resize(460, 380);
    grid.setItemSize(QSize(100, 70));
    grid.setSectionInset(QMargins(8, 30, 8, 10));
    grid.setDataSource(&source);
    grid.show();
    grid.selectItems({{0, 5}});
    shoot(&grid, "collection");
}

TEST(ViewsGallery, StyledViewsBoxesAndProgress)
{
    QWidget window;
    window.setStyleSheet("background:white");
    window.resize(520, 240);
    auto *card = new BasicView(&window);
    card->setGeometry(20, 20, 160, 100);
    card->setBackgroundColor(QColor(0xF2, 0xF4, 0xF9));
    card->setBorderColor(QColor(0x42, 0x5B, 0xA1));
    card->setBorderWidth(2);
    card->setCornerRadius(12);
    card->setShadowColor(QColor(0, 0, 0, 80));
    card->setShadowRadius(4);
    card->setShadowOffset(QSizeF(0, 2));
    auto *line = new BasicBox(&window);
    line->setGeometry(200, 70, 120, 1);
    line->setBackgroundColor(QColor(0xDA, 0xDA, 0xDA));
    line->setWantsLayer(true);
    auto *tick = new TickMarkBox(&window);
    tick->setGeometry(340, 60, 4, 12);
    QList<ProgressType> kinds{ProgressType::FiveDots, ProgressType::ThreeDots, ProgressType::Wheel, ProgressType::Bar};
    QList<std::shared_ptr<ProgressIndicatorViewController>> indicators;
    int x = 20;
    for (ProgressType kind : kinds) {
        auto *container = new QWidget(&window);
        container->move(x, 150);
        container->resize(120, 20);
        auto indicator = std::make_shared<ProgressIndicatorViewController>();
        indicator->setup(container, kind);
        indicators << indicator;
        x += container->width() + 20;
    }
    window.show();
    for (auto &indicator : indicators)
        indicator->animate(true);
    QTest::qWait(500);
    shoot(&window, "styled-views-and-progress");
}

TEST(ViewsGallery, TabsEmptyStateAndTooltip)
{
    TabbedViewController tabs;
    tabs.view()->resize(640, 200);
    auto *message = new NullViewController(&tabs);
    message->nullLabel()->setText("No highlights yet");
    tabs.populate({"Highlights & Notes", QIcon(), QString("(4)"), message->view()},
                  {"My Bookmarks", QIcon(), std::nullopt, new QLabel("Bookmarks")},
                  {"Flashcards", QIcon(), std::nullopt, new QLabel("Flashcards")});
    shoot(tabs.view(), "tabs");

    QWidget window;
    window.resize(400, 300);
    auto *info = new QLabel("i", &window);
    info->setGeometry(150, 220, 20, 20);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    NoArrowTwoTooltipViewController tooltip;
    tooltip.showTooltip("Text size", "Changes the size of the book's text.", info);
    ASSERT_TRUE(tooltip.isShown());
    shoot(tooltip.tooltipWindow(), "tooltip");
}
