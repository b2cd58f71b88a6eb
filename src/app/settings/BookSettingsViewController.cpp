/*
 * Builds a settings tab for an open book, lays its rows out by hand and keeps its controls in step
 * with the models behind them. loadView makes the controls, viewDidLoad dresses them, and populate
 * attaches the tab to a book, binds it and has updateControls stack the rows that book supports.
 * User actions travel through bindControls to the coordinators and the read-aloud model; changes
 * made elsewhere return through bindViewModels. Subscriptions are cleared at each populate, and a
 * flag keeps a text size that is merely shown from being sent back as a choice.
 */
#include "app/settings/BookSettingsViewController.h"

#include "app/config/clients/NotificationCenter.h"
#include "app/config/dependencies/DependencyValues.h"
#include "app/controls/buttons/BasicPopupButton.h"
#include "app/controls/buttons/BasicRadioButton.h"
#include "app/controls/buttons/CheckmarkButton.h"
#include "app/controls/buttons/LinkButton.h"
#include "app/controls/images/ImageTint.h"
#include "app/highlights/HighlightersCoordinator.h"
#include "app/readaloud/ReadAloudCoordinator.h"
#include "app/readaloud/ReadAloudSlider.h"
#include "app/readaloud/ReadAloudViewModel.h"
#include "app/readaloud/VoiceMenuBuilders.h"
#include "app/reader/BookState.h"
#include "app/reader/BookViewController.h"
#include "app/bookmodel/BookViewModel.h"
#include "app/reader/ReaderCoordinator.h"
#include "app/reader/ReaderViewModel.h"
#include "app/reader/display/DisplayPane.h"
#include "app/reader/display/PreferencesCoordinator.h"
#include "app/style/PaletteColors.h"
#include "app/views/accessibility/AccessibilityAnnouncer.h"
#include "app/views/basic/BasicBox.h"
#include "app/views/basic/BasicView.h"
#include "app/views/popovers/NoArrowTwoTooltipViewController.h"

#include "tessellor/bookview/ViewerBookViewController.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>
#include <QStandardItemModel>
#include <QTimer>

#include <cmath>
#include <functional>

