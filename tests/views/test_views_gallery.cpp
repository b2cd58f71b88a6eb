// Renders the kit's views as a person sees them, light and dark, into PNG
// files under $PAGEMOOR_GALLERY_DIR (default: a "views-gallery" folder in
// the temporary directory), and checks that each picture shows something
// and that the dark ones are dark.
#include "CollectionFixture.h"
#include "OutlineFixture.h"
#include "support/ImageLightness.h"

#include "app/controls/buttons/BasicButton.h"
#include "app/controls/buttons/ButtonWithImageSpace.h"
#include "app/style/AppearanceService.h"
#include "app/style/PaletteColors.h"
#include "app/views/animation/ViewAnimations.h"
#include "app/views/basic/BasicBox.h"
#include "app/views/basic/BasicView.h"
#include "app/views/containers/NoScrollStackViewController.h"
#include "app/views/containers/NullViewController.h"
#include "app/views/containers/OneButtonViewController.h"
#include "app/views/containers/PreferencesTabProtocol.h"
#include "app/views/containers/PreferencesTabViewController.h"
#include "app/views/containers/SingleButtonViewController.h"
#include "app/views/containers/SingleStringViewController.h"
#include "app/views/containers/TabbedViewController.h"
#include "app/views/decorative/ArrowView.h"
#include "app/views/decorative/BackgroundImageView.h"
#include "app/views/decorative/GradientView.h"
#include "app/views/decorative/SlantedGradientView.h"
#include "app/views/decorative/TickMarkBox.h"
#include "app/views/lists/QNCollectionView.h"
#include "app/views/popovers/NoArrowTwoTooltipViewController.h"
#include "app/views/progress/ProgressIndicatorView.h"
#include "app/views/progress/ProgressIndicatorViewController.h"

#include <QAbstractAnimation>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QTest>
#include <QVBoxLayout>

#include "support/TestArtifacts.h"
#include "support/Waits.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace pagemoor;

namespace {

// An unset and an empty variable are treated alike and fall back to the test artifact folder.
// mkpath also succeeds when the folder exists, so calling this for each picture is fine.
QString galleryDir()
{
    QString dir = qEnvironmentVariable("PAGEMOOR_GALLERY_DIR");
    if (dir.isEmpty())
        dir = testsupport::artifactPath("gallery");
    QDir().mkpath(dir);
    return dir;
}

// Saves the picture, checks it is not a single flat colour and returns it.
QImage shoot(QWidget *widget, const QString &name)
{
    widget->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(widget));
    QCoreApplication::processEvents(); // pending layouts and appearance updates
    // grab() renders the widget and its children rather than copying the screen, so other windows
    // lying on top don't get into the picture.
    const QImage image = widget->grab().toImage();
    EXPECT_TRUE(image.save(QDir(galleryDir()).filePath(name + ".png")));
    const QColor first = image.pixelColor(0, 0);
    bool varied = false;
    // Compares every third pixel in both directions with the top left one and stops at the first
    // difference. An image of 900 by 380 takes at most 300 * 127 samples. A detail thinner than 3
    // pixels can fall between them.
    for (int y = 0; y < image.height() && !varied; y += 3)
        for (int x = 0; x < image.width() && !varied; x += 3)
            varied = image.pixelColor(x, y) != first;
    EXPECT_TRUE(varied) << name.toStdString() << " shows nothing";
    return image;
}

