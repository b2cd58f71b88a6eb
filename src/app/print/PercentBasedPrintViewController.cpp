/*
 * Runs the sheet that asks for a range of pages and prints it, and offers ranges printed before.
 * The range lives as two indices into the list of page labels, mirrored in two text fields;
 * typing, the steppers and the loading step all go through setFromIndex and setToIndex, which keep
 * the first page at or before the last. Call populate to start: it loads the view, binds the
 * controls and subscribes to the coordinator's history. The form stays hidden until a history list
 * arrives, which builds the rows and then shows the controls at the current page. Height changes
 * end in fitWindow, because the window's size is fixed.
 */
#include "app/print/PercentBasedPrintViewController.h"

#include "app/bookmodel/BookViewModel.h"
#include "app/controls/buttons/BasicButton.h"
#include "app/controls/text/AttributedTitle.h"
#include "app/controls/text/BasicTextField.h"
#include "app/print/PrintCoordinator.h"
#include "app/print/PrintHistoryItemViewController.h"
#include "app/shell/sheets/SheetTitlebarViewController.h"
#include "app/shell/sheets/WindowSheets.h"
#include "app/style/AccessibilitySettings.h"
#include "app/style/PaletteColors.h"
#include "app/style/SystemFonts.h"
#include "app/views/accessibility/AccessibilityAnnouncer.h"
#include "app/views/basic/BasicView.h"
#include "app/views/progress/ProgressIndicatorViewController.h"
#include "app/config/logging/LogFunction.h"

#include <QFontMetricsF>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>

namespace pagemoor {

namespace {

// Height of the closed history section. The section's button is made 8 less, 40, so it fits inside
// when the rows are hidden.
constexpr int collapsedHeight = 48;

// Sets both text roles of the palette to the named asset colour, so the widget shows it whichever
// of the two roles it paints with.
void colour(QWidget *widget, const char *name)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, PaletteColors::assetColor(QString::fromLatin1(name)));
    palette.setColor(QPalette::Text, PaletteColors::assetColor(QString::fromLatin1(name)));
    widget->setPalette(palette);
}

} // namespace

// Two small arrow buttons that report a direction rather than a page: the value is set to 1 or -1
// and then stepped() is emitted. The receiver reads the value and puts it back to 0.
PageStepper::PageStepper(QWidget *parent) : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_up = new QToolButton(this);
    m_up->setArrowType(Qt::UpArrow);
    m_down = new QToolButton(this);
    m_down->setArrowType(Qt::DownArrow);
    for (QToolButton *button : { m_up, m_down }) {
        button->setFixedSize(18, 12);
        // The buttons refuse focus so that the stepper itself is the one tab stop, and the arrow
        // keys reach its keyPressEvent.
        button->setFocusPolicy(Qt::NoFocus);
        layout->addWidget(button);
    }
    m_up->setAccessibleName(tr("Next page"));
    m_down->setAccessibleName(tr("Previous page"));
    setFocusPolicy(Qt::TabFocus);
    connect(m_up, &QToolButton::clicked, this, [this] {
        // The value is set before the signal, since a directly connected slot reads it while the
        // emit is still running.
        m_value = 1;
        emit stepped();
    });
    connect(m_down, &QToolButton::clicked, this, [this] {
        m_value = -1;
        emit stepped();
    });
}

// Up and Down act like the two buttons. Both keys stop here, while other keys go on to QWidget so
// that Tab and the rest keep their usual handling.
void PageStepper::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down) {
        m_value = event->key() == Qt::Key_Up ? 1 : -1;
        emit stepped();
        return;
    }
    QWidget::keyPressEvent(event);
}

PercentBasedPrintViewController::PercentBasedPrintViewController(QObject *parent)
    : ViewController(parent), m_itemName(tr("Print History"))
{
}

// Defined here, where the title bar and progress controller types are complete, as deleting them
// through std::unique_ptr requires.
PercentBasedPrintViewController::~PercentBasedPrintViewController() = default;

// Defines an accessor that calls view() first, so the widgets exist by the time the member is
// read. Without that call, an accessor used before the sheet is shown could return null.
#define PAGEMOOR_OUTLET(type, name, member)                                                                            \
    type *PercentBasedPrintViewController::name()                                                                      \
    {                                                                                                                  \
        view();                                                                                                        \
        return member;                                                                                                 \
    }
