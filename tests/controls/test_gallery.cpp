// Renders every control of the first half of the kit, light and dark,
// focused and hovered, to PNG files for a person to look at: under
// $PAGEMOOR_GALLERY_DIR, else a "pagemoor-gallery" folder in the temp dir.
#include "app/controls/buttons/BasicButton.h"
#include "app/controls/buttons/BasicPopupButton.h"
#include "app/controls/cells/CircularFocusButtonCell.h"
#include "app/controls/cells/RoundedOutsideFocusButtonCell.h"
#include "app/controls/focus/KeyboardFocusHost.h"
#include "app/controls/sliders/CustomSliderCell.h"
#include "app/controls/sliders/ReadingSpeedSliderCell.h"
#include "app/controls/text/LinkCursorTextView.h"
#include "app/controls/text/NoBorderVerticallyCenteredTextFieldCell.h"
#include "app/controls/text/UnderlinedTextFieldCell.h"
#include "app/style/AccessibilitySettings.h"
#include "app/style/AppearanceService.h"
#include "app/style/PaletteColors.h"
#include "app/style/SystemFonts.h"

#include <QDir>
#include <QGridLayout>
#include <QLabel>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>

#include "support/TestArtifacts.h"
#include "support/Waits.h"

#include <gtest/gtest.h>

using namespace pagemoor;