// Runs `scene` in the light and then the dark appearance (views take their
// palette colours when made, so each scene is built afresh); `scene` gets
// the file-name suffix and returns the picture.
void inBothAppearances(const std::function<QImage(const QString &suffix)> &scene,
                       bool checkDark = true)
{
    for (bool dark : { false, true }) {
        // Must happen before the scene is built: choosing sets the appearance, and applying brings
        // it to the application.
        AppearanceService::instance().setChosenAppearance(dark ? Appearance::dark
                                                             : Appearance::light);
        AppearanceService::instance().applyToApplication();
        const QImage image = scene(dark ? "-dark" : "-light");
        // The two limits leave a gap from 0.4 to 0.55, so a mid-grey picture passes in neither
        // appearance. Scenes whose colours don't follow the appearance turn the check off with
        // checkDark.
        if (checkDark && dark) {
            EXPECT_LT(meanLightness(image), 0.4);
        }
        if (checkDark && !dark) {
            EXPECT_GT(meanLightness(image), 0.55);
        }
    }
    // The appearance service is shared, so the last round's dark must not carry over into later
    // tests.
    AppearanceService::instance().setChosenAppearance(Appearance::system);
    AppearanceService::instance().applyToApplication();
}

QImage roundIcon()
{
    QImage image(32, 32, QImage::Format_ARGB32_Premultiplied);
    // A QImage made from a size starts with undefined pixels, so it has to be cleared before
    // painting.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::black, 3));
    // The pen of 3 is centred on the outline, so the stroke reaches from 5 - 1.5 = 3.5 to 27 + 1.5
    // = 28.5 and is not cut off by the 32 pixel image.
    painter.drawEllipse(QRectF(5, 5, 22, 22));
    return image;
}

QLabel *caption(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    // QLabel guesses the format by default; this way a caption is shown literally whatever it
    // contains.
    label->setTextFormat(Qt::PlainText);
    return label;
}

// A settings strip of preferences tabs, the second selected.
class PreferencesStrip : public QWidget, public PreferencesTabProtocol
{
public:
    // Builds three tabs that report to this strip by index. With `icons` they use the icon layout,
    // otherwise the one with titles.
    PreferencesStrip(bool icons, QWidget *parent) : QWidget(parent)
    {
        auto *row = new QHBoxLayout(this);
        row->setSpacing(12);
        const QStringList titles { "Display", "Highlighters", "Practice" };
        for (int i = 0; i < titles.size(); ++i) {
            auto tab = std::make_unique<PreferencesTabViewController>();
            // The strip passes itself as the receiver of clicks. Naming std::function gives both
            // branches of the choice one type: the third tab gets a callback that does nothing,
            // the others an empty function.
            tab->configure(this, i, 3, titles[i], roundIcon(),
                           i == 2 ? std::function<void()>([] {}) : nullptr, false);
            tab->applyLayout(icons);
            row->addWidget(tab->view());
            // Moving the pointer into the vector leaves the controller itself where it was, so its
            // view in the row is unaffected.
            m_tabs.push_back(std::move(tab));
        }
        row->addStretch(1);
        // Has to follow the loop, since selecting goes through the stored tabs. Called from a
        // constructor, it runs this class's own version.
        handleButtonClick(1);
    }
    // Setting the state of every tab, not just the clicked one, keeps the selection exclusive. An
    // index that matches no tab would leave none selected.
    void handleButtonClick(int tabIndex) override
    {
        for (auto &tab : m_tabs)
            tab->setSelected(tab->tabIndex() == tabIndex);
    }

private:
    // Owns the controllers, while the row holds just their views. As a member it is destroyed
    // before the QWidget base deletes the remaining child widgets.
    std::vector<std::unique_ptr<PreferencesTabViewController>> m_tabs;
};

} // namespace