PAGEMOOR_OUTLET(BasicTextField, fromTextField, m_fromTextField)
PAGEMOOR_OUTLET(BasicTextField, toTextField, m_toTextField)
PAGEMOOR_OUTLET(PageStepper, fromStepper, m_fromStepper)
PAGEMOOR_OUTLET(PageStepper, toStepper, m_toStepper)
PAGEMOOR_OUTLET(BasicButton, printButton, m_printButton)
PAGEMOOR_OUTLET(QLabel, errorLabel, m_errorLabel)
PAGEMOOR_OUTLET(QLabel, enterPagesLabel, m_enterPagesLabel)
PAGEMOOR_OUTLET(QWidget, printHistoryView, m_printHistoryView)
PAGEMOOR_OUTLET(BasicButton, printHistoryButton, m_printHistoryButton)
PAGEMOOR_OUTLET(QScrollArea, scrollView, m_scrollView)
#undef PAGEMOOR_OUTLET

SheetTitlebarViewController *PercentBasedPrintViewController::sheetTitlebarViewController()
{
    // Created on first use and kept by this controller. Its view is built at once, ready for
    // viewDidLoad to embed it in the title area.
    if (!m_sheetTitlebarViewController) {
        m_sheetTitlebarViewController = std::make_unique<SheetTitlebarViewController>();
        m_sheetTitlebarViewController->view();
    }
    return m_sheetTitlebarViewController.get();
}

// Builds the widget tree from top to bottom: title bar, progress, advice, range row, error, line
// and history. Texts and colours that depend on the palette follow in viewDidLoad, and the widgets
// stay empty of page data until finishLoading.
QWidget *PercentBasedPrintViewController::loadView()
{
    m_theView = new BasicView;
    m_theView->setObjectName(QStringLiteral("printSheet"));
    m_theView->setMinimumWidth(440);
    auto *layout = new QVBoxLayout(m_theView);
    layout->setContentsMargins(0, 0, 0, 16);
    layout->setSpacing(0);
    m_titlebarView = new BasicView(m_theView);
    layout->addWidget(m_titlebarView);

    auto *body = new QVBoxLayout;
    body->setContentsMargins(24, 12, 24, 0);
    body->setSpacing(10);
    layout->addLayout(body);
    m_progressView = new QWidget(m_theView);
    m_progressView->setFixedSize(60, 24);
    body->addWidget(m_progressView, 0, Qt::AlignHCenter);

    m_enterPagesLabel = new QLabel(m_theView);
    m_enterPagesLabel->setObjectName(QStringLiteral("enterPagesLabel"));
    m_enterPagesLabel->setWordWrap(true);
    // Rich text because finishLoading sets HTML here; the translated words are escaped there
    // before they are put in.
    m_enterPagesLabel->setTextFormat(Qt::RichText);
    body->addWidget(m_enterPagesLabel);

    m_inputs = new QWidget(m_theView);
    auto *row = new QHBoxLayout(m_inputs);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    m_fromTextField = new BasicTextField(m_inputs);
    m_fromTextField->setObjectName(QStringLiteral("fromTextField"));
    m_fromStepper = new PageStepper(m_inputs);
    m_fromStepper->setObjectName(QStringLiteral("fromStepper"));
    m_toLabel = new QLabel(m_inputs);
    m_toTextField = new BasicTextField(m_inputs);
    m_toTextField->setObjectName(QStringLiteral("toTextField"));
    m_toStepper = new PageStepper(m_inputs);
    m_toStepper->setObjectName(QStringLiteral("toStepper"));
    m_printButton = new BasicButton(tr("Print"), m_inputs);
    m_printButton->setObjectName(QStringLiteral("printButton"));
    for (BasicTextField *field : { m_fromTextField.data(), m_toTextField.data() })
        field->setFixedWidth(80);
    row->addWidget(m_fromTextField);
    row->addWidget(m_fromStepper);
    row->addSpacing(6);
    row->addWidget(m_toLabel);
    row->addSpacing(6);
    row->addWidget(m_toTextField);
    row->addWidget(m_toStepper);
    row->addStretch(1);
    row->addWidget(m_printButton);
    body->addWidget(m_inputs);

    m_errorLabel = new QLabel(m_theView);
    m_errorLabel->setObjectName(QStringLiteral("errorLabel"));
    // Plain text keeps Qt from reading markup into a message.
    m_errorLabel->setTextFormat(Qt::PlainText);
    body->addWidget(m_errorLabel);

    m_lineAbovePrintHistory = new QFrame(m_theView);
    m_lineAbovePrintHistory->setFrameShape(QFrame::HLine);
    m_lineAbovePrintHistory->setFrameShadow(QFrame::Plain);
    body->addWidget(m_lineAbovePrintHistory);

    m_printHistoryView = new QWidget(m_theView);
    m_printHistoryView->setObjectName(QStringLiteral("printHistoryView"));
    auto *history = new QVBoxLayout(m_printHistoryView);
    history->setContentsMargins(0, 0, 0, 0);
    history->setSpacing(0);
    m_printHistoryButton = new BasicButton(m_itemName, m_printHistoryView);
    m_printHistoryButton->setObjectName(QStringLiteral("printHistoryButton"));
    m_printHistoryButton->setFixedHeight(collapsedHeight - 8);
    history->addWidget(m_printHistoryButton, 0, Qt::AlignLeft);
    m_scrollView = new QScrollArea(m_printHistoryView);
    m_scrollView->setFrameShape(QFrame::NoFrame);
    m_scrollView->setWidgetResizable(true);
    m_scrollView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Made without a parent because setWidget below hands it to the scroll area, which then owns
    // it.
    m_itemsView = new QWidget;
    m_itemsStackView = new QVBoxLayout(m_itemsView);
    m_itemsStackView->setContentsMargins(38, 0, 38, 0);
    m_itemsStackView->setSpacing(0);
    // The stretch stays the last item of the stack. addHistoryRow inserts in front of it, so a few
    // rows gather at the top instead of spreading over the height.
    m_itemsStackView->addStretch(1);
    m_scrollView->setWidget(m_itemsView);
    history->addWidget(m_scrollView, 1);
    body->addWidget(m_printHistoryView);
    return m_theView;
}

