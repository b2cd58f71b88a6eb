// Every control of the second half of the kit in one window, light and dark;
// the pictures are written for a person to look at, and the test checks that
// the dark one really is dark.
#include "support/ImageLightness.h"

#include "app/controls/buttons/BasicRadioButton.h"
#include "app/controls/buttons/BigButton.h"
#include "app/controls/buttons/ButtonWithImageSpace.h"
#include "app/controls/buttons/ButtonWithTwoImages.h"
#include "app/controls/buttons/CheckmarkButton.h"
#include "app/controls/buttons/CloseButton.h"
#include "app/controls/buttons/DimmableButton.h"
#include "app/controls/buttons/DisclosureButton.h"
#include "app/controls/buttons/ImageAndTextButton.h"
#include "app/controls/buttons/ImageOnlyStateButton.h"
#include "app/controls/buttons/ImageTextStateButton.h"
#include "app/controls/buttons/IndentedButton.h"
#include "app/controls/buttons/LinkButton.h"
#include "app/controls/buttons/SearchResultsFigureButton.h"
#include "app/controls/buttons/SearchResultsTextButton.h"
#include "app/controls/buttons/SmallImageAndTextButton.h"
#include "app/controls/buttons/SpaceButton.h"
#include "app/controls/buttons/TOCButton.h"
#include "app/controls/buttons/TextStateButton.h"
#include "app/controls/buttons/TintedImageButton.h"
#include "app/controls/buttons/TwoLineButton.h"
#include "app/controls/images/DownloadProgressImageView.h"
#include "app/controls/images/DrawnImages.h"
#include "app/controls/images/ImageHelpers.h"
#include "app/controls/images/ImageTint.h"
#include "app/controls/images/PercentCircleView.h"
#include "app/controls/kit/ColorStackView.h"
#include "app/controls/text/BasicTextField.h"
#include "app/controls/text/FocusEventSearchField.h"
#include "app/controls/text/FocusEventTextView.h"
#include "app/controls/text/TextFieldWithPlaceholder.h"
#include "app/style/AppearanceService.h"
#include "app/style/PaletteColors.h"
#include "app/views/basic/BasicView.h"

#include "base/CurrentValueSubject.h"

#include <QAbstractAnimation>
#include <QDir>
#include <QGridLayout>
#include <QLabel>
#include <QTest>

#include "support/TestArtifacts.h"
#include "support/Waits.h"

#include <gtest/gtest.h>

using namespace pagemoor;

