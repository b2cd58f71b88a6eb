/*
 * Builds the pane that sets how a book's pages look, and ties it to the stored settings. The
 * user's choices go out through the coordinators' subjects, such as ccTextSize, ccMargin and
 * ccMode; reported and stored values come back through the sinks of bindCoordinator and through
 * updateControls. For text size and font these show a value without sending it as a choice.
 * populate supplies the coordinators and the book state, so it has to run before the controls can
 * change a book. The pane can outlive the book state, which is why that is locked at the point of
 * use.
 */
#include "app/reader/display/ContentControlsViewController.h"

#include "app/reader/BookState.h"
#include "app/reader/ReaderCoordinator.h"
#include "app/reader/ReaderViewModel.h"
#include "app/reader/display/DisplayPane.h"
#include "app/reader/display/PreferencesCoordinator.h"
#include "app/style/AppearanceService.h"
#include "app/style/PaletteColors.h"
#include "app/views/accessibility/AccessibilityAnnouncer.h"
#include "app/views/basic/BasicView.h"

#include "tessellor/bookview/ViewerBookViewController.h"

#include <QApplication>
#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QTimer>
#include <QVBoxLayout>

namespace pagemoor {

namespace {

// sectionLabel is a free function with no class tr() to call, so this one names the translation
// context itself.
QString tr(const char *text)
{
    return QCoreApplication::translate("ContentControlsViewController", text);
}

QLabel *sectionLabel(const char *text, QWidget *parent)
{
    return displaypane::heading(tr(text), 12, parent);
}

// One page colour as its button shows it, with the page's background and text colours, whatever
// the app's own palette is.
struct Swatch
{
    const char *title;
    const char *background;
    const char *text;
};
// The order is the content mode: index 2, Sepia, is sent as mode 2, and a stored mode of 2 checks
// button 2. Moving a row would give stored modes another meaning, and the names in
// updateModeAccessibility follow the same order.
const Swatch swatches[] = {
    { "Light", "#FFFFFF", "#000000" },
    { "Dark", "#000000", "#FFFFFF" },
    { "Sepia", "#E9DCD0", "#4C331C" },
    { "Cyan", "#D4E9F1", "#005A75" },
};

// Presets in button order. updateControls finds the button of a stored value with ==, which works
// because these numbers are exact in binary floating point, as float or as double; a preset such
// as 1.2 would not be.
const float margins[] = { 1.0f, 2.5f, 5.0f };
const float lineHeights[] = { 1.0f, 1.5f, 2.0f };

} // namespace

ContentControlsViewController::ContentControlsViewController(QObject *parent)
    : ViewController(parent)
{
}

ContentControlsViewController::~ContentControlsViewController() = default;

QWidget *ContentControlsViewController::loadView()
{
    QVBoxLayout *layout = nullptr;
    m_theView = displaypane::makePane(QStringLiteral("contentControls"), &layout);
    layout->setSpacing(8);

    layout->addWidget(sectionLabel("Reader View", m_theView));
    m_doublePageButton = new QPushButton(m_theView);
    m_doublePageButton->setObjectName(QStringLiteral("doublePageButton"));
    m_doublePageButton->setCheckable(true);
    layout->addWidget(m_doublePageButton, 0, Qt::AlignLeft);

    layout->addWidget(sectionLabel("Text Size", m_theView));
    auto *sizeRow = new QHBoxLayout();
    // Both size buttons read "A"; viewDidLoad sets the fonts, tool tips and accessible names that
    // tell them apart.
    m_smallerButton = new QPushButton(QStringLiteral("A"), m_theView);
    m_smallerButton->setObjectName(QStringLiteral("textSizeSmallerButton"));
    m_textSizeSlider = new QSlider(Qt::Horizontal, m_theView);
    m_textSizeSlider->setObjectName(QStringLiteral("textSizeSlider"));
    m_largerButton = new QPushButton(QStringLiteral("A"), m_theView);
    m_largerButton->setObjectName(QStringLiteral("textSizeLargerButton"));
    sizeRow->addWidget(m_smallerButton);
    sizeRow->addWidget(m_textSizeSlider, 1);
    sizeRow->addWidget(m_largerButton);
    layout->addLayout(sizeRow);

    layout->addWidget(sectionLabel("Font", m_theView));
    m_fontPopUp = new QComboBox(m_theView);
    m_fontPopUp->setObjectName(QStringLiteral("fontPopUp"));
    layout->addWidget(m_fontPopUp);

    layout->addWidget(sectionLabel("Page Background", m_theView));
    m_modeGroup = new QWidget(m_theView);
    auto *modes = new QGridLayout(m_modeGroup);
    modes->setContentsMargins(0, 0, 0, 0);
    // The buttons are checkable but in no exclusive group: a click flips one button by itself, and
    // modeButtonPressed then sets all five to match the choice.
    for (int i = 0; i < 4; ++i) {
        auto *button = new QPushButton(tr(swatches[i].title), m_modeGroup);
        button->setObjectName(QStringLiteral("modeButton%1").arg(i));
        button->setCheckable(true);
        button->setFixedSize(74, 34);
        m_modeButtons[size_t(i)] = button;
        modes->addWidget(button, 0, i);
    }
    // Index 4 follows the app's display and has no swatch, so loops over swatches stop before it
    // while loops over the buttons take it in. It spans the four columns under the swatches.
    m_modeButtons[4] = new QPushButton(tr("Use same as app display settings"), m_modeGroup);
    m_modeButtons[4]->setObjectName(QStringLiteral("useDisplayModeButton"));
    m_modeButtons[4]->setCheckable(true);
    modes->addWidget(m_modeButtons[4], 1, 0, 1, 4);
    layout->addWidget(m_modeGroup);

    // Margin and line height share this builder. It fills the caller's array, so a button's place
    // there is its preset index; object names count from 1, so index 0 is marginButton1.
    auto makeGroup = [&](const char *title, std::array<QPushButton *, 3> &buttons, const char *names[3],
                         const QString &objectPrefix) {
        layout->addWidget(sectionLabel(title, m_theView));
        auto *group = new QWidget(m_theView);
        auto *row = new QHBoxLayout(group);
        row->setContentsMargins(0, 0, 0, 0);
        for (int i = 0; i < 3; ++i) {
            auto *button = new QPushButton(tr(names[i]), group);
            button->setObjectName(objectPrefix + QString::number(i + 1));
            button->setCheckable(true);
            buttons[size_t(i)] = button;
            row->addWidget(button);
        }
        layout->addWidget(group);
        return group;
    };
    const char *marginNames[3] = { "Small Margin", "Medium Margin", "Large Margin" };
    const char *lineNames[3] = { "Small Line Height", "Medium Line Height", "Large Line Height" };
    m_marginGroup = makeGroup("Margin", m_marginButtons, marginNames, QStringLiteral("marginButton"));
    m_lineHeightGroup = makeGroup("Line Height", m_lineHeightButtons, lineNames, QStringLiteral("lineHeightButton"));

    m_resetButton = new QPushButton(tr("Reset to publisher format"), m_theView);
    m_resetButton->setObjectName(QStringLiteral("resetButton"));
    m_resetButton->setFlat(true);
    layout->addWidget(m_resetButton, 0, Qt::AlignLeft);
    layout->addStretch(1);
    m_theView->setMinimumWidth(380);
    return m_theView;
}

void ContentControlsViewController::viewDidLoad()
{
    onAppearance(m_theView, [view = m_theView] { view->setBackgroundColor(PaletteColors::defaultBackground()); });
    displaypane::setTextSizeButtonFonts(m_smallerButton, m_largerButton);
    m_smallerButton->setToolTip(tr("Decrease text size"));
    m_smallerButton->setAccessibleName(tr("Decrease text size"));
    m_largerButton->setToolTip(tr("Increase text size"));
    m_largerButton->setAccessibleName(tr("Increase text size"));
    // The range is set before bindControls connects valueChanged: setRange can move the value to
    // bring it into range, and that move would otherwise be sent as a chosen size.
    m_textSizeSlider->setRange(minimumPosition, maximumPosition);
    m_textSizeSlider->setPageStep(1);
    m_textSizeSlider->setTickPosition(QSlider::TicksBelow);
    m_textSizeSlider->setTickInterval(1);
    m_textSizeSlider->setToolTip(tr("Text Size"));
    m_textSizeSlider->setAccessibleName(tr("Text Size"));
    m_doublePageButton->setText(tr("Double Page"));
    m_doublePageButton->setToolTip(tr("Double Page"));
    m_doublePageButton->setAccessibleName(tr("Double Page"));
    QFont link = m_resetButton->font();
    link.setPointSizeF(12);
    link.setUnderline(true);
    m_resetButton->setFont(link);
    m_resetButton->setToolTip(tr("%1 %2").arg(tr("Does something not look right?"), tr("Reset to publisher format")));
    m_resetButton->setAccessibleName(tr("Reset to publisher format"));
    onAppearance(m_theView, [this] {
        // The swatch colours are fixed, as they show the page; the border of the checked button
        // comes from the app's palette.
        for (int i = 0; i < 4; ++i) {
            m_modeButtons[size_t(i)]->setStyleSheet(
                QStringLiteral("QPushButton { background: %1; color: %2; border: 1px solid #c0c0c0; border-radius: 6px; }"
                               "QPushButton:checked { border: 3px solid %3; }")
                    .arg(QLatin1String(swatches[i].background), QLatin1String(swatches[i].text),
                         PaletteColors::brandPrimary().name()));
        }
    });
    bindControls();
    updateModeAccessibility();
}

void ContentControlsViewController::bindControls()
{
    QPointer<ContentControlsViewController> self(this);
    // The click has already flipped the checkable button, so updateControls sets it again from
    // what the reader has stored. A toggle that changed nothing does not leave the button looking
    // pressed.
    connect(m_doublePageButton, &QPushButton::clicked, this, [self] {
        if (self && self->m_preferencesCoordinator)
            self->m_preferencesCoordinator->toggleDoublePage();
        if (self)
            self->updateControls();
    });
    connect(m_resetButton, &QPushButton::clicked, this, [self] {
        if (!self)
            return;
        self->resetToPublisherFormat();
        // The timer has the controller as its context, so the announcement is dropped if the
        // controls are destroyed within the second.
        QTimer::singleShot(1000, self, [] { AccessibilityAnnouncer::announce(tr("Reset to publisher format")); });
    });
    // A step goes from the position shown: a size never chosen shows as the
    // unset position, which the book has not been sent.
    for (const auto &[button, step] : { std::pair { m_smallerButton, -1 }, std::pair { m_largerButton, 1 } }) {
        connect(button, &QPushButton::clicked, this, [self, step] {
            if (!self || !self->m_preferencesCoordinator)
                return;
            // mirrored() turns a slider value into a position here and a position into a slider
            // value in showPosition, so it has to be its own inverse.
            const int shown = displaypane::mirrored(self->m_textSizeSlider, self->m_textSizeSlider->value());
            // With 3 shown, the smaller button asks for 2. A step past either end of the range
            // sends nothing.
            const int next = shown + step;
            if (next >= minimumPosition && next <= maximumPosition)
                self->sendPosition(next);
        });
    }
    // The slider's positions are whole: the knob always stands where the size sent is.
    connect(m_textSizeSlider, &QSlider::valueChanged, this, [self](int value) {
        if (!self)
            return;
        // valueChanged comes from setValue in code as well as from the user, so code that just
        // shows a size has to block the slider's signals, or the shown size would be sent from
        // here.
        const int position = displaypane::mirrored(self->m_textSizeSlider, value);
        self->sendPosition(position);
    });
    for (int i = 0; i < 5; ++i)
        connect(m_modeButtons[size_t(i)], &QPushButton::clicked, this, [self, i] {
            if (!self)
                return;
            if (i == 4) {
                const auto state = self->m_bookState.lock();
                // Pressed while the page follows the display, it stands for Light.
                self->modeButtonPressed(state && state->followDisplayForBackgroundColor() ? 0 : 4);
                return;
            }
            self->modeButtonPressed(i);
        });
    for (int i = 0; i < 3; ++i) {
        connect(m_marginButtons[size_t(i)], &QPushButton::clicked, this, [self, i] {
            if (self)
                self->marginButtonPressed(i);
        });
        connect(m_lineHeightButtons[size_t(i)], &QPushButton::clicked, this, [self, i] {
            if (self)
                self->lineHeightButtonPressed(i);
        });
    }
    // activated is emitted for the user's pick and not for setCurrentIndex, so the
    // selectedFontPath sink can set the index without sending the path again.
    connect(m_fontPopUp, &QComboBox::activated, this, [self](int index) {
        if (self && self->m_preferencesCoordinator)
            self->m_preferencesCoordinator->selectedFontPath.send(FontPath { index, 0 });
    });
}

void ContentControlsViewController::populate(tessellor::ViewerBookViewController *tessellorBookVC,
                                             PreferencesCoordinator *preferencesCoordinator,
                                             std::shared_ptr<BookState> bookState, ReaderCoordinator *readerCoordinator)
{
    // The pane has to be loaded first: the lines below and the sinks use its widgets without
    // testing them.
    view();
    m_tessellorBookVC = tessellorBookVC;
    m_preferencesCoordinator = preferencesCoordinator;
    m_bookState = bookState;
    m_readerCoordinator = readerCoordinator;
    bindCoordinator();
    auto *reader = preferencesCoordinator ? preferencesCoordinator->readerViewModel() : nullptr;
    // Without a reader the position is 1; with one, a stored size outside the range shows as the
    // unset position.
    int position = 1;
    if (reader) {
        const int stored = reader->bookTextSize();
        position = stored >= minimumPosition && stored <= maximumPosition ? stored : unsetPosition;
    }
    showPosition(position);
    const bool reflowable = reader && reader->navigationProtocol() && reader->navigationProtocol()->isBookReflowable();
    // Has to follow bindCoordinator, whose updateControls sets the checked state from the stored
    // setting and could check the button again.
    if (!reflowable) {
        m_doublePageButton->setEnabled(false);
        m_doublePageButton->setChecked(false);
    }
}

void ContentControlsViewController::bindCoordinator()
{
    // Drops the subscriptions of an earlier populate, so that a second one neither handles a value
    // twice nor follows the former coordinator.
    m_coordinatorSubscriptions.clear();
    auto *coordinator = m_preferencesCoordinator.data();
    if (!coordinator)
        return;
    populateFontPopUp();
    updateControls();
    QPointer<ContentControlsViewController> self(this);
    coordinator->reloadNeeded.publisher().sink([self](const base::Unit &) {
        if (!self)
            return;
        self->populateFontPopUp();
        self->updateControls();
        if (self->m_preferencesCoordinator)
            self->m_preferencesCoordinator->updateFollowAppearance(self->m_preferencesCoordinator->currentContentMode());
    }).store(m_coordinatorSubscriptions);
    coordinator->publishedTextSize.publisher().sink([self](int size) {
        // A pane out of sight skips the reported size; updateControls reads the stored one when it
        // next runs.
        if (!self || !self->m_theView->isVisible())
            return;
        // A size of -1 means that none is set, so it shows as the unset position and is not
        // clamped to the lowest one.
        self->showPosition(size == -1 ? unsetPosition : std::clamp(size, minimumPosition, maximumPosition));
    }).store(m_coordinatorSubscriptions);
    coordinator->ccTextSize.publisher().sink([self](int value) {
        if (!self)
            return;
        const int position = std::clamp(value, minimumPosition, maximumPosition);
        // This sink also hears what sendPosition sends, so the slider is blocked: otherwise moving
        // the knob would send the size once more.
        const QSignalBlocker blocker(self->m_textSizeSlider);
        self->m_textSizeSlider->setValue(displaypane::mirrored(self->m_textSizeSlider, position));
        self->m_smallerButton->setEnabled(value > minimumPosition);
        self->m_largerButton->setEnabled(value < maximumPosition);
    }).store(m_coordinatorSubscriptions);
    coordinator->preferredContentMode.publisher().sink([self](int mode) {
        if (!self)
            return;
        // Modes outside 0 to 3 have no swatch and leave the checks as they are; the follow button
        // is set by updateControls and modeButtonPressed.
        if (mode >= 0 && mode <= 3)
            self->m_modeButtons[size_t(mode)]->setChecked(true);
        self->updateModeAccessibility();
    }).store(m_coordinatorSubscriptions);
    coordinator->selectedFontPath.publisher().sink([self](const FontPath &path) {
        if (!self)
            return;
        self->m_fontPopUp->setCurrentIndex(path.item);
        if (path.item >= 0)
            self->m_fontPopUp->setToolTip(QStringLiteral("Font %1 selected").arg(self->m_fontPopUp->currentText()));
    }).store(m_coordinatorSubscriptions);
}

void ContentControlsViewController::showPosition(int position)
{
    // Shown, not chosen: opening the controls, or the book telling its size,
    // leaves the book's text size as it is (sent, the size stood for an
    // unset one changed it).
    position = std::clamp(position, minimumPosition, maximumPosition);
    {
        const QSignalBlocker blocker(m_textSizeSlider);
        m_textSizeSlider->setValue(displaypane::mirrored(m_textSizeSlider, position));
    }
    m_smallerButton->setEnabled(position > minimumPosition);
    m_largerButton->setEnabled(position < maximumPosition);
}

// The way out for a size the user chose, by button or slider. It does not move the knob itself:
// the ccTextSize sink does, which is how a press of a step button reaches the slider. At the
// lowest position the smaller button goes off, at the highest the larger one.
void ContentControlsViewController::sendPosition(int position)
{
    position = std::clamp(position, minimumPosition, maximumPosition);
    if (m_preferencesCoordinator)
        m_preferencesCoordinator->ccTextSize.send(position);
    m_smallerButton->setEnabled(position > minimumPosition);
    m_largerButton->setEnabled(position < maximumPosition);
}

void ContentControlsViewController::populateFontPopUp()
{
    // No coordinator leaves the list as it was; a coordinator without a reader leaves it empty.
    if (!m_preferencesCoordinator)
        return;
    auto *reader = m_preferencesCoordinator->readerViewModel();
    const QSignalBlocker blocker(m_fontPopUp);
    m_fontPopUp->clear();
    if (!reader)
        return;
    for (int i = 0; i < reader->fontItems.size(); ++i) {
        const QString &item = reader->fontItems.at(i);
        m_fontPopUp->addItem(item);
        m_fontPopUp->setItemData(i, menuFont(fontNameOfItem(item)), Qt::FontRole);
    }
    const int stored = reader->bookContentFont();
    // Stored fonts 1 to 6 are row numbers in the list; another value, such as 9, falls to row 0.
    m_fontPopUp->setCurrentIndex(stored >= 1 && stored <= 6 ? stored : 0);
    m_fontPopUp->setToolTip(QStringLiteral("Font %1 selected").arg(m_fontPopUp->currentText()));
}

// Sets the controls, apart from the font list, from what the reader has stored. The buttons of a
// group are unchecked before the matching one is checked, so a value that matches none leaves the
// group with no choice shown. Safe to repeat after a change, as the text size is shown through
// showPosition and not sent.
void ContentControlsViewController::updateControls()
{
    auto *reader = m_preferencesCoordinator ? m_preferencesCoordinator->readerViewModel() : nullptr;
    const int stored = reader ? reader->bookTextSize() : -1;
    showPosition(stored == -1 ? unsetPosition : std::clamp(stored, minimumPosition, maximumPosition));

    for (int i = 0; i < 4; ++i)
        m_modeButtons[size_t(i)]->setChecked(false);
    const auto state = m_bookState.lock();
    // Following the display outranks the stored mode: with the flag set and a stored mode of 2,
    // button 4 is checked and Sepia is not.
    if (state && state->followDisplayForBackgroundColor()) {
        m_modeButtons[4]->setChecked(true);
    } else {
        m_modeButtons[4]->setChecked(false);
        const auto mode = reader ? reader->bookContentMode() : std::nullopt;
        if (mode && *mode >= 0 && *mode <= 3)
            m_modeButtons[size_t(*mode)]->setChecked(true);
    }
    updateModeAccessibility();

    m_doublePageButton->setChecked(reader && reader->bookContentPaginated().value_or(false));

    for (auto *button : m_marginButtons)
        button->setChecked(false);
    // There is a margin just when there is a reader, and the reader comes from the coordinator, so
    // the coordinator is not tested again below.
    if (const auto margin = reader ? reader->bookContentMargin() : std::nullopt) {
        // A stored 2.5 checks the middle button and goes out through ccMargin; 3.0 matches no
        // preset, so nothing is sent and the group reads as having nothing selected.
        for (int i = 0; i < 3; ++i)
            if (*margin == margins[i]) {
                m_preferencesCoordinator->ccMargin.send(margins[i]);
                m_marginButtons[size_t(i)]->setChecked(true);
            }
    }
    updateGroupAccessibility(m_marginButtons, { tr("Small Margin"), tr("Medium Margin"), tr("Large Margin") },
                             tr("Margin"), m_marginGroup);
    for (auto *button : m_lineHeightButtons)
        button->setChecked(false);
    // Works as for the margin, with its own presets: a stored 1.5 is the middle button.
    if (const auto lineHeight = reader ? reader->bookContentLineHeight() : std::nullopt) {
        for (int i = 0; i < 3; ++i)
            if (*lineHeight == lineHeights[i]) {
                m_preferencesCoordinator->ccLineHeight.send(lineHeights[i]);
                m_lineHeightButtons[size_t(i)]->setChecked(true);
            }
    }
    updateGroupAccessibility(m_lineHeightButtons,
                             { tr("Small Line Height"), tr("Medium Line Height"), tr("Large Line Height") },
                             tr("Line Height"), m_lineHeightGroup);
}

void ContentControlsViewController::selectMode(int mode)
{
    // A mode can be chosen before the pane was ever loaded, and modeButtonPressed sets its
    // buttons, so they have to exist.
    view();
    // Modes outside 1 to 4, such as 7 or -1, become Light. Unlike a click on the follow button, 4
    // here means follow even when the page does so already.
    modeButtonPressed(mode >= 1 && mode <= 4 ? mode : 0);
}

int ContentControlsViewController::currentMode() const
{
    const auto state = m_bookState.lock();
    // With the book state gone the answer is the follow mode. Otherwise a stored mode of 2 gives
    // 2, and no stored mode, or one outside 1 to 3, gives 0.
    if (!state || state->followDisplayForBackgroundColor())
        return PreferencesCoordinator::followDisplayMode;
    auto *reader = m_preferencesCoordinator ? m_preferencesCoordinator->readerViewModel() : nullptr;
    const auto mode = reader ? reader->bookContentMode() : std::nullopt;
    return mode && *mode >= 1 && *mode <= 3 ? *mode : 0;
}

void ContentControlsViewController::modeButtonPressed(int index)
{
    // Also undoes the flip made by the click itself: pressing the checked swatch unchecks it, and
    // this checks it again.
    for (int i = 0; i < 5; ++i)
        m_modeButtons[size_t(i)]->setChecked(i == index);
    const auto state = m_bookState.lock();
    // Index 4 sends no mode: it sets the flag and has the reader coordinator put the app's
    // appearance on the page. Indexes 0 to 3 clear the flag and go out through ccMode. The flag is
    // written first in both cases, so code that reads it while the page changes finds the new
    // choice.
    if (index == 4) {
        if (state)
            state->setFollowDisplayForBackgroundColor(true);
        if (m_readerCoordinator)
            m_readerCoordinator->applyAppAppearanceToPage();
    } else {
        if (state)
            state->setFollowDisplayForBackgroundColor(false);
        if (m_readerCoordinator)
            m_readerCoordinator->ccMode->send(index);
    }
    // Comes after the flag and the mode, so that the coordinator is asked for its current mode
    // once the new choice has gone out.
    if (m_preferencesCoordinator)
        m_preferencesCoordinator->updateFollowAppearance(m_preferencesCoordinator->currentContentMode());
    updateModeAccessibility();
    if (m_tessellorBookVC)
        m_tessellorBookVC->refreshPlaceholder();
}

void ContentControlsViewController::marginButtonPressed(int index)
{
    // index has to be 0 to 2, as it goes into margins without a test; 1 sends 2.5. All three
    // buttons are set because a click alone would leave the former choice checked.
    for (int i = 0; i < 3; ++i)
        m_marginButtons[size_t(i)]->setChecked(i == index);
    if (m_preferencesCoordinator)
        m_preferencesCoordinator->ccMargin.send(margins[index]);
    updateGroupAccessibility(m_marginButtons, { tr("Small Margin"), tr("Medium Margin"), tr("Large Margin") },
                             tr("Margin"), m_marginGroup);
}

void ContentControlsViewController::lineHeightButtonPressed(int index)
{
    for (int i = 0; i < 3; ++i)
        m_lineHeightButtons[size_t(i)]->setChecked(i == index);
    // Index 2 sends 2.0. updateControls looks the stored value up in the same table, which brings
    // it back to the same button.
    if (m_preferencesCoordinator)
        m_preferencesCoordinator->ccLineHeight.send(lineHeights[index]);
    updateGroupAccessibility(m_lineHeightButtons,
                             { tr("Small Line Height"), tr("Medium Line Height"), tr("Large Line Height") },
                             tr("Line Height"), m_lineHeightGroup);
}

void ContentControlsViewController::resetToPublisherFormat()
{
    // Light is sent as a mode first, then the reset. The margin and line height buttons keep their
    // checks here; they change when updateControls next reads the stored values, as it does on
    // reloadNeeded.
    modeButtonPressed(0);
    if (const auto state = m_bookState.lock())
        state->setFollowDisplayForBackgroundColor(false);
    m_modeButtons[4]->setChecked(false);
    if (m_preferencesCoordinator)
        m_preferencesCoordinator->resetToDefault.send(base::Unit {});
}

// Reads the checked states, so it has to run after they change. With Sepia checked, that button's
// tool tip is "Sepia Page Color Mode, selected" and the group is named "Page Color Mode, Sepia
// Page Color Mode, selected". A button that is not checked has its state in its accessible name as
// well.
void ContentControlsViewController::updateModeAccessibility()
{
    const QString names[] = { tr("Day Page Color Mode"), tr("Night Page Color Mode"), tr("Sepia Page Color Mode"),
                              tr("Cyan Page Color Mode"), tr("Use same as app display settings") };
    QString group = tr("%1, nothing selected").arg(tr("Page Color Mode"));
    for (int i = 0; i < 5; ++i) {
        auto *button = m_modeButtons[size_t(i)];
        if (button->isChecked()) {
            button->setToolTip(tr("%1, selected").arg(names[i]));
            button->setAccessibleName(names[i]);
            group = tr("%1, %2").arg(tr("Page Color Mode"), button->toolTip());
        } else {
            button->setToolTip(tr("%1, not selected").arg(names[i]));
            button->setAccessibleName(button->toolTip());
        }
    }
    m_modeGroup->setAccessibleName(group);
}

// Needs three names in button order, and the checked states already set. With the middle margin
// checked the box is named "Margin, Medium Margin, selected"; with none checked it is "Margin,
// nothing selected".
void ContentControlsViewController::updateGroupAccessibility(const std::array<QPushButton *, 3> &buttons,
                                                             const QStringList &names, const QString &groupName,
                                                             QWidget *box)
{
    QString group = tr("%1, nothing selected").arg(groupName);
    for (int i = 0; i < 3; ++i) {
        auto *button = buttons[size_t(i)];
        button->setToolTip(button->isChecked() ? tr("%1, selected").arg(names.at(i))
                                               : tr("%1, not selected").arg(names.at(i)));
        button->setAccessibleName(button->toolTip());
        if (button->isChecked())
            group = tr("%1, %2").arg(groupName, button->toolTip());
    }
    box->setAccessibleName(group);
}

} // namespace pagemoor