// Needs the widgets that loadView made. It also creates the progress controller, which populate
// and finishLoading use without a null check, so both depend on the view having been loaded.
void PercentBasedPrintViewController::viewDidLoad()
{
    sheetTitlebarViewController()->embed(tr("Print"), m_titlebarView);
    m_theView->setBackgroundColor(PaletteColors::defaultBackground());
    m_toLabel->setText(tr("to"));
    colour(m_toLabel, "PaletteBrightText");
    colour(m_errorLabel, "PaletteRedError");
    m_errorLabel->setFont(SystemFonts::system13());
    m_lineAbovePrintHistory->setStyleSheet(QStringLiteral("color: %1").arg(
        PaletteColors::assetColor(QStringLiteral("PaletteDarkItemBorder")).name()));
    m_fromTextField->setAccessibleName(tr("From page"));
    m_toTextField->setAccessibleName(tr("To page"));
    m_printButton->setAccessibleName(tr("Print"));
    m_printHistoryButton->setAccessibleName(m_itemName);
    // Until the history arrives only the title bar and the progress show.
    for (QWidget *hidden : QList<QWidget *> { m_enterPagesLabel.data(), m_inputs.data(), m_errorLabel.data(),
                                              m_lineAbovePrintHistory.data(), m_printHistoryView.data() })
        hidden->hide();
    m_progressIndicatorVC = std::make_unique<ProgressIndicatorViewController>();
    m_progressIndicatorVC->setup(m_progressView, ProgressType::ThreeDots);
}

// Starts the sheet for a book, and may be called again: the section folds, old bindings are
// replaced and the old history subscription is dropped. The range fields are left alone until
// history arrives, since finishLoading sets them.
void PercentBasedPrintViewController::populate(std::optional<tessellor::BookViewLocation> location,
                                               BookViewModel *bookViewModel, PrintCoordinator *printCoordinator,
                                               QStringList pageLabels)
{
    // Loads the view first, because the progress controller and the controls bound below come into
    // being with it.
    view();
    m_location = std::move(location);
    m_bookViewModel = bookViewModel;
    m_printCoordinator = printCoordinator;
    m_pageLabels = std::move(pageLabels);
    m_isExpanded = false;
    m_progressIndicatorVC->animate(true);
    bindControls();
    // Dropped before the check for a coordinator, so an earlier coordinator's history cannot reach
    // the sheet even when the new one is null.
    m_historySubscription.clear();
    if (!printCoordinator)
        return;
    // The callback holds a guarded pointer, so a list that arrives after the controller is gone is
    // ignored.
    QPointer<PercentBasedPrintViewController> self(this);
    printCoordinator->printHistory.publisher()
        .sink([self](const QList<tessellor::QNPrintRangeHistoryRecord> &records) {
            if (!self)
                return;
            // The rows come first: finishLoading logs the number of records and lays the sheet out
            // by them. Both run again for every list published, which also puts the range back to
            // the page of m_location.
            self->showPrintHistory(records);
            self->finishLoading();
        })
        .store(m_historySubscription);
}