namespace pagemoor {

namespace {

// Gives the free functions here, which belong to no QObject, a translation context to look their
// strings up in.
QString tr(const char *text)
{
    return QCoreApplication::translate("BookSettingsViewController", text);
}

// Columns of the rows: labels and checkboxes at the leading margin, the
// controls of a labelled row beside their label.
constexpr int tabWidth = 480;
constexpr int leading = 20;
constexpr int controlColumn = 170;
// The columns fill the tab evenly: 170 + 290 = 460, which leaves the same 20 at the trailing edge
// as at the leading one.
constexpr int controlWidth = 290;
constexpr int checkboxHeight = 20;
constexpr int popupIndent = 40;

// The order is small, medium, large, and menu indexes rely on it. These values are exact in
// binary, so sizeIndex may compare with ==.
const float margins[] = { 1.0f, 2.5f, 5.0f };
const float lineHeights[] = { 1.0f, 1.5f, 2.0f };

// Places `widget` at x with `width` in the tab's reading direction, keeping its height.
void setColumn(QWidget *widget, int x, int width, int height = -1)
{
    // A height of 0 or less, such as the default -1, stands for the widget's size hint.
    const int h = height > 0 ? height : widget->sizeHint().height();
    // Right-to-left mirrors the column: x 170 with width 290 becomes 480 - 170 - 290 = 20. The y
    // is left alone, since place sets it later.
    const int left = displaypane::rightToLeft() ? tabWidth - x - width : x;
    widget->setGeometry(left, widget->y(), width, h);
}

// Moves a widget only up or down; its column stays where setColumn put it. The argument is
// rounded, not the caller's running y, so fractions do not add up to a drift over many rows.
void place(QWidget *widget, double y)
{
    widget->move(widget->x(), int(std::lround(y)));
}

// Returned as a double so that centring one widget on another keeps its halves: (28 - 17) / 2
// gives 5.5, not 5.
double h(const QWidget *widget)
{
    return widget->height();
}

void show(std::initializer_list<QWidget *> widgets, bool visible)
{
    for (QWidget *widget : widgets)
        widget->setVisible(visible);
}

// Starts from the application's font, so the family follows the system and only size and weight
// are replaced.
QFont systemFont(qreal pointSize, QFont::Weight weight = QFont::Normal)
{
    QFont font = QApplication::font();
    font.setPointSizeF(pointSize);
    font.setWeight(weight);
    return font;
}

// The three images the AI-voices row and the info button show, drawn black
// and then tinted.
QImage drawnImage(QSize size, const std::function<void(QPainter &, QRectF)> &draw)
{
    // Twice the pixels at a device pixel ratio of 2: an image of 18 by 18 is backed by 36 by 36
    // pixels, while the draw callback goes on working in 18 by 18 units.
    QImage image(size * 2, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    // A new QImage holds uninitialised memory, so it has to be cleared before anything is drawn
    // over it.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    draw(painter, QRectF(QPointF(0, 0), QSizeF(size)));
    return image;
}

QImage drawStar()
{
    return drawnImage({ 18, 18 }, [](QPainter &painter, QRectF box) {
        QPainterPath star;
        const QPointF centre = box.center();
        // Ten points, 36 degrees apart, alternate between the outer radius 18 / 2 - 1 = 8 and the
        // inner one 18 / 5 = 3.6. The start at -90 degrees puts the first tip at the top, since y
        // grows downwards.
        for (int i = 0; i < 10; ++i) {
            const double radius = i % 2 == 0 ? box.width() / 2 - 1 : box.width() / 5;
            const double angle = -M_PI / 2 + i * M_PI / 5;
            const QPointF point(centre.x() + radius * std::cos(angle),
                                centre.y() + radius * std::sin(angle));
            i == 0 ? star.moveTo(point) : star.lineTo(point);
        }
        star.closeSubpath();
        painter.fillPath(star, Qt::black);
    });
}

QImage drawOffline()
{
    return drawnImage({ 18, 20 }, [](QPainter &painter, QRectF box) {
        painter.setPen(QPen(Qt::black, 1.5));
        QPainterPath cloud;
        cloud.addEllipse(QRectF(2, 7, 8, 7));
        cloud.addEllipse(QRectF(6, 4, 9, 9));
        cloud.addRoundedRect(QRectF(2, 10, 14, 4), 2, 2);
        // Merges the three overlapping shapes into one outline; drawn as they are, their edges
        // would show inside the cloud.
        painter.drawPath(cloud.simplified());
        painter.drawLine(QPointF(2, 2), QPointF(box.width() - 2, box.height() - 2));
    });
}

QImage drawInfo()
{
    return drawnImage({ 16, 16 }, [](QPainter &painter, QRectF box) {
        painter.setPen(QPen(Qt::black, 1.3));
        // Drawn 1 inside the box, so the pen, which reaches 0.65 to either side of the line, is
        // not cut off at the image's edge.
        painter.drawEllipse(box.adjusted(1, 1, -1, -1));
        painter.fillRect(QRectF(7.3, 6.8, 1.5, 5), Qt::black);
        painter.setBrush(Qt::black);
        painter.drawEllipse(QRectF(7.2, 3.6, 1.7, 1.7));
    });
}

// Asks the book's engine one yes-or-no question through a member pointer. The answer is false
// while the coordinator, the reader or the engine is missing, so callers need no null tests of
// their own for the question.
bool currentEngineCan(const PreferencesCoordinator *coordinator,
                      bool (tessellor::ViewerBookViewController::*capability)() const)
{
    auto *reader = coordinator ? coordinator->readerViewModel() : nullptr;
    auto *engine = reader ? reader->navigationProtocol() : nullptr;
    return engine && (engine->*capability)();
}

} // namespace

BookSettingsViewController::BookSettingsViewController(QObject *parent) : ViewController(parent) { }

BookViewController *BookSettingsViewController::bookViewController() const
{
    return m_bookViewController;
}

BookSettingsViewController::~BookSettingsViewController() = default;

QWidget *BookSettingsViewController::loadView()
{
    // Parent of the controls made below, so Qt deletes them along with it.
    m_theView = new BasicView();
    m_theView->setObjectName(QStringLiteral("bookSettings"));
    m_theView->setFixedWidth(tabWidth);
    // Every control of the tab, made on its view and named for the tests and
    // the accessibility tree.
    auto make = [&]<typename Control>(const char *name) {
        auto *control = new Control(m_theView);
        control->setObjectName(QLatin1String(name));
        return control;
    };
    // The control's type cannot be deduced from a name, so the template call operator has to be
    // spelled out; these wrappers keep that out of the list below.
    auto checkbox = [&](const char *name) { return make.operator()<CheckmarkButton>(name); };
    auto radio = [&](const char *name) { return make.operator()<BasicRadioButton>(name); };
    auto divider = [&](const char *name) { return make.operator()<BasicBox>(name); };
    auto label = [&](const char *name) { return make.operator()<QLabel>(name); };
    auto popup = [&](const char *name) { return make.operator()<BasicPopupButton>(name); };
    auto slider = [&](const char *name) { return make.operator()<ReadAloudSlider>(name); };

    // Creation order is also Qt's default Tab order among siblings, so a control added out of its
    // visual place is reached out of turn unless setTabOrder says otherwise.
    m_favoriteCheckbox = checkbox("favoriteCheckbox");
    m_fastHighlightCheckbox = checkbox("fastHighlightCheckbox");
    m_scrollingCheckbox = checkbox("scrollingCheckbox");
    m_doublePageCheckbox = checkbox("doublePageCheckbox");
    m_pdfOptionsDividerLine = divider("pdfOptionsDividerLine");
    m_fitWidthRadio = radio("fitWidthRadio");
    m_fitHeightRadio = radio("fitHeightRadio");
    m_zoomRadio = radio("zoomRadio");
    m_zoomSlider = slider("zoomSlider");
    m_textSizeLabel = label("textSizeLabel");
    m_textSizeSlider = slider("textSizeSlider");
    m_epubOptionsDividerLine = divider("epubOptionsDividerLine");
    m_fontLabel = label("fontLabel");
    m_fontPopUp = popup("fontPopUp");
    m_pageBackgroundLabel = label("pageBackgroundLabel");
    m_pageBackgroundDropdown = popup("pageBackgroundDropdown");
    m_marginLabel = label("marginLabel");
    m_marginDropdown = popup("marginDropdown");
    m_lineHeightLabel = label("lineHeightLabel");
    m_lineHeightDropdown = popup("lineHeightDropdown");
    m_resetButton = make.operator()<LinkButton>("resetButton");
    m_readAloudDividerLine = divider("readAloudDividerLine");
    m_readAloudLabel = label("readAloudLabel");
    m_languageLabel = label("languageLabel");
    m_languagePopup = popup("languagePopup");
    m_aiVoicesButton = radio("aiVoicesButton");
    m_infoButton = make.operator()<BasicButton>("infoButton");
    m_aiPopup = popup("aiPopup");
    m_deviceVoicesButton = radio("deviceVoicesButton");
    m_voicePopup = popup("voicePopup");
    m_speedTitleLabel = label("speedTitleLabel");
    m_readingSpeedSlider = slider("readingSpeedSlider");
    m_simplifiedCheckbox = checkbox("simplifiedCheckbox");
    m_drillwiseDividerLine = divider("drillwiseDividerLine");
    m_drillwiseLabel = label("drillwiseLabel");
    // The label table in viewDidLoad leaves this one out, so it gets its text here, before
    // setColumn asks for its size hint.
    m_drillwiseLabel->setText(tr("Drillwise Questions"));
    m_showDrillwiseQuestionsCheckbox = checkbox("showDrillwiseQuestionsCheckbox");
    m_showDrillwiseNudgeCheckbox = checkbox("showDrillwiseNudgeCheckbox");
    return m_theView;
}

void BookSettingsViewController::viewDidLoad()
{

    for (BasicBox *line : { m_pdfOptionsDividerLine, m_epubOptionsDividerLine,
                            m_readAloudDividerLine, m_drillwiseDividerLine }) {
        // One point high, the line is all border.
        line->setBackgroundColor(QColor(0xDA, 0xDA, 0xDA));
        line->setWantsLayer(true);
        line->setFrameShape(QFrame::NoFrame);
        line->setAcceptsFirst(false);
        setColumn(line, leading, tabWidth - 2 * leading, 1);
    }

    const struct
    {
        CheckmarkButton *box;
        const char *title;
    } checkboxes[] = {
        { m_favoriteCheckbox, "Favorite Book" },
        { m_fastHighlightCheckbox, "Fast Highlight" },
        { m_scrollingCheckbox, "Scrolling" },
        { m_doublePageCheckbox, "Double Page" },
        { m_simplifiedCheckbox, "Simplified Reading Mode" },
        { m_showDrillwiseQuestionsCheckbox, "Show Drillwise questions in reader" },
        { m_showDrillwiseNudgeCheckbox, "Display nudge for each question" },
    };
    // The titles are kept as plain literals and translated here, and one text serves as caption,
    // tooltip and accessible name.
    for (const auto &entry : checkboxes) {
        entry.box->setText(tr(entry.title));
        entry.box->setFont(systemFont(13));
        entry.box->setToolTip(tr(entry.title));
        entry.box->setAccessibleName(tr(entry.title));
        entry.box->baseImage.reset();
        entry.box->appearanceDidChange();
        setColumn(entry.box, leading, tabWidth - 2 * leading, checkboxHeight);
    }

    const struct
    {
        BasicRadioButton *radio;
        const char *title;
        QColor color;
    } radios[] = {
        { m_fitWidthRadio, "Fit Width", PaletteColors::brighterText() },
        { m_fitHeightRadio, "Fit Height", PaletteColors::brighterText() },
        { m_zoomRadio, "Zoom", PaletteColors::brighterText() },
        { m_aiVoicesButton, "AI-Enhanced Voices", PaletteColors::brightText() },
        { m_deviceVoicesButton, "Device Voices", PaletteColors::brightText() },
    };
    for (const auto &entry : radios) {
        entry.radio->setText(tr(entry.title));
        entry.radio->setAccessibleName(tr(entry.title));
        // The attributed title carries its own colour, so applyColors has to write it again when
        // the appearance changes.
        entry.radio->setAttributedTitle(AttributedTitle {
            tr(entry.title), entry.color, Qt::AlignLeft | Qt::AlignVCenter, systemFont(13) });
        // The two voice radios have longer titles than the fit and zoom ones and get 240 instead
        // of 120.
        const bool voices = entry.radio == m_aiVoicesButton || entry.radio == m_deviceVoicesButton;
        setColumn(entry.radio, leading, voices ? 240 : 120);
    }

    const struct
    {
        QLabel *label;
        QString text;
    } labels[] = {
        { m_textSizeLabel, tr("Text Size") },
        { m_fontLabel, tr("Font") },
        { m_pageBackgroundLabel, tr("Page Background") },
        { m_marginLabel, tr("Margin") },
        { m_lineHeightLabel, tr("Line Height") },
        { m_readAloudLabel, tr("Read Aloud") },
        { m_languageLabel, tr("Language") },
        { m_speedTitleLabel, tr("Speed") },
    };
    for (const auto &entry : labels) {
        entry.label->setText(entry.text);
        entry.label->setFont(systemFont(13));
        // The width is 170 - 20 - 8 = 142, which leaves a gap of 8 before the control column.
        setColumn(entry.label, leading, controlColumn - leading - 8);
    }
    for (QLabel *label :
         { m_textSizeLabel, m_fontLabel, m_pageBackgroundLabel, m_marginLabel, m_lineHeightLabel,
           m_readAloudLabel, m_languageLabel, m_speedTitleLabel, m_drillwiseLabel })
        label->setFocusPolicy(Qt::NoFocus);
    // The loop above gave the read-aloud label the normal font and the narrow column; both are
    // replaced here. The columns are set after the bold font, so the size hints that give the
    // heights are taken from the text as it will be drawn.
    QFont heading = systemFont(13, QFont::Bold);
    m_readAloudLabel->setFont(heading);
    m_drillwiseLabel->setFont(heading);
    setColumn(m_readAloudLabel, leading, tabWidth - 2 * leading);
    setColumn(m_drillwiseLabel, leading, tabWidth - 2 * leading);

    const QString reset = tr("Reset to publisher format");
    QFont link = systemFont(12);
    link.setUnderline(true);
    m_resetButton->setText(reset);
    m_resetButton->setAttributedTitle(AttributedTitle { reset, PaletteColors::linkText(),
                                                        Qt::AlignLeft | Qt::AlignVCenter, link });
    m_resetButton->setToolTip(tr("%1 %2").arg(tr("Does something not look right?"), reset));
    m_resetButton->setAccessibleName(reset);
    setColumn(m_resetButton, leading, 200);

    const struct
    {
        ReadAloudSlider *slider;
        QString label;
    } sliders[] = {
        { m_zoomSlider, tr("Zoom the page size") },
        { m_textSizeSlider, tr("Adjust text size") },
        { m_readingSpeedSlider, tr("Current reading speed") },
    };
    for (const auto &entry : sliders) {
        entry.slider->setToolTip(entry.label);
        entry.slider->setAccessibleName(entry.label);
        entry.slider->setAccessibleDescription(QString());
        // The height is given outright; updateControls centres the labels and the zoom radio on
        // it.
        setColumn(entry.slider, controlColumn, controlWidth, 28);
    }

    m_infoButton->setAccessibleName(tr("Feature Not Available."));
    m_infoButton->setIconSize(QSize(16, 16));
    // updateAIVoicesAvailability reads this size back when it puts the button beside the AI radio.
    m_infoButton->setFixedSize(20, 20);

    for (BasicPopupButton *popup :
         { m_fontPopUp, m_pageBackgroundDropdown, m_marginDropdown, m_lineHeightDropdown,
           m_languagePopup, m_aiPopup, m_voicePopup }) {
        // The voice menus stand under their radios rather than beside a label: they start at 40
        // and are 480 - 40 - 20 = 420 wide.
        const bool voice = popup == m_aiPopup || popup == m_voicePopup;
        setColumn(popup, voice ? popupIndent : controlColumn,
                  voice ? tabWidth - popupIndent - leading : controlWidth);
    }
    // activated comes only from a choice the user makes, even of the item already current.
    // currentIndexChanged would also fire when the tab itself selects an item to match a model.
    connect(m_fontPopUp, &QComboBox::activated, this, [this] { sendSelectedFont(); });
    connect(m_pageBackgroundDropdown, &QComboBox::activated, this, [this](int index) {
        if (m_preferencesCoordinator)
            m_preferencesCoordinator->selectContentMode(index);
    });
    connect(m_marginDropdown, &QComboBox::activated, this,
            [this](int index) { marginSelected(index); });
    connect(m_lineHeightDropdown, &QComboBox::activated, this,
            [this](int index) { lineHeightSelected(index); });
    connect(m_languagePopup, &QComboBox::activated, this,
            [this](int index) { languageChosen(index); });
    connect(m_voicePopup, &QComboBox::activated, this, [this] { voiceSelected(false); });
    connect(m_aiPopup, &QComboBox::activated, this, [this] { voiceSelected(true); });
    for (ReadAloudSlider *slider : { m_zoomSlider, m_textSizeSlider, m_readingSpeedSlider })
        connect(slider, &ReadAloudSlider::sliderAction, slider,
                &ReadAloudSlider::sliderValueChanged);
    // Colours and tinted images are set by value and do not follow the appearance on their own.
    // The order matters: updateAIVoicesAvailability copies one of the images that loadImages has
    // just made into the AI radio.
    connect(m_theView, &BasicView::didChangeEffectiveAppearance, this, [this] {
        applyColors();
        loadImages();
        updateAIVoicesAvailability();
    });
    applyColors();
    loadImages();
}

// Writes the present palette into the controls. It touches nothing but colours, so it can run
// again at each change of appearance without disturbing values or layout.
void BookSettingsViewController::applyColors()
{
    m_theView->setBackgroundColor(PaletteColors::defaultBackground());
    const auto recolor = [](BasicButton *button, const QColor &color) {
        // Only the colour of the copy is changed, so text, alignment and font survive; a button
        // without an attributed title is left as it is.
        if (auto title = button->attributedTitle()) {
            title->color = color;
            button->setAttributedTitle(*title);
        }
    };
    for (BasicButton *radio : { m_fitWidthRadio, m_fitHeightRadio, m_zoomRadio })
        recolor(radio, PaletteColors::brighterText());
    for (BasicButton *radio : { m_aiVoicesButton, m_deviceVoicesButton })
        recolor(radio, PaletteColors::brightText());
    recolor(m_resetButton, PaletteColors::linkText());
    for (QLabel *label : { m_textSizeLabel, m_fontLabel, m_pageBackgroundLabel, m_marginLabel, m_lineHeightLabel,
                           m_readAloudLabel, m_languageLabel, m_speedTitleLabel, m_drillwiseLabel }) {
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, PaletteColors::brighterText());
        label->setPalette(palette);
    }
    for (ReadAloudSlider *slider : { m_zoomSlider, m_textSizeSlider, m_readingSpeedSlider })
        slider->setColors(PaletteColors::theme6A(), PaletteColors::sliderEmpty(), PaletteColors::theme9A());
    for (BasicPopupButton *popup : { m_fontPopUp, m_pageBackgroundDropdown, m_marginDropdown, m_lineHeightDropdown,
                                     m_languagePopup, m_aiPopup, m_voicePopup }) {
        popup->setBackgroundColor(PaletteColors::defaultBackground());
        popup->setFillColor(PaletteColors::brandPrimary());
    }
}

// Draws the shapes anew in black and tints them with the present text colour. The AI radio keeps
// its earlier copy of an image until updateAIVoicesAvailability hands it the new one.
void BookSettingsViewController::loadImages()
{
    const QColor tint = PaletteColors::brightText();
    m_offlineImage = tinted(drawOffline(), tint);
    m_starImage = tinted(drawStar(), tint);
    m_infoImage = tinted(drawInfo(), tint);
    m_infoButton->setIcon(QIcon(QPixmap::fromImage(m_infoImage)));
}

// ---- populating ----

void BookSettingsViewController::populate(BookViewController *bookViewController,
                                          PreferencesCoordinator *preferencesCoordinator,
                                          HighlightersCoordinator *highlightersCoordinator,
                                          ReadAloudViewModel *readAloudViewModel)
{
    // Asked for first: the controls exist only once the view has been loaded, and the steps below
    // write to them.
    view();
    m_bookViewController = bookViewController;
    m_preferencesCoordinator = preferencesCoordinator;
    m_highlightersCoordinator = highlightersCoordinator;
    m_readAloudViewModel = readAloudViewModel;
    // The previous book's bindings go before any control is touched, so they do not take the new
    // book's starting values for changes.
    m_subscriptions.clear();
    configureControls();
    updateAIVoicesAvailability();
    // A starting state with the device voices chosen. bindViewModels follows the model's voice
    // source and status and replaces it; without a read-aloud model it returns early and this
    // state stays.
    m_aiVoicesButton->setIsOn(false);
    m_deviceVoicesButton->setIsOn(true);
    m_aiPopup->setEnabled(false);
    m_voicePopup->setEnabled(true);
    m_aiVoicesButton->setEnabled(false);
    // Written before bindViewModels subscribes to the slider, so the starting speed is not sent
    // back to the model as a choice.
    if (readAloudViewModel)
        m_readingSpeedSlider->scrubberValue = float(readAloudViewModel->readingSpeed.value());
    bindControls();
    bindViewModels();
    // Laid out last, since the bindings settle whether the AI voices take up a row.
    updateControls();
}

// Gates what only such a book has: the rows from font to line height, the page background's index
// and the fixed text size levels 1 to 11.
bool BookSettingsViewController::hasContentControls() const
{
    auto *engine = m_preferencesCoordinator ? m_preferencesCoordinator->tessellorBookVC() : nullptr;
    return engine && engine->contentControls();
}

// Sets the starting values from the reader and the read-aloud model. It runs while no subscription
// exists, so what it writes does not travel back through them. Without a book or coordinator the
// controls keep what they had.
void BookSettingsViewController::configureControls()
{
    if (!m_bookViewController || !m_preferencesCoordinator)
        return;
    auto *coordinator = m_preferencesCoordinator.data();
    auto *reader = coordinator->readerViewModel();
    auto *engine = reader ? reader->navigationProtocol() : nullptr;

    auto *book = coordinator->bookViewModel();
    m_favoriteCheckbox->setIsOn(book && book->isFavorite.value());
    updateScrollingAndDoublePage();
    // The fit radios, and the fast-highlight flag stored for the book.
    updateFitAndHighlightStates();
    // Without an engine the range is empty, 0 to 0; updateControls hides the row then, as canScale
    // counts as false.
    setUpSlider(m_zoomSlider, engine ? engine->minScale() : 0, engine ? engine->scale() : 0,
                engine ? engine->maxScale() : 0, tr("Zoom the page size"));
    const auto [minimum, current, maximum] = coordinator->textSizeRange();
    setUpSlider(m_textSizeSlider, minimum, current, maximum, tr("Adjust text size"));

    {
        const QSignalBlocker blocker(m_pageBackgroundDropdown);
        // The order of the items is a contract: selectContentMode takes and selectedContentMode
        // gives the bare index.
        m_pageBackgroundDropdown->clear();
        for (const char *title :
             { "Light", "Dark", "Sepia", "Cyan", "Use same as app display settings" })
            m_pageBackgroundDropdown->addItem(tr(title));
        // The content controls know the mode only for a book that has them.
        m_pageBackgroundDropdown->setCurrentIndex(
            hasContentControls() ? coordinator->selectedContentMode() : 0);
    }
    m_marginDropdown->clear();
    reloadMarginMenu();
    m_lineHeightDropdown->clear();
    reloadLineHeightMenu();

    // Read aloud.
    const double speed = m_readAloudViewModel ? m_readAloudViewModel->readingSpeed.value() : 0.5;
    setUpSlider(m_readingSpeedSlider, 0.4, speed, 4.15, tr("Reading speed"));
    // The track runs a little beyond the speeds on offer, from 0.4 to 4.15, while the clamps hold
    // the value to 0.5 to 4.0. clampTotal becomes 0.5 + 4.0 = 4.5, so in right-to-left a speed of
    // 1.0 is set as 3.5.
    m_readingSpeedSlider->clampMinValue = 0.5;
    m_readingSpeedSlider->clampMaxValue = 4.0;
    m_readingSpeedSlider->clampTotal = 4.5;
    // Shown once more because setUpSlider mirrored the value with its own total, 0.4 + 4.15 =
    // 4.55.
    showSliderValue(m_readingSpeedSlider, speed);
    m_readingSpeedSlider->setToolTip(tr("Current reading speed"));
    m_simplifiedCheckbox->setIsOn(m_readAloudViewModel
                                  && m_readAloudViewModel->simplifiedContentFiltering.value());

    if (m_bookViewController->hasDrillwise()) {
        auto *readerCoordinator = m_bookViewController->readerCoordinator();
        m_showDrillwiseQuestionsCheckbox->setIsOn(
            readerCoordinator && readerCoordinator->isDrillwiseNudgeForEachQuestionOn());
        // Settles the nudge box, which can be used only while the questions are on.
        updateDrillwiseCheckboxes();
    }
}

// Gives a slider its range, clamps and look, then shows the value. clampTotal is the sum of
// minimum and maximum, the number a value and its mirror image add up to, so it has to be set
// before showSliderValue runs. Callers that need narrower clamps, such as the reading speed,
// overwrite them afterwards and show the value again.
void BookSettingsViewController::setUpSlider(ReadAloudSlider *slider, double minimum, double value,
                                             double maximum, const QString &label)
{
    slider->setTracking(true);
    slider->setTooltipValue(std::nullopt);
    slider->currentMinWidth = 100;
    slider->setAccessibleName(label);
    slider->setMinValue(minimum);
    slider->setMaxValue(maximum);
    slider->shouldShowTooltip = false;
    slider->useCustomStyle = true;
    slider->clampMinValue = minimum;
    slider->clampMaxValue = maximum;
    slider->clampTotal = minimum + maximum;
    slider->frameOffset = 0;
    showSliderValue(slider, value);
    slider->setTickPosition(QSlider::TicksBelow);
    slider->setupSlider();
    showSliderValue(slider, value);
}

void BookSettingsViewController::showSliderValue(ReadAloudSlider *slider, double value)
{
    slider->setDoubleValue(displaypane::rightToLeft() ? slider->clampTotal - value : value);
}

// ---- layout ----

double BookSettingsViewController::rowTop(const QWidget *row) const
{
    // A missing row counts as standing at the top, 0.
    return row ? row->y() : 0;
}

// Walks down the tab with a running y, places the rows this book supports and hides the others,
// which then take no space. Rows are shown as explicitly as they are hidden, since the method runs
// again when the AI voices change. Without a book or coordinator the last layout stays.
void BookSettingsViewController::updateControls()
{
    if (!m_bookViewController || !m_preferencesCoordinator)
        return;
    auto *coordinator = m_preferencesCoordinator.data();
    auto *reader = coordinator->readerViewModel();
    auto *engine = reader ? reader->navigationProtocol() : nullptr;
    double y = constraintStartValue;
    // Places a row, then moves y past it: a row 20 high at y 100 with a gap of 12 puts the next
    // one at 132. What shares the row has to be placed before this is called.
    auto row = [&](QWidget *widget, double gap = dividerHeight) {
        place(widget, y);
        y += h(widget) + gap;
        widget->setVisible(true);
    };

    // The favourite stands above the first row with the rows' gap, as far
    // from the tab strip above it.
    place(m_favoriteCheckbox, constraintStartValue - dividerHeight - h(m_favoriteCheckbox));
    m_favoriteCheckbox->setVisible(true);
    if (coordinator->isSideloaded) {
        m_fastHighlightCheckbox->setVisible(false);
    } else {
        // Takes the first row's place. For a sideloaded book y does not move, so the next row
        // shown stands here instead.
        place(m_fastHighlightCheckbox, constraintStartValue);
        y += h(m_fastHighlightCheckbox) + dividerHeight;
        m_fastHighlightCheckbox->setVisible(true);
    }
    if (reader && reader->canBookContinuousScroll)
        row(m_scrollingCheckbox);
    else
        m_scrollingCheckbox->setVisible(false);
    // isDoublePageOn returns an optional, so this asks whether there is an answer at all; an
    // answer of false keeps the row. isHidden reports the explicit setVisible(false) above, while
    // isVisible would also be false whenever the tab itself is off screen.
    if (!coordinator->isDoublePageOn() && m_scrollingCheckbox->isHidden())
        m_doublePageCheckbox->setVisible(false);
    else
        row(m_doublePageCheckbox);

    const bool canWidth = engine && engine->canFitToWidth();
    const bool canHeight = engine && engine->canFitToHeight();
    const bool canScale = engine && engine->canScale();
    const bool canText = engine && engine->canResizeText();
    // The divider goes with the rows under it: with none of the four abilities it disappears too.
    if (!canWidth && !canHeight && !canScale && !canText) {
        show({ m_pdfOptionsDividerLine, m_fitWidthRadio, m_fitHeightRadio, m_zoomRadio,
               m_zoomSlider, m_textSizeLabel, m_textSizeSlider },
             false);
    } else {
        row(m_pdfOptionsDividerLine, 12);
        if (canWidth)
            row(m_fitWidthRadio);
        else
            m_fitWidthRadio->setVisible(false);
        if (canHeight)
            row(m_fitHeightRadio);
        else
            m_fitHeightRadio->setVisible(false);
        if (canScale) {
            // Centres the radio on the slider: with a slider 28 high and a radio 20 high it sits 4
            // below the row's top. This comes before row, which moves y on.
            place(m_zoomRadio, y + (h(m_zoomSlider) - h(m_zoomRadio)) / 2);
            m_zoomRadio->setVisible(true);
            row(m_zoomSlider);
        } else {
            show({ m_zoomRadio, m_zoomSlider }, false);
        }
        if (canText) {
            place(m_textSizeLabel, y + (h(m_textSizeSlider) - h(m_textSizeLabel)) / 2);
            m_textSizeLabel->setVisible(true);
            row(m_textSizeSlider);
        } else {
            show({ m_textSizeLabel, m_textSizeSlider }, false);
        }
    }

    const std::pair<QLabel *, QWidget *> contentRows[]
        = { { m_fontLabel, m_fontPopUp },
            { m_pageBackgroundLabel, m_pageBackgroundDropdown },
            { m_marginLabel, m_marginDropdown },
            { m_lineHeightLabel, m_lineHeightDropdown } };
    // Centres the label on its control in the same way, and for the same reason before the call of
    // row.
    auto labelledRow = [&](QLabel *label, QWidget *control) {
        place(label, y + (h(control) - h(label)) / 2);
        label->setVisible(true);
        row(control);
    };
    if (hasContentControls()) {
        row(m_epubOptionsDividerLine, 12);
        // The four content rows come and go together, so the reset button under them always has
        // something to reset.
        for (const auto &[label, control] : contentRows)
            labelledRow(label, control);
        row(m_resetButton);
    } else {
        m_epubOptionsDividerLine->setVisible(false);
        for (const auto &[label, control] : contentRows)
            show({ label, control }, false);
        m_resetButton->setVisible(false);
    }

    row(m_readAloudDividerLine, 12);
    row(m_readAloudLabel);
    labelledRow(m_languageLabel, m_languagePopup);
    // This flag is set by updateAIVoices. The info button is placed but not shown here, because
    // its visibility follows the voice status in updateAIVoicesAvailability.
    if (!m_aiVoicesButton->isHidden()) {
        place(m_aiVoicesButton, y);
        place(m_infoButton, y + (h(m_aiVoicesButton) - h(m_infoButton)) / 2);
        place(m_aiPopup, y + h(m_aiVoicesButton) + 8);
        // The radio and the menu 8 below it count as one row, with a single gap after the pair.
        y += h(m_aiVoicesButton) + 8 + h(m_aiPopup) + dividerHeight;
    }
    place(m_deviceVoicesButton, y);
    place(m_voicePopup, y + h(m_deviceVoicesButton) + 8);
    y += h(m_deviceVoicesButton) + 8 + h(m_voicePopup) + dividerHeight;
    show({ m_deviceVoicesButton, m_voicePopup }, true);
    labelledRow(m_speedTitleLabel, m_readingSpeedSlider);
    // Matches bindViewModels, which follows the model's flag only for an EPUB.
    if (coordinator->isEPUB)
        row(m_simplifiedCheckbox);
    else
        m_simplifiedCheckbox->setVisible(false);

    if (m_bookViewController->hasDrillwise()) {
        place(m_drillwiseDividerLine, y + 8);
        y += h(m_drillwiseDividerLine) + 8 + 12;
        m_drillwiseDividerLine->setVisible(true);
        row(m_drillwiseLabel);
        row(m_showDrillwiseQuestionsCheckbox);
        row(m_showDrillwiseNudgeCheckbox);
    } else {
        show({ m_drillwiseDividerLine, m_drillwiseLabel, m_showDrillwiseQuestionsCheckbox,
               m_showDrillwiseNudgeCheckbox },
             false);
    }
    y += 6;
    m_constraintValue = y;
    // Rounded up, so a y of 640.5 gives a height of 641 and the fraction does not cut into the
    // space at the bottom.
    m_theView->setFixedHeight(int(std::ceil(y)));
}

// ---- controls to settings ----

void BookSettingsViewController::bindControls()
{
    QPointer<BookSettingsViewController> self(this);
    // Ties a button's press to a handler. The subscription lives in m_subscriptions, so a second
    // populate replaces the handlers instead of doubling them, and the QPointer drops a press that
    // comes after the tab is gone.
    auto on = [&](BasicButton *button, std::function<void(BookSettingsViewController &)> handler) {
        m_subscriptions.store(button->pressed.sink([self, handler](const base::Unit &) {
            if (self)
                handler(*self);
        }));
    };
    on(m_favoriteCheckbox, [](BookSettingsViewController &tab) {
        // The checkbox's own state is not consulted: the book's present flag decides between
        // adding and removing.
        auto *book = tab.m_bookViewController ? tab.m_bookViewController->bookViewModel() : nullptr;
        if (!book)
            return;
        // The library adds and removes favourites when it hears of it, as for its own menu.
        postNotification(dependency<NotificationCenterKey>(),
                         book->isFavorite.value() ? notification::removeBookFromFavorites
                                                  : notification::addBookToFavorites,
                         book->id());
    });
    on(m_fastHighlightCheckbox, [](BookSettingsViewController &tab) {
        if (tab.m_highlightersCoordinator)
            tab.m_highlightersCoordinator->fastHighlightingIsOn.send(
                tab.m_fastHighlightCheckbox->isOn());
    });
    on(m_scrollingCheckbox, [](BookSettingsViewController &tab) {
        if (tab.m_preferencesCoordinator)
            tab.m_preferencesCoordinator->toggleContinuousScrolling();
        // Read back from the reader after the toggle, as scrolling also decides whether the
        // double-page box can be used.
        tab.updateScrollingAndDoublePage();
    });
    on(m_doublePageCheckbox, [](BookSettingsViewController &tab) {
        // The box is not set here; the doublePage subscription in bindViewModels does that.
        if (tab.m_preferencesCoordinator)
            tab.m_preferencesCoordinator->toggleDoublePage();
    });
    on(m_fitWidthRadio, [](BookSettingsViewController &tab) { tab.fit(true); });
    on(m_fitHeightRadio, [](BookSettingsViewController &tab) { tab.fit(false); });
    on(m_zoomRadio, [](BookSettingsViewController &tab) {
        // Pressing the chosen radio again must not turn it off, so it is set on outright.
        tab.m_zoomRadio->setIsOn(true);
        // In right-to-left the slider holds the mirrored number, and the subtraction turns it
        // back: with a range of 1 to 5, a held 2 means 6 - 2 = 4.
        const double value = tab.m_zoomSlider->doubleValue();
        tab.zoomTo(displaypane::rightToLeft() ? tab.m_zoomSlider->clampTotal - value : value);
    });
    on(m_resetButton, [](BookSettingsViewController &tab) {
        if (tab.m_preferencesCoordinator)
            tab.m_preferencesCoordinator->resetToDefault.send(base::Unit {});
        // The announcement follows a second after the reset. The tab is the timer's context
        // object, so nothing is announced if the tab is destroyed meanwhile.
        QTimer::singleShot(
            1000, &tab, [] { AccessibilityAnnouncer::announce(tr("Reset to publisher format")); });
    });
    on(m_simplifiedCheckbox, [](BookSettingsViewController &tab) {
        if (tab.m_readAloudViewModel)
            tab.m_readAloudViewModel->simplifiedContentFiltering = tab.m_simplifiedCheckbox->isOn();
    });
    on(m_showDrillwiseQuestionsCheckbox,
       [](BookSettingsViewController &tab) { tab.toggleDrillwiseQuestions(); });
    on(m_showDrillwiseNudgeCheckbox, [](BookSettingsViewController &tab) {
        if (tab.m_bookViewController)
            tab.m_bookViewController->toggleDrillwiseInReader();
    });
    on(m_aiVoicesButton, [](BookSettingsViewController &tab) { tab.voiceSourcePressed(true); });
    on(m_deviceVoicesButton,
       [](BookSettingsViewController &tab) { tab.voiceSourcePressed(false); });
    on(m_infoButton, [](BookSettingsViewController &tab) { tab.showInfoTooltip(); });

    // The text size: levels of the publisher's controls, or the engine's own sizes.
    m_textSizeSlider->scrubberValue
        = float(m_preferencesCoordinator ? m_preferencesCoordinator->ccTextSize.value() : 1);
    // Only real moves of the slider may reach the coordinator: dropFirst leaves out the value
    // assigned just above, and m_showingTextSize holds back those that setTextSizeSlider writes.
    m_textSizeSlider->scrubberValue.publisher()
        .dropFirst()
        .sink([self](float value) {
            if (self && self->m_preferencesCoordinator && !self->m_showingTextSize)
                self->m_preferencesCoordinator->ccTextSize.send(self->textSizeLevel(value));
        })
        .store(m_subscriptions);
    m_textSizeSlider->didEndDragging.publisher()
        .sink([self](const base::Unit &) {
            if (!self)
                return;
            // On release the thumb snaps to a whole level: a drag that ends at 6.4 with content
            // controls leaves it at 6, the level already sent while moving.
            const int level = self->textSizeLevel(self->m_textSizeSlider->scrubberValue.value());
            self->showSliderValue(self->m_textSizeSlider, level);
            self->m_textSizeSlider->updateTooltip();
        })
        .store(m_subscriptions);
    m_zoomSlider->scrubberValue.publisher()
        .dropFirst()
        .sink([self](float value) {
            if (!self)
                return;
            // Moving the slider is itself a choice of zoom, so the radios change at once, ahead of
            // the engine. Unlike the press of the zoom radio, this passes scrubberValue on as it
            // is, without mirroring.
            self->m_zoomRadio->setIsOn(true);
            self->m_fitWidthRadio->setIsOn(false);
            self->m_fitHeightRadio->setIsOn(false);
            self->zoomTo(value);
        })
        .store(m_subscriptions);
}

// Turns a slider position into a whole text size. With content controls the levels are 1 to 11:
// below 1.5 gives 1, and 4.6 gives 5. The last level begins at 10.15, so 10.2 gives 11 where plain
// rounding would give 10. Otherwise the number is rounded and held within the clamps that
// setUpSlider took from the coordinator's range.
int BookSettingsViewController::textSizeLevel(double value) const
{
    if (hasContentControls()) {
        if (value < 1.5)
            return 1;
        if (value >= 10.15)
            return 11;
        return int(std::lround(value));
    }
    // The engine's own sizes: the nearest one within its range.
    return int(std::clamp(std::round(value), m_textSizeSlider->clampMinValue,
                          m_textSizeSlider->clampMaxValue));
}

void BookSettingsViewController::fit(bool width)
{
    // A fit the book does not allow changes nothing; the radios show what is in force.
    if (m_preferencesCoordinator)
        m_preferencesCoordinator->applyFit(width);
    // Runs without a coordinator too, in which case all three radios go off.
    updateFitAndHighlightStates();
}

void BookSettingsViewController::zoomTo(double scale)
{
    if (!currentEngineCan(m_preferencesCoordinator, &tessellor::ViewerBookViewController::canScale))
        return;
    // The test above answers true only if coordinator, reader and engine exist, so the chain is
    // followed here without null tests.
    m_preferencesCoordinator->readerViewModel()->setScale(scale);
    // The scale is written to the book's state as well, if there is one, besides taking effect in
    // the reader.
    if (const auto state = m_preferencesCoordinator->bookState())
        state->setScale(scale);
}

// ---- following changes made elsewhere ----

void BookSettingsViewController::bindViewModels()
{
    // Both models are needed: with either missing nothing here is bound, and the controls keep
    // what configureControls gave them.
    if (!m_readAloudViewModel || !m_preferencesCoordinator)
        return;
    // configureControls does not fill the font menu; it is filled here and again at each
    // reloadNeeded.
    reloadFontMenu();
    QPointer<BookSettingsViewController> self(this);
    auto *coordinator = m_preferencesCoordinator.data();
    auto *model = m_readAloudViewModel.data();
    // True only while the tab is on screen. It also proves that the tab still exists, so the
    // handlers that ask it first use self without a test of their own.
    auto shown = [self] { return self && self->m_theView->isVisible(); };
    // Puts a step off to the next pass of the event loop. Values are published before their source
    // has stored them, so a step that reads the source instead of the published argument has to
    // wait a turn. The pointer is tested again when the step runs.
    auto nextTurn = [self](void (BookSettingsViewController::*step)()) {
        QTimer::singleShot(0, self, [self, step] {
            if (self)
                (self.data()->*step)();
        });
    };

    coordinator->reloadNeeded.publisher()
        .sink([self, nextTurn](const base::Unit &) {
            if (!self)
                return;
            self->reloadFontMenu();
            nextTurn(&BookSettingsViewController::reloadMarginMenu);
            nextTurn(&BookSettingsViewController::reloadLineHeightMenu);
        })
        .store(m_subscriptions);

    // A list equal to the last one is dropped, which spares rebuilding the menu and selecting the
    // language again.
    model->languageList.publisher()
        .removeDuplicates()
        .sink([self](const QList<LanguageItem> &list) {
            if (self)
                self->reloadLanguageMenu(list);
        })
        .store(m_subscriptions);
    model->voiceList.publisher()
        .sink([self](const QList<VoiceListSection> &list) {
            if (self)
                populateDeviceVoiceMenu(list, self->m_readAloudViewModel, self->m_voicePopup);
        })
        .store(m_subscriptions);
    // The two are taken together because both decide the AI row: the status says whether such
    // voices are offered, the list whether there are any to choose from.
    base::combineLatest(model->aiVoiceList.publisher(), model->cloudSpeechStatus.publisher())
        .sink([self](const std::tuple<QList<VoiceListSection>, tessellor::QNCloudSpeechStatusEnum>
                         &value) {
            if (!self)
                return;
            // Stored first, as both calls below read it from the member.
            self->m_cloudSpeechStatus = int(std::get<1>(value));
            const bool available = self->updateAIVoicesAvailability();
            self->updateAIVoices(std::get<0>(value), available);
        })
        .store(m_subscriptions);
    model->preferAIReadingVoice.publisher()
        .sink([self](bool preferAI) {
            if (self)
                self->updateVoiceSource(preferAI);
        })
        .store(m_subscriptions);
    model->readingSpeed.publisher()
        .sink([self](double speed) {
            if (!self)
                return;
            self->showSliderValue(self->m_readingSpeedSlider, speed);
            self->m_readingSpeedSlider->updateTooltip();
        })
        .store(m_subscriptions);
    if (coordinator->isEPUB)
        model->simplifiedContentFiltering.publisher()
            .sink([self](bool on) {
                if (self)
                    self->m_simplifiedCheckbox->setIsOn(on);
            })
            .store(m_subscriptions);

    coordinator->doublePage.publisher()
        .sink([self](bool on) {
            if (self)
                self->m_doublePageCheckbox->setIsOn(on);
        })
        .store(m_subscriptions);
    if (m_highlightersCoordinator)
        m_highlightersCoordinator->fastHighlightingIsOn.publisher()
            .sink([nextTurn](bool) {
                nextTurn(&BookSettingsViewController::updateFitAndHighlightStates);
            })
            .store(m_subscriptions);
    // The first value is the one populate put there and not a drag, so it is not sent to the
    // model.
    m_readingSpeedSlider->scrubberValue.publisher()
        .dropFirst()
        .sink([self](float value) {
            if (self && self->m_readAloudViewModel)
                self->m_readAloudViewModel->readingSpeed = double(value);
        })
        .store(m_subscriptions);
    // The published flag itself is not used. The step rereads the reader a turn later, when
    // scrolling and the lock on the double-page box can be worked out together.
    coordinator->publishedContinuousScrolling.publisher()
        .sink([nextTurn](bool) {
            nextTurn(&BookSettingsViewController::updateScrollingAndDoublePage);
        })
        .store(m_subscriptions);
    auto followDoublePage = [self, shown](bool on) {
        if (shown())
            self->m_doublePageCheckbox->setIsOn(on);
    };
    coordinator->publishedPrefersFacingPages.publisher()
        .sink(followDoublePage)
        .store(m_subscriptions);
    coordinator->doublePage.publisher().sink(followDoublePage).store(m_subscriptions);
    auto followFit = [self, shown](bool) {
        if (shown())
            self->updateFitAndHighlightStates();
    };
    coordinator->publishedFitToWidth.publisher().sink(followFit).store(m_subscriptions);
    coordinator->publishedFitToHeight.publisher().sink(followFit).store(m_subscriptions);
    coordinator->publishedTextSize.publisher()
        .sink([self, shown](int size) {
            if (!shown())
                return;
            self->updateFitAndHighlightStates();
            self->setTextSizeSlider(size);
        })
        .store(m_subscriptions);
    coordinator->publishedScale.publisher()
        .sink([self, shown](double scale) {
            if (shown())
                self->showSliderValue(self->m_zoomSlider, scale);
        })
        .store(m_subscriptions);
    coordinator->ccTextSize.publisher()
        .sink([self](int level) {
            // The book's own size (none chosen, -1) stands at 4, as the
            // reader's preferences show it.
            if (self)
                self->showSliderValue(self->m_textSizeSlider, level == -1 ? 4 : level);
        })
        .store(m_subscriptions);
    coordinator->preferredContentMode.publisher()
        .sink([self](int) {
            if (!self)
                return;
            // The published number is not taken as an index: selectedContentMode supplies that,
            // and a book without content controls shows the first item.
            const QSignalBlocker blocker(self->m_pageBackgroundDropdown);
            self->m_pageBackgroundDropdown->setCurrentIndex(
                self->m_preferencesCoordinator && self->hasContentControls()
                    ? self->m_preferencesCoordinator->selectedContentMode()
                    : 0);
        })
        .store(m_subscriptions);
    coordinator->ccMargin.publisher()
        .sink([self](float margin) {
            if (self)
                self->updateMarginMenu(margin);
        })
        .store(m_subscriptions);
    coordinator->ccLineHeight.publisher()
        .sink([self](float lineHeight) {
            if (self)
                self->updateLineHeightMenu(lineHeight);
        })
        .store(m_subscriptions);
    // The read-aloud language the reader window reports, straight from its model.
    model->selectedLanguage.publisher()
        .sink([self](const LanguageItem &language) {
            if (self)
                self->selectLanguage(language.code);
        })
        .store(m_subscriptions);
}

void BookSettingsViewController::updateScrollingAndDoublePage()
{
    auto *reader = m_preferencesCoordinator ? m_preferencesCoordinator->readerViewModel() : nullptr;
    // On only if the engine can scroll continuously and the reader says it does; a missing reader
    // shows the box off.
    m_scrollingCheckbox->setIsOn(
        reader
        && currentEngineCan(m_preferencesCoordinator,
                            &tessellor::ViewerBookViewController::canSetContinuousScroll)
        && reader->bookContinuousScrolling());
    m_doublePageCheckbox->setIsOn(m_preferencesCoordinator
                                  && m_preferencesCoordinator->isDoublePageOn().value_or(false));
    // Scrolling wins over double page: the box is shown off and locked, whatever the coordinator
    // answered just above. Once scrolling ends the box is unlocked and keeps that answer, with an
    // unset one counting as off.
    if (m_scrollingCheckbox->isOn()) {
        m_doublePageCheckbox->setIsOn(false);
        m_doublePageCheckbox->setEnabled(false);
    } else {
        m_doublePageCheckbox->setEnabled(true);
    }
}

// Reads the state in force and writes only to the controls, so handlers can call it after any
// change, including one the book refused.
void BookSettingsViewController::updateFitAndHighlightStates()
{
    auto *reader = m_preferencesCoordinator ? m_preferencesCoordinator->readerViewModel() : nullptr;
    auto *engine = reader ? reader->navigationProtocol() : nullptr;
    // Ability and state both have to hold, so a book that cannot fit a side does not show that
    // radio as chosen.
    const bool width = engine && engine->canFitToWidth() && engine->isFitToWidth();
    const bool height = engine && engine->canFitToHeight() && engine->isFitToHeight();
    m_fitWidthRadio->setIsOn(width);
    m_fitHeightRadio->setIsOn(height);
    // Zoom is in force whenever the book scales and no fit is (a book that cannot fit included).
    m_zoomRadio->setIsOn(engine && engine->canScale() && !engine->isFitToWidth()
                         && !engine->isFitToHeight());
    m_fastHighlightCheckbox->setIsOn(m_highlightersCoordinator && reader
                                     && reader->bookFastHighlighting());
}

void BookSettingsViewController::setTextSizeSlider(int size)
{
    const int value = size == -1 ? 4 : size;
    // Shown, not chosen: the book's size stays as it is (sent, the size
    // standing for an unset one changed it as the tab opened).
    m_showingTextSize = true;
    // The assignment reaches the scrubberValue sink while it runs, so the flag has to be up just
    // around it. The thumb is placed separately below, as showSliderValue also mirrors for
    // right-to-left.
    m_textSizeSlider->scrubberValue = float(value);
    m_showingTextSize = false;
    showSliderValue(m_textSizeSlider, value);
}

// ---- pop-ups ----

void BookSettingsViewController::reloadFontMenu()
{
    if (!m_preferencesCoordinator)
        return;
    auto *reader = m_preferencesCoordinator->readerViewModel();
    // Clearing and refilling moves the current index by itself, and the blocker keeps that from
    // signalling. It lasts to the end of the method and so covers the selection too.
    const QSignalBlocker blocker(m_fontPopUp);
    m_fontPopUp->clear();
    if (reader) {
        for (int i = 0; i < reader->fontItems.size(); ++i) {
            const QString &item = reader->fontItems.at(i);
            m_fontPopUp->addItem(item);
            // Each entry is drawn in the typeface it names.
            m_fontPopUp->setItemData(i, menuFont(fontNameOfItem(item)), Qt::FontRole);
        }
    }
    static const char *const storedFonts[]
        = { "Default font", "SansSerif", "Old Style",    "Modern",
            "Humanist",     "Monospace", "Open Dyslexic" };
    // The stored number becomes a title, which is then looked up in the menu, so the menu's order
    // need not follow the numbering: 3 gives "Modern", and a number outside 1 to 6 gives the
    // default font.
    const int stored = reader ? reader->bookContentFont() : 0;
    const QString title = QCoreApplication::translate(
        "ReaderViewModel", storedFonts[stored >= 1 && stored <= 6 ? stored : 0]);
    // findText gives -1 for a title the menu does not hold, and max turns that into the first
    // item.
    m_fontPopUp->setCurrentIndex(std::max(0, m_fontPopUp->findText(title)));
    updateFontAccessibility();
}

void BookSettingsViewController::updateFontAccessibility()
{
    m_fontPopUp->setToolTip(tr("Font %1 selected").arg(m_fontPopUp->currentText()));
    m_fontPopUp->setAccessibleName(tr("Selected font"));
    // All entries are rewritten, because a new choice changes two of them: the one now selected
    // and the one that was.
    for (int i = 0; i < m_fontPopUp->count(); ++i)
        m_fontPopUp->setItemData(
            i,
            (i == m_fontPopUp->currentIndex() ? tr("Font %1 selected") : tr("Font %1 not selected"))
                .arg(m_fontPopUp->itemText(i)),
            Qt::AccessibleTextRole);
}

// Runs on activated, when the current index is already the user's pick. The accessible texts are
// renewed first, as nothing else here does so for a pick in the menu.
void BookSettingsViewController::sendSelectedFont()
{
    updateFontAccessibility();
    // The position is sent and not the font's name, so the menu has to keep the order of the
    // reader's fontItems.
    if (m_preferencesCoordinator)
        m_preferencesCoordinator->selectedFontPath.send(
            FontPath { m_fontPopUp->currentIndex(), 0 });
}

namespace {

// These titles and those below line up by index with margins and lineHeights above; a size added
// to one list needs its partner in the other and a new count in the loops.
const char *const marginTitles[] = { "Small Margin", "Medium Margin", "Large Margin" };
const char *const lineHeightTitles[]
    = { "Small Line Height", "Medium Line Height", "Large Line Height" };

// The three sizes; with a placeholder, an empty item first.
void fillSizes(QComboBox *popUp, const char *const titles[3], bool placeholder)
{
    // Emptying a combo box and adding its first item both move the current index, which must not
    // signal a choice.
    const QSignalBlocker blocker(popUp);
    popUp->clear();
    if (placeholder)
        popUp->addItem(QString());
    for (int i = 0; i < 3; ++i)
        popUp->addItem(tr(titles[i]));
}

// The index among the three values, or -1.
int sizeIndex(const float values[3], double value)
{
    // An exact comparison: among the margins, 2.5 gives 1 and 2.4 gives -1.
    for (int i = 0; i < 3; ++i)
        if (value == double(values[i]))
            return i;
    return -1;
}

// The size an item stands for; none for an empty item.
std::optional<float> chosenSize(const QComboBox *popUp, int index, const float values[3])
{
    // itemText is empty for an index past the end as well, so this also covers a position that no
    // longer exists.
    if (index < 0 || popUp->itemText(index).isEmpty())
        return std::nullopt;
    // With the placeholder first the sizes stand one lower: item 3 becomes index 2, the large one.
    if (popUp->itemText(0).isEmpty())
        --index;
    return index == 2 ? values[2] : index == 1 ? values[1] : values[0];
}

// Rebuilds a menu from what the book has stored. Without a stored size it starts with an empty
// item, so the menu claims no size that was not chosen. A stored size that matches none of the
// three is shown as the small one.
void reloadSizes(QComboBox *popUp, const char *const titles[3], const float values[3],
                 std::optional<float> stored)
{
    fillSizes(popUp, titles, !stored);
    // The blocker inside fillSizes ended with that call, so the selection needs its own.
    const QSignalBlocker blocker(popUp);
    if (!stored) {
        popUp->setCurrentIndex(0);
        return;
    }
    const int index = sizeIndex(values, *stored);
    popUp->setCurrentIndex(index == 1 || index == 2 ? index : 0);
}

// Rebuilds a menu after a size was published. A size is now in force, so the placeholder goes. A
// value that matches none of the three selects nothing, and the first item, current since the
// refill, stays.
void updateSizes(QComboBox *popUp, const char *const titles[3], const float values[3], double value)
{
    fillSizes(popUp, titles, false);
    if (const int index = sizeIndex(values, value); index >= 0) {
        const QSignalBlocker blocker(popUp);
        popUp->setCurrentIndex(index);
    }
}

} // namespace

void BookSettingsViewController::updateMarginMenu(double margin)
{
    updateSizes(m_marginDropdown, marginTitles, margins, margin);
}

void BookSettingsViewController::reloadMarginMenu()
{
    auto *reader = m_preferencesCoordinator ? m_preferencesCoordinator->readerViewModel() : nullptr;
    reloadSizes(m_marginDropdown, marginTitles, margins,
                reader ? reader->bookContentMargin() : std::nullopt);
}

void BookSettingsViewController::marginSelected(int index)
{
    // Picking the empty placeholder gives no size, and nothing is sent.
    const auto size = chosenSize(m_marginDropdown, index, margins);
    if (size && m_preferencesCoordinator)
        m_preferencesCoordinator->ccMargin.send(*size);
}

void BookSettingsViewController::updateLineHeightMenu(double lineHeight)
{
    updateSizes(m_lineHeightDropdown, lineHeightTitles, lineHeights, lineHeight);
}

void BookSettingsViewController::reloadLineHeightMenu()
{
    auto *reader = m_preferencesCoordinator ? m_preferencesCoordinator->readerViewModel() : nullptr;
    reloadSizes(m_lineHeightDropdown, lineHeightTitles, lineHeights,
                reader ? reader->bookContentLineHeight() : std::nullopt);
}

void BookSettingsViewController::lineHeightSelected(int index)
{
    const auto size = chosenSize(m_lineHeightDropdown, index, lineHeights);
    if (size && m_preferencesCoordinator)
        m_preferencesCoordinator->ccLineHeight.send(*size);
}

// ---- read aloud ----

void BookSettingsViewController::updateVoiceSource(bool preferAI)
{
    // Radios and menus switch in pairs, so only the chosen source's menu can be used. With the AI
    // row hidden the device voices are shown as chosen whatever the model prefers, since there is
    // no AI radio to see or press.
    if (!m_aiVoicesButton->isHidden()) {
        m_aiVoicesButton->setIsOn(preferAI);
        m_deviceVoicesButton->setIsOn(!preferAI);
        m_aiPopup->setEnabled(preferAI);
        m_voicePopup->setEnabled(!preferAI);
    } else {
        m_deviceVoicesButton->setIsOn(true);
        m_aiPopup->setEnabled(false);
        m_voicePopup->setEnabled(true);
    }
}

// Shows the device voices as chosen and locks the AI radio and menu. The model's
// preferAIReadingVoice is not touched, so the preference counts again once the voices are offered.
void BookSettingsViewController::showAIVoicesNotAvailable()
{
    {
        const QSignalBlocker blocker(m_aiPopup);
        m_aiPopup->clear();
        m_aiPopup->addItem(tr("Not Available"));
    }
    updateVoiceSource(false);
    m_aiPopup->setEnabled(false);
    m_aiVoicesButton->setEnabled(false);
}

// Turns the stored voice status into the look of the AI row: 0, 5 and 6 offer the voices with a
// star, 1 shows the offline image, 2 and 3 bring up the info button, and other numbers just make
// the row unavailable. Returns whether the voices are offered, which the combined subscription
// passes on to updateAIVoices.
bool BookSettingsViewController::updateAIVoicesAvailability()
{
    // Hidden first and brought back by one branch alone, so the button does not outlast the status
    // it explains.
    m_infoButton->setVisible(false);
    std::optional<QImage> image;
    const int status = m_cloudSpeechStatus;
    const bool offered = status == 0 || status == 5 || status == 6;
    if (status == 1) {
        showAIVoicesNotAvailable();
        image = m_offlineImage;
    } else if (status == 2 || status == 3) {
        m_infoButton->setVisible(true);
        showAIVoicesNotAvailable();
        // Puts the button after the radio's title: a size hint of 150 gives x = 20 + 150 + 30 =
        // 200, which setColumn mirrors in right-to-left.
        const int x = leading + m_aiVoicesButton->sizeHint().width() + 30;
        setColumn(m_infoButton, x, m_infoButton->width(), m_infoButton->height());
    } else if (offered) {
        image = m_starImage;
        m_aiVoicesButton->setEnabled(true);
        updateVoiceSource(m_readAloudViewModel
                          && m_readAloudViewModel->preferAIReadingVoice.value());
    } else {
        showAIVoicesNotAvailable();
    }
    // Assigned in each case: a branch that sets no image leaves the optional empty, which clears
    // the earlier one.
    m_aiVoicesButton->trailingImage = image;
    m_aiVoicesButton->update();
    return offered;
}

void BookSettingsViewController::updateAIVoices(const QList<VoiceListSection> &list, bool available)
{
    if (available) {
        if (!m_readAloudViewModel)
            return;
        populateAIVoiceMenu(list, m_readAloudViewModel, m_aiPopup);
        m_aiPopup->setEnabled(true);
    }
    const bool offered
        = m_cloudSpeechStatus == 0 || m_cloudSpeechStatus == 5 || m_cloudSpeechStatus == 6;
    // The row disappears only if voices are offered but the list is empty. A status that rules
    // them out keeps the row in view with its "Not Available" item.
    const bool hide = offered && list.isEmpty();
    // The order counts: updateVoiceSource asks whether the radio is hidden, and updateControls
    // gives the row its space by the same flag.
    m_aiVoicesButton->setVisible(!hide);
    m_aiPopup->setVisible(!hide);
    updateVoiceSource(m_readAloudViewModel && m_readAloudViewModel->preferAIReadingVoice.value());
    updateControls();
}

void BookSettingsViewController::reloadLanguageMenu(const QList<LanguageItem> &list)
{
    {
        const QSignalBlocker blocker(m_languagePopup);
        m_languagePopup->clear();
        for (const LanguageItem &item : list) {
            // QLocale falls back to the C locale for a code it does not know, so such an item gets
            // an empty name instead of "C".
            const QLocale locale(item.code);
            const QString name = item.code.isEmpty() || locale.language() == QLocale::C
                ? QString()
                : QLocale::languageToString(locale.language());
            // The whole LanguageItem travels with the entry: selectLanguage finds the entry by its
            // code, and languageChosen hands it back to the model. The displayed name plays no
            // part in either.
            m_languagePopup->addItem(name, QVariant::fromValue(item));
            m_languagePopup->setItemData(m_languagePopup->count() - 1,
                                         systemFont(13, QFont::Medium), Qt::FontRole);
        }
    }
    // The refill lost the selection, so the model's language is selected again.
    if (m_readAloudViewModel)
        selectLanguage(m_readAloudViewModel->selectedLanguage.value().code);
}

// Selects the entry with this code without signalling a choice. If no entry has it, the current
// one stays.
void BookSettingsViewController::selectLanguage(const QString &code)
{
    for (int i = 0; i < m_languagePopup->count(); ++i) {
        const QVariant data = m_languagePopup->itemData(i);
        // The type is tested first because value would turn foreign or missing data into a default
        // LanguageItem, whose code could pass for a match.
        if (data.metaType() == QMetaType::fromType<LanguageItem>()
            && data.value<LanguageItem>().code == code) {
            const QSignalBlocker blocker(m_languagePopup);
            m_languagePopup->setCurrentIndex(i);
            return;
        }
    }
}

void BookSettingsViewController::languageChosen(int index)
{
    // An index outside the menu gives an invalid QVariant, which fails the type test, so the model
    // is left alone.
    const QVariant data = m_languagePopup->itemData(index);
    if (data.metaType() == QMetaType::fromType<LanguageItem>() && m_readAloudViewModel)
        m_readAloudViewModel->selectedLanguage = data.value<LanguageItem>();
}

void BookSettingsViewController::voiceSelected(bool ai)
{
    QComboBox *popUp = ai ? m_aiPopup : m_voicePopup;
    const auto voice = voiceOfItem(popUp, popUp->currentIndex());
    // An entry for which voiceOfItem finds no voice changes nothing.
    if (!voice || !m_readAloudViewModel)
        return;
    if (ai)
        m_readAloudViewModel->aiReadingVoice = voice->identifier();
    else
        m_readAloudViewModel->readingVoice = voice->identifier();
}

// Pressing a radio takes the voice its menu shows at that moment and selects it through the
// model's select methods, whereas voiceSelected only assigns the voice of its own source.
void BookSettingsViewController::voiceSourcePressed(bool ai)
{
    QComboBox *popUp = ai ? m_aiPopup : m_voicePopup;
    const auto voice = voiceOfItem(popUp, popUp->currentIndex());
    if (voice && m_readAloudViewModel) {
        if (ai)
            m_readAloudViewModel->selectAIVoice(voice->identifier());
        else
            m_readAloudViewModel->selectVoice(voice->identifier(), true);
    }
    // The radios show the model's choice (a click never turns a chosen radio off).
    updateVoiceSource(m_readAloudViewModel ? m_readAloudViewModel->preferAIReadingVoice.value()
                                           : false);
}

void BookSettingsViewController::showInfoTooltip()
{
    // Made at the first press and kept for later ones, with the tab as its parent. Its view is
    // asked for at once, before showTooltip has texts to put in it.
    if (!m_noArrowTooltipVC) {
        m_noArrowTooltipVC = new NoArrowTwoTooltipViewController(this);
        m_noArrowTooltipVC->view();
    }
    m_noArrowTooltipVC->showTooltip(tr("Feature Not Available."),
                                    tr("This title does not allow for AI-enhanced voices."),
                                    m_infoButton);
}

void BookSettingsViewController::readAloudMenuAction(QAction *sender)
{
    // Read-aloud commands go to the reader window's read-aloud coordinator;
    // until the reader has one, they are dropped like those of a closed reader.
    if (!sender || !m_bookViewController || !m_bookViewController->readerCoordinator()
        || !m_bookViewController->readAloudCoordinator)
        return;
    m_bookViewController->readAloudCoordinator->handleReadAloudMenu(sender);
}

// ---- practice questions ----

void BookSettingsViewController::updateDrillwiseCheckboxes()
{
    auto *readerCoordinator
        = m_bookViewController ? m_bookViewController->readerCoordinator() : nullptr;
    auto *panels = readerCoordinator ? readerCoordinator->bookPanelsCoordinator() : nullptr;
    // Without panels that report such a value, both boxes stay as they are.
    if (!panels || !panels->hasDrillwiseValue())
        return;
    // The nudge box depends on the questions: while they are off it is off and locked, and while
    // they are on it shows whether the reader displays them.
    if (readerCoordinator->isDrillwiseNudgeForEachQuestionOn()) {
        m_showDrillwiseNudgeCheckbox->setEnabled(true);
        m_showDrillwiseNudgeCheckbox->setIsOn(readerCoordinator->isDrillwiseShownInReader());
    } else {
        m_showDrillwiseNudgeCheckbox->setEnabled(false);
        m_showDrillwiseNudgeCheckbox->setIsOn(false);
    }
}

// Runs as a coroutine that the checkbox's handler starts without waiting for it. The tab may be
// destroyed while the book works, so self is taken before the first suspension and tested after
// it; members must not be used past the co_await without that test.
QCoro::Task<> BookSettingsViewController::toggleDrillwiseQuestions()
{
    QPointer<BookSettingsViewController> self(this);
    QPointer<BookViewController> book = m_bookViewController;
    if (book)
        co_await book->toggleDrillwiseQuestions();
    // The refresh comes after the await, since it reads the state the toggle changes. Without a
    // book it follows at once.
    if (self)
        self->updateDrillwiseCheckboxes();
}

} // namespace pagemoor
