// The reader window's own surfaces in the light and dark looks: the toolbar,
// the navigation bar and the ground beside the book follow the book's page
// colour and the application's appearance, also when either changes while the
// book is open; the toolbar's icons and the Go to Page sheet's label stay
// readable on them, the contents button too once the book's contents are there
// to open; the page that stands in for a section while it loads has the
// page's colour. Screenshots of each look go to the artifact folder.
#include "ReaderTesting.h"
#include "StandInPanels.h"

#include "app/reader/ReaderViewModel.h"
#include "app/reader/display/PreferencesCoordinator.h"
#include "app/controls/buttons/TintedImageButton.h"
#include "app/reader/navigation/BookNavBarCoordinator.h"
#include "app/reader/navigation/NavBarSlider.h"
#include "app/reader/navigation/NavBarViewController.h"
#include "app/reader/layout/BookToolbarCoordinator.h"
#include "app/style/AppearanceService.h"
#include "support/Contrast.h"
#include "support/LiveAppearance.h"
#include "support/Waits.h"

#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QScopeGuard>

using namespace readertest;

namespace {

const auto *const environment = ::testing::AddGlobalTestEnvironment(new Environment);

QByteArray shortBook()
{
    testsupport::EpubWriter writer;
    writer.setTitle(QStringLiteral("Harbour Lights"));
    writer.addSections(3, 30);
    writer.setPageCount(9);
    return writer.toByteArray();
}

// What a rectangle of a picture shows: the colour most of it has (its
// ground), and how far in lightness the farthest pixel stands from it (the
// ink on it: 0 when nothing shows on the ground).
struct Shown
{
    QColor ground;
    int ink = 0;
};

Shown shownIn(const QImage &image, const QRect &rect)
{
    QHash<QRgb, int> counts;
    const QRect area = rect.intersected(image.rect());
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            ++counts[image.pixel(x, y)];
    Shown shown;
    int most = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > most) {
            most = it.value();
            shown.ground = QColor::fromRgb(it.key());
        }
    }
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        shown.ink = std::max(shown.ink, std::abs(QColor::fromRgb(it.key()).lightness() - shown.ground.lightness()));
    return shown;
}

QRect rectIn(QWidget *widget, QWidget *window)
{
    return QRect(widget->mapTo(window, QPoint(0, 0)), widget->size());
}

bool isDark(const QColor &color) { return color.lightness() < 90; }

struct Window
{
    ReaderSession session;
    BookViewModel model { session.book(QStringLiteral("harbour"), shortBook()) };
    OpenReader reader;
    QWidget *window = nullptr;

    BookToolbarCoordinator *toolbar() const
    {
        return qobject_cast<BookToolbarCoordinator *>(reader.coordinator->bookToolbarCoordinator());
    }

    // The toolbar's buttons a person sees: a panel's button shows only once
    // its panel is there.
    QList<QWidget *> toolbarButtons() const
    {
        QList<QWidget *> buttons;
        for (QWidget *button : { static_cast<QWidget *>(toolbar()->toggleTOCButton.data()),
                                 static_cast<QWidget *>(toolbar()->searchButton.data()),
                                 static_cast<QWidget *>(toolbar()->workbookButton.data()),
                                 static_cast<QWidget *>(toolbar()->readerPreferencesButton.data()),
                                 static_cast<QWidget *>(toolbar()->menuButton.data()) }) {
            if (button->isVisibleTo(window))
                buttons.append(button);
        }
        return buttons;
    }