// Swaps the progress for the form and sets both ends of the range to the current page. With no
// page labels there is nothing to choose from, so the fields stay as they are and an alert is
// asked for instead.
void PercentBasedPrintViewController::finishLoading()
{
    m_progressIndicatorVC->animate(false);
    m_progressView->hide();
    m_lineAbovePrintHistory->show();
    m_enterPagesLabel->show();
    m_inputs->show();
    if (!m_pageLabels.isEmpty()) {
        const QString current = m_printCoordinator ? m_printCoordinator->pageLabel(m_location) : QString();
        // indexOf gives -1 for a label that is not in the list, and max turns that into 0, so an
        // unknown or empty current page starts the range at the first entry.
        const int at = current.isEmpty() ? 0 : std::max(0, int(m_pageLabels.indexOf(current)));
        // Setting the first page may raise the last one but does not lower it, so the last page is
        // then set to the same index. With a last page left at 8 and a current page at 3, the
        // first call gives 3 to 8 and the second 3 to 3.
        setFromIndex(at);
        setToIndex(std::min(at, int(m_pageLabels.size()) - 1));
        m_printButton->setEnabled(true);
    } else {
        printFailed(tr("Cannot print book, it does not have page labels"), QString());
    }
    // The advice: "Enter Pages" in bold, the rest in italics.
    const QColor ink = PaletteColors::assetColor(QStringLiteral("PaletteBrightText"));
    m_enterPagesLabel->setText(QStringLiteral("<span style=\"font-family: Helvetica; font-style: italic; font-size: 13pt; color: %1\">"
                                              "<b style=\"font-style: normal\">%2</b> %3</span>")
                                   .arg(ink.name(), tr("Enter Pages").toHtmlEscaped(),
                                        tr("We recommend limiting your print range to no more than 50 pages").toHtmlEscaped()));
    // Clears a message left from before, or one raised while the two fields were being filled one
    // after the other.
    clearErrors();
    updateLayout();
    if (!m_pageLabels.isEmpty()) {
        PM_LOG(QStringLiteral("print sheet ready at %1 - %2").arg(m_fromTextField->text(), m_toTextField->text())
               + (m_printHistory.isEmpty() ? QString() : QStringLiteral(" with %1 printed before").arg(m_printHistory.size())));
        // The first page's field has the keyboard, its label chosen, to be typed over.
        m_fromTextField->setFocus(Qt::OtherFocusReason);
        // Focus alone may leave the cursor inside the label, so the whole text is selected for
        // typing to replace it.
        m_fromTextField->selectAll();
    }
}

// Moves the first page and pushes the last page up if it would fall behind. With ten labels and a
// range of indices 2 to 4, an index of 7 gives 7 to 7, and 12 is clamped to 9 and gives 9 to 9. An
// empty label list changes nothing.
void PercentBasedPrintViewController::setFromIndex(int index)
{
    if (m_pageLabels.isEmpty())
        return;
    const int last = int(m_pageLabels.size()) - 1;
    // The index changes before the text, so if setText leads back into applyFromText, that method
    // finds index and text in agreement and stops there.
    m_fromPageIndex = std::clamp(index, 0, last);
    m_fromTextField->setText(m_pageLabels[m_fromPageIndex]);
    if (m_toPageIndex < m_fromPageIndex)
        m_toPageIndex = m_fromPageIndex;
    else if (m_toPageIndex > last)
        m_toPageIndex = last;
    m_toTextField->setText(m_pageLabels[m_toPageIndex]);
    updateStepperValues();
}