namespace {

// A set but empty variable counts as unset. mkpath() also creates missing parent folders and
// accepts an existing one. Its result is not checked here; a folder that cannot be written to
// shows up as a failed save().
QString galleryDir()
{
    QString dir = qEnvironmentVariable("PAGEMOOR_GALLERY_DIR");
    if (dir.isEmpty())
        dir = testsupport::artifactPath("gallery");
    QDir().mkpath(dir);
    return dir;
}

// Grabs the widget as it looks now and writes it as a PNG. The ASSERT returns from this function
// only, so after a failed write the calling test goes on, though it is marked as failed.
void save(QWidget *widget, const QString &name)
{
    const QImage image = widget->grab().toImage();
    const QString path = QDir(galleryDir()).filePath(name + ".png");
    ASSERT_TRUE(image.save(path)) << path.toStdString();
    // Something was drawn: the picture is not one flat colour.
    const QColor corner = image.pixelColor(0, 0);
    // Samples every third pixel in both directions and stops at the first that differs from the
    // top left corner. This catches an empty picture cheaply, but not a wrong one.
    bool varied = false;
    for (int y = 0; y < image.height() && !varied; y += 3)
        for (int x = 0; x < image.width() && !varied; x += 3)
            varied = image.pixelColor(x, y) != corner;
    EXPECT_TRUE(varied) << path.toStdString();
}

// Used in the picture names and also as the test name suffix, where GoogleTest allows only
// letters, digits and underscores.
const char *appearanceName(bool dark)
{
    return dark ? "dark" : "light";
}

// The parameter chooses the appearance, true for dark. The tests run against process-wide
// services, which SetUp() prepares before any control is built.
class Gallery : public ::testing::TestWithParam<bool>
{
protected:
    void SetUp() override
    {
        // Offscreen tests have no GPU: the scene graph draws in software.
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
        AccessibilitySettings::instance().setFullKeyboardAccessEnabled(true);
        AccessibilitySettings::instance().setReduceMotion(true);
        AppearanceService::instance().applyToApplication();
        AppearanceService::instance().setChosenAppearance(GetParam() ? Appearance::dark : Appearance::light);
        // Delivers events queued by the change of appearance, so the controls are created under
        // the new one.
        QCoreApplication::processEvents();
    }
    // Runs even when a test body left early through an ASSERT, so a failure in the dark run does
    // not leave later tests dark.
    void TearDown() override
    {
        AppearanceService::instance().setChosenAppearance(Appearance::light);
        AccessibilitySettings::instance().setReduceMotion(false);
    }
};

TEST_P(Gallery, Widgets)
{
    // The layout makes the controls children of this panel, which is why they are created with new
    // and not deleted here: they go when the panel does.
    QWidget panel;
    panel.setAutoFillBackground(true);
    auto *grid = new QGridLayout(&panel);
    grid->setContentsMargins(24, 24, 24, 24);
    grid->setHorizontalSpacing(24);
    grid->setVerticalSpacing(18);
    // The current grid row, shared with label() by reference. A section puts its label in column 0
    // first, and its last addWidget() uses row++, so the next section starts one row down.
    int row = 0;
    auto label = [&](const QString &text) {
        auto *l = new QLabel(text);
        l->setTextFormat(Qt::PlainText);
        grid->addWidget(l, row, 0);
    };

    label("Basic button");
    auto *plain = new BasicButton("Open book");
    plain->setBorderWidth(1);
    plain->setBorderColor(PaletteColors::qntCloud5());
    plain->setCornerRadius(6);
    plain->setMinimumSize(140, 32);
    grid->addWidget(plain, row, 1);
    auto *hovered = new BasicButton;
    hovered->setMinimumSize(140, 40);
    hovered->setupMouseOverBackground("Hovered", PaletteColors::brighterText(), PaletteColors::allOnes(),
                                      PaletteColors::hoverBackground(), SystemFonts::system14());
    grid->addWidget(hovered, row, 2);
    auto *focused = new BasicButton("Focused");
    focused->useBasicFocusMe = true;
    focused->setMinimumSize(140, 32);
    // The cell is handed over as a unique_ptr, so the test keeps no pointer to it.
    focused->setCell(std::make_unique<RoundedOutsideFocusButtonCellPill>());
    grid->addWidget(focused, row++, 3);

    label("Selected rows");
    auto *selected = new BasicButton("Selected");
    selected->setMinimumWidth(140);
    selected->setSelected(true);
    grid->addWidget(selected, row, 1);
    auto *unselected = new BasicButton("Not selected");
    unselected->setMinimumWidth(140);
    unselected->setSelected(false);
    grid->addWidget(unselected, row, 2);
    auto *circle = new BasicButton("");
    circle->setFixedSize(32, 32);
    circle->setCircleBehindImage(true);
    circle->setCell(std::make_unique<CircularFocusButtonCell>());
    grid->addWidget(circle, row++, 3);

    label("Pop-up button");
    auto *popup = new BasicPopupButton;
    popup->addItems({"Publisher default", "Serif", "Sans serif"});
    popup->setMinimumWidth(180);
    grid->addWidget(popup, row, 1);
    auto *disabledPopup = new BasicPopupButton;
    disabledPopup->addItem("Disabled");
    disabledPopup->setMinimumWidth(180);
    disabledPopup->setEnabled(false);
    grid->addWidget(disabledPopup, row++, 2);

    label("Sliders");
    auto *location = new CustomSliderCell;
    location->setRange(0, 100);
    location->setValue(35);
    location->setFilledColor(PaletteColors::theme6A());
    location->setEmptyColor(PaletteColors::sliderEmpty());
    location->setMinimumWidth(180);
    grid->addWidget(location, row, 1);
    auto *speed = new ReadingSpeedSliderCell;
    speed->setRange(0, 100);
    speed->setValue(60);
    speed->setColors(PaletteColors::theme4A(), PaletteColors::sliderEmpty(), PaletteColors::theme9A());
    speed->setMinimumWidth(180);
    grid->addWidget(speed, row, 2);
    auto *bubble = new ReadingSpeedSliderCell;
    bubble->useCustomStyle = false;
    bubble->shouldShowTooltip = true;
    bubble->setRange(0, 100);
    bubble->setValue(50);
    bubble->setColors(PaletteColors::theme4A(), PaletteColors::sliderEmpty(), PaletteColors::theme9A());
    // The bubble's text is given separately and is not derived from the slider's value of 50.
    bubble->setTooltipValue(QString("1.5x"));
    bubble->setMinimumSize(180, 80);
    grid->addWidget(bubble, row++, 3);

    label("Link text");
    auto *link = new LinkCursorTextView;
    link->setText("Voices can be improved.", "Send feedback", "https://example.invalid");
    link->setMinimumSize(300, 24);
    link->setMaximumHeight(40);
    // Takes columns 1 and 2, as the text is wider than a single control.
    grid->addWidget(link, row++, 1, 1, 2);

    label("Text field cells");
    auto *centred = new NoBorderVerticallyCenteredTextFieldCell;
    centred->setText("Centred in a tall field");
    centred->drawsBackground = true;
    centred->backgroundColor = PaletteColors::tocBackground();
    centred->setMinimumSize(180, 60);
    grid->addWidget(centred, row, 1);
    auto *underlined = new UnderlinedTextFieldCell;
    underlined->setText("An underlined text over two lines of the field");
    underlined->underlineColor = PaletteColors::theme3B();
    underlined->setFixedSize(180, 60);
    grid->addWidget(underlined, row++, 2);

    panel.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
    panel.activateWindow();
    // A widget has keyboard focus only while its window is active, so the wait comes before
    // setFocus().
    ASSERT_TRUE(QTest::qWaitForWindowActive(&panel));
    focused->setFocus(Qt::TabFocusReason);
    // The geometry is relative to the parent, which is the panel, so its centre can be used as a
    // position in the panel as it is. It is valid only now that showing the panel has run the
    // layout.
    QTest::mouseMove(&panel, hovered->geometry().center());
    // Focus and hover arrive through the event loop. The ASSERT prevents saving a picture in which
    // either of them is missing.
    ASSERT_TRUE(
        testsupport::waitFor([&] { return focused->hasFocus() && hovered->underMouse(); }, 5000));
    save(&panel, QString("widgets-%1").arg(appearanceName(GetParam())));
}

// The scene for HostedControls. Items with an objectName are looked up by that name from the shots
// table, so the two must change together; the others are only drawn. The root has the same size as
// the host, 760 x 250.
const char *qmlScene = R"(
import QtQuick
import Pagemoor.Controls

Rectangle {
    width: 760; height: 250
    color: ControlsEnvironment.colors.PaletteDefaultBackground
    Column {
        x: 20; y: 20; spacing: 18
        Row {
            spacing: 20
            ImageTextButton { objectName: "imageText"; title: "Search the catalogue"; width: 284; height: 44 }
            ImageTextButton { title: "Clear plate"; width: 160; height: 44; clearBackground: true }
            TextButton { objectName: "text"; title: "View All Books"; minimumWidth: 181; buttonHeight: 26
                         textColor: ControlsEnvironment.colors.ThemeColor6A }
        }
        Row {
            spacing: 20
            Column {
                width: 200
                MenuItemButton { objectName: "menuOpen"; width: 200; title: "Open"; toolTip: "Open the book" }
                MenuItemButton { objectName: "menuFav"; width: 200; title: "Add to Favorites"; toolTip: "Add to Favorites" }
                MenuItemButton { width: 200; title: "Details"; toolTip: "Details" }
            }
            SquareBorderedButton { objectName: "square"; title: "Try It"; minimumWidth: 128; minimumHeight: 22 }
            SquareBorderedButton { title: "Maybe Later"; minimumWidth: 128; minimumHeight: 22
                                   backgroundColor: "transparent"
                                   foregroundColor: ControlsEnvironment.colors.PaletteBrandPrimary }
            MouseCircleButton { objectName: "circle"; toolTip: "Close Panel"; baseImage: ":/pagemoor/controls/icons/x_large_icon.svg" }
            MouseCircleButton { objectName: "circle2"; toolTip: "Copy URL"; baseImage: ":/pagemoor/controls/icons/x_large_icon.svg" }
        }
        HighlightedText {
            fullText: "Banana bread and banana cake"
            highlight: "ban"
            color: ControlsEnvironment.colors.PaletteBrightText
            font.pixelSize: 13
        }
    }
}
)";