TEST(ViewsGallery, Lists)
{
    inBothAppearances([](const QString &suffix) {
        QWidget window;
        window.setAutoFillBackground(true);
        window.resize(900, 380);
        auto *outline = new BasicOutlineView(&window);
        outline->setGeometry(0, 0, 420, 380);
        outline->setModel(makeOutlineModel(30, 3, &window));
        installTestCells(outline);
        // Done before selectRow(2) below, so the row that gets selected is counted with this item
        // already expanded.
        outline->expandItem(outline->itemAtRow(1), nullptr);
        TestGridSource source({ 7, 5 });
        auto *grid = new QNCollectionView(&window);
        // The outline ends at 420 and the grid fills 440 to 900, which leaves a gap of 20 and uses
        // the window's full width.
        grid->setGeometry(440, 0, 460, 380);
        grid->setItemSize(QSize(100, 70));
        // QMargins takes left, top, right, bottom: 30 is the space above a section's items and 10
        // the space below.
        grid->setSectionInset(QMargins(8, 30, 8, 10));
        grid->setDataSource(&source);
        window.show();
        outline->selectRow(2);
        // Both selections are made before the picture is taken, so it shows the selected look of a
        // row and of a grid item.
        grid->selectItems({ { 0, 5 } });
        return shoot(&window, "lists" + suffix);
    });
}

TEST(ViewsGallery, Containers)
{
    inBothAppearances([](const QString &suffix) {
        QWidget window;
        window.setAutoFillBackground(true);
        auto *grid = new QGridLayout(&window);
        grid->setSpacing(14);

        // The three-tab container: titles where they fit, icons where not.
        std::vector<std::unique_ptr<TabbedViewController>> tabbed;
        // The same content in a wide and a narrow container, so both the titles and the icons
        // appear in one picture.
        for (int width : { 520, 200 }) {
            auto tabs = std::make_unique<TabbedViewController>();
            auto *message = new NullViewController(tabs.get());
            message->nullLabel()->setText("No highlights yet");
            tabs->populate(
                { "Highlights & Notes", roundIcon(), QString("(4)"), message->view() },
                { "My Bookmarks", roundIcon(), std::nullopt, caption("Bookmarks", nullptr) },
                { "Flashcards", roundIcon(), std::nullopt, caption("Flashcards", nullptr) });
            // A fixed size stops the grid layout from stretching the container; otherwise the
            // narrow one could get enough room for its titles.
            tabs->view()->setFixedSize(width, 120);
            // The controllers are kept here because they must outlive this loop: their views are
            // still needed for the picture.
            tabbed.push_back(std::move(tabs));
        }
        grid->addWidget(caption("TabbedViewController", &window), 0, 0);
        // Spans columns 1 and 2, as the wide container needs more room; the narrow one goes into
        // column 3. Adding a view to the grid also makes the window its parent, which is undone
        // before the scene ends.
        grid->addWidget(tabbed[0]->view(), 0, 1, 1, 2);
        grid->addWidget(tabbed[1]->view(), 0, 3);

        grid->addWidget(caption("PreferencesTabViewController", &window), 1, 0);
        grid->addWidget(new PreferencesStrip(false, &window), 1, 1, 1, 2);
        grid->addWidget(new PreferencesStrip(true, &window), 1, 3);

        // A popup menu: rows of buttons and a one-button row, hovered.
        NoScrollStackViewController menu;
        SingleButtonViewController copy, share;
        OneButtonViewController flashcard;
        copy.theButton()->setText("Copy");
        share.theButton()->setText("Share");
        flashcard.menuButton()->setText("Add to Flashcards  ›");
        // Must come before the hover signal emitted below: Qt doesn't keep a signal for receivers
        // that connect later.
        flashcard.setupSubscriptions();
        menu.addItem(&copy);
        menu.addItem(&share);
        menu.addItem(&flashcard);
        menu.view()->setFixedSize(200, 110);
        // Emitted by hand to stand in for the pointer entering the row, so the hovered look
        // doesn't depend on where the real mouse is.
        emit flashcard.theView()->enteredTrackingArea();
        grid->addWidget(caption("Menu: NoScrollStack, SingleButton, OneButton (hovered)", &window),
                        2, 0);
        grid->addWidget(menu.view(), 2, 1);

        SingleStringViewController single;
        single.theStringTextField()->setText(
            "No bookmarks in this book yet. Add one from the page.");
        single.view()->setFixedSize(240, 110);
        grid->addWidget(caption("SingleStringViewController", &window), 2, 2);
        grid->addWidget(single.view(), 2, 3);

        // Styled view, separator, tick mark and the busy indicators.
        auto *styles = new QWidget(&window);
        styles->setFixedSize(520, 130);
        auto *card = new BasicView(styles);
        // The card ends at 10 + 90 = 100 of 130, which leaves space around it for the shadow.
        card->setGeometry(10, 10, 150, 90);
        card->setBorderColor(PaletteColors::brandPrimary());
        card->setBorderWidth(2);
        card->setCornerRadius(12);
        card->setShadowColor(QColor(0, 0, 0, 80));
        card->setShadowRadius(4);
        card->setShadowOffset(QSizeF(0, 2));
        auto *line = new BasicBox(styles);
        line->setGeometry(180, 50, 100, 1);
        line->setBackgroundColor(PaletteColors::qntCloud4());
        line->setWantsLayer(true);
        auto *tick = new TickMarkBox(styles);
        // The tick runs from 44 to 56, so its middle lies at 50, the height of the separator line,
        // 20 to the right of that line's end.
        tick->setGeometry(300, 44, 4, 12);
        // Keeps the controllers alive past the loop, since they are animated and asked for their
        // state later on.
        std::vector<std::unique_ptr<ProgressIndicatorViewController>> indicators;
        int x = 320;
        for (ProgressType kind : { ProgressType::ThreeDots, ProgressType::Wheel }) {
            auto *container = new QWidget(styles);
            // The two containers land at x = 320 and 390.
            container->move(x, 30);
            auto indicator = std::make_unique<ProgressIndicatorViewController>();
            indicator->setup(container, kind);
            indicators.push_back(std::move(indicator));
            x += 70;
        }
        auto *dots = new QWidget(styles);
        dots->move(180, 70);
        auto five = std::make_unique<ProgressIndicatorViewController>();
        // Without a kind, setup gives the five dots that are waited for below.
        five->setup(dots);
        // Has to be the last one added: the wait below finds the five dots through back().
        indicators.push_back(std::move(five));
        grid->addWidget(caption("BasicView, BasicBox, TickMarkBox, progress", &window), 3, 0);
        grid->addWidget(styles, 3, 1, 1, 3);

        window.show();
        // Started after the window is shown, so that the wait for the pulse follows a visible
        // window.
        for (auto &indicator : indicators)
            indicator->animate(true);
        // Mid-pulse: the five dots' first dot has grown.
        EXPECT_TRUE(
            testsupport::waitFor([&] { return indicators.back()->theView()->dotScale(0) > 1.0; }, 5000));
        // Taken right after the first dot was seen above its resting scale of 1.0; a longer delay
        // could let the pulse pass.
        const QImage image = shoot(&window, "containers" + suffix);
        for (auto &tabs : tabbed)
            tabs->view()->setParent(nullptr);
        return image;
    });
}