// The mirror of setFromIndex: the last page moves and the first is pulled down if it would lie
// after it. A range of 5 to 8 given 3 becomes 3 to 3.
void PercentBasedPrintViewController::setToIndex(int index)
{
    if (m_pageLabels.isEmpty())
        return;
    const int last = int(m_pageLabels.size()) - 1;
    m_toPageIndex = std::clamp(index, 0, last);
    m_toTextField->setText(m_pageLabels[m_toPageIndex]);
    if (m_fromPageIndex > m_toPageIndex)
        m_fromPageIndex = m_toPageIndex;
    else if (m_fromPageIndex > last)
        m_fromPageIndex = last;
    // A negative first index would read outside the list just below, so it becomes the first
    // entry.
    if (m_fromPageIndex < 0)
        m_fromPageIndex = 0;
    m_fromTextField->setText(m_pageLabels[m_fromPageIndex]);
    updateStepperValues();
}

// Gives the steppers their page label as accessible description, because their own value is just a
// direction. It reads the fields, so it has to run after both texts are set.
void PercentBasedPrintViewController::updateStepperValues()
{
    m_fromStepper->setAccessibleDescription(m_fromTextField->text());
    m_toStepper->setAccessibleDescription(m_toTextField->text());
}

// Clears the old message, then requires both texts to match a label exactly. One unknown label
// fails the check whichever field was edited; with an empty label list it fails too.
bool PercentBasedPrintViewController::validatePages()
{
    clearErrors();
    if (!m_pageLabels.contains(m_fromTextField->text()) || !m_pageLabels.contains(m_toTextField->text())) {
        showError(tr("Page not found"));
        return false;
    }
    return true;
}

// Turns typed text into an index. While a label is still half typed and matches nothing, the error
// shows and the index keeps its last good value.
void PercentBasedPrintViewController::applyFromText()
{
    if (!validatePages())
        return;
    const QString text = m_fromTextField->text();
    // Labels may repeat, and indexOf finds just the first match. With labels 1, 1, 2, 2, 3 and
    // index 3, the text "2" would move the index back to 2; leaving early keeps the place a
    // stepper chose.
    if (m_fromPageIndex >= 0 && m_fromPageIndex < m_pageLabels.size() && m_pageLabels[m_fromPageIndex] == text)
        return;
    setFromIndex(int(m_pageLabels.indexOf(text)));
    logRange();
}

// Works as applyFromText does, for the last page, including the early return that keeps the index
// within a run of equal labels.
void PercentBasedPrintViewController::applyToText()
{
    if (!validatePages())
        return;
    const QString text = m_toTextField->text();
    if (m_toPageIndex >= 0 && m_toPageIndex < m_pageLabels.size() && m_pageLabels[m_toPageIndex] == text)
        return;
    setToIndex(int(m_pageLabels.indexOf(text)));
    logRange();
}

void PercentBasedPrintViewController::logRange() const
{
    PM_LOG(QStringLiteral("print range %1 - %2").arg(m_fromTextField->text(), m_toTextField->text()));
}

// The last entry of the run after the one holding `index`.
int PercentBasedPrintViewController::nextRunEnd(int index) const
{
    // With labels 1, 1, 2, 2, 3 and index 0, the first loop goes to 1, the step to 2 and the
    // second loop to 3. At the end the clamp holds the last entry. The list must not be empty, as
    // clamp needs an upper bound of at least 0; the callers check that.
    const int last = int(m_pageLabels.size()) - 1;
    int i = index;
    if (i >= 0 && i <= last)
        while (i < last && m_pageLabels[i + 1] == m_pageLabels[i])
            ++i;
    i = std::clamp(i + 1, 0, last);
    while (i < last && m_pageLabels[i + 1] == m_pageLabels[i])
        ++i;
    return i;
}

// The first entry of the run before the one holding `index`.
int PercentBasedPrintViewController::previousRunStart(int index) const
{
    // With labels 1, 1, 2, 2, 3 and index 3, the first loop goes back to 2, the step to 1 and the
    // second loop to 0. Skipping the whole run makes one press change the label shown, except at
    // the start, where the clamp holds entry 0. The list must not be empty here either.
    const int last = int(m_pageLabels.size()) - 1;
    int i = index;
    if (i >= 0 && i <= last)
        while (i > 0 && m_pageLabels[i - 1] == m_pageLabels[i])
            --i;
    i = std::clamp(i - 1, 0, last);
    while (i > 0 && m_pageLabels[i - 1] == m_pageLabels[i])
        --i;
    return i;
}