namespace {

// Drawn in code, so the gallery needs no picture file. The size equals that of the cover label
// further down, which therefore shows it unscaled; the figure button uses the same picture in its
// own space.
QImage bookCover()
{
    QImage cover(80, 110, QImage::Format_ARGB32_Premultiplied);
    cover.fill(QColor(0x3A, 0x6E, 0xA5));
    return cover;
}

// Builds the gallery into `window` and returns it laid out.
void buildGallery(QWidget &window, base::CurrentValueSubject<std::optional<DownloadState>> &download)
{
    // The palette's background fills the gaps between the controls, so it counts in the mean
    // lightness that the test measures.
    window.setAutoFillBackground(true);
    auto *grid = new QGridLayout(&window);
    grid->setSpacing(12);
    int row = 0;
    // Places one name and its control, three such pairs to a grid row. Despite its name, row
    // counts pairs and not rows: pair 4 lands in grid row 4 / 3 = 1, with its label in column (4 %
    // 3) × 2 = 2 and its control in column 3. Most controls are made without a parent; adding them
    // to the window's layout makes them its children, so they are deleted with it and found by the
    // animation search in grabGallery.
    auto add = [&](const QString &name, QWidget *widget, QSize size) {
        auto *label = new QLabel(name, &window);
        // Names are shown letter by letter, even if one should contain something that looks like
        // markup.
        label->setTextFormat(Qt::PlainText);
        widget->setFixedSize(size);
        grid->addWidget(label, row / 3, (row % 3) * 2);
        grid->addWidget(widget, row / 3, (row % 3) * 2 + 1);
        ++row;
    };

    auto *check = new CheckmarkButton("Show page numbers");
    check->setIsOn(true);
    add("CheckmarkButton", check, {200, 18});
    auto *check2 = new CheckmarkButton("Disabled");
    check2->setEnabled(false);
    add("Checkmark off, disabled", check2, {200, 18});
    auto *textState = new TextStateButton("Aa");
    textState->setIsOn(true);
    add("TextStateButton (on)", textState, {70, 50});
    auto *imageState = new ImageOnlyStateButton;
    imageState->setImage(tinted(DrawnImages::xLargeIcon(), PaletteColors::brighterText()));
    add("ImageOnlyStateButton", imageState, {70, 50});
    auto *imageText = new ImageTextStateButton("Got it");
    // Both states get the same picture, so the image alone does not tell on from off in this
    // entry.
    imageText->selectedImage = DrawnImages::checkmarkCircleFill();
    imageText->unselectedImage = DrawnImages::checkmarkCircleFill();
    imageText->setIsOn(true);
    add("ImageTextStateButton (on)", imageText, {140, 50});
    auto *help = new ImageAndTextButton;
    help->setTopImage(DrawnImages::redError());
    help->setBottomText("Keyboard shortcuts and help");
    // One set of attributes serves the captions of several controls below. Just the colour is
    // changed here; whatever else TextAttributes holds keeps its default.
    TextAttributes helpText;
    helpText.color = PaletteColors::brighterText();
    help->setBottomAttributes(helpText);
    add("ImageAndTextButton", help, {160, 120});
    auto *small = new SmallImageAndTextButton;
    small->setup(DrawnImages::xLargeIcon(), "Theme", helpText);
    small->appearanceDidChange();
    add("SmallImageAndTextButton", small, {80, 70});
    auto *toc = new TOCButton;
    // The text is long on purpose, to show how a title behaves that does not fit on one line
    // beside the page label.
    toc->titleText = "Chapter 4: The long road to a title that wraps";
    toc->titleAttributes = helpText;
    toc->pageLabel = "117";
    toc->pageLabelAttributes = helpText;
    add("TOCButton", toc, {240, 56});
    auto *hit = new SearchResultsTextButton;
    hit->resultsTitle = AttributedString("…the <b>quick</b> brown fox jumps over the lazy dog and keeps on running", helpText);
    hit->pageLabel = AttributedString("12", helpText);
    add("SearchResultsTextButton", hit, {240, 70});
    auto *figure = new SearchResultsFigureButton;
    figure->setFigureImage(bookCover());
    figure->figureTitle = AttributedString("Figure 2.1", helpText);
    figure->caption = AttributedString("A map of the river delta", helpText);
    figure->pageLabel = AttributedString("33", helpText);
    add("SearchResultsFigureButton", figure, {260, 90});
    auto *indented = new IndentedButton("Indented title");
    add("IndentedButton", indented, {180, 30});
    auto *imageSpace = new ButtonWithImageSpace("Table of Contents");
    imageSpace->textColor = PaletteColors::brighterText();
    imageSpace->setBaseImage({DrawnImages::chevronDownSmall(), PaletteColors::brighterText()});
    add("ButtonWithImageSpace", imageSpace, {200, 32});
    auto *selected = new ButtonWithImageSpace("Selected look");
    // The entry is put into its selected state by a call, not by a pointer. It is given mouse-over
    // colours, unlike the button before it, which gets a normal text colour and a base image.
    selected->mouseOverBackgroundColor = PaletteColors::brandSecondary();
    selected->mouseOverTextColor = PaletteColors::allOnes();
    selected->setSelected(true);
    add("ButtonWithImageSpace (selected)", selected, {200, 32});
    auto *big = new BigButton;
    big->configure("Get Started", BigButton::Style::primary, std::nullopt, {});
    // The width is read from the button after configure has run, so a change of its minimum width
    // carries over into the gallery. The cast gives QSize the whole pixels it takes.
    add("BigButton (primary)", big, {int(big->minWidth), 40});
    auto *twoImages = new ButtonWithTwoImages("Content match");
    twoImages->setLeadingImage(tinted(DrawnImages::xLargeIcon(), PaletteColors::brighterText()));
    twoImages->secondImage = DrawnImages::chevronDownSmall();
    twoImages->useMouseOffColors();
    add("ButtonWithTwoImages", twoImages, {220, 30});
    auto *disclosure = new DisclosureButton;
    disclosure->setupAnimations();
    // The normal and the hover picture are two separate images from the same method, told apart by
    // its argument. Both are assigned before the angle is set.
    disclosure->baseImage = disclosure->makeBaseImage(false);
    disclosure->baseHoverImage = disclosure->makeBaseImage(true);
    disclosure->setAngle(0);
    add("DisclosureButton (0)", disclosure, {26, 26});
    auto *disclosureLarge = new DisclosureButton;
    disclosureLarge->setupAnimations();
    // The size fields and the large flag are set before makeBaseImage is called, so both pictures
    // are made with the large settings in place. Keep that order when changing them.
    disclosureLarge->largeDisclosure = true;
    disclosureLarge->imageWidth = disclosureLarge->imageHeight = 40;
    disclosureLarge->baseImage = disclosureLarge->makeBaseImage(false);
    disclosureLarge->baseHoverImage = disclosureLarge->makeBaseImage(true);
    // Half a turn from the small button above, so the gallery shows the disclosure at two
    // different angles.
    disclosureLarge->setAngle(180);
    add("DisclosureButton large (180)", disclosureLarge, {40, 40});
    auto *tintedButton = new TintedImageButton;
    tintedButton->setBaseImage({DrawnImages::xLargeIcon(), PaletteColors::brighterText(), TintedImageButton::Circle::disc});
    add("TintedImageButton (disc)", tintedButton, {36, 36});
    auto *dimmable = new DimmableButton("Expand All");
    dimmable->setEnabledTextColor(PaletteColors::linkText());
    add("DimmableButton", dimmable, {120, 24});
    auto *space = new SpaceButton("Space");
    space->setCornerRadius(6);
    space->setBackgroundColor(PaletteColors::circleOver());
    add("SpaceButton", space, {100, 40});
    auto *twoLine = new TwoLineButton;
    twoLine->setTitle("My Library with a title long enough for two lines");
    add("TwoLineButton", twoLine, {200, 48});
    auto *radio = new BasicRadioButton("Fit width");
    radio->setIsOn(true);
    add("BasicRadioButton", radio, {140, 18});
    auto *link = new LinkButton("Learn more");
    add("LinkButton", link, {120, 24});
    auto *close = new CloseButton;
    close->setup("Close Panel");
    // The circle is switched on by hand, because no pointer can be relied on to hover over the
    // button while the picture is taken.
    close->setCircleBehindImage(true);
    add("CloseButton (hovered)", close, {24, 24});

    // Three siblings share this holder without a layout and are placed by hand. Qt stacks later
    // children above earlier ones, so the order of creation matters: cover at the bottom, overlay
    // over it, progress indicator on top.
    auto *coverHolder = new QWidget;
    auto *cover = new QLabel(coverHolder);
    cover->setPixmap(QPixmap::fromImage(ImageHelpers::roundedCorners(bookCover(), 6)));
    cover->setGeometry(0, 0, 80, 110);
    auto *overlay = new BasicView(coverHolder);
    overlay->setGeometry(0, 0, 80, 110);
    auto *progress = new DownloadProgressImageView(coverHolder);
    // An announcer that drops its text keeps the gallery from announcing the download.
    progress->setAnnouncer([](const QString &) {});
    // Centred on the cover: (80 − 30) / 2 = 25 across and (110 − 30) / 2 = 40 down.
    progress->setGeometry(25, 40, 30, 30);
    progress->configure(download.publisher(), overlay);
    add("DownloadProgressImageView", coverHolder, {80, 110});
    auto *percent = new PercentCircleView;
    percent->setupLayers(6, 7);
    // This starts an animation towards 0.6 instead of jumping there, which is why grabGallery
    // waits before it takes the picture.
    percent->setPercent(0.6f);
    add("PercentCircleView (60 %)", percent, {60, 60});

    auto *search = new FocusEventSearchField;
    search->setPlaceholderText("Search library");
    search->cornerRadius = 6;
    search->borderWidth = 1;
    add("FocusEventSearchField", search, {220, 30});
    auto *field = new BasicTextField("Editable text", BasicTextField::Editing::editable);
    add("BasicTextField", field, {200, 28});
    auto *placeholder = new TextFieldWithPlaceholder;
    placeholder->setCustomColorPlaceholderString("Deck name");
    add("TextFieldWithPlaceholder", placeholder, {200, 28});
    auto *textView = new FocusEventTextView;
    textView->setPlaceholderString("Add a note");
    add("FocusEventTextView", textView, {200, 70});
    auto *stack = new ColorStackView(Qt::Horizontal);
    stack->setWantsLayer(true);
    stack->addArrangedSubview(new QLabel("In a coloured stack"));
    add("ColorStackView", stack, {200, 30});
}

QImage grabGallery(bool dark, const QString &name)
{
    // The appearance is chosen and applied before the gallery is built, so the palette colours
    // that buildGallery asks for are asked for under it.
    AppearanceService::instance().setChosenAppearance(dark ? Appearance::dark : Appearance::light);
    AppearanceService::instance().applyToApplication();
    // Declared before the window, so it is destroyed after it: the indicator bound to this subject
    // goes first. The value stands still at 35 %.
    base::CurrentValueSubject<std::optional<DownloadState>> download(DownloadState::downloading(0.35f));
    QWidget window;
    buildGallery(window, download);
    window.show();
    // The checks in this function are EXPECT and not ASSERT, since a fatal GoogleTest assertion
    // needs a function that returns void.
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    // The appearance's deferred updates run, then the percent rings' animations end.
    QCoreApplication::processEvents();
    EXPECT_TRUE(testsupport::waitFor(
        [&] {
            // The list is fetched anew at each poll, so animations created in the meantime are
            // counted too. An empty list passes at once, and an animation that never ends would
            // run into the 5000 ms limit and fail the check.
            const auto animations = window.findChildren<QAbstractAnimation *>();
            return std::none_of(animations.begin(), animations.end(), [](QAbstractAnimation *a) {
                return a->state() == QAbstractAnimation::Running;
            });
        },
        5000));
    const QImage image = window.grab().toImage();
    const QString path = testsupport::artifactPath(name);
    // A failed save fails the test, but the image is still returned, so its lightness is checked
    // all the same.
    EXPECT_TRUE(image.save(path));
    return image;
}

} // namespace

TEST(KitGallery, LightAndDark)
{
    const QImage light = grabGallery(false, "pagemoor-kit-gallery-light.png");
    const QImage dark = grabGallery(true, "pagemoor-kit-gallery-dark.png");
    // The service is shared by the whole process, so the choice made for the pictures is taken
    // back for whatever runs next.
    AppearanceService::instance().setChosenAppearance(Appearance::system);
    // The gap between the limits matters: a gallery that ignored the appearance would give the
    // same lightness twice, and no value is both above 0.6 and below 0.4.
    EXPECT_GT(meanLightness(light), 0.6);
    EXPECT_LT(meanLightness(dark), 0.4);
}