    // True once every surface of the window shows the `dark` (or light)
    // look, the page its own (`pageDark`), and every toolbar icon stands out
    // from its ground; `why` says what does not.
    bool looks(bool dark, bool pageDark, std::string &why) const
    {
        const QImage shot = window->grab().toImage();
        auto *bar = reader.coordinator->bookNavBarCoordinator()->navBarVC();
        const int middle = window->height() / 2;
        const QRect page = rectIn(reader.engine->view(), window);
        if (isDark(shownIn(shot, QRect(page.center() - QPoint(60, 60), QSize(120, 120))).ground) != pageDark) {
            why = "the page is not the colour asked for";
            return false;
        }
        const struct { const char *name; QRect rect; } surfaces[] = {
            { "toolbar", rectIn(reader.controller->topBox(), window) },
            { "navigation bar", rectIn(reader.controller->bottomBox(), window) },
            { "page field", rectIn(bar->pageLabel(), window).adjusted(2, 2, -2, -2) },
            { "left of the book", QRect(4, middle - 40, 40, 80) },
            { "right of the book", QRect(window->width() - 44, middle - 40, 40, 80) },
        };
        for (const auto &surface : surfaces) {
            const Shown shown = shownIn(shot, surface.rect);
            if (isDark(shown.ground) != dark) {
                why = std::string(surface.name) + " is " + shown.ground.name().toStdString();
                return false;
            }
        }
        for (QWidget *button : toolbarButtons()) {
            const Shown shown = shownIn(shot, rectIn(button, window));
            if (shown.ink < 100) {
                why = button->objectName().toStdString() + " shows no icon: " + std::to_string(shown.ink);
                return false;
            }
        }
        for (QWidget *label : { static_cast<QWidget *>(bar->pageLabel()), static_cast<QWidget *>(bar->slashLabel()) }) {
            const Shown shown = shownIn(shot, rectIn(label, window));
            if (shown.ink < 100) {
                why = label->objectName().toStdString() + " shows no text: " + std::to_string(shown.ink);
                return false;
            }
        }
        return true;
    }
};

} // namespace

TEST(ReaderAppearance, TheWindowsSurfacesFollowThePageColourAndTheAppearance)
{
    auto &appearance = AppearanceService::instance();
    appearance.setChosenAppearance(Appearance::light);
    appearance.applyToApplication();
    Window w;
    ASSERT_TRUE(openAndWait(w.session, &w.model, w.reader));
    w.window = w.session.windows->readerWindow.get();
    auto *preferences = w.reader.coordinator->preferencesCoordinator();
    ASSERT_NE(preferences, nullptr);
    ASSERT_TRUE(testsupport::waitFor([&] { return !w.reader.coordinator->bookNavBarCoordinator()->navBarVC()->pageLabel()->text().isEmpty(); },
                                engineWait));

    // Each step: the appearance, the page colour chosen (4: the appearance's),
    // and the look every surface of the window takes.
    const struct { Appearance appearance; int page; bool dark; bool pageDark; const char *shot; } steps[] = {
        { Appearance::light, PreferencesCoordinator::followDisplayMode, false, false, "01-light" },
        { Appearance::light, 1, true, true, "02-light-dark-page" },
        { Appearance::light, 2, false, false, "03-light-sepia-page" },
        { Appearance::dark, PreferencesCoordinator::followDisplayMode, true, true, "04-dark" },
        { Appearance::dark, 0, true, false, "05-dark-light-page" },
        { Appearance::light, PreferencesCoordinator::followDisplayMode, false, false, "06-light-again" },
    };
    auto *toolbar = w.toolbar();
    ASSERT_NE(toolbar, nullptr);
    // The book's contents arrive: the contents button shows with the others.
    EXPECT_TRUE(testsupport::waitFor([&] { return toolbar->toggleTOCButton->isVisibleTo(w.window); }, engineWait));
    EXPECT_TRUE(w.toolbarButtons().contains(toolbar->readerPreferencesButton.data()));
    EXPECT_TRUE(w.toolbarButtons().contains(toolbar->menuButton.data()));
    auto check = [&](const auto &step) {
        appearance.setChosenAppearance(step.appearance);
        preferences->selectContentMode(step.page);
        std::string why;
        EXPECT_TRUE(testsupport::waitFor([&] { return w.looks(step.dark, step.pageDark, why); }, engineWait))
            << step.shot << ": " << why;
        saveScreenshot(w.window, QLatin1String(step.shot));
    };
    for (const auto &step : steps)
        check(step);

    // Once the panels are there, their buttons show and take each look too.
    Panels panels;
    panels.install(w.reader);
    ASSERT_TRUE(toolbar->toggleTOCButton->isVisibleTo(w.window));
    ASSERT_TRUE(w.toolbarButtons().contains(toolbar->toggleTOCButton.data()));
    const struct { Appearance appearance; int page; bool dark; bool pageDark; const char *shot; } withPanels[] = {
        { Appearance::dark, PreferencesCoordinator::followDisplayMode, true, true, "09-dark-with-panels" },
        { Appearance::light, 1, true, true, "10-light-dark-page-with-panels" },
        { Appearance::light, PreferencesCoordinator::followDisplayMode, false, false, "11-light-with-panels" },
    };
    for (const auto &step : withPanels)
        check(step);
}