// Steps by label rather than by entry, then lets setFromIndex move the last page along if needed.
// The error is cleared first because the step replaces the text that caused it.
void PercentBasedPrintViewController::nextFromPage()
{
    clearErrors();
    if (!m_pageLabels.isEmpty())
        setFromIndex(nextRunEnd(m_fromPageIndex));
}

void PercentBasedPrintViewController::previousFromPage()
{
    clearErrors();
    if (!m_pageLabels.isEmpty())
        setFromIndex(previousRunStart(m_fromPageIndex));
}

void PercentBasedPrintViewController::nextToPage()
{
    clearErrors();
    if (!m_pageLabels.isEmpty())
        setToIndex(nextRunEnd(m_toPageIndex));
}

// Stepping the last page down below the first takes the first page with it, through setToIndex.
void PercentBasedPrintViewController::previousToPage()
{
    clearErrors();
    if (!m_pageLabels.isEmpty())
        setToIndex(previousRunStart(m_toPageIndex));
}

// Hides the message and enables printing again; it keeps the label's old text, so the label's
// hidden flag, not its text, tells whether an error stands.
void PercentBasedPrintViewController::clearErrors()
{
    m_errorLabel->hide();
    m_printButton->setEnabled(true);
}

// Shows the message and also has it announced, as a label that merely appears may go unnoticed by
// someone using a screen reader. The print button stays enabled.
void PercentBasedPrintViewController::showError(const QString &text)
{
    m_errorLabel->setText(text);
    m_errorLabel->show();
    AccessibilityAnnouncer::announce(text);
}

// Takes over what the fields hold, checks it and prints by label. Both the button and Return in a
// field come here.
void PercentBasedPrintViewController::printPressed()
{
    // The fields are applied first so that the indices used below match the text. With an unknown
    // label neither call moves an index, and the check that follows stops the print.
    applyFromText();
    applyToText();
    if (!validatePages())
        return;
    if (m_toPageIndex < m_fromPageIndex) {
        showError(tr("Invalid page range"));
        return;
    }
    // isHidden reads the label's own flag, so a message that is set to show blocks printing
    // whether or not the window is on screen.
    if (!m_errorLabel->isHidden() || !m_printCoordinator)
        return;
    m_printCoordinator->printPages(m_pageLabels[m_fromPageIndex], m_pageLabels[m_toPageIndex]);
}

// Connects the controls, and can run once per populate: earlier subscriptions and connections go
// first, or a single press would print or step twice.
void PercentBasedPrintViewController::bindControls()
{
    m_subscriptions.clear();
    QPointer<PercentBasedPrintViewController> self(this);
    m_printHistoryButton->pressed.publisher()
        .sink([self](const base::Unit &) {
            if (self)
                self->toggleHistory();
        })
        .store(m_subscriptions);
    m_printButton->pressed.publisher()
        .sink([self](const base::Unit &) {
            if (self)
                self->printPressed();
        })
        .store(m_subscriptions);
    // Connections end with the sheet, or when bound again.
    for (const QMetaObject::Connection &c : std::as_const(m_connections))
        disconnect(c);
    m_connections.clear();
    m_connections << connect(m_fromTextField, &BasicTextField::textChangedEvent, this, [this] { applyFromText(); });
    m_connections << connect(m_toTextField, &BasicTextField::textChangedEvent, this, [this] { applyToText(); });
    for (BasicTextField *field : { m_fromTextField.data(), m_toTextField.data() }) {
        field->overrideEscapeHandling = true;
        field->overrideEnterHandling = true;
        m_connections << connect(field, &BasicTextField::editCanceled, this, [this] { closeSheet(); });
        // Return in a field prints, as the sheet's button would.
        m_connections << connect(field, &BasicTextField::textEnterPressed, this, [this] { printPressed(); });
    }
    // One lambda wires either stepper; the two member pointers say which pair of methods moves its
    // end of the range.
    const auto stepper = [this](PageStepper *stepper, BasicTextField *field, void (PercentBasedPrintViewController::*next)(),
                                void (PercentBasedPrintViewController::*previous)()) {
        m_connections << connect(stepper, &PageStepper::stepped, this, [this, stepper, field, next, previous] {
            const int value = stepper->value();
            // Reset before the step, with the direction already copied, so the stepper holds no
            // old direction once the move is made.
            stepper->setValue(0);
            (this->*(value > 0 ? next : previous))();
            // Announced after the move, so the label read out is the new one; at either end of the
            // list it is the same label again.
            AccessibilityAnnouncer::announce(field->text());
        });
    };
    stepper(m_fromStepper, m_fromTextField, &PercentBasedPrintViewController::nextFromPage,
            &PercentBasedPrintViewController::previousFromPage);
    stepper(m_toStepper, m_toTextField, &PercentBasedPrintViewController::nextToPage,
            &PercentBasedPrintViewController::previousToPage);
}