TEST_P(Gallery, HostedControls)
{
    // The host loads its scene from a URL, so the text goes through a temporary file. The folder
    // is declared before the host and therefore outlives it.
    QTemporaryDir dir;
    QFile file(dir.filePath("gallery.qml"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(qmlScene);
    // Closing flushes the buffered text; without it the host could load an incomplete scene.
    file.close();

    KeyboardFocusHost host;
    host.setSource(QUrl::fromLocalFile(file.fileName()));
    // Reports each QML error as a failure of its own, which says more than the failed lookup that
    // would follow.
    for (const auto &error : host.errors())
        ADD_FAILURE() << error.toString().toStdString();
    host.resize(760, 250);
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    host.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&host));

    // The objectName of the item to focus and of the one to hover. The two differ in each shot, so
    // one picture shows both states side by side.
    struct Shot
    {
        const char *focus;
        const char *hover;
    };
    const Shot shots[] = {{"square", "menuFav"}, {"circle", "text"}, {"imageText", "circle2"}, {"menuOpen", "imageText"}};
    int index = 0;
    for (const Shot &shot : shots) {
        QQuickItem *focusItem = host.rootObject()->findChild<QQuickItem *>(shot.focus);
        QQuickItem *hoverItem = host.rootObject()->findChild<QQuickItem *>(shot.hover);
        ASSERT_TRUE(focusItem && hoverItem) << shot.focus;
        // The named item is not itself the one that takes the keys; one of its descendants is. The
        // search covers all levels and does not stop early, so with several candidates the last
        // one found is used.
        QQuickItem *keys = nullptr;
        for (QQuickItem *child : focusItem->findChildren<QQuickItem *>())
            if (child->activeFocusOnTab())
                keys = child;
        ASSERT_NE(keys, nullptr);
        // The host needs the widget focus first, or the item inside could not receive active
        // focus. The tab reason presents the change as keyboard navigation.
        host.setFocus();
        keys->forceActiveFocus(Qt::TabFocusReason);
        // The centre of the item is mapped to scene coordinates, which serve as host coordinates
        // because the scene starts at the host's top left corner.
        QTest::mouseMove(&host, hoverItem->mapToScene(QPointF(hoverItem->width() / 2, hoverItem->height() / 2)).toPoint());
        // The controls report focus under one of two property names. Reading a name an item lacks
        // gives an invalid QVariant, which converts to false, so checking both is enough. A
        // timeout is not fatal: the picture is still saved for a look at what went wrong.
        EXPECT_TRUE(testsupport::waitFor(
            [&] {
                return focusItem->property("isButtonFocused").toBool()
                    || focusItem->property("isFocused").toBool();
            },
            5000))
            << shot.focus;
        // The index is raised before use, so the files are numbered from 1, as in hosted-light-1
        // to hosted-light-4.
        save(&host, QString("hosted-%1-%2").arg(appearanceName(GetParam())).arg(++index));
    }
}

// Runs both tests once light and once dark. The generator puts the appearance in the test name, as
// in Appearances/Gallery.Widgets/dark, in place of a bare index.
INSTANTIATE_TEST_SUITE_P(Appearances, Gallery, ::testing::Values(false, true),
                         [](const auto &info) { return std::string(appearanceName(info.param)); });

} // namespace