// In every look of the window (the appearance, the page's colour), the open
// panel's toolbar button shows its icon 3:1 on its disc (a light disc under
// the dark page's light icon stood out 1.15:1), and the location slider's
// empty track 3:1 from the bar (1.25:1 on a dark one).
TEST(ReaderAppearance, TheActiveButtonsIconAndTheSlidersTrackStandOutInEveryLook)
{
    ASSERT_TRUE(testsupport::switchAppearance(Appearance::light));
    Window w;
    ASSERT_TRUE(openAndWait(w.session, &w.model, w.reader));
    w.window = w.session.windows->readerWindow.get();
    auto *preferences = w.reader.coordinator->preferencesCoordinator();
    Panels panels;
    panels.install(w.reader);
    auto *toolbar = w.toolbar();
    toolbar->setTrailingPanelButtonActive(TrailingPanelType::search);
    auto *slider = w.reader.coordinator->bookNavBarCoordinator()->navBarVC()->bookLocationSlider();
    const struct { Appearance appearance; int page; bool pageDark; const char *shot; } looks[] = {
        { Appearance::light, PreferencesCoordinator::followDisplayMode, false, "21-light" },
        { Appearance::light, 1, true, "22-light-dark-page" },
        { Appearance::dark, PreferencesCoordinator::followDisplayMode, true, "23-dark" },
        { Appearance::dark, 0, false, "24-dark-light-page" },
    };
    for (const auto &look : looks) {
        SCOPED_TRACE(look.shot);
        ASSERT_TRUE(testsupport::switchAppearance(look.appearance));
        preferences->selectContentMode(look.page);
        std::string why;
        const bool dark = look.appearance == Appearance::dark || look.pageDark;
        ASSERT_TRUE(testsupport::waitFor([&] { return w.looks(dark, look.pageDark, why); }, engineWait)) << why;
        const QImage shot = w.window->grab().toImage();
        saveScreenshot(w.window, QLatin1String(look.shot));
        // Within the disc, the icon on it.
        const QRect button = rectIn(toolbar->searchButton, w.window);
        const auto icon = testsupport::textContrast(shot, QRect(button.center() - QPoint(9, 9), QSize(18, 18)));
        EXPECT_GE(icon.ratio, testsupport::controlMinimum) << "the active button's icon: " << icon;
        // The track's empty end, away from the knob at the book's start.
        const QRect bar = rectIn(slider, w.window);
        const auto track = testsupport::controlContrast(shot, QRect(bar.right() - 40, bar.center().y() - 4, 30, 9), 3, 20);
        EXPECT_GE(track.ratio, testsupport::controlMinimum) << "the slider's track: " << track;
    }
    ASSERT_TRUE(testsupport::restoreAppearance());
}

// The sheet's window is see-through: what the sheet paints is all it shows.
TEST(ReaderAppearance, TheGoToPageSheetHasItsOwnGroundAndAReadableLabelInEachAppearance)
{
    auto &appearance = AppearanceService::instance();
    appearance.applyToApplication();
    Window w;
    ASSERT_TRUE(openAndWait(w.session, &w.model, w.reader));
    auto *coordinator = w.reader.coordinator->bookNavBarCoordinator();
    for (const bool dark : { false, true }) {
        appearance.setChosenAppearance(dark ? Appearance::dark : Appearance::light);
        coordinator->showGoToPage();
        auto *sheet = coordinator->goToPageVC();
        ASSERT_NE(sheet, nullptr);
        QWidget *sheetWindow = sheet->view()->window();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(sheetWindow));
        auto *label = sheet->view()->findChild<QLabel *>(QString(), Qt::FindDirectChildrenOnly);
        ASSERT_NE(label, nullptr);
        ASSERT_EQ(label->text(), QStringLiteral("Go to page:"));
        Shown shown;
        EXPECT_TRUE(testsupport::waitFor([&] {
            shown = shownIn(sheetWindow->grab().toImage(), rectIn(label, sheetWindow));
            return shown.ground.alpha() == 255 && isDark(shown.ground) == dark && shown.ink >= 100;
        }, engineWait)) << (dark ? "dark: " : "light: ") << shown.ground.name(QColor::HexArgb).toStdString()
                        << " " << shown.ink;
        sheetWindow->grab().save(artifactPath(dark ? QStringLiteral("08-go-to-page-dark")
                                                   : QStringLiteral("07-go-to-page-light")));
        sheet->dismissSheet();
        ASSERT_TRUE(testsupport::waitFor([&] { return !sheetWindow->isVisible(); }, engineWait));
    }
    appearance.setChosenAppearance(Appearance::light);
}

