/*
 * Draws one row of the contents outline: a chevron that opens and closes a chapter, a title button
 * with its page label, a mark for the current page and a line along the bottom. The widgets are
 * made once, and configure then fills them for an entry and can do so again for another, so
 * whatever one entry set must be replaced or cleared for the next. Clicks and keys come in through
 * subscriptions renewed by each configure and end in the callbacks it was given; the row itself
 * neither navigates nor changes the outline. Geometry is worked out on configure and on resize,
 * and again from painting once the height of the title's text is known.
 */
#include "app/contents/TOCItemCellView.h"

#include "app/contents/ContentsText.h"
#include "app/controls/buttons/DisclosureButton.h"
#include "app/controls/buttons/TOCButton.h"
#include "app/style/AccessibilitySettings.h"
#include "app/style/PaletteColors.h"
#include "app/views/basic/BasicBox.h"
#include "app/views/basic/BasicView.h"

#include <QApplication>
#include <QFrame>
#include <QTimer>

namespace pagemoor {

namespace {

QVariantHash trackingDelegateArea()
{
    return { { QStringLiteral("mode"), QVariant::fromValue(MouseMode::trackingDelegate) } };
}

} // namespace

// Builds the widget tree without any content. The connections made here last as long as the cell,
// unlike the button subscriptions, which configure drops and makes anew. The chevron, title and
// mark sit in the inner view, so indenting that one view moves them together, while the bottom
// line hangs on the outer view and keeps the full width.
TOCItemCellView::TOCItemCellView(QWidget *parent)
    : BasicTableCellView(parent)
{
    setObjectName(QStringLiteral("TOCItemCellView"));
    m_theView = new BasicView(this);
    m_theView->setObjectName(QStringLiteral("contentsRowView"));
    m_innerView = new BasicView(m_theView);
    m_innerView->setObjectName(QStringLiteral("contentsRowInner"));
    m_disclosureButton = new DisclosureButton(m_innerView);
    m_disclosureButton->setObjectName(QStringLiteral("contentsRowChevron"));
    m_titleButton = new TOCButton(m_innerView);
    m_titleButton->setObjectName(QStringLiteral("contentsRowTitle"));
    m_currentPageLine = new BasicBox(m_innerView);
    m_currentPageLine->setObjectName(QStringLiteral("contentsRowCurrentPage"));
    m_currentPageLine->setFrameShape(QFrame::NoFrame);
    m_currentPageLine->setAcceptsFirst(false);
    m_currentPageLine->hide();
    m_bottomLine = new BasicView(m_theView);
    m_bottomLine->setObjectName(QStringLiteral("contentsRowBottomLine"));
    // The row's own activation (a click beside the title, or the outline's
    // Return) acts as the title does.
    connect(this, &BasicTableCellView::pressed, this, &TOCItemCellView::press);
    // The inner view's own Tab keys, should it ever hold the keyboard.
    connect(m_innerView, &BasicView::tabPressed, this, [this] {
        // The callback is read when the key arrives, so one replaced by configure takes effect
        // without reconnecting. The test is needed because calling an empty std::function throws.
        if (m_tabMethod)
            m_tabMethod();
    });
    connect(m_innerView, &BasicView::backTabPressed, this, [this] {
        if (m_backtabMethod)
            m_backtabMethod();
    });
}

TOCItemCellView::~TOCItemCellView() = default;

// Makes the cell show one entry. `expanded` has three states: no value is an entry without a
// chevron, false a closed chapter, true an open one. Any callback may be empty, since each is
// tested before it is called.
void TOCItemCellView::configure(const QString &title, const TextAttributes &titleAttributes, const QString &pageLabel,
                                const TextAttributes &pageLabelAttributes, qreal indent, qreal titleHeight,
                                bool isCurrentPage, std::optional<bool> expanded, std::function<void()> actionMethod,
                                std::function<void(DisclosureButton *)> toggleExpandedMethod,
                                std::function<void()> tabMethod, std::function<void()> backtabMethod,
                                std::function<void()> downArrowMethod, std::function<void()> upArrowMethod)
{
    m_actionMethod = std::move(actionMethod);
    m_toggleExpandedMethod = std::move(toggleExpandedMethod);
    m_tabMethod = std::move(tabMethod);
    m_backtabMethod = std::move(backtabMethod);
    m_downArrowMethod = std::move(downArrowMethod);
    m_upArrowMethod = std::move(upArrowMethod);
    // Stored ahead of the updateDisclosureTexts calls below, which build the chevron's texts from
    // it.
    m_titleText = title;
    m_indent = indent;

    m_rowBackground = colour("PaletteTOCBackground");
    setBackgroundColor(m_rowBackground);
    // Must come before the sinks below: a cell configured twice would otherwise keep both sets and
    // act twice on one click.
    m_subscriptions.clear();
    m_theView->setBackgroundColor(m_rowBackground);

    DisclosureButton *chevron = m_disclosureButton;
    chevron->setupAnimations();
    chevron->baseImage = chevron->makeBaseImage(false);
    chevron->baseHoverImage = chevron->makeBaseImage(true);
    chevron->setAngle(0);
    chevron->setHovered(false);
    updateDisclosureTexts();

    m_innerView->setBackgroundColor(m_rowBackground);
    m_titleHeight = titleHeight;
    // Makes the next paint lay the row out once more, even if the title's height turns out as
    // given here.
    m_adjustOnFirstDraw = true;

    TOCButton *button = m_titleButton;
    // Both values go into one arg call, so a title that itself contains "%1" is not filled in a
    // second time.
    button->setToolTip(plainToolTip(tr("Go to Page %1, %2").arg(pageLabel, title)));
    button->setAccessibleName(title);
    button->titleText = title;
    button->titleAttributes = titleAttributes;
    button->pageLabel = pageLabel;
    button->pageLabelAttributes = pageLabelAttributes;
    button->setBackgroundColor(Qt::transparent);
    button->update();

    if (isCurrentPage) {
        m_currentPageLine->setBackgroundColor(colour("ThemeColor7A"));
        m_currentPageLine->setWantsLayer(true);
        m_currentPageLine->setLineWidth(0);
        m_currentPageLine->setToolTip(QStringLiteral("Current Page"));
        m_currentPageLine->setAccessibleName(QStringLiteral("Current Page"));
        m_currentPageLine->setAccessibleDescription(QString());
        m_currentPageLine->show();
        button->setAccessibleDescription(QStringLiteral("Current Page"));
    } else {
        // Needed when the cell showed the current page before: both the mark and the title's
        // description would otherwise carry over to this entry.
        m_currentPageLine->hide();
        button->setAccessibleDescription(QString());
    }

    // The row itself says nothing: its controls do.
    setAccessibleName(QString());

    // Tests for a missing value, not for false: a closed chapter holds false and still gets its
    // chevron. The order of the responders matters, as the chevron's focus handler counts on index
    // 0.
    if (!expanded) {
        setItemsResponders({ button });
        chevron->hide();
    } else {
        // The state is set first, because the angle and the texts after it are both read from
        // isOn.
        chevron->setIsOn(*expanded);
        chevron->setAngle(chevron->isOn() ? 180 : 0);
        updateDisclosureTexts();
        chevron->show();
        setItemsResponders({ chevron, button });
        chevron->pressed.publisher().sink([self = QPointer<TOCItemCellView>(this)](const base::Unit &) {
            if (self)
                self->toggle();
        }).store(m_subscriptions);
    }
    button->pressed.publisher().sink([self = QPointer<TOCItemCellView>(this)](const base::Unit &) {
        if (self)
            self->press();
    }).store(m_subscriptions);

    m_bottomLine->setBackgroundColor(QColor(0xDA, 0xDA, 0xDA));
    m_bottomLine->show();

    // Old areas are removed before one is added, since configure runs repeatedly on the same two
    // buttons. This includes a hidden chevron, which a later entry may show.
    for (BasicButton *tracked : { static_cast<BasicButton *>(button), static_cast<BasicButton *>(chevron) }) {
        tracked->removeMouseModeTrackingAreas();
        tracked->addTrackingArea(trackingDelegateArea());
    }
    setupSubscriptions();
    layoutParts();
    update();
}

QColor TOCItemCellView::colour(const char *name) const
{
    return PaletteColors::assetColor(QString::fromLatin1(name), m_dark);
}

// Derives the tooltip and the accessible name from isOn and m_titleText, so it has to run after
// either changes. An open chapter titled "Trees" reads "Chapter contents - Trees, expanded".
void TOCItemCellView::updateDisclosureTexts()
{
    const QString text = m_disclosureButton->isOn() ? tr("Chapter contents - %1, expanded").arg(m_titleText)
                                                    : tr("Chapter contents - %1, collapsed").arg(m_titleText);
    m_disclosureButton->setToolTip(plainToolTip(text));
    m_disclosureButton->setAccessibleName(text);
}

// Brings the chevron in line with a state decided elsewhere, without calling
// m_toggleExpandedMethod itself.
void TOCItemCellView::setExpanded(bool expanded)
{
    // isHidden tells whether the chevron itself was hidden, so a row that is not on screen yet is
    // still updated, while an entry without a chevron is left alone.
    if (m_disclosureButton->isHidden())
        return;
    m_disclosureButton->setIsOn(expanded);
    m_disclosureButton->setAngle(expanded ? 180 : 0);
    updateDisclosureTexts();
}

// Wires hover, keys and focus of the two buttons for the current entry. It adds to m_subscriptions
// and clears nothing, so it relies on configure having emptied the set.
void TOCItemCellView::setupSubscriptions()
{
    QPointer<TOCItemCellView> self(this);
    TOCButton *title = m_titleButton;
    DisclosureButton *chevron = m_disclosureButton;
    m_innerView->setOverrideTabHandling(true);
    for (BasicButton *button : { static_cast<BasicButton *>(title), static_cast<BasicButton *>(chevron) }) {
        button->overrideTabHandling = true;
        button->overrideArrowHandling = true;
        // The keyboard's place shows as on every control of the kit.
        button->useBasicFocusMe = true;
    }
    // Takes a pointer to the member rather than a copy of the callback, so the sink looks up the
    // current callback when the key is pressed and does nothing if the cell is gone or the
    // callback is empty.
    auto call = [self](std::function<void()> TOCItemCellView::*method) {
        return [self, method](const base::Unit &) {
            if (self && self->*method)
                (self->*method)();
        };
    };

    // Hover: the title lights the row, the chevron its own disc.
    for (auto &cancellable : title->observeTrackingArea(
             [self] {
                 if (self)
                     self->m_innerView->setBackgroundColor(self->colour("PaletteHoverBackgroundColor"));
             },
             [self] {
                 // Returns to the colour kept by configure, which the rest of the row still shows.
                 if (self)
                     self->m_innerView->setBackgroundColor(self->m_rowBackground);
             }))
        cancellable.store(m_subscriptions);
    for (auto &cancellable : chevron->observeTrackingArea(
             [self] {
                 if (self)
                     self->m_disclosureButton->setHovered(true);
             },
             [self] {
                 if (self)
                     self->m_disclosureButton->setHovered(false);
             }))
        cancellable.store(m_subscriptions);

    // Keys of the title.
    title->tabPressed.publisher().sink(call(&TOCItemCellView::m_tabMethod)).store(m_subscriptions);
    title->backTabPressed.publisher().sink(call(&TOCItemCellView::m_backtabMethod)).store(m_subscriptions);
    title->downArrowPressed.publisher().sink(call(&TOCItemCellView::m_downArrowMethod)).store(m_subscriptions);
    title->upArrowPressed.publisher().sink(call(&TOCItemCellView::m_upArrowMethod)).store(m_subscriptions);
    // Without a chevron, Left on the title does nothing.
    title->leftArrowPressed.publisher().sink([self](const base::Unit &) {
        if (self && !self->m_disclosureButton->isHidden() && self->window())
            self->m_disclosureButton->setFocus(Qt::BacktabFocusReason);
    }).store(m_subscriptions);

    // Keys of the chevron: Down goes on as Tab does, Left closes, Right opens
    // (or, open already, goes on to the title).
    chevron->upArrowPressed.publisher().sink(call(&TOCItemCellView::m_upArrowMethod)).store(m_subscriptions);
    chevron->backTabPressed.publisher().sink(call(&TOCItemCellView::m_backtabMethod)).store(m_subscriptions);
    chevron->tabPressed.publisher().sink(call(&TOCItemCellView::m_tabMethod)).store(m_subscriptions);
    chevron->downArrowPressed.publisher().sink(call(&TOCItemCellView::m_tabMethod)).store(m_subscriptions);
    // Left on a closed chapter does nothing; without the isOn test it would open it.
    chevron->leftArrowPressed.publisher().sink([self](const base::Unit &) {
        if (self && self->m_disclosureButton->isOn())
            self->m_disclosureButton->takeAction();
    }).store(m_subscriptions);
    chevron->rightArrowPressed.publisher().sink([self](const base::Unit &) {
        if (!self)
            return;
        if (self->m_disclosureButton->isOn()) {
            if (self->window())
                self->m_titleButton->setFocus(Qt::TabFocusReason);
        } else {
            self->m_disclosureButton->takeAction();
        }
    }).store(m_subscriptions);

    // The row knows which of its controls has the keyboard.
    title->focusChange.publisher().sink([self](bool focused) {
        // Losing the keyboard is ignored, so the last responder stays recorded until another
        // control gains focus.
        if (!self || !focused)
            return;
        // The title's index is looked up because it varies: 1 behind a chevron, 0 when the title
        // stands alone.
        self->setCurrentResponder(int(self->itemsResponders().indexOf(self->m_titleButton)));
        emit self->controlFocused(QStringLiteral("title"));
    }).store(m_subscriptions);
    chevron->focusChange.publisher().sink([self](bool focused) {
        if (!self || !focused)
            return;
        self->setCurrentResponder(0);
        emit self->controlFocused(QStringLiteral("chevron"));
    }).store(m_subscriptions);

}

// Shared by the title button and by the row's own activation, so both lead to the same action.
void TOCItemCellView::press()
{
    // With a screen reader on the chevron, activating the row opens or
    // closes the chapter rather than going there.
    if (AccessibilitySettings::isScreenReaderRunning() && !m_disclosureButton->isHidden()
        && m_disclosureButton->hasFocus()) {
        m_disclosureButton->takeAction();
        return;
    }
    if (m_actionMethod)
        m_actionMethod();
}

// Runs the callback before renewing the texts, so they describe the state the chevron has after
// the callback returns.
void TOCItemCellView::toggle()
{
    // The chevron has flipped its state already.
    if (m_toggleExpandedMethod)
        m_toggleExpandedMethod(m_disclosureButton);
    updateDisclosureTexts();
    // Passing the cell as receiver cancels the call if the cell is destroyed within the three
    // seconds. Each toggle starts its own timer, which is harmless as refocusDisclosure checks the
    // focus afresh.
    QTimer::singleShot(3000, this, &TOCItemCellView::refocusDisclosure);
}

// Once the chapter has opened or closed the chevron has the keyboard again
// if the keyboard was lost meanwhile (the rows moved under it); a keyboard
// that went on, to the title or elsewhere, stays where it went.
void TOCItemCellView::refocusDisclosure()
{
    if (m_disclosureButton->isHidden() || !isVisible())
        return;
    QWidget *focused = QApplication::focusWidget();
    // Goes on only when no widget of the application has the keyboard, or the row itself does.
    if (focused && focused != this)
        return;
    m_disclosureButton->setFocus(Qt::OtherFocusReason);
}

void TOCItemCellView::resizeEvent(QResizeEvent *event)
{
    BasicTableCellView::resizeEvent(event);
    layoutParts();
}

// Places the parts from the cell's size, m_indent and m_titleHeight. With a 300 by 41 cell, an
// indent of 20 and a title height of 17.2, the bottom line is at y 40, the inner view is 280 by 40
// at x 20, the title is 18 high at y 11, and the mark is 32 high at y 4.
void TOCItemCellView::layoutParts()
{
    const int w = width();
    const int h = height();
    m_theView->setGeometry(0, 0, w, h);
    m_bottomLine->setGeometry(0, h - 1, w, 1);
    const int indent = int(m_indent);
    const int innerWidth = std::max(0, w - indent);
    const int innerHeight = std::max(0, h - 1);
    m_innerView->setGeometry(indent, 0, innerWidth, innerHeight);
    // Rounded up, so a fractional height does not cut off the last line of text.
    const int titleHeight = int(std::ceil(m_titleHeight));
    // A title taller than the row starts at 0, so its beginning stays visible.
    const int titleTop = std::max(0, (innerHeight - titleHeight) / 2);
    // The chevron's column is taken off even when the chevron is hidden, so titles of equal indent
    // line up.
    const int titleWidth = std::max(0, innerWidth - disclosureSize - titleLeading - titleTrailing - currentPageColumnWidth);
    const QRect titleFrame(disclosureSize + titleLeading, titleTop, titleWidth, titleHeight);
    if (m_titleButton->geometry() != titleFrame)
        m_titleButton->setGeometry(titleFrame);
    // An offset from the title's top, half the height the text leaves free less 5: a title 40 high
    // with text of 18 gives 6. It is negative when the text fills the height, which puts the
    // chevron above the title's top.
    m_disclosureTop = (titleHeight - m_titleButton->textHeight()) * 0.5 - 5;
    const QRect chevronFrame(0, titleTop + int(std::round(m_disclosureTop)), disclosureSize, disclosureSize);
    if (m_disclosureButton->geometry() != chevronFrame)
        m_disclosureButton->setGeometry(chevronFrame);
    m_currentPageLine->setGeometry(innerWidth - currentPageColumnWidth, 4, currentPageColumnWidth,
                                   std::max(0, innerHeight - 8));
}

// Painting is where a wrong title height gets corrected. The layout runs only after a change or on
// the first draw, because moving child widgets on every paint could keep causing new paints.
void TOCItemCellView::paintEvent(QPaintEvent *event)
{
    BasicTableCellView::paintEvent(event);
    // The title's height follows its text at the width it got.
    const qreal needed = m_titleButton->requiredHeight();
    bool relayout = false;
    if (needed != m_titleHeight) {
        // Storing the measured value itself lets the exact comparison succeed on the next paint,
        // so the layout settles.
        m_titleHeight = needed;
        relayout = true;
    }
    if (m_adjustOnFirstDraw) {
        m_adjustOnFirstDraw = false;
        relayout = true;
    }
    if (relayout)
        layoutParts();
}

// This and the accessors below hand out widgets the cell keeps owning; the pointers stay the same
// through every configure, whatever entry is shown.
BasicView *TOCItemCellView::theView() const
{
    return m_theView;
}

BasicView *TOCItemCellView::innerView() const
{
    return m_innerView;
}

DisclosureButton *TOCItemCellView::disclosureButton() const
{
    return m_disclosureButton;
}

TOCButton *TOCItemCellView::titleButton() const
{
    return m_titleButton;
}

BasicBox *TOCItemCellView::currentPageLine() const
{
    return m_currentPageLine;
}

BasicView *TOCItemCellView::bottomLine() const
{
    return m_bottomLine;
}

} // namespace pagemoor