// Replaces the whole list: old rows are taken down, records copied and new rows made in the same
// order. Row numbers are positions in m_printHistory, so the two must be rebuilt together.
void PercentBasedPrintViewController::showPrintHistory(const QList<tessellor::QNPrintRangeHistoryRecord> &records)
{
    view();
    m_printHistory.clear();
    // Cut before the rows go, so an old row cannot report a number that would now point into the
    // new records.
    m_rowSubscriptions.clear();
    for (const QPointer<PrintHistoryItemViewController> &row : std::as_const(m_printHistoryItemVCs)) {
        if (!row)
            continue;
        row->removeFromParentViewController();
        if (row->isViewLoaded())
            row->view()->deleteLater();
        // Deletion waits for the event loop. If choosing a row is what led to this new list, that
        // row is still alive while its own call returns.
        row->deleteLater();
    }
    m_printHistoryItemVCs.clear();
    m_printHistoryButton->setEnabled(false);
    for (const tessellor::QNPrintRangeHistoryRecord &record : records)
        m_printHistory.append({ record.from, record.to });
    for (int i = 0; i < m_printHistory.size(); ++i)
        addHistoryRow(tr("Pages %1 - %2").arg(m_printHistory[i].first, m_printHistory[i].second), i);
    m_printHistoryButton->setToolTip(tr("%1, Collapsed, click to expand").arg(tr("Print History, %n items", nullptr, int(m_printHistory.size()))));
    // An empty history leaves the button disabled and the section hidden, and updateLayout then
    // gives the section no height.
    m_printHistoryButton->setEnabled(!m_printHistory.isEmpty());
    m_printHistoryView->setVisible(m_printHistoryButton->isEnabled() && !m_progressView->isVisible());
    if (m_printHistoryButton->isEnabled())
        m_printHistoryView->show();
    updateLayout();
    // The newest range, at the bottom, in view.
    m_scrollView->verticalScrollBar()->setValue(m_scrollView->verticalScrollBar()->maximum());
}

void PercentBasedPrintViewController::addHistoryRow(const QString &text, int index)
{
    // The row is a child of this controller from the start; the hasChild test below avoids adding
    // it a second time.
    auto *row = new PrintHistoryItemViewController(this);
    row->view();
    if (!hasChild(row))
        addChildViewController(row);
    row->populate(text, index);
    // count() - 1 is the place of the closing stretch, so the new row lands after the earlier rows
    // and before the stretch.
    m_itemsStackView->insertWidget(m_itemsStackView->count() - 1, row->view());
    QPointer<PercentBasedPrintViewController> self(this);
    row->itemSelected.publisher()
        .sink([self](const int &selected) {
            // The number comes back from the row, so it is checked against the present list before
            // use. Choosing a row prints its range directly and leaves the two fields untouched.
            if (!self || selected < 0 || selected >= self->m_printHistory.size() || !self->m_printCoordinator)
                return;
            const auto range = self->m_printHistory[selected];
            self->m_printCoordinator->printPages(range.first, range.second);
        })
        .store(m_rowSubscriptions);
    QPointer<PrintHistoryItemViewController> rowRef(row);
    row->focusChange.publisher()
        .sink([self, rowRef](const bool &) {
            // Moving focus through the rows scrolls the focused one into view, since the open
            // section has room for just a few.
            if (self && rowRef && rowRef->isViewLoaded())
                self->m_scrollView->ensureWidgetVisible(rowRef->view(), 0, 0);
        })
        .store(m_rowSubscriptions);
    m_printHistoryItemVCs.append(row);
}