namespace {

// The colour each label without a text filled itself with at each of its
// paints: the book view's placeholder is one.
struct LabelPaints : QObject
{
    QHash<const QObject *, QList<QColor>> grounds;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *label = qobject_cast<QLabel *>(watched);
        if (event->type() == QEvent::Paint && label && label->text().isEmpty() && label->autoFillBackground())
            grounds[label].append(label->palette().color(label->backgroundRole()));
        return false;
    }
};

// The book view's placeholder: its label without a text, over the page.
QLabel *placeholderIn(QWidget *bookView)
{
    for (QLabel *label : bookView->findChildren<QLabel *>()) {
        if (label->text().isEmpty())
            return label;
    }
    return nullptr;
}

} // namespace

// While a section loads, the book view shows a page of the colour the section
// will have, with nothing on it: in the application's light and dark looks,
// with the page following the look or of a colour chosen for the book, from
// the first paint of the book's first load on (a dark page never shows white
// first). Pictures of each go to the artifact folder.
TEST(ReaderAppearance, TheLoadingPageIsThePagesOwnColourFromTheFirstPaint)
{
    auto &appearance = AppearanceService::instance();
    auto reset = qScopeGuard([&] { appearance.setChosenAppearance(Appearance::light); });
    const struct { Appearance appearance; int page; const char *colour; const char *shot; } rows[] = {
        { Appearance::light, PreferencesCoordinator::followDisplayMode, "#ffffff", "12-loading-light" },
        { Appearance::dark, PreferencesCoordinator::followDisplayMode, "#2f2f38", "13-loading-dark" },
        { Appearance::light, 2, "#e7dcd1", "14-loading-light-sepia-page" },
        { Appearance::light, 1, "#2f2f38", "15-loading-light-dark-page" },
        { Appearance::dark, 0, "#ffffff", "16-loading-dark-light-page" },
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.shot);
        appearance.setChosenAppearance(row.appearance);
        appearance.applyToApplication();
        Window w;
        if (row.page != PreferencesCoordinator::followDisplayMode) {
            // The colour is chosen in an earlier window of the book.
            ASSERT_TRUE(openAndWait(w.session, &w.model, w.reader));
            w.reader.coordinator->preferencesCoordinator()->selectContentMode(row.page);
            auto *reader = w.reader.coordinator->readerViewModel();
            ASSERT_TRUE(testsupport::waitFor([&] { return reader->bookContentMode() == row.page; }, engineWait));
        }
        LabelPaints paints;
        qApp->installEventFilter(&paints);
        const bool opened = openAndWait(w.session, &w.model, w.reader);
        qApp->removeEventFilter(&paints);
        ASSERT_TRUE(opened);
        QLabel *placeholder = placeholderIn(w.reader.engine->view());
        ASSERT_NE(placeholder, nullptr);
        const QColor colour(QLatin1String(row.colour));
        const QList<QColor> painted = paints.grounds.value(placeholder);
        EXPECT_FALSE(painted.isEmpty()) << "the first load showed no placeholder";
        for (const QColor &ground : painted)
            EXPECT_EQ(ground.name(), colour.name());
        // Drawn now, as the next load shows it: the page's colour and nothing on it.
        const QImage shot = placeholder->grab().toImage();
        const Shown shown = shownIn(shot, shot.rect());
        EXPECT_EQ(shown.ground.name(), colour.name());
        EXPECT_EQ(shown.ink, 0);
        shot.save(artifactPath(QLatin1String(row.shot)));
    }
}
