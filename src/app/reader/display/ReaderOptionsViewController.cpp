/*
 * Builds a pane of display controls and keeps it in step with the reading engine. configure()
 * makes sure the controls exist, binds them, and then refreshes and lays them out. A click or
 * slider move goes through a handler to the reader view model or the preferences coordinator, and
 * published values come back through updateControls(), showTextSize() and showZoom(). The two show
 * methods block the slider's signals, so a displayed value is not taken for a new choice by the
 * reader. updateControls() has to run before either layout method, because the layouts read the
 * enabled flags it leaves on the scrolling and page buttons to decide what is visible.
 */
#include "app/reader/display/ReaderOptionsViewController.h"

#include "app/reader/BookState.h"
#include "app/reader/ReaderViewModel.h"
#include "app/reader/display/DisplayPane.h"
#include "app/reader/display/PreferencesCoordinator.h"
#include "app/views/accessibility/AccessibilityAnnouncer.h"
#include "app/views/basic/BasicView.h"

#include "tessellor/books/Book.h"
#include "tessellor/bookview/ViewerBookViewController.h"

#include <QApplication>
#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

namespace pagemoor {

namespace {

// Serves the free helpers below. Inside the member functions an unqualified tr finds the one the
// class inherits or declares through QObject, not this function.
QString tr(const char *text)
{
    return QCoreApplication::translate("ReaderOptionsViewController", text);
}

QLabel *heading(const char *text, QWidget *parent)
{
    return displaypane::heading(tr(text), 13, parent, true);
}

// Makes a button that stays pressed. The buttons are neither auto-exclusive nor put in a button
// group, so a click flips only the clicked one, even from on to off. The click handlers, or
// updateControls(), therefore have to set the state of the whole set.
QPushButton *choice(const char *text, const char *name, QWidget *parent)
{
    auto *button = new QPushButton(tr(text), parent);
    button->setObjectName(QLatin1String(name));
    button->setCheckable(true);
    return button;
}

} // namespace

ReaderOptionsViewController::ReaderOptionsViewController(QObject *parent)
    : ViewController(parent)
{
}

ReaderOptionsViewController::~ReaderOptionsViewController() = default;

QWidget *ReaderOptionsViewController::loadView()
{
    // makePane fills this in along with the pane; each group below is added to it in display
    // order.
    QVBoxLayout *layout = nullptr;
    m_theView = displaypane::makePane(QStringLiteral("readerOptions"), &layout);

    // Each group has a container widget of its own, so the layout methods can hide a whole group,
    // heading included, with one call.
    m_pageViewBox = new QWidget(m_theView);
    auto *page = new QGridLayout(m_pageViewBox);
    page->setContentsMargins(0, 0, 0, 0);
    m_zoomLabel = heading("Zoom", m_pageViewBox);
    m_fitWidthButton = choice("Fit Width", "fitWidthButton", m_pageViewBox);
    m_fitHeightButton = choice("Fit Height", "fitHeightButton", m_pageViewBox);
    m_zoomButton = choice("Zoom to:", "zoomButton", m_pageViewBox);
    m_pageZoomSlider = new QSlider(Qt::Horizontal, m_pageViewBox);
    m_pageZoomSlider->setObjectName(QStringLiteral("pageZoomSlider"));
    m_minLabel = new QLabel(tr("min"), m_pageViewBox);
    m_maxLabel = new QLabel(tr("max"), m_pageViewBox);
    page->addWidget(m_zoomLabel, 0, 0, 1, 4);
    page->addWidget(m_fitWidthButton, 1, 0, 1, 2);
    page->addWidget(m_fitHeightButton, 2, 0, 1, 2);
    page->addWidget(m_zoomButton, 3, 0);
    page->addWidget(m_minLabel, 3, 1);
    page->addWidget(m_pageZoomSlider, 3, 2);
    page->addWidget(m_maxLabel, 3, 3);
    layout->addWidget(m_pageViewBox);

    m_textSizeView = new QWidget(m_theView);
    auto *text = new QVBoxLayout(m_textSizeView);
    text->setContentsMargins(0, 8, 0, 0);
    text->addWidget(new QLabel(tr("Text Size"), m_textSizeView));
    auto *row = new QHBoxLayout();
    // Both text size buttons read "A"; their fonts, tooltips and accessible names, set in
    // viewDidLoad(), tell them apart.
    m_smallerButton = new QPushButton(QStringLiteral("A"), m_textSizeView);
    m_smallerButton->setObjectName(QStringLiteral("fontSizeSmallerButton"));
    m_fontSizeSlider = new QSlider(Qt::Horizontal, m_textSizeView);
    m_fontSizeSlider->setObjectName(QStringLiteral("fontSizeSlider"));
    m_largerButton = new QPushButton(QStringLiteral("A"), m_textSizeView);
    m_largerButton->setObjectName(QStringLiteral("fontSizeLargerButton"));
    row->addWidget(m_smallerButton);
    row->addWidget(m_fontSizeSlider, 1);
    row->addWidget(m_largerButton);
    text->addLayout(row);
    layout->addWidget(m_textSizeView);

    m_readerView = new QWidget(m_theView);
    auto *reader = new QGridLayout(m_readerView);
    reader->setContentsMargins(0, 8, 0, 0);
    m_readerViewLabel = heading("Reader View", m_readerView);
    m_scrollingButton = choice("Scrolling", "scrollingButton", m_readerView);
    m_paginatedButton = choice("Paginated", "paginatedButton", m_readerView);
    m_singlePageButton = choice("Single Page", "singlePageButton", m_readerView);
    m_doublePageButton = choice("Double Page", "doublePageButton", m_readerView);
    reader->addWidget(m_readerViewLabel, 0, 0, 1, 2);
    reader->addWidget(m_scrollingButton, 1, 0);
    reader->addWidget(m_paginatedButton, 1, 1);
    reader->addWidget(m_singlePageButton, 2, 0);
    reader->addWidget(m_doublePageButton, 2, 1);
    layout->addWidget(m_readerView);

    // Neither layout method touches this note, so it stays shown whichever groups are hidden.
    m_notAvailable = new QLabel(QStringLiteral("⚠ ") + tr("Page background settings are not available for this title"),
                                m_theView);
    m_notAvailable->setWordWrap(true);
    QFont italic = m_notAvailable->font();
    italic.setItalic(true);
    m_notAvailable->setFont(italic);
    layout->addWidget(m_notAvailable);
    // Takes up the spare height, so the visible groups stay together at the top when others are
    // hidden.
    layout->addStretch(1);
    m_theView->setMinimumWidth(380);
    return m_theView;
}

void ReaderOptionsViewController::viewDidLoad()
{
    // The fit and zoom buttons have no label here because updateAccessibilityLabels() gives them a
    // name that includes their selected state. A label in this table would be overwritten by the
    // call at the end.
    const struct { QWidget *control; const char *tooltip; const char *label; } texts[] = {
        { m_fitWidthButton, "Set page size to fit width", nullptr },
        { m_fitHeightButton, "Set page size to fit height", nullptr },
        { m_zoomButton, "Zoom the page size", nullptr },
        { m_pageZoomSlider, "Adjust page size", "Adjust page size" },
        { m_smallerButton, "Decrease text size", "Decrease text size" },
        { m_largerButton, "Increase text size", "Increase text size" },
        { m_fontSizeSlider, "Adjust text size", "Adjust text size" },
        { m_scrollingButton, "Continuous Scroll allows scrolling to next chapter, rather than using buttons",
          "Continuous Scroll allows scrolling to next chapter, rather than using buttons" },
        { m_paginatedButton, "Paginated", "Paginated" },
        { m_singlePageButton, "Single Page", "Single Page" },
        { m_doublePageButton, "Double Page", "Double Page" },
    };
    for (const auto &entry : texts) {
        entry.control->setToolTip(tr(entry.tooltip));
        if (entry.label)
            entry.control->setAccessibleName(tr(entry.label));
    }
    displaypane::setTextSizeButtonFonts(m_smallerButton, m_largerButton);
    m_fontSizeSlider->setTickPosition(QSlider::TicksBelow);
    m_pageZoomSlider->setTickPosition(QSlider::TicksBelow);
    updateAccessibilityLabels();
}

// Takes its collaborators as weak pointers, so each later use has to check for null. Without a
// book view controller the bindings are still made, but the button states and the visible groups
// are left as they were.
void ReaderOptionsViewController::configure(tessellor::ViewerBookViewController *tessellorBookVC,
                                            PreferencesCoordinator *preferencesCoordinator,
                                            ReaderViewModel *readerViewModel)
{
    // Called for its effect: the control pointers are null until the view is loaded, and
    // setUpBindings() uses them without checking.
    view();
    m_tessellorBookVC = tessellorBookVC;
    m_preferencesCoordinator = preferencesCoordinator;
    m_readerViewModel = readerViewModel;
    setUpBindings();
    if (m_tessellorBookVC) {
        // Must come before the layout, which shows or hides the reader view group by the enabled
        // flags set here.
        updateControls();
        const auto book = m_tessellorBookVC->book();
        if (book && book->contentKind() == tessellor::QNContentKind::pdf)
            layoutPDFGroups();
        else
            layoutGroups();
    }
}

// Sets ranges and starting values from the engine, then connects the controls, then subscribes to
// the reader's published values. Without a reader or an engine it stops after dropping the old
// subscriptions, and no control is connected.
void ReaderOptionsViewController::setUpBindings()
{
    m_subscriptions.clear();
    auto *reader = m_readerViewModel.data();
    auto *engine = reader ? reader->navigationProtocol() : nullptr;
    if (!engine)
        return;
    const int minimum = engine->minTextSize();
    const int maximum = engine->maxTextSize();
    {
        // Changing the range can push the current value inside the new limits, which would emit
        // valueChanged. The blocker keeps that from being applied as a text size the reader chose.
        const QSignalBlocker blocker(m_fontSizeSlider);
        // Ordering the two limits keeps the slider usable if they arrive reversed: QSlider given a
        // maximum below its minimum would allow the minimum alone.
        m_fontSizeSlider->setRange(std::min(minimum, maximum), std::max(minimum, maximum));
        m_fontSizeSlider->setAccessibleName(tr("Text Size"));
    }
    // Comes after setRange, since setValue clamps to whatever range the slider has at that moment.
    showTextSize(engine->textSize());
    // A step of at least one: a narrow range still changes the size.
    m_textSizeStep = PreferencesCoordinator::textSizeStep(minimum, maximum);
    // Clicking the groove or pressing Page Up or Page Down moves the slider as far as one press of
    // an "A" button.
    m_fontSizeSlider->setPageStep(m_textSizeStep);
    m_zoomButton->setEnabled(engine->canScale());
    {
        const QSignalBlocker blocker(m_pageZoomSlider);
        // QSlider holds whole numbers, so scales are kept in hundredths: 0.5 to 4.0 becomes 50 to
        // 400. The single step of 10 set below is then a change of 0.1 in scale.
        m_pageZoomSlider->setRange(int(std::lround(engine->minScale() * zoomResolution)),
                                   int(std::lround(engine->maxScale() * zoomResolution)));
        m_pageZoomSlider->setSingleStep(zoomResolution / 10);
    }
    showZoom(engine->scale());

    // The lambdas hold a weak pointer, so none of them keeps the controller alive or uses it once
    // it is gone.
    QPointer<ReaderOptionsViewController> self(this);
    connect(m_smallerButton, &QPushButton::clicked, this, [self] { if (self) self->stepTextSize(-1); });
    connect(m_largerButton, &QPushButton::clicked, this, [self] { if (self) self->stepTextSize(1); });
    // Programmatic moves go through showTextSize(), which blocks this signal, so what arrives here
    // is the reader's own move. With the slider's default tracking it fires during a drag too, and
    // the size is applied as the handle moves.
    connect(m_fontSizeSlider, &QSlider::valueChanged, this, [self](int) {
        if (!self)
            return;
        const int value = self->m_fontSizeSlider->value();
        const int size = displaypane::mirrored(self->m_fontSizeSlider, value);
        self->applyTextSize(size);
    });
    connect(m_pageZoomSlider, &QSlider::valueChanged, this, [self](int) {
        if (!self)
            return;
        // Moving the slider is itself a choice of zoom, so the button is marked without being
        // clicked.
        self->m_zoomButton->setChecked(true);
        self->updateAccessibilityLabels();
        self->applyZoom();
    });
    connect(m_fitWidthButton, &QPushButton::clicked, this, [self] { if (self) self->fit(true); });
    connect(m_fitHeightButton, &QPushButton::clicked, this, [self] { if (self) self->fit(false); });
    // The click has already flipped the button, so pressing it while it is on turns it off;
    // setChecked(true) puts it back. The scale applied is the one the slider shows.
    connect(m_zoomButton, &QPushButton::clicked, this, [self] {
        if (!self)
            return;
        self->applyZoom();
        self->m_fitWidthButton->setChecked(false);
        self->m_fitHeightButton->setChecked(false);
        self->m_zoomButton->setChecked(true);
        self->updateAccessibilityLabels();
    });
    connect(m_scrollingButton, &QPushButton::clicked, this, [self] { if (self) self->selectScrolling(true); });
    connect(m_paginatedButton, &QPushButton::clicked, this, [self] { if (self) self->selectScrolling(false); });
    connect(m_singlePageButton, &QPushButton::clicked, this, [self] { if (self) self->selectSinglePage(true); });
    connect(m_doublePageButton, &QPushButton::clicked, this, [self] { if (self) self->selectSinglePage(false); });

    // The published value is ignored and everything is read again from the engine, so the buttons
    // agree with each other whichever setting changed. While the pane is hidden the change is
    // skipped, and the buttons catch up at the next updateControls().
    auto refreshWhenShown = [self](bool) {
        if (self && self->m_theView->isVisible())
            self->updateControls();
    };
    reader->publishedPrefersFacingPages.publisher().sink(refreshWhenShown).store(m_subscriptions);
    reader->publishedFitToWidth.publisher().sink(refreshWhenShown).store(m_subscriptions);
    reader->publishedFitToHeight.publisher().sink(refreshWhenShown).store(m_subscriptions);
    // The text size and zoom sliders are moved by this sink and the next one; updateControls()
    // changes only whether they are enabled.
    reader->publishedTextSize.publisher().sink([self](int size) {
        if (self && self->m_theView->isVisible())
            self->showTextSize(size);
    }).store(m_subscriptions);
    reader->publishedScale.publisher().sink([self](double scale) {
        if (self && self->m_theView->isVisible())
            self->showZoom(scale);
    }).store(m_subscriptions);
    reader->continuousScrollingIsOn().sink([self](bool) {
        // The zero timer puts the refresh off to a later pass of the event loop, after the code
        // that sent the value has returned. Unlike the sinks above, this one also refreshes a
        // hidden pane.
        QTimer::singleShot(0, self, [self] {
            if (self)
                self->updateControls();
        });
    }).store(m_subscriptions);
}

// Moves the slider without applying anything. The size passes through mirrored() here and again
// wherever the slider is read, so both directions have to keep using it.
void ReaderOptionsViewController::showTextSize(int size)
{
    const QSignalBlocker blocker(m_fontSizeSlider);
    m_fontSizeSlider->setValue(displaypane::mirrored(m_fontSizeSlider, size));
}

void ReaderOptionsViewController::showZoom(double scale)
{
    const QSignalBlocker blocker(m_pageZoomSlider);
    // Rounds rather than truncates, because a product can fall just short of a whole number: 1.15
    // * 100 is 114.99999999999999 in a double, which must become 115 and not 114.
    const int position = int(std::lround(scale * zoomResolution));
    m_pageZoomSlider->setValue(displaypane::mirrored(m_pageZoomSlider, position));
    // Shows the scale passed in, not the slider position, so a scale outside the slider's range
    // still appears as it is. A scale of 1.5 adds "(1.5x)".
    m_pageZoomSlider->setToolTip(tr("Adjust page size") + QStringLiteral(" (%1x)").arg(scale, 0, 'f', 1));
}

// The reverse of showZoom(): position 125, once mirrored back, gives 1.25.
double ReaderOptionsViewController::zoomValue() const
{
    const int value = m_pageZoomSlider->value();
    const int position = displaypane::mirrored(m_pageZoomSlider, value);
    return double(position) / zoomResolution;
}

void ReaderOptionsViewController::applyTextSize(int size)
{
    if (!m_preferencesCoordinator)
        return;
    // Goes through the coordinator's reader, not m_readerViewModel, and does nothing unless the
    // engine can resize the book's text.
    auto *reader = m_preferencesCoordinator->readerViewModel();
    if (reader && reader->navigationProtocol() && reader->navigationProtocol()->canResizeText())
        reader->setTextSize(size);
}

// Works in text sizes, not slider positions, hence the mirrored() call before the direction is
// added. With a range of 10 to 40 and a step of 3, a press of the larger button at 39 gives 42,
// which is clamped to 40.
void ReaderOptionsViewController::stepTextSize(int direction)
{
    const int current = displaypane::mirrored(m_fontSizeSlider, m_fontSizeSlider->value());
    const int size = std::clamp(current + direction * m_textSizeStep, m_fontSizeSlider->minimum(),
                                m_fontSizeSlider->maximum());
    // showTextSize() blocks the slider's signal, so moving the slider does not apply the size; the
    // explicit call after it does.
    showTextSize(size);
    applyTextSize(size);
}

void ReaderOptionsViewController::applyZoom()
{
    if (!m_preferencesCoordinator)
        return;
    auto *reader = m_preferencesCoordinator->readerViewModel();
    if (!reader || !reader->navigationProtocol() || !reader->navigationProtocol()->canScale())
        return;
    const double scale = zoomValue();
    reader->setScale(scale);
    // The scale is also put on the book state, which is held weakly and may be gone by now; the
    // view on screen is scaled either way.
    if (const auto state = m_preferencesCoordinator->bookState())
        state->setScale(scale);
}

void ReaderOptionsViewController::fit(bool width)
{
    if (m_preferencesCoordinator)
        m_preferencesCoordinator->applyFit(width);
    // All three buttons are set outright because the click flipped only the pressed one. Pressing
    // Fit Width twice would otherwise leave it unchecked.
    m_fitWidthButton->setChecked(width);
    m_fitHeightButton->setChecked(!width);
    m_zoomButton->setChecked(false);
    updateAccessibilityLabels();
    if (m_readerViewModel && m_readerViewModel->navigationProtocol()) {
        // Fitting can change the scale, so both sliders are read back from the engine, and only
        // after applyFit() has run.
        showZoom(m_readerViewModel->navigationProtocol()->scale());
        showTextSize(m_readerViewModel->navigationProtocol()->textSize());
    }
}

void ReaderOptionsViewController::selectScrolling(bool scrolling)
{
    if (m_preferencesCoordinator) {
        // Double page is turned off before scrolling is turned on. When the coordinator gives no
        // answer, it counts as off, so nothing is toggled.
        if (scrolling && m_preferencesCoordinator->isDoublePageOn().value_or(false))
            m_preferencesCoordinator->toggleDoublePage();
        m_preferencesCoordinator->continuousScrollIsOn.send(scrolling);
    }
    if (m_tessellorBookVC) {
        // Reads the outcome back from the engine, so the buttons show what is in force even if the
        // request was not taken up. The layout follows because the enabled flags may have changed.
        updateControls();
        layoutReaderView();
    }
}

void ReaderOptionsViewController::selectSinglePage(bool single)
{
    m_singlePageButton->setChecked(single);
    m_doublePageButton->setChecked(!single);
    AccessibilityAnnouncer::announce(single ? tr("on") : tr("off"));
    // Double page is stored as a preference for facing pages, hence the negation. It sets a
    // definite value instead of toggling, so pressing the selected button again asks for the same
    // state.
    if (m_readerViewModel)
        m_readerViewModel->setPrefersFacingPages(!single);
    if (m_tessellorBookVC) {
        updateControls();
        layoutReaderView();
    }
}

// Puts the state into the spoken name, as in "Fit Width, selected". The name does not follow the
// button by itself, so this has to run after each change to the checked state of these three.
void ReaderOptionsViewController::updateAccessibilityLabels()
{
    const struct { QPushButton *button; const char *title; } buttons[] = {
        { m_fitWidthButton, "Fit Width" }, { m_fitHeightButton, "Fit Height" }, { m_zoomButton, "Zoom to:" } };
    for (const auto &entry : buttons)
        entry.button->setAccessibleName(
            (entry.button->isChecked() ? tr("%1, selected") : tr("%1, not selected")).arg(tr(entry.title)));
}

// Copies the engine's state onto the buttons. setChecked() does not emit clicked, the signal the
// handlers are connected to, so a refresh never applies a setting.
void ReaderOptionsViewController::updateControls()
{
    auto *reader = m_readerViewModel.data();
    auto *engine = reader ? reader->navigationProtocol() : nullptr;
    if (!engine)
        return;
    m_fitWidthButton->setChecked(engine->isFitToWidth());
    m_fitWidthButton->setEnabled(engine->canFitToWidth());
    m_fitHeightButton->setChecked(engine->isFitToHeight());
    m_fitHeightButton->setEnabled(engine->canFitToHeight());
    // Zoom is in force whenever no fit is (a book that can only scale included).
    m_zoomButton->setChecked(!engine->isFitToHeight() && !engine->isFitToWidth());
    m_zoomButton->setEnabled(engine->canScale());
    m_pageZoomSlider->setEnabled(engine->canScale());
    for (QWidget *control : { static_cast<QWidget *>(m_smallerButton), static_cast<QWidget *>(m_largerButton),
                              static_cast<QWidget *>(m_fontSizeSlider) })
        control->setEnabled(engine->canResizeText());
    updateAccessibilityLabels();

    auto *coordinatorReader = m_preferencesCoordinator ? m_preferencesCoordinator->readerViewModel() : nullptr;
    if (coordinatorReader && coordinatorReader->canBookContinuousScroll) {
        m_scrollingButton->setEnabled(true);
        // A book that can scroll but is now paginated falls through to the paged states below,
        // with the Scrolling button left enabled so the reader can switch.
        if (engine->canSetContinuousScroll() && coordinatorReader->bookContinuousScrolling()) {
            m_scrollingButton->setChecked(true);
            m_paginatedButton->setChecked(false);
            // Continuous scrolling is shown as single page with both page buttons locked; the
            // return keeps the paged states below from undoing that.
            m_singlePageButton->setChecked(true);
            m_singlePageButton->setEnabled(false);
            m_doublePageButton->setChecked(false);
            m_doublePageButton->setEnabled(false);
            return;
        }
    } else {
        m_scrollingButton->setEnabled(false);
    }
    m_scrollingButton->setChecked(false);
    m_paginatedButton->setChecked(true);
    // Tests whether the optional holds a value, not what the value is. An answer of false still
    // means the book offers the choice and enables both buttons; no answer locks them on single
    // page.
    if (m_preferencesCoordinator && m_preferencesCoordinator->isDoublePageOn()) {
        m_singlePageButton->setChecked(!engine->preferFacingPages());
        m_doublePageButton->setChecked(engine->preferFacingPages());
        m_singlePageButton->setEnabled(true);
        m_doublePageButton->setEnabled(true);
    } else {
        m_singlePageButton->setChecked(true);
        m_singlePageButton->setEnabled(false);
        m_doublePageButton->setChecked(false);
        m_doublePageButton->setEnabled(false);
    }
}

void ReaderOptionsViewController::layoutReaderView()
{
    const auto book = m_tessellorBookVC ? m_tessellorBookVC->book() : nullptr;
    if (book && book->contentKind() == tessellor::QNContentKind::pdf)
        layoutPDFGroups();
    else
        layoutGroups();
}

// Hides each control the engine does not support, and the whole page group when neither a fit nor
// scaling is possible.
void ReaderOptionsViewController::layoutGroups()
{
    auto *engine = m_readerViewModel ? m_readerViewModel->navigationProtocol() : nullptr;
    if (!engine)
        return;
    m_fitWidthButton->setVisible(engine->canFitToWidth());
    m_fitHeightButton->setVisible(engine->canFitToHeight());
    m_zoomButton->setVisible(engine->canScale());
    for (QWidget *control : { static_cast<QWidget *>(m_pageZoomSlider), static_cast<QWidget *>(m_minLabel),
                              static_cast<QWidget *>(m_maxLabel) })
        control->setVisible(engine->canScale());
    m_pageViewBox->setVisible(engine->canFitToWidth() || engine->canFitToHeight() || engine->canScale());
    m_textSizeView->setVisible(engine->canResizeText());
    // The enabled flags stand for what the book offers. During continuous scrolling the single
    // page button is disabled, but the Scrolling button is enabled and keeps the group on screen.
    const bool showReaderView = m_scrollingButton->isEnabled() || m_singlePageButton->isEnabled();
    m_readerView->setVisible(showReaderView);
    // A book that cannot scroll loses this pair, which leaves just the single and double page
    // buttons in the group.
    m_scrollingButton->setVisible(m_scrollingButton->isEnabled());
    m_paginatedButton->setVisible(m_scrollingButton->isEnabled());
    // Hidden widgets take no room in the layout, so the pane is resized to what is left.
    m_theView->adjustSize();
}

// Differs from layoutGroups() in the page group, which stays visible with both fit buttons. A fit
// the engine does not support is greyed out by updateControls() instead of hidden.
void ReaderOptionsViewController::layoutPDFGroups()
{
    auto *engine = m_readerViewModel ? m_readerViewModel->navigationProtocol() : nullptr;
    if (!engine)
        return;
    m_fitWidthButton->setVisible(true);
    m_fitHeightButton->setVisible(true);
    for (QWidget *control : { static_cast<QWidget *>(m_zoomButton), static_cast<QWidget *>(m_pageZoomSlider),
                              static_cast<QWidget *>(m_minLabel), static_cast<QWidget *>(m_maxLabel) })
        control->setVisible(engine->canScale());
    m_pageViewBox->setVisible(true);
    m_textSizeView->setVisible(engine->canResizeText());
    const bool showReaderView = m_scrollingButton->isEnabled() || m_singlePageButton->isEnabled();
    m_readerView->setVisible(showReaderView);
    m_scrollingButton->setVisible(m_scrollingButton->isEnabled());
    m_paginatedButton->setVisible(m_scrollingButton->isEnabled());
    m_theView->adjustSize();
}

} // namespace pagemoor