void PercentBasedPrintViewController::toggleHistory()
{
    // The target is taken from the state before it flips: a closed section with two records heads
    // for 125, and the next press heads back to 48.
    const int target = m_isExpanded ? collapsedHeight : m_expandedHeight;
    m_isExpanded = !m_isExpanded;
    // The rows show while the section is open.
    m_scrollView->setVisible(m_isExpanded);
    // With reduced motion asked for, the height is set in one step.
    applyHeight(target, !AccessibilitySettings::instance().shouldReduceMotion());
    if (m_isExpanded) {
        m_printHistoryButton->setToolTip(tr("%1, Expanded, click to collapse").arg(m_itemName));
        AccessibilityAnnouncer::announce(tr("Expanded the %1 section").arg(m_itemName));
    } else {
        m_printHistoryButton->setToolTip(tr("%1, Collapsed, click to expand").arg(m_itemName));
        AccessibilityAnnouncer::announce(tr("Collapsed the %1 section").arg(m_itemName));
    }
}

// Resizes the window around the sheet and keeps its width. A view that is not yet inside another
// window is its own window(), and then nothing is done.
void PercentBasedPrintViewController::fitWindow()
{
    // The sheet's window takes the height its content needs now.
    QWidget *window = m_theView->window();
    if (!window || window == m_theView.data())
        return;
    // Layouts normally recompute later, from the event loop. Activating the inner one and then the
    // window's makes the size hints below reflect the height just set.
    m_theView->layout()->activate();
    if (QLayout *layout = window->layout())
        layout->activate();
    // A sheet's window has a fixed size, set as it opened.
    window->setFixedSize(window->width(), std::max(window->sizeHint().height(), m_theView->minimumSizeHint().height()));
}

// Sets the history section's height, at once or over 300 ms. m_viewHeight holds the final height
// from the start, even while the animation is still on its way.
void PercentBasedPrintViewController::applyHeight(int height, bool animated)
{
    m_viewHeight = height;
    if (!animated) {
        m_printHistoryView->setFixedHeight(height);
        fitWindow();
        return;
    }
    // The section is the animation's parent, so it ends with the section if the sheet closes
    // midway; otherwise it deletes itself when it stops.
    auto *animation = new QVariantAnimation(m_printHistoryView);
    animation->setDuration(300);
    animation->setEasingCurve(QEasingCurve::InOutCubic);
    animation->setStartValue(m_printHistoryView->height());
    animation->setEndValue(height);
    QPointer<QWidget> historyView = m_printHistoryView.data();
    QPointer<PercentBasedPrintViewController> self(this);
    connect(animation, &QVariantAnimation::valueChanged, m_printHistoryView, [self, historyView](const QVariant &value) {
        if (!self || !historyView)
            return;
        historyView->setFixedHeight(value.toInt());
        // The window follows at every step, because its fixed size would otherwise squeeze or pad
        // the content until the end.
        self->fitWindow();
    });
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void PercentBasedPrintViewController::updateLayout()
{
    // One record opens to 90, two to 125, and three or more to 158, beyond which the rows scroll.
    m_expandedHeight = m_printHistory.size() == 1 ? 90 : m_printHistory.size() == 2 ? 125 : 158;
    // isHidden is the section's own flag, so the right height is found even before the window is
    // shown, when isVisible would still be false.
    const int height = m_printHistoryView->isHidden() ? 0 : m_isExpanded ? m_expandedHeight : collapsedHeight;
    m_scrollView->setVisible(m_isExpanded);
    m_viewHeight = height;
    m_printHistoryView->setFixedHeight(height);
    // The advice takes at most two lines at its width.
    const QFontMetricsF metrics(SystemFonts::system13());
    // The line height is rounded up and given one spare pixel: a font height of 15.6 becomes 16,
    // and the limit (16 + 1) * 2 = 34.
    const qreal line = std::ceil(metrics.height());
    m_enterPagesLabel->setMaximumHeight(int((line + 1) * 2));
    fitWindow();
}

// Logs the message with its reason, but passes just the message to the alert. Without a
// coordinator the log is all that happens.
void PercentBasedPrintViewController::printFailed(const QString &message, const QString &debugReason)
{
    PM_LOG(message + QStringLiteral(" - ") + debugReason);
    if (m_printCoordinator)
        m_printCoordinator->showPrintFailedAlert(message, this);
}

// Lets go of the subscriptions before ending the sheet, so a late history list or button press
// does not act on a sheet that is closing. A view that was not loaded is not built just to be
// closed.
void PercentBasedPrintViewController::closeSheet()
{
    m_subscriptions.clear();
    m_historySubscription.clear();
    m_rowSubscriptions.clear();
    if (isViewLoaded() && view()->window())
        WindowSheets::endSheet(view()->window(), -1001);
}

} // namespace pagemoor