TEST(ViewsGallery, DecorativeViewsAndCardAnimations)
{
    inBothAppearances(
        [](const QString &suffix) {
            QWidget window;
            window.setAutoFillBackground(true);
            window.resize(760, 300);
            auto *gradient = new GradientView(&window);
            gradient->setGeometry(10, 10, 160, 100);
            auto *slanted = new SlantedGradientView(&window);
            slanted->setGeometry(190, 10, 160, 100);
            auto *banner = new BackgroundImageView(&window);
            banner->setGeometry(370, 10, 160, 100);
            QImage art(240, 120, QImage::Format_ARGB32_Premultiplied);
            art.fill(PaletteColors::theme5C());
            // The temporary painter lives until the end of this statement, so painting is finished
            // before the image is handed over. The square covers 20 to 100 in both directions, off
            // centre in an image of 240 by 120.
            QPainter(&art).fillRect(QRect(20, 20, 80, 80), PaletteColors::theme3B());
            banner->setImage(art);

            // Cards caught half-way through a flip and a slide.
            auto *stage = new QWidget(&window);
            stage->setGeometry(10, 130, 740, 160);
            std::vector<QAbstractAnimation *> running;
            for (int i = 0; i < 2; ++i) {
                auto *card = new BasicView(stage);
                // The cards start at 40 and 40 + 360 = 400 and end at 280 and 640, inside the
                // stage's width of 740.
                card->setGeometry(40 + i * 360, 20, 240, 120);
                card->setBackgroundColor(PaletteColors::allOnes());
                card->setBorderColor(PaletteColors::brandPrimary());
                card->setBorderWidth(2);
                card->setCornerRadius(10);
                // A child of its card, so that the text takes part in the card's animation.
                auto *text = caption(i == 0 ? "Flip at a quarter" : "Slide at a quarter", card);
                text->move(20, 50);
            }
            window.show();
            EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
            const auto cards
                = stage->findChildren<BasicView *>(QString(), Qt::FindDirectChildrenOnly);
            running.push_back(flipAnimation(cards[0], 1.0));
            running.push_back(slideAnimation(cards[1], true, 1.0));
            for (QAbstractAnimation *animation : running) {
                // EXPECT records a missing animation but goes on, so the test for null is still
                // needed before using it. An ASSERT can't stand here: it returns nothing, and this
                // lambda returns an image.
                EXPECT_NE(animation, nullptr);
                if (animation) {
                    // Paused first, because shoot() waits and processes events, during which a
                    // running animation would move on. A paused one still takes the new time: 250
                    // ms of 1.0 second is the quarter named in the captions.
                    animation->pause();
                    animation->setCurrentTime(250);
                }
            }
            const QImage image = shoot(&window, "decorative" + suffix);
            // Stopped only after the picture is taken, while the window and its cards still exist.
            for (QAbstractAnimation *animation : running) {
                if (animation)
                    animation->stop();
            }
            return image;
        },
        false); // the gradients have fixed colours

    // An information popover: the callout tinted behind, arrow included.
    inBothAppearances(
        [](const QString &suffix) {
            QWidget popover(nullptr, Qt::Tool | Qt::FramelessWindowHint);
            // Lets whatever the arrow view doesn't paint stay see-through, so the callout's
            // outline shows instead of a filled rectangle.
            popover.setAttribute(Qt::WA_TranslucentBackground);
            auto *layout = new QVBoxLayout(&popover);
            // Layouts have margins by default; at zero the callout fills the popover to its edges.
            layout->setContentsMargins(0, 0, 0, 0);
            auto *arrow = new ArrowView;
            arrow->colorArrow = true;
            // A fixed colour, the same in both appearances, so the lightness check is turned off
            // for this scene.
            arrow->arrowColor = QColor(0x34, 0x35, 0x38);
            layout->addWidget(arrow);
            // Has the arrow view as its parent but is in no layout, so it lies on top of the
            // callout at the position given by move().
            auto *text = new QLabel("Chapter 3 · page 41 of 310", arrow);
            text->setStyleSheet("color: white");
            text->move(20, 40);
            popover.resize(260, 90);
            return shoot(&popover, "arrow-popover" + suffix);
        },
        false);
}

TEST(ViewsGallery, Tooltip)
{
    inBothAppearances(
        [](const QString &suffix) {
            QWidget window;
            window.resize(400, 300);
            auto *info = new QLabel("i", &window);
            // Placed low in the window, since the tooltip opens above its anchor.
            info->setGeometry(150, 220, 20, 20);
            window.show();
            // The anchor's window has to be on the screen first: the tooltip is placed by the
            // anchor's position there.
            EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
            NoArrowTwoTooltipViewController tooltip;
            tooltip.showTooltip("Text size", "Changes the size of the book's text.", info);
            EXPECT_TRUE(tooltip.isShown());
            // The tooltip is a window of its own, so grabbing the anchor's window would not
            // include it.
            return shoot(tooltip.tooltipWindow(), "tooltip" + suffix);
        },
        false);
}
