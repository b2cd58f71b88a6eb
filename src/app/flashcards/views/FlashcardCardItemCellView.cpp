/*
 * Shows one flashcard as a table row and edits it in place; rows are reused, and configure() gives
 * the row its next card, or none for a new card. Each side's content lives in a shared
 * FlashcardCardData: showSide() paints the face from it, fillEditors() fills the text areas, and
 * typing writes back into it. While editing, the coordinator's draft shares these objects, so the
 * writing outlives the row's use for this card. measure() derives all heights, and
 * updateAppearance() applies them. Picture loads, saving and the longer timers compare
 * m_generation, which configure() raises, before they touch the row.
 */
#include "app/flashcards/views/FlashcardCardItemCellView.h"

#include "app/config/analytics/AnalyticsClient.h"
#include "app/config/dependencies/DependencyValues.h"
#include "app/config/logging/LogFunction.h"
#include "app/controls/buttons/BasicButton.h"
#include "app/controls/buttons/TintedImageButton.h"
#include "app/controls/focus/KeyViewLoop.h"
#include "app/controls/images/BasicImageView.h"
#include "app/controls/text/TextViewWithPlaceholder.h"
#include "app/figures/FigureViewModel.h"
#include "app/flashcards/models/FlashcardCardViewModel.h"
#include "app/flashcards/models/FlashcardDeckViewModel.h"
#include "app/flashcards/models/FlashcardTypes.h"
#include "app/flashcards/panel/FlashcardDraft.h"
#include "app/flashcards/panel/FlashcardPanelCoordinator.h"
#include "app/flashcards/views/FlashcardCardsViewController.h"
#include "app/flashcards/views/FlashcardFigurePickerViewController.h"
#include "app/flashcards/views/FlashcardImages.h"
#include "app/flashcards/views/FlashcardViewParts.h"
#include "app/style/AccessibilitySettings.h"
#include "app/style/FocusRingOverlay.h"
#include "app/style/PaletteColors.h"
#include "app/style/SystemFonts.h"
#include "app/style/TextMeasuring.h"
#include "app/views/accessibility/AccessibilityAnnouncer.h"
#include "app/views/animation/ViewAnimations.h"
#include "app/views/basic/BasicBox.h"
#include "app/views/basic/BasicView.h"

#include "tessellor/books/Book.h"
#include "tessellor/books/BookImageLoader.h"

#include <QAccessible>
#include <QCache>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QVariantAnimation>

#include <cmath>

namespace pagemoor {

using namespace flashcardviews;

namespace {

// The fixed height a figure side takes in the editor, where a text side is measured instead.
constexpr int figureSideHeight = 116;
// Side length of the square icon buttons. layoutChildren() places them by it and textAreaWidth()
// reserves room for it, so the three go together.
constexpr int iconSize = 28;
// Space left and right of a face's text. labelWidth() and layoutChildren() must both use it:
// measured at another width than it is drawn at, the text would wrap into a different number of
// lines than the card has room for.
constexpr int facePadding = 30;

// measure() and showSide() both take the font from here; a face drawn in another font than the
// measured one would be cut or leave a gap.
QFont frontFont()
{
    return SystemFonts::systemFont(17);
}

QFont backFont()
{
    return SystemFonts::systemFont(17, QFont::Light);
}

TextViewWithPlaceholder *textArea(QWidget *parent, const char *name, const QString &placeholder)
{
    auto *text = new TextViewWithPlaceholder(parent);
    text->setObjectName(QString::fromLatin1(name));
    text->setPlaceholderString(placeholder);
    text->setAccessibleName(placeholder);
    text->setFont(SystemFonts::systemFont(16));
    text->setFrameShape(QFrame::NoFrame);
    text->overrideTabHandling = true;
    // No scroll bars: the area grows with its text instead, up to five lines while it has the
    // keyboard (see measure()), and beyond that the view follows the cursor.
    text->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // measure() counts on this margin: of the 10 it takes off the width, 8 are this margin left
    // and right and 2 the box's border, and the 8 it adds to the height are the margin above and
    // below.
    text->document()->setDocumentMargin(4);
    return text;
}

// Text heights, kept: a long deck measures the same faces again as its rows
// are made and remade while it scrolls.
qreal measured(const QString &text, const QFont &font, int width, int rows)
{
    static QCache<QString, qreal> heights(20000);
    // A row not laid out yet can ask with a tiny or negative width; 10 is the least that is
    // measured.
    width = std::max(10, width);
    // The separators keep the numbers apart: width 12 with 3 rows and width 1 with 23 rows would
    // otherwise give the same key. The text comes last, so whatever it contains cannot be taken
    // for another part.
    const QString key = font.key() + QLatin1Char('\x1f') + QString::number(width) + QLatin1Char('\x1f')
        + QString::number(rows) + QLatin1Char('\x1f') + text;
    if (const qreal *known = heights.object(key))
        return *known;
    const qreal height = TextMeasuring::heightForWidth(text, font, width, rows);
    // The cache owns the number and drops the least recently used ones. Each entry costs 1, so up
    // to 20000 heights are kept.
    heights.insert(key, new qreal(height));
    return height;
}

// The text as a face lays it out: its line breaks kept.
QString faceLayoutText(const QString &text)
{
    QString laid = text;
    // QTextLayout breaks a line at a line separator, not at a newline character. One character
    // replaces one, so positions in the laid-out text are also positions in the original.
    laid.replace(QLatin1Char('\n'), QChar::LineSeparator);
    return laid;
}

// The height of a face's text in `rows` lines at most (0: all), laid out as
// the face draws it; kept, as measured().
qreal faceHeight(const QString &text, const QFont &font, int width, int rows)
{
    // Holds the height of each line rather than a total, so one entry answers for five lines as
    // well as for the whole text. That is why the key leaves out `rows`, unlike the one in
    // measured().
    static QCache<QString, QList<qreal>> laidOut(20000);
    width = std::max(10, width);
    const QString key = font.key() + QLatin1Char('\x1f') + QString::number(width) + QLatin1Char('\x1f') + text;
    QList<qreal> *lines = laidOut.object(key);
    if (!lines) {
        lines = new QList<qreal>;
        QTextOption option(Qt::AlignHCenter);
        // Alignment and wrap mode must stay the same as in CardFaceText::layOut(), or the lines
        // counted here are not the lines drawn there.
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        QTextLayout layout(faceLayoutText(text), font);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            // The width has to be set before the height is read: it is what decides which text
            // falls into the line.
            line.setLineWidth(width);
            lines->append(line.height());
        }
        layout.endLayout();
        // A text that gives no line still counts as one line high, so the sums below never start
        // from an empty list.
        if (lines->isEmpty())
            lines->append(QFontMetricsF(font).height());
        // The cache takes the list over. With a cost of 1 it is not turned away on insertion, so
        // the pointer stays good for the loop below.
        laidOut.insert(key, lines);
    }
    qreal height = 0;
    // Seven lines of 20 give 100 for `rows` 5 and 140 for `rows` 0; three such lines give 60
    // either way.
    for (int i = 0; i < lines->size() && (rows == 0 || i < rows); ++i)
        height += lines->at(i);
    return height;
}

} // namespace

CardFaceText::CardFaceText(QWidget *parent) : QWidget(parent)
{
    // The face text takes no keyboard focus of its own; the frame around it stands for the face in
    // the row's Tab chain.
    setFocusPolicy(Qt::NoFocus);
}

void CardFaceText::setFaceText(const QString &text, const QFont &font, bool expanded)
{
    // Compared before the members are overwritten. A default QSize is -1 by -1, which no widget's
    // size equals, so the next paint lays the text out again. Expanding needs no such mark, since
    // it changes the widget's height.
    if (text != m_text || font != this->font())
        m_laidOutFor = QSize();
    m_text = text;
    m_expanded = expanded;
    setFont(font);
    setAccessibleName(text);
    update();
}

// Works out which lines fit the current size and what each one shows. It runs from paintEvent()
// alone, so several changes between two paints cost one layout.
void CardFaceText::layOut()
{
    m_lines.clear();
    m_laidOutFor = size();
    const QFontMetrics metrics(font());
    QTextOption option(Qt::AlignHCenter);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    // Lines that do not fit whole are left out; the last one shown ends in an
    // ellipsis when the text goes on.
    const QString laid = faceLayoutText(m_text);
    QTextLayout layout(laid, font());
    layout.setTextOption(option);
    layout.beginLayout();
    QList<QPair<int, int>> spans;
    QList<QRectF> boxes;
    qreal y = 0;
    while (true) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width());
        // Line heights are fractions while the widget's height is a whole number, so half a pixel
        // is allowed. Three lines of 21.8 add up to 65.4 and still fit a height of 65.
        if (y + line.height() > height() + 0.5)
            break;
        line.setPosition(QPointF(0, y));
        spans.append({ line.textStart(), line.textLength() });
        boxes.append(QRectF(0, y, width(), line.height()));
        y += line.height();
    }
    layout.endLayout();
    // The text goes on when the last line shown ends before the text does: a line from 80 with
    // length 25 ends at 105, which is short of a text of 120. When not even one line fits, nothing
    // is drawn and nothing counts as cut.
    const bool cut = !spans.isEmpty() && spans.last().first + spans.last().second < laid.size();
    for (int i = 0; i < spans.size(); ++i) {
        QString shown = laid.mid(spans[i].first, spans[i].second);
        // The last line is built from its start to the end of the whole text, not just from its
        // own span. The span alone fits the width and would get no ellipsis. simplified() turns
        // the line breaks in that rest into single spaces.
        if (cut && i == spans.size() - 1)
            shown = metrics.elidedText(laid.mid(spans[i].first).simplified(), Qt::ElideRight, width());
        // A line break or the space a line ends with takes no room.
        while (!shown.isEmpty() && shown.back().isSpace())
            shown.chop(1);
        m_lines.append({ boxes[i], shown });
    }
}

void CardFaceText::paintEvent(QPaintEvent *)
{
    // The lines are kept from paint to paint and made again only after a new size, or after
    // setFaceText() cleared the mark.
    if (m_laidOutFor != size())
        layOut();
    QPainter painter(this);
    painter.setFont(font());
    // The colour is looked up at each paint, so a change of appearance needs only a repaint and no
    // new layout.
    painter.setPen(named("PaletteBrighterText"));
    for (const auto &[box, text] : std::as_const(m_lines))
        painter.drawText(box, Qt::AlignHCenter | Qt::AlignTop, text);
}

void CardFaceText::mouseReleaseEvent(QMouseEvent *event)
{
    // A press counts on release and only inside the text, so dragging off it before letting go
    // calls the press off.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit pressed();
    QWidget::mouseReleaseEvent(event);
}

// Stands in for a figure that is still loading, that could not be loaded, or whose record is
// neither text nor image.
QImage FlashcardCardItemCellView::placeholderImage()
{
    return FlashcardImages::tintedImage(QStringLiteral("icon_tab_figures"), named("PaletteBrighterText"));
}

// Builds the widgets of both modes once, as children of the card's frame. Later calls only show,
// hide, fill and place them, which keeps reusing a row cheap while the table scrolls.
FlashcardCardItemCellView::FlashcardCardItemCellView(QWidget *parent)
    : BasicTableCellView(parent)
    , m_front(std::make_shared<FlashcardCardData>())
    , m_back(std::make_shared<FlashcardCardData>())
{
    m_innerView = new BasicView(this);
    m_innerView->setObjectName(QStringLiteral("cardFace"));
    m_innerView->setAcceptsFirst(true);
    m_innerView->setOverrideTabHandling(true);
    m_innerView->setUseBasicFocusMe(true);
    m_leadingBar = new QLabel(m_innerView);
    m_trailingBar = new QLabel(m_innerView);
    for (QLabel *bar : { m_leadingBar, m_trailingBar })
        bar->setScaledContents(true);
    m_deleteButton = iconButton(m_innerView, "cardDelete");
    m_editButton = iconButton(m_innerView, "cardEdit");
    m_viewOnlyImageView = new BasicImageView(m_innerView);
    m_viewOnlyImageView->setObjectName(QStringLiteral("cardFaceImage"));
    m_viewOnlyImageView->setAcceptsFirst(true);
    m_viewOnlyLabel = new CardFaceText(m_innerView);
    m_viewOnlyLabel->setObjectName(QStringLiteral("cardFaceText"));
    m_frontEditLabel = new QLabel(tr("Front"), m_innerView);
    m_backEditLabel = new QLabel(tr("Back"), m_innerView);
    for (QLabel *caption : { m_frontEditLabel, m_backEditLabel }) {
        caption->setTextFormat(Qt::PlainText);
        caption->setFont(SystemFonts::systemFont(12, QFont::Bold));
    }
    m_frontEditBox = new BasicBox(m_innerView);
    m_backEditBox = new BasicBox(m_innerView);
    for (BasicBox *box : { m_frontEditBox, m_backEditBox }) {
        box->setAcceptsFirst(false);
        box->setLineWidth(1);
    }
    m_frontTextView = textArea(m_frontEditBox, "cardFrontText", tr("Front of card"));
    m_backTextView = textArea(m_backEditBox, "cardBackText", tr("Back of card"));
    // The areas report their focus changes to textViewFocusChanged() through this delegate.
    m_frontTextView->setResponderDelegate(this);
    m_backTextView->setResponderDelegate(this);
    // eventFilter() uses this to take Return before the text area would insert a line break.
    m_frontTextView->installEventFilter(this);
    m_backTextView->installEventFilter(this);
    m_frontImageView = new BasicImageView(m_innerView);
    m_backImageView = new BasicImageView(m_innerView);
    m_frontImageView->setObjectName(QStringLiteral("cardFrontFigure"));
    m_backImageView->setObjectName(QStringLiteral("cardBackFigure"));
    m_frontImageView->setAccessibleName(tr("Front card figure"));
    m_backImageView->setAccessibleName(tr("Back card figure"));
    for (BasicImageView *figure : { m_frontImageView, m_backImageView }) {
        figure->setBorderColor(QColor(0xDA, 0xDA, 0xDA));
        figure->borderWidth = 1;
        figure->setAcceptsFirst(true);
        // The editor gives the keyboard to a figure side: it shows it has it.
        ringWhileFocused(figure, 0);
    }
    m_frontImageDelete = iconButton(m_innerView, "cardFrontFigureDelete");
    m_backImageDelete = iconButton(m_innerView, "cardBackFigureDelete");
    m_frontImageDelete->setToolTip(tr("Delete the front card's figure"));
    m_backImageDelete->setToolTip(tr("Delete the back card's figure"));
    for (BasicButton *button : { m_frontImageDelete, m_backImageDelete })
        button->setAccessibleName(tr("Delete figure"));
    m_frontInsertFigure = new TintedImageButton(m_innerView);
    m_backInsertFigure = new TintedImageButton(m_innerView);
    m_frontInsertFigure->setObjectName(QStringLiteral("cardFrontInsertFigure"));
    m_backInsertFigure->setObjectName(QStringLiteral("cardBackInsertFigure"));
    m_frontInsertFigure->setToolTip(tr("Show the figure picker dialog and choose a figure for the front of the card"));
    m_backInsertFigure->setToolTip(tr("Show the figure picker dialog and choose a figure for the back of the card"));
    m_frontInsertFigure->setAccessibleName(tr("Select a Figure for card front"));
    m_backInsertFigure->setAccessibleName(tr("Select a Figure for card back"));
    for (TintedImageButton *button : { m_frontInsertFigure, m_backInsertFigure }) {
        // layoutChildren() moves these buttons without sizing them, so their size has to be fixed
        // here to match the room it leaves.
        button->setFixedSize(iconSize, iconSize);
        button->setAltImage({ FlashcardImages::image(QStringLiteral("icon_tab_figures")), QColor(0x94, 0x94, 0x94) });
    }
    m_frontErrorLabel = new QLabel(tr("Text field can't be blank"), m_innerView);
    m_backErrorLabel = new QLabel(tr("Text field can't be blank"), m_innerView);
    for (QLabel *error : { m_frontErrorLabel, m_backErrorLabel }) {
        error->setTextFormat(Qt::PlainText);
        error->setFont(SystemFonts::systemFont(12));
        colorLabel(error, QColor(0xFF, 0x00, 0x00));
    }
    m_swapButton = iconButton(m_innerView, "cardSwap");
    m_swapButton->setToolTip(tr("Swap the front and back cards"));
    m_swapButton->setAccessibleName(tr("Swap"));
    m_dividerLine = new QWidget(m_innerView);
    m_dividerLine->setAutoFillBackground(true);
    QPalette divider = m_dividerLine->palette();
    divider.setColor(QPalette::Window, QColor(0xDA, 0xDA, 0xDA));
    m_dividerLine->setPalette(divider);
    m_moreButton = new BasicButton(m_innerView);
    m_moreButton->setObjectName(QStringLiteral("cardMore"));
    m_cancelButton = new BasicButton(m_innerView);
    m_cancelButton->setObjectName(QStringLiteral("cardCancel"));
    m_saveButton = new BasicButton(m_innerView);
    m_saveButton->setObjectName(QStringLiteral("cardSave"));
    m_saveErrorLabel = new QLabel(m_innerView);
    m_saveErrorLabel->setTextFormat(Qt::PlainText);
    m_saveErrorLabel->setWordWrap(true);
    m_saveErrorLabel->setFont(SystemFonts::systemFont(12));
    // Shown only by adoptDraft(), when the draft carries the message of a failed save.
    m_saveErrorLabel->hide();
    m_shadow = new CardShadow(this);
    applyColors();
    followAppearance(this, [this] {
        applyColors();
        // Whether the icons are up is read from the button itself, since an absent icon is how the
        // row marks them as not shown. The icons are then made again in the new colours.
        setIcons(!m_editButton->icon().isNull());
        styleSaveAndCancel(m_saveButton, m_cancelButton);
        updateAppearance();
    });
}

FlashcardCardItemCellView::~FlashcardCardItemCellView() = default;

// Sets the colours that do not depend on the card. It runs at construction and again at each
// change of appearance, so nothing here may touch the card's content or the mode.
void FlashcardCardItemCellView::applyColors()
{
    const QColor ground = named("PaletteAllOnes");
    const QColor ink = named("PaletteBrighterText");
    setBackgroundColor(ground);
    m_innerView->setBackgroundColor(ground);
    for (QLabel *caption : { m_frontEditLabel, m_backEditLabel })
        colorLabel(caption, ink);
    for (BasicBox *box : { m_frontEditBox, m_backEditBox })
        box->setBackgroundColor(ground);
    for (TextViewWithPlaceholder *text : { m_frontTextView, m_backTextView }) {
        // The text area and its viewport each have a palette of their own, so both are set.
        for (QWidget *surface : { static_cast<QWidget *>(text), text->viewport() }) {
            QPalette p = surface->palette();
            p.setColor(QPalette::Text, ink);
            p.setColor(QPalette::Base, ground);
            surface->setPalette(p);
        }
    }
    for (BasicImageView *figure : { m_frontImageView, m_backImageView })
        figure->setBackgroundColor(ground);
    for (BasicButton *button : { m_frontImageDelete, m_backImageDelete })
        button->setIcon(icon("delete_card", ink));
    for (TintedImageButton *button : { m_frontInsertFigure, m_backInsertFigure }) {
        TintedImageButton::BaseImage base;
        base.image = FlashcardImages::image(QStringLiteral("icon_tab_figures"));
        base.tint = ink;
        button->setBaseImage(base);
        button->setBackgroundColor(ground);
    }
    m_swapButton->setIcon(icon("swap", ink));
    colorLabel(m_saveErrorLabel, named("PaletteRedError"));
    update();
}

// Comes out empty when there is no coordinator or no open deck. Drafts are matched by this value
// together with the card's uuid.
QString FlashcardCardItemCellView::deckUuid() const
{
    return m_coordinator && m_coordinator->openedDeck ? m_coordinator->openedDeck->deck().uuid : QString();
}

// Makes the row ready for a card, or for a new one when `card` is null. It clears what the
// previous card left, then takes one of three ways: it goes on with a draft, shows the stored
// card, or starts a new card from the pending text or image. The connections are renewed at the
// end of each call.
void FlashcardCardItemCellView::configure(std::shared_ptr<FlashcardCardViewModel> card,
                                          FlashcardPanelCoordinator *coordinator, bool showConfidenceGraphics,
                                          bool hasFigures, const std::optional<QString> &pendingText,
                                          const std::optional<QString> &pendingImagePath,
                                          const std::optional<tessellor::QNBookLocation> &pendingImageLocation,
                                          const std::optional<QString> &pendingAltText,
                                          std::shared_ptr<tessellor::Book> book, std::function<void()> focusMethod,
                                          std::function<void()> tabMethod, std::function<void()> backtabMethod)
{
    // A click begun on the card shown before must not turn the new one.
    cancelPendingClick();
    // Raised before anything is loaded, so picture loads, saves and timers begun for the previous
    // card find another number when they end and leave the row alone.
    ++m_generation;
    setBackgroundColor(named("PaletteAllOnes"));
    m_focusMethod = std::move(focusMethod);
    m_tabMethod = std::move(tabMethod);
    m_backtabMethod = std::move(backtabMethod);
    m_inEditMode = false;
    m_coordinator = coordinator;
    m_card = std::move(card);
    m_hasFigures = hasFigures;
    m_showConfidenceGraphics = showConfidenceGraphics;
    m_book = book;
    // Only the row's own hold is dropped; the coordinator keeps its draft, which may be taken up
    // again below.
    m_draft.reset();
    m_saveButton->setBackgroundColor(named("PaletteBrandPrimary"));
    // Fresh sides: a draft may still hold the ones of the card shown before.
    m_front = std::make_shared<FlashcardCardData>();
    m_back = std::make_shared<FlashcardCardData>();
    if (m_card) {
        m_front->originalRecord = m_card->card.front;
        m_back->originalRecord = m_card->card.back;
    }
    m_frontShowing = true;
    m_frontShowingMore = false;
    m_backShowingMore = false;
    m_inTrackingArea = false;
    m_mouseOverByMouse = false;
    m_shadow->reset();

    m_innerView->setBorderWidth(1);
    m_innerView->setBorderColor(QColor(0xDA, 0xDA, 0xDA));
    m_innerView->setBackgroundColor(named("PaletteAllOnes"));
    m_innerView->setCornerRadius(4);
    m_innerView->setupTrackingArea();
    // The row starts in viewing mode. beginEditing() below turns it over when a draft or a new
    // card calls for the editor.
    m_viewOnlyLabel->show();
    m_viewOnlyLabel->setAccessibleName(tr("Show back of card"));
    m_viewOnlyImageView->setAccessibleName(tr("Show back of card"));
    m_viewOnlyImageView->hide();
    for (QWidget *hidden : std::initializer_list<QWidget *> { m_frontImageView, m_backImageView, m_frontImageDelete,
                                                              m_backImageDelete, m_frontInsertFigure, m_backInsertFigure,
                                                              m_moreButton, m_frontEditLabel, m_backEditLabel,
                                                              m_saveErrorLabel })
        hidden->hide();
    setConfidenceBar();
    m_deleteButton->setEnabled(true);
    m_editButton->setEnabled(true);
    m_deleteButton->setToolTip(tr("Delete card"));
    m_deleteButton->setAccessibleName(tr("Delete card"));
    m_editButton->setToolTip(tr("Edit card"));
    m_editButton->setAccessibleName(tr("Edit card"));
    m_saveButton->hide();
    m_cancelButton->hide();
    styleSaveAndCancel(m_saveButton, m_cancelButton);
    // The buttons stay visible and enabled but bare until the pointer or the keyboard reaches the
    // card. Their press handlers ignore a button without an icon.
    setIcons(false);
    for (QWidget *hidden : std::initializer_list<QWidget *> { m_frontEditBox, m_backEditBox, m_swapButton, m_dividerLine })
        hidden->hide();
    m_frontTextView->setToolTip(QString());
    m_backTextView->setToolTip(QString());
    hideErrors();
    m_moreButton->setupMouseOverBackground(tr("more"), named("PaletteBrandPrimary"), named("PaletteAllOnes"),
                                           named("PaletteAllOnes"), SystemFonts::systemFont(14));
    m_moreButton->setFixedSize(60, 32);
    m_moreButton->setToolTip(tr("more"));

    const std::shared_ptr<FlashcardDraft> draft = m_coordinator ? m_coordinator->draft() : nullptr;
    // A draft belongs to this row only if both deck and card agree. A new card has no uuid, so a
    // row without a card takes up the draft begun for a new card of the same deck.
    const bool draftIsMine = draft && draft->deckUuid == deckUuid()
                          && draft->cardUuid == (m_card ? m_card->card.uuid : QString());
    // The draft goes before the stored card, or scrolling the row away and back would lose what
    // was typed. It must be adopted before beginEditing(), whose keepDraft() would otherwise make
    // a fresh draft and put it in place of this one.
    if (draftIsMine) {
        adoptDraft(draft);
        populate();
        beginEditing();
    } else if (m_card) {
        loadCard();
        showSide(true);
    } else {
        // Without a card or a draft this is a new card: its front comes from what the reader
        // picked in the page, if anything, and the row goes straight to the editor.
        setPendingContent(pendingText, pendingImagePath, pendingImageLocation, pendingAltText);
        beginEditing();
    }
    setupSubscriptions();
    updateItemsResponders();
    updateAppearance();
    setupTrackingArea();
}

// Gives both bars the same picture and tip. showSide() then shows just one of them: the leading
// bar on the front, the trailing one on the back, so the mark seems to turn with the card.
void FlashcardCardItemCellView::setConfidenceBar()
{
    m_trailingBar->hide();
    if (!m_showConfidenceGraphics) {
        m_leadingBar->hide();
        return;
    }
    m_leadingBar->show();
    // A new card has no record to judge by and counts as unknown, which gives the gray bar.
    const ProficiencyType kind = m_card ? flashcardProficiency(m_card->card) : ProficiencyType::unknown;
    const char *image = kind == ProficiencyType::iKnowIt      ? "green bar"
                      : kind == ProficiencyType::iDontKnowIt ? "red bar"
                                                              : "gray bar";
    const QString tip = kind == ProficiencyType::iKnowIt      ? tr("Card marked as: I Know it")
                      : kind == ProficiencyType::iDontKnowIt ? tr("Card marked as: I Don't Know it")
                                                              : tr("Card not marked as I know or Don't know");
    for (QLabel *bar : { m_leadingBar, m_trailingBar }) {
        bar->setPixmap(QPixmap::fromImage(FlashcardImages::image(QString::fromLatin1(image))));
        bar->setToolTip(tip);
        bar->setAccessibleName(tip);
        bar->setProperty("confidence", QString::fromLatin1(image));
    }
}

// Shares the draft's sides instead of copying them: what is typed from now on goes straight into
// the draft that the coordinator holds.
void FlashcardCardItemCellView::adoptDraft(const std::shared_ptr<FlashcardDraft> &draft)
{
    m_draft = draft;
    m_front = draft->front;
    m_back = draft->back;
    // A save that failed left its message in the draft; it comes back with the text it belongs to.
    if (draft->saveError) {
        m_saveErrorLabel->setText(*draft->saveError);
        m_saveErrorLabel->show();
    }
}

// Hands the coordinator a draft that points at this row's sides. Without a coordinator there is
// nobody to keep it and the row edits on its own.
void FlashcardCardItemCellView::keepDraft()
{
    if (!m_coordinator)
        return;
    // Made once for each editing and reused afterwards, so repeated calls keep the draft's
    // identity and any save error in it. endEditing() relies on that identity when it decides
    // whether the coordinator's draft is this row's.
    if (!m_draft) {
        m_draft = std::make_shared<FlashcardDraft>();
        m_draft->deckUuid = deckUuid();
        m_draft->cardUuid = m_card ? m_card->card.uuid : QString();
    }
    // Set again at each call, because swapSides() exchanges the two pointers and the draft would
    // otherwise keep them in the old order.
    m_draft->front = m_front;
    m_draft->back = m_back;
    m_coordinator->setDraft(m_draft);
}

// Shows or clears the icons of Delete and Edit; the blue pair marks keyboard focus. An absent icon
// means "not shown" to showHover(), to the change of appearance and to the two press handlers, so
// the icons must be changed through here.
void FlashcardCardItemCellView::setIcons(bool shown, bool blue)
{
    const QColor ink = blue ? named("PaletteBrandPrimary") : named("PaletteNavbarAndButtonsForeground");
    m_deleteButton->setIcon(shown ? icon(blue ? "delete_blue" : "delete_card", ink) : QIcon());
    m_editButton->setIcon(shown ? icon(blue ? "edit_blue" : "edit", ink) : QIcon());
}

void FlashcardCardItemCellView::hideErrors()
{
    m_frontErrorLabel->hide();
    m_backErrorLabel->hide();
    // Takes back the spoken description that announceBlankSide() set, which would outlast the
    // visible message.
    m_frontTextView->setAccessibleDescription(QString());
    m_backTextView->setAccessibleDescription(QString());
}

// Fills both sides from the stored card. Texts are there at once, while images arrive later
// through loadSideImage(), which populates the row again.
void FlashcardCardItemCellView::loadCard()
{
    m_front->reset();
    m_back->reset();
    if (!m_card) {
        populate();
        return;
    }
    for (const bool front : { true, false }) {
        FlashcardCardData &side = front ? *m_front : *m_back;
        const tessellor::QNFlashcardContentRecord &record = front ? m_card->card.front : m_card->card.back;
        if (record.kind != int(tessellor::QNFlashcardContentKindEnum::text)) {
            // Set before the load starts, so a populate() that runs meanwhile already treats the
            // side as a figure.
            side.isText = false;
            side.tooltip = record.metadata.value(tessellor::QNFlashcardContentRecord::captionTitleKey);
            if (record.isImage())
                loadSideImage(front, m_generation);
            else
                side.image = placeholderImage();
        } else {
            side.isText = true;
            side.text = record.value;
            side.tooltip = record.value;
        }
    }
    populate();
}

// Fetches the picture of one stored side. The caller does not wait for it, so it has to look after
// its own lifetime: it checks the row and its generation once the picture is there.
QCoro::Task<> FlashcardCardItemCellView::loadSideImage(bool front, quint64 generation)
{
    QPointer<FlashcardCardItemCellView> self(this);
    // Held locally so that the card and its side last until the load ends, even if the row is
    // given another card. Because the side is held by pointer, the picture also follows its side
    // when the two are swapped meanwhile.
    std::shared_ptr<FlashcardCardViewModel> card = m_card;
    std::shared_ptr<FlashcardCardData> side = front ? m_front : m_back;
    QCoro::Task<QImage> loading = front ? card->frontImage() : card->backImage();
    const QImage image = co_await loading;
    // A row made meanwhile for another card keeps its own picture.
    if (!self || self->m_generation != generation)
        co_return;
    // A failed load puts up the placeholder, so the side still shows as a figure.
    side->image = image.isNull() ? placeholderImage() : image;
    if (image.isNull())
        PM_LOG(QStringLiteral("flashcards: a card's figure could not be shown"));
    populate();
}

// Brings the widgets in line with the sides' data in whichever mode the row is in. The steps that
// change a side's data end here, directly or through refreshAfterFigure().
void FlashcardCardItemCellView::populate()
{
    // The editor's text areas are filled only while the row edits: laying
    // out two text documents for every row a scroll brings costs frames.
    if (m_inEditMode)
        fillEditors();
    if (!m_inEditMode)
        showSide(m_frontShowing);
    hideErrors();
    updateItemsResponders();
    updateAppearance();
}

void FlashcardCardItemCellView::fillEditors()
{
    const auto fill = [](const FlashcardCardData &side, TextViewWithPlaceholder *text, BasicImageView *figure) {
        if (side.isText) {
            // Set only when different: setPlainText() puts the cursor back to the start and drops
            // the undo history, which would disturb someone typing when a late picture populates
            // the row.
            if (text->toPlainText() != side.text.value_or(QString()))
                text->setPlainText(side.text.value_or(QString()));
            text->setToolTip(side.tooltip);
            // The widget of the other kind is emptied too, because validate() reads the text areas
            // and the images of both sides.
            figure->setImage(QImage());
            figure->setToolTip(QString());
        } else {
            figure->setImage(side.image);
            figure->setToolTip(side.tooltip);
            if (!text->toPlainText().isEmpty())
                text->clear();
            text->setToolTip(QString());
        }
    };
    fill(*m_front, m_frontTextView, m_frontImageView);
    fill(*m_back, m_backTextView, m_backImageView);
}

// Paints one side on the viewing face: a text goes to the label, a figure to the image view, and
// the other of the two is hidden. It ends in updateAppearance(), as the sides can differ in
// height.
void FlashcardCardItemCellView::showSide(bool front)
{
    m_frontShowing = front;
    const FlashcardCardData &side = front ? *m_front : *m_back;
    // Names what a press will do, so the front side offers the back.
    const QString label = front ? tr("Show back of card") : tr("Show front of card");
    m_viewOnlyImageView->setAccessibleName(label);
    m_leadingBar->setVisible(front && m_showConfidenceGraphics);
    m_trailingBar->setVisible(!front && m_showConfidenceGraphics);
    if (side.isText) {
        m_viewOnlyImageView->hide();
        // Each side has its own font and remembers on its own whether it is expanded.
        m_viewOnlyLabel->setFaceText(side.text.value_or(QString()), front ? frontFont() : backFont(),
                                     front ? m_frontShowingMore : m_backShowingMore);
        m_viewOnlyLabel->setToolTip(side.tooltip);
        m_viewOnlyLabel->setAccessibleDescription(label);
        m_viewOnlyLabel->show();
    } else {
        m_viewOnlyLabel->hide();
        m_viewOnlyImageView->setToolTip(side.tooltip);
        // Figures always stand on white, whatever ground the palette gives the card.
        m_viewOnlyImageView->setBackgroundColor(QColor(0xFF, 0xFF, 0xFF));
        m_viewOnlyImageView->setImage(side.image);
        m_viewOnlyImageView->show();
    }
    updateAppearance();
}

// The width of the face's text for a row of this width. It repeats the sum in layoutChildren(), so
// a change there has to be made here too.
int FlashcardCardItemCellView::labelWidth(int width) const
{
    return std::max(40, width - 2 * margin - 2 * facePadding);
}

int FlashcardCardItemCellView::textAreaWidth(int width) const
{
    // The 32 are 16 on either side, then come the insert button and a gap of 8. layoutChildren()
    // leaves a gap of only 6, so the text is measured a little narrower than it is shown and wraps
    // no later than on screen.
    return std::max(40, width - 2 * margin - 32 - iconSize - 8);
}

// Computes all heights for a given row width from the present state and changes nothing, so
// heightForWidth() can ask for any width. updateAppearance() is what applies the result.
FlashcardCardItemCellView::Heights FlashcardCardItemCellView::measure(int width) const
{
    Heights h;
    if (m_inEditMode) {
        const auto side = [&](const FlashcardCardData &data, TextViewWithPlaceholder *text) {
            if (!data.isText)
                return figureSideHeight;
            // The area with the keyboard gets room for up to five lines, the other shrinks to one.
            // With lines of 20, a text of three lines takes 60 + 8 = 68 while focused; otherwise
            // 20 + 8 = 28, raised to the minimum of 30.
            const bool focused = text->hasFocus();
            const qreal height = measured(text->toPlainText(), text->font(), textAreaWidth(width) - 10, focused ? 5 : 1);
            return std::max(30, int(std::ceil(height)) + 8);
        };
        h.front = side(*m_front, m_frontTextView);
        h.back = side(*m_back, m_backTextView);
        // The 18 make room for the save error, whose label has that height in layoutChildren().
        // isHidden() tells whether it was hidden on purpose, which works even before the row is on
        // screen.
        h.card = editingCardHeight + h.front + h.back + (m_saveErrorLabel->isHidden() ? 0 : 18);
    } else {
        const FlashcardCardData &side = m_frontShowing ? *m_front : *m_back;
        if (side.isText) {
            const QString text = side.text.value_or(QString());
            const QFont font = m_frontShowing ? frontFont() : backFont();
            const int w = labelWidth(width);
            // The height of the card if all of its text showed: the text plus 65 for the space
            // above it and the button row below.
            const int full = int(std::ceil(faceHeight(text, font, w, 0))) + 65;
            const bool expanded = m_frontShowing ? m_frontShowingMore : m_backShowingMore;
            // "More" is offered as soon as the whole text would fill a normal card, even if it
            // stays within five lines.
            h.more = full >= viewingCardHeight;
            if (expanded) {
                h.labelTop = 35;
                // Generous on purpose of the cut in layoutChildren(): a text of 100 gives a card
                // of 165, and the label is then cut to 165 - 35 - 8 = 122, which still holds it.
                h.label = full;
                h.card = full;
            } else {
                h.label = int(std::ceil(faceHeight(text, font, w, 5)));
                // Short texts are centred in the card; longer ones start no higher than 35, below
                // the icon buttons.
                h.labelTop = std::max(35, (viewingCardHeight - h.label) / 2);
                h.card = viewingCardHeight;
            }
        } else {
            h.card = viewingCardHeight;
        }
    }
    // A card under the pointer or with the keyboard stands 5 taller. This is why showHover() and
    // hideHover() measure again.
    if (m_inTrackingArea)
        h.card += 5;
    return h;
}

// What the row asks of the table: the card itself and the margin above and below it.
int FlashcardCardItemCellView::heightForWidth(int width) const
{
    return measure(width).card + 2 * margin;
}

// Measures, stores the heights for layoutChildren(), updates the "more" button and places the
// widgets. It is to be called after each change that can alter a height: text, side, mode, hover,
// focus or width.
void FlashcardCardItemCellView::updateAppearance()
{
    // Before its first layout the row has no width yet; 320 gives a usable first height, which
    // resizeEvent() corrects.
    const Heights h = measure(width() > 0 ? width() : 320);
    const bool changed = h.card != m_cardHeight;
    m_cardHeight = h.card;
    m_labelTop = h.labelTop;
    m_labelHeight = h.label;
    if (!m_inEditMode) {
        const FlashcardCardData &side = m_frontShowing ? *m_front : *m_back;
        const bool expanded = m_frontShowing ? m_frontShowingMore : m_backShowingMore;
        if (side.isText) {
            // An expanded side keeps the button, now titled "less", as it is the way back.
            m_moreButton->setVisible(h.more || expanded);
            const QString title = expanded ? tr("less") : tr("more");
            m_moreButton->setupMouseOverBackground(title, named("PaletteBrandPrimary"), named("PaletteAllOnes"),
                                                   named("PaletteAllOnes"), SystemFonts::systemFont(14));
            m_moreButton->setFixedSize(60, 32);
            m_moreButton->setToolTip(title);
            m_moreButton->setAccessibleName(title);
        }
    } else {
        m_moreButton->hide();
    }
    layoutChildren();
    // The table is told only about a real change of height. resizeEvent() comes through here as
    // well, so reporting each time would set off needless layouts.
    if (changed)
        updateGeometry();
}

// Places the children from the stored heights. Positions are relative to the card's frame, except
// those of the two text areas, which sit inside their boxes.
void FlashcardCardItemCellView::layoutChildren()
{
    const int w = width() - 2 * margin;
    m_innerView->setGeometry(margin, margin, w, m_cardHeight);
    const int h = m_cardHeight;
    m_leadingBar->setGeometry(6, 12, 6, std::max(10, h - 24));
    // Mirrors the leading bar: 6 wide and 6 from the right edge, hence w - 12.
    m_trailingBar->setGeometry(w - 12, 12, 6, std::max(10, h - 24));
    m_editButton->move(w - 6 - iconSize, 6);
    m_deleteButton->move(w - 6 - 2 * iconSize, 6);
    // The label is cut to leave 8 below it, and it keeps a height of at least 1 when the card is
    // very low.
    m_viewOnlyLabel->setGeometry(facePadding, m_labelTop, w - 2 * facePadding,
                                 std::max(1, std::min(m_labelHeight, h - m_labelTop - 8)));
    m_viewOnlyImageView->setGeometry(facePadding, 28, w - 2 * facePadding, h - 56);
    m_moreButton->move(w - 8 - 60, h - 38);
    // The widgets placed below are hidden while viewing, so rows that only scroll by skip the
    // second measuring.
    if (!m_inEditMode)
        return;
    const Heights sides = measure(width());
    const int areaWidth = w - 32;
    const auto placeSide = [&](bool front, int top, int height) {
        const FlashcardCardData &data = front ? *m_front : *m_back;
        QLabel *caption = front ? m_frontEditLabel : m_backEditLabel;
        BasicBox *box = front ? m_frontEditBox : m_backEditBox;
        TextViewWithPlaceholder *text = front ? m_frontTextView : m_backTextView;
        BasicImageView *figure = front ? m_frontImageView : m_backImageView;
        BasicButton *remove = front ? m_frontImageDelete : m_backImageDelete;
        TintedImageButton *insert = front ? m_frontInsertFigure : m_backInsertFigure;
        QLabel *error = front ? m_frontErrorLabel : m_backErrorLabel;
        caption->setGeometry(16, top, 120, 18);
        const int areaTop = top + 20;
        // A text side gives up room for the insert button only when the book has figures;
        // otherwise its box takes the full width.
        const int textWidth = data.isText && m_hasFigures ? areaWidth - iconSize - 6 : areaWidth;
        box->setGeometry(16, areaTop, textWidth, height);
        // Inset by 1 so that the box's border stays visible around the area.
        text->setGeometry(1, 1, textWidth - 2, height - 2);
        insert->move(16 + areaWidth - iconSize, areaTop + (height - iconSize) / 2);
        figure->setGeometry(16, areaTop, areaWidth - iconSize - 6, height);
        remove->move(16 + areaWidth - iconSize, areaTop);
        error->setGeometry(16, areaTop + height + 1, areaWidth, 16);
    };
    placeSide(true, 10, sides.front);
    // 10 above, 20 for the caption, the side itself, then 20 for its error line. With a front of
    // 30 the divider lies at 80, the back's caption at 94 and its box at 114.
    const int divider = 10 + 20 + sides.front + 20;
    m_dividerLine->setGeometry(16, divider, w - 32, 1);
    m_swapButton->move((w - iconSize) / 2, divider - iconSize / 2);
    placeSide(false, divider + 14, sides.back);
    const int bottom = h - 10 - 32;
    // The positions count on Save being 80 wide and Cancel 70, with 8 between them and 16 to the
    // edge; other button sizes need other numbers here.
    m_saveButton->move(w - 16 - 80, bottom);
    m_cancelButton->move(w - 16 - 80 - 8 - 70, bottom);
    m_saveErrorLabel->setGeometry(16, bottom - 20, w - 32, 18);
}

void FlashcardCardItemCellView::resizeEvent(QResizeEvent *event)
{
    BasicTableCellView::resizeEvent(event);
    // Another width wraps the text differently, so the heights have to be measured again and not
    // just the children moved.
    updateAppearance();
}

void FlashcardCardItemCellView::paintEvent(QPaintEvent *event)
{
    BasicTableCellView::paintEvent(event);
    QPainter painter(this);
    QColor shadow = m_inEditMode ? named("PaletteDropShadow") : QColor(0, 0, 0, 128);
    // Painted on the row, around the frame: the frame is a child and is drawn over the middle of
    // it.
    m_shadow->paint(painter, QRectF(m_innerView->geometry()), shadow);
}

// Turns the card over. The side changes at once, but the face is repainted 250 ms later, during
// the turn, so that the old text does not vanish as it starts.
void FlashcardCardItemCellView::flip()
{
    // The Save button stands for the editor being open; a click then must not turn the card.
    if (!m_saveButton->isHidden())
        return;
    m_frontShowing = !m_frontShowing;
    flipAnimation(m_innerView, 0.5);
    QPointer<FlashcardCardItemCellView> self(this);
    const quint64 generation = m_generation;
    QTimer::singleShot(250, this, [self, generation] {
        // Reads the side when it fires, not when it was set. After two quick turns both timers
        // show the side the card ended on.
        if (self && self->m_generation == generation)
            self->showSide(self->m_frontShowing);
    });
    PM_LOG(QStringLiteral("flashcards: a card turned to its %1").arg(m_frontShowing ? QStringLiteral("front")
                                                                                   : QStringLiteral("back")));
}

// Lifts the card and brings up its icons, for the pointer and for keyboard focus alike.
void FlashcardCardItemCellView::showHover()
{
    const bool wasOn = m_inTrackingArea;
    m_inTrackingArea = true;
    // Icons already there mean that the card is lifted, so the shadow does not start again when
    // the pointer passes from the row to the frame inside it.
    if (m_editButton->icon().isNull() && !m_inEditMode) {
        m_shadow->animate(2, 8);
        setIcons(true);
    }
    if (!wasOn)
        updateAppearance();
}

void FlashcardCardItemCellView::hideHover()
{
    const bool wasOn = m_inTrackingArea;
    m_mouseOverByMouse = false;
    m_inTrackingArea = false;
    if (!m_inEditMode) {
        m_shadow->animate(8, 2);
        setIcons(false);
    }
    // Only a real change alters the height, so a second "left" signal measures nothing again.
    if (wasOn)
        updateAppearance();
}

// Rebuilds the row's chain of controls, whose order is the Tab order. It must run again when the
// mode, a side's kind or an error label changes. For a written front and a blank back in a book
// with figures, the chain is front text, Swap, back text, back insert button, Cancel, Save.
void FlashcardCardItemCellView::updateItemsResponders()
{
    QList<QWidget *> responders;
    if (m_saveButton->isHidden()) {
        if (m_deleteButton->isEnabled())
            responders.append(m_deleteButton);
        if (m_editButton->isEnabled())
            responders.append(m_editButton);
        if (!m_moreButton->isHidden())
            responders.append(m_moreButton);
        responders.append(m_innerView);
    } else {
        const auto side = [&](bool front) {
            TextViewWithPlaceholder *text = front ? m_frontTextView : m_backTextView;
            TintedImageButton *insert = front ? m_frontInsertFigure : m_backInsertFigure;
            BasicImageView *figure = front ? m_frontImageView : m_backImageView;
            BasicButton *remove = front ? m_frontImageDelete : m_backImageDelete;
            QLabel *error = front ? m_frontErrorLabel : m_backErrorLabel;
            if ((front ? m_front : m_back)->isText) {
                responders.append(text);
                if (!insert->isHidden() && insert->isEnabled())
                    responders.append(insert);
            } else {
                responders.append(figure);
                responders.append(remove);
            }
            // Error labels are listed although plain labels take no focus; moveAlongRow() passes
            // over them.
            if (!error->isHidden())
                responders.append(error);
        };
        side(true);
        responders.append(m_swapButton);
        side(false);
        responders.append(m_cancelButton);
        responders.append(m_saveButton);
    }
    setItemsResponders(responders);
}

void FlashcardCardItemCellView::focusInEvent(QFocusEvent *event)
{
    BasicTableCellView::focusInEvent(event);
    if (window())
        restoreItemFocus();
}

// Tab on one of the row's own controls goes along the row's chain (while
// editing: the front, Swap, the back, Cancel, Save); past its ends the table
// takes the keyboard on.
bool FlashcardCardItemCellView::moveAlongRow(bool next)
{
    QWidget *focused = QApplication::focusWidget();
    const QList<QWidget *> items = itemsResponders();
    // -1 when the keyboard is on the row itself, outside it, or on a control that is not in the
    // chain; the caller then handles the key.
    const int at = focused && focused != this ? int(items.indexOf(focused)) : -1;
    if (at < 0)
        return false;
    const int step = next ? 1 : -1;
    // Skips controls that were hidden or disabled since the chain was built, for instance an
    // insert button whose side got text. With Swap at index 1 and the back text at 2, Tab on Swap
    // moves to 2 and Shift+Tab to 0.
    for (int i = at + step; i >= 0 && i < items.size(); i += step) {
        QWidget *item = items[i];
        if (item && item->isVisible() && item->isEnabled() && item->focusPolicy() != Qt::NoFocus) {
            setCurrentResponder(i);
            item->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return true;
        }
    }
    // The keyboard leaves the row: the end it left by is remembered as the current control, and
    // the method given to configure() moves on.
    setCurrentResponder(next ? int(items.size()) - 1 : 0);
    const std::function<void()> &method = next ? m_tabMethod : m_backtabMethod;
    if (!method)
        return false;
    method();
    return true;
}

// Qt passes a Tab that a child did not handle up to its parents through this call, so it also
// serves the row's buttons.
bool FlashcardCardItemCellView::focusNextPrevChild(bool next)
{
    return moveAlongRow(next) || BasicTableCellView::focusNextPrevChild(next);
}

// Connects the row's controls for the card just configured. The old subscriptions and connections
// go first; otherwise a reused row would answer each click twice, and a card turned twice shows
// the same side again.
void FlashcardCardItemCellView::setupSubscriptions()
{
    m_subscriptions.clear();
    for (const auto &connection : m_connections)
        disconnect(connection);
    m_connections.clear();
    QPointer<FlashcardCardItemCellView> self(this);
    // Remembers each connection so that the next call can undo exactly these and leave the ones
    // made elsewhere alone.
    const auto on = [this](auto *sender, auto signal, auto handler) {
        m_connections.push_back(connect(sender, signal, this, handler));
    };
    m_deleteButton->pressed.publisher()
        .sink([self](base::Unit) {
            // A button without its icon looks absent, so a press on it does nothing.
            if (!self || self->m_deleteButton->icon().isNull() || !self->m_deleteButton->isEnabled()
                || !self->m_coordinator)
                return;
            PM_LOG(QStringLiteral("flashcards: a card deleted"));
            self->m_coordinator->deleteCard(self->m_card);
        })
        .store(m_subscriptions);
    m_swapButton->pressed.publisher().sink([self](base::Unit) { if (self) self->swapSides(); }).store(m_subscriptions);
    m_saveButton->pressed.publisher().sink([self](base::Unit) { if (self) self->endEditing(true); }).store(m_subscriptions);
    m_cancelButton->pressed.publisher().sink([self](base::Unit) { if (self) self->endEditing(false); }).store(m_subscriptions);
    m_editButton->pressed.publisher()
        .sink([self](base::Unit) {
            if (self && !self->m_editButton->icon().isNull() && self->m_editButton->isEnabled())
                self->beginEditing();
        })
        .store(m_subscriptions);
    m_moreButton->pressed.publisher()
        .sink([self](base::Unit) {
            if (!self)
                return;
            // A reference to the flag of the side now showing, so the front and the back expand
            // independently.
            bool &expanded = self->m_frontShowing ? self->m_frontShowingMore : self->m_backShowingMore;
            expanded = !expanded;
            self->showSide(self->m_frontShowing);
        })
        .store(m_subscriptions);
    m_frontInsertFigure->pressed.publisher().sink([self](base::Unit) { if (self) self->showFigurePicker(true); }).store(m_subscriptions);
    m_backInsertFigure->pressed.publisher().sink([self](base::Unit) { if (self) self->showFigurePicker(false); }).store(m_subscriptions);
    m_frontImageDelete->pressed.publisher().sink([self](base::Unit) { if (self) self->removeFigure(true); }).store(m_subscriptions);
    m_backImageDelete->pressed.publisher().sink([self](base::Unit) { if (self) self->removeFigure(false); }).store(m_subscriptions);
    // The row, its frame, the text and the figure all turn the card; flip() itself refuses while
    // the editor is open.
    on(this, &BasicTableCellView::pressed, [this] { flip(); });
    on(m_innerView, &BasicView::pressed, [this] { flip(); });
    on(m_viewOnlyLabel, &CardFaceText::pressed, [this] { flip(); });
    on(m_viewOnlyImageView, &BasicImageView::pressed, [this] { flip(); });
    const auto entered = [this] {
        // Read before showHover() sets the flag. Only a hover that the pointer started is marked
        // as its own, not one that keyboard focus had begun.
        const bool wasOn = m_inTrackingArea;
        showHover();
        if (!wasOn)
            m_mouseOverByMouse = true;
    };
    on(m_innerView, &BasicView::enteredTrackingArea, entered);
    on(this, &BasicTableCellView::enteredTrackingArea, entered);
    const auto left = [this] {
        // With assistive technology running, a hover that came from keyboard focus stays when the
        // pointer leaves, so the icons do not disappear under someone who is not using the mouse.
        if (!QAccessible::isActive() || m_mouseOverByMouse)
            hideHover();
    };
    on(m_innerView, &BasicView::leftTrackingArea, left);
    on(this, &BasicTableCellView::leftTrackingArea, left);
    // moveAlongRow() gives false when the keyboard is on no control of the chain; the table's own
    // method then takes over.
    on(m_frontTextView, &TextViewWithPlaceholder::tabPressed, [this] { if (!moveAlongRow(true) && m_tabMethod) m_tabMethod(); });
    on(m_backTextView, &TextViewWithPlaceholder::tabPressed, [this] { if (!moveAlongRow(true) && m_tabMethod) m_tabMethod(); });
    on(m_frontTextView, &TextViewWithPlaceholder::backTabPressed, [this] { if (!moveAlongRow(false) && m_backtabMethod) m_backtabMethod(); });
    on(m_backTextView, &TextViewWithPlaceholder::backTabPressed, [this] { if (!moveAlongRow(false) && m_backtabMethod) m_backtabMethod(); });
    on(m_frontTextView, &QPlainTextEdit::textChanged, [this] {
        // Filling the area by code also sends this signal. Outside the editor it must not write
        // into the card's data.
        if (!m_inEditMode)
            return;
        hideErrors();
        const QString text = m_frontTextView->toPlainText();
        // A figure side's area is cleared by fillEditors(), and that must not touch the side. An
        // emptied text side holds no text at all rather than an empty one, which is what frees its
        // insert button again.
        if (m_front->isText)
            m_front->text = text.isEmpty() ? std::nullopt : std::optional<QString>(text);
        updateInsertFigureButtons();
        updateEditBoxBorders(m_frontTextView->hasFocus(), m_backTextView->hasFocus());
        updateAppearance();
    });
    // The same for the back: the text goes into the side, and the buttons, borders and height
    // follow it.
    on(m_backTextView, &QPlainTextEdit::textChanged, [this] {
        if (!m_inEditMode)
            return;
        hideErrors();
        const QString text = m_backTextView->toPlainText();
        if (m_back->isText)
            m_back->text = text.isEmpty() ? std::nullopt : std::optional<QString>(text);
        updateInsertFigureButtons();
        updateEditBoxBorders(m_frontTextView->hasFocus(), m_backTextView->hasFocus());
        updateAppearance();
    });
    for (QWidget *source : std::initializer_list<QWidget *> { m_viewOnlyImageView }) {
        Q_UNUSED(source);
    }
    // Blue icons mark keyboard focus on the card's controls, and the focus method lets the table
    // know. While editing, the two buttons are hidden and nothing is to be done.
    const auto focusIcons = [this](bool focused) {
        if (m_inEditMode)
            return;
        if (focused) {
            setIcons(true, true);
            if (m_focusMethod)
                m_focusMethod();
        } else {
            setIcons(false);
        }
    };
    m_deleteButton->focusChange.publisher().sink([self, focusIcons](bool f) { if (self) focusIcons(f); }).store(m_subscriptions);
    m_editButton->focusChange.publisher().sink([self, focusIcons](bool f) { if (self) focusIcons(f); }).store(m_subscriptions);
    on(m_viewOnlyImageView, &BasicImageView::focusChange, focusIcons);
    on(m_innerView, &BasicView::focusChange, [this, focusIcons](bool focused) {
        // Goes before showHover(): the icons are then already there, so the latter leaves their
        // blue alone and does not replace it with the plain ones.
        focusIcons(focused);
        focused ? showHover() : hideHover();
    });
    // A Tab that a button of the row left unhandled comes here too.
    on(m_innerView, &BasicView::tabPressed, [this] { if (!moveAlongRow(true) && m_tabMethod) m_tabMethod(); });
    on(m_innerView, &BasicView::backTabPressed, [this] { if (!moveAlongRow(false) && m_backtabMethod) m_backtabMethod(); });
    if (m_coordinator) {
        // One card is written at a time: while any row of this panel edits, Delete and Edit are
        // off in the rows that share its coordinator.
        m_coordinator->inEditMode.publisher()
            .sink([self](bool editing) {
                if (!self)
                    return;
                self->m_deleteButton->setEnabled(!editing);
                self->m_editButton->setEnabled(!editing);
            })
            .store(m_subscriptions);
    }
}

// Return moves on as in a form: from the front to the back text, or to Save if the back is a
// figure, and from the back it saves. Shift+Return is let through and breaks the line.
bool FlashcardCardItemCellView::eventFilter(QObject *watched, QEvent *event)
{
    if ((watched == m_frontTextView || watched == m_backTextView) && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && !(key->modifiers() & Qt::ShiftModifier)) {
            if (watched == m_frontTextView) {
                if (m_back->isText) {
                    window()->activateWindow();
                    m_backTextView->setFocus(Qt::OtherFocusReason);
                } else {
                    m_saveButton->setFocus(Qt::OtherFocusReason);
                }
            } else {
                endEditing(true);
            }
            // Reports the key as handled, so that the text area does not add a line break as well.
            return true;
        }
    }
    return BasicTableCellView::eventFilter(watched, event);
}

// Shows each side either as a text box with its insert button or as a figure with its delete
// button. It must follow each change of a side's kind.
void FlashcardCardItemCellView::setSideLayout()
{
    const auto side = [this](bool front) {
        const FlashcardCardData &data = front ? *m_front : *m_back;
        TintedImageButton *insert = front ? m_frontInsertFigure : m_backInsertFigure;
        BasicImageView *figure = front ? m_frontImageView : m_backImageView;
        BasicButton *remove = front ? m_frontImageDelete : m_backImageDelete;
        BasicBox *box = front ? m_frontEditBox : m_backEditBox;
        insert->setVisible(data.isText && m_hasFigures);
        figure->setVisible(!data.isText);
        remove->setVisible(!data.isText);
        box->setVisible(data.isText);
    };
    side(true);
    side(false);
}

// Opens the editor. It also runs while the editor is already open, after a figure was chosen or
// removed, to lay out the sides again and take the keyboard back, so each step has to bear
// repeating.
void FlashcardCardItemCellView::beginEditing()
{
    Dependency<AnalyticsClient> analytics;
    const auto book = m_book.lock();
    analytics->log(AnalyticsEvent::flashcards_edit_card,
                   { { QStringLiteral("fqid"), book && !book->id().isEmpty() ? book->id() : QStringLiteral("nil") } });
    // Tells the whole panel, which turns off Delete and Edit in the other rows.
    if (m_coordinator)
        m_coordinator->inEditMode = true;
    m_shadow->reset();
    m_deleteButton->hide();
    m_editButton->hide();
    m_frontShowingMore = false;
    m_backShowingMore = false;
    for (QWidget *shown : std::initializer_list<QWidget *> { m_frontEditLabel, m_backEditLabel, m_swapButton,
                                                             m_dividerLine, m_saveButton, m_cancelButton })
        shown->show();
    for (QWidget *hidden : std::initializer_list<QWidget *> { m_viewOnlyLabel, m_moreButton, m_viewOnlyImageView,
                                                              m_leadingBar, m_trailingBar })
        hidden->hide();
    // Set before the fill and before updateAppearance(), because the text handlers, measure() and
    // layoutChildren() all choose their way by it.
    m_inEditMode = true;
    fillEditors();
    setSideLayout();
    updateInsertFigureButtons();
    // From here on the coordinator holds this row's sides, and the writing survives the row being
    // given another card.
    keepDraft();
    // The keyboard goes where writing continues: to the back if the front has its text and the
    // back is a text too, otherwise to the front. Two figures leave no text area, so the front
    // figure takes it.
    QWidget *target = m_front->text.has_value() && m_back->isText ? static_cast<QWidget *>(m_backTextView)
                                                                   : static_cast<QWidget *>(m_frontTextView);
    if (!m_front->isText && !m_back->isText)
        target = m_frontImageView;
    QPointer<FlashcardCardItemCellView> self(this);
    QPointer<QWidget> focusTarget(target);
    const auto focus = [self, focusTarget] {
        // A hidden widget cannot take the keyboard. The false result is what makes the timer below
        // try once more.
        if (!self || !focusTarget || !focusTarget->window() || !focusTarget->isVisible())
            return false;
        focusTarget->window()->activateWindow();
        focusTarget->setFocus(Qt::OtherFocusReason);
        return true;
    };
    const quint64 generation = m_generation;
    // A row not shown yet tries again; the person may have put the keyboard
    // into the editor meanwhile, and keeps it there.
    if (!focus())
        QTimer::singleShot(250, this, [self, generation, focus] {
            if (self && self->m_generation == generation && self->m_inEditMode && !self->editorHasKeyboard())
                focus();
        });
    if (m_focusMethod)
        m_focusMethod();
    hideErrors();
    updateItemsResponders();
    updateAppearance();
    // A last attempt for a row that came on screen late. It gives up if the row has another card,
    // the editor was closed or the keyboard is already inside it.
    QTimer::singleShot(1000, this, [self, generation] {
        if (!self || self->m_generation != generation || !self->m_inEditMode || !self->window() || !self->isVisible())
            return;
        if (self->editorHasKeyboard())
            return;
        if (self->m_front->isText)
            self->m_frontTextView->setFocus(Qt::OtherFocusReason);
        else
            self->m_frontImageView->setFocus(Qt::OtherFocusReason);
    });
    if (m_focusMethod)
        m_focusMethod();
    PM_LOG(QStringLiteral("flashcards: editing a card"));
}

// True when the keyboard is on a control inside the row. The card's frame does not count, since it
// holds the focus while the card is merely viewed.
bool FlashcardCardItemCellView::editorHasKeyboard() const
{
    QWidget *focused = QApplication::focusWidget();
    return focused && isAncestorOf(focused) && focused != m_innerView;
}

// A side is either a text or a figure, so the insert button works only while the side holds no
// text. The first character typed turns it off and deleting the last one turns it on again.
void FlashcardCardItemCellView::updateInsertFigureButtons()
{
    for (const bool front : { true, false }) {
        const FlashcardCardData &side = front ? *m_front : *m_back;
        TintedImageButton *button = front ? m_frontInsertFigure : m_backInsertFigure;
        const bool free = !side.text.has_value();
        button->setUsingBaseImage(free);
        button->setEnabled(free);
        button->update();
    }
}

void FlashcardCardItemCellView::updateEditBoxBorders(bool frontFocused, bool backFocused)
{
    const auto style = [](BasicBox *box, bool focused) {
        box->setStyleSheet(focused ? QStringLiteral("border: 2px solid #53A3F9;") : QStringLiteral("border: 1px solid #DADADA;"));
    };
    style(m_frontEditBox, frontFocused);
    style(m_backEditBox, backFocused);
}

// Called by the text areas when the keyboard enters or leaves them. For the area that reports, the
// given flag is used; the other one is asked directly.
void FlashcardCardItemCellView::textViewFocusChanged(bool focused, TextViewWithPlaceholder *textView)
{
    updateInsertFigureButtons();
    updateEditBoxBorders(textView == m_frontTextView ? focused : m_frontTextView->hasFocus(),
                         textView == m_backTextView ? focused : m_backTextView->hasFocus());
    // measure() asks the areas for their focus, so it waits until the change has gone through.
    // Then the entered area grows to as many as five lines and the one left shrinks to one.
    QTimer::singleShot(0, this, [self = QPointer<FlashcardCardItemCellView>(this)] {
        if (self)
            self->updateAppearance();
    });
    if (!focused)
        return;
    // Coming back to a side that is still marked as blank repeats the message for screen readers.
    if (textView == m_frontTextView && !m_frontErrorLabel->isHidden())
        AccessibilityAnnouncer::announce(tr("Front of card is invalid, Text field can't be blank"));
    if (textView == m_backTextView && !m_backErrorLabel->isHidden())
        AccessibilityAnnouncer::announce(tr("Back of card is invalid, Text field can't be blank"));
}

// Exchanges the two sides while editing, whatever they hold. The data is swapped by pointer, so a
// picture still loading ends up on the side it belongs to.
void FlashcardCardItemCellView::swapSides()
{
    Dependency<AnalyticsClient> analytics;
    const auto book = m_book.lock();
    analytics->log(AnalyticsEvent::flashcards_frontback_toggle,
                   { { QStringLiteral("fqid"), book && !book->id().isEmpty() ? book->id() : QStringLiteral("nil") } });
    std::swap(m_front, m_back);
    // The draft must learn the new order before anything else: a row that takes it up later would
    // otherwise show the sides the old way round.
    keepDraft();
    // The text areas follow their sides.
    const QString front = m_frontTextView->toPlainText();
    // Silenced so that the text handlers do not run between the two assignments, when one area
    // already shows its new text and the other does not.
    m_frontTextView->blockSignals(true);
    m_backTextView->blockSignals(true);
    m_frontTextView->setPlainText(m_backTextView->toPlainText());
    m_backTextView->setPlainText(front);
    m_frontTextView->blockSignals(false);
    m_backTextView->blockSignals(false);
    populate();
    // A text and a figure may have changed places, so the widgets of both sides are chosen again.
    setSideLayout();
    updateInsertFigureButtons();
    updateEditBoxBorders(m_frontTextView->hasFocus(), m_backTextView->hasFocus());
    updateAppearance();
}

// Empties the side and opens the editor on it again, so the layout and the keyboard follow the
// change.
void FlashcardCardItemCellView::removeFigure(bool front)
{
    (front ? m_front : m_back)->reset();
    populate();
    beginEditing();
    updateInsertFigureButtons();
    updateEditBoxBorders(m_frontTextView->hasFocus(), m_backTextView->hasFocus());
    updateAppearance();
}

// Shared by both ways through setFigure(). beginEditing() runs again because the side has turned
// from text to figure and the picker had the keyboard.
void FlashcardCardItemCellView::refreshAfterFigure()
{
    populate();
    beginEditing();
    updateInsertFigureButtons();
    updateEditBoxBorders(m_frontTextView->hasFocus(), m_backTextView->hasFocus());
    updateAppearance();
}

// Puts a figure from the picker on a side. The picker's thumbnail serves if there is one; without
// it the placeholder stands until the full load ends.
void FlashcardCardItemCellView::setFigure(std::shared_ptr<FigureViewModel> figure, bool front, const QImage &image)
{
    FlashcardCardData &side = front ? *m_front : *m_back;
    // Emptied in place rather than replaced, so the draft that shares this object sees the figure
    // too.
    side.reset();
    side.isText = false;
    side.figureViewModel = figure;
    side.altText = figure ? figure->altText : QString();
    // The caption serves as the tip, and the alternative text where there is no caption.
    side.tooltip = figure && !figure->captionTitle.isEmpty() ? figure->captionTitle : side.altText.value_or(QString());
    if (!image.isNull()) {
        side.image = image;
        refreshAfterFigure();
        return;
    }
    side.image = placeholderImage();
    refreshAfterFigure();
    loadFigureImage(std::move(figure), front, m_generation);
}

QCoro::Task<> FlashcardCardItemCellView::loadFigureImage(std::shared_ptr<FigureViewModel> figure, bool front,
                                                         quint64 generation)
{
    QPointer<FlashcardCardItemCellView> self(this);
    std::shared_ptr<FlashcardCardData> side = front ? m_front : m_back;
    // The row holds the book only weakly; the lock keeps it alive until the load is over.
    const auto book = m_book.lock();
    // With the figure, its collection or the book gone there is nothing to load, and the
    // placeholder stays.
    if (!figure || !figure->collection || !book)
        co_return;
    QCoro::Task<QImage> loading
        = tessellor::BookImageLoader::load(book, figure->collection->imagePath(figure->token), BookImageModel::imageSize);
    const QImage image = co_await loading;
    // A load that fails also leaves the placeholder, and a row that moved on to another card is
    // not touched.
    if (!self || self->m_generation != generation || image.isNull())
        co_return;
    side->image = image;
    populate();
}

// Starts a new card from the page. What was picked always becomes the front and the back stays
// blank; a text goes before an image, and with neither both sides start blank.
void FlashcardCardItemCellView::setPendingContent(const std::optional<QString> &text,
                                                  const std::optional<QString> &imagePath,
                                                  const std::optional<tessellor::QNBookLocation> &imageLocation,
                                                  const std::optional<QString> &altText)
{
    m_front->reset();
    m_back->reset();
    if (text) {
        m_front->isText = true;
        m_front->text = *text;
        m_front->tooltip = *text;
    } else if (imagePath) {
        m_front->isText = false;
        m_front->tooltip = altText.value_or(QString());
        // Path, place and alternative text are kept with the side: the picture is only for show,
        // and records() stores the path and the alternative text.
        m_front->imagePath = imagePath;
        m_front->imageLocation = imageLocation;
        m_front->altText = altText;
        m_front->image = placeholderImage();
        // Begun after the placeholder is set, so the picture replaces it and not the other way
        // round.
        loadPendingImage(*imagePath, m_generation);
    }
    populate();
}

// Loads the picture of an image picked in the page. The path comes by value because it is needed
// again after the wait, when the caller's string may be gone.
QCoro::Task<> FlashcardCardItemCellView::loadPendingImage(QString path, quint64 generation)
{
    QPointer<FlashcardCardItemCellView> self(this);
    std::shared_ptr<FlashcardCardData> side = m_front;
    const auto book = m_book.lock();
    if (!book)
        co_return;
    QCoro::Task<QImage> loading = tessellor::BookImageLoader::load(book, path, BookImageModel::imageSize);
    const QImage image = co_await loading;
    // The path is compared as well: if the side was emptied or given another image during the
    // load, this picture no longer belongs to it.
    if (!self || self->m_generation != generation || image.isNull() || side->imagePath != path)
        co_return;
    side->image = image;
    // The image takes its place; the keyboard stays where it is.
    populate();
}

// Opens the figure picker for one side. Without a coordinator, or without a picker from it,
// nothing opens.
void FlashcardCardItemCellView::showFigurePicker(bool front)
{
    hideErrors();
    updateEditBoxBorders(front, !front);
    // The picker's answer carries no side, so the side is remembered here and read when a figure
    // is chosen.
    m_figureForFront = front;
    if (!m_coordinator)
        return;
    FlashcardFigurePickerViewController *picker = m_coordinator->prepareFigurePicker();
    if (!picker)
        return;
    // The picker stays open while the table may drop this row; an answer for a row that is gone is
    // ignored.
    QPointer<FlashcardCardItemCellView> self(this);
    picker->configure(
        [self](std::shared_ptr<FigureViewModel> figure, const QImage &thumbnail) {
            if (self)
                self->setFigure(std::move(figure), self->m_figureForFront, thumbnail);
        },
        m_coordinator->figures, m_coordinator->lastLocation, m_coordinator->fqidText());
    // The reader's window is the parent if the panel knows it, otherwise the window this row is
    // in.
    QWidget *parent = m_coordinator->links().parentWindow ? m_coordinator->links().parentWindow() : window();
    picker->present(parent);
}

// Gives the message both ways: as a description that stays with the text area, until hideErrors()
// clears it, and as an announcement made at once.
void FlashcardCardItemCellView::announceBlankSide(bool front)
{
    const QString message = front ? tr("Front of card is invalid, Text field can't be blank")
                                  : tr("Back of card is invalid, Text field can't be blank");
    (front ? m_frontTextView : m_backTextView)->setAccessibleDescription(message);
    AccessibilityAnnouncer::announce(message);
}

// Refuses a card only when both sides are texts and nothing is in either: a blank front with "42"
// on the back passes, and so does a figure on one side. Called by endEditing() before anything is
// closed.
bool FlashcardCardItemCellView::validate()
{
    const bool editing = !m_saveButton->isHidden();
    const bool blank = m_frontTextView->toPlainText().isEmpty() && m_frontImageView->image().isNull()
                    && m_backTextView->toPlainText().isEmpty() && m_backImageView->image().isNull()
                    && m_front->isText && m_back->isText;
    m_frontErrorLabel->setVisible(editing && blank);
    m_backErrorLabel->hide();
    if (!m_frontErrorLabel->isHidden())
        announceBlankSide(true);
    // A label that has just appeared or gone changes the row's chain.
    updateItemsResponders();
    return m_frontErrorLabel->isHidden() && m_backErrorLabel->isHidden();
}

// Turns both sides into the records to be stored. A text side gives its text; for a figure side
// the newest source wins: a figure from the picker, then an image from the page, then the record
// the side still carries.
std::pair<tessellor::QNFlashcardContentRecord, tessellor::QNFlashcardContentRecord>
FlashcardCardItemCellView::records() const
{
    using Record = tessellor::QNFlashcardContentRecord;
    const auto record = [](const FlashcardCardData &side) {
        Record text(int(tessellor::QNFlashcardContentKindEnum::text), side.text.value_or(QString()));
        if (side.isText)
            return text;
        if (side.figureViewModel && side.figureViewModel->collection) {
            const auto &figure = side.figureViewModel;
            return Record(int(tessellor::QNFlashcardContentKindEnum::image), figure->collection->imagePath(figure->token),
                          { { Record::altTextKey, figure->altText },
                            { Record::captionTitleKey, figure->captionTitle },
                            { Record::captionBodyKey, figure->captionBody } });
        }
        // An image picked in the page has no captions, so these are written empty.
        if (side.imagePath)
            return Record(int(tessellor::QNFlashcardContentKindEnum::image), *side.imagePath,
                          { { Record::altTextKey, side.altText.value_or(QString()) },
                            { Record::captionTitleKey, QString() },
                            { Record::captionBodyKey, QString() } });
        // Nothing new was chosen, so the stored figure goes back as it was.
        if (side.originalRecord)
            return *side.originalRecord;
        return Record(int(tessellor::QNFlashcardContentKindEnum::text), QString());
    };
    return { record(*m_front), record(*m_back) };
}

// Hands the card to the coordinator and waits for it. The records are made before the wait, so
// later changes in the row do not reach this save. For a new card m_card is null.
QCoro::Task<> FlashcardCardItemCellView::saveCard()
{
    const auto [front, back] = records();
    if (m_coordinator)
    {
        QCoro::Task<> saving = m_coordinator->saveCard(m_card, front, back);
        co_await saving;
    }
}

// Closes the editor, saving or not. The widgets go back to viewing before the wait, and the state
// that belongs to the row is settled after it, if the row still shows the same card.
QCoro::Task<> FlashcardCardItemCellView::endEditing(bool save)
{
    QPointer<FlashcardCardItemCellView> self(this);
    // Lowered first and raised again if the card is refused, so the panel's mode agrees with the
    // row at each way out.
    if (m_coordinator)
        m_coordinator->inEditMode = false;
    if (save && !validate()) {
        // Still writing: the panel stays in edit mode with the row.
        if (m_coordinator)
            m_coordinator->inEditMode = true;
        co_return;
    }
    for (QWidget *hidden : std::initializer_list<QWidget *> { m_frontEditBox, m_backEditBox, m_frontEditLabel,
                                                              m_backEditLabel, m_swapButton, m_dividerLine,
                                                              m_saveButton, m_cancelButton, m_frontInsertFigure,
                                                              m_backInsertFigure, m_frontImageView, m_backImageView,
                                                              m_frontImageDelete, m_backImageDelete, m_saveErrorLabel })
        hidden->hide();
    hideErrors();
    m_editButton->show();
    m_deleteButton->show();
    m_viewOnlyLabel->show();
    // Taken before the save: it may reload the deck's rows and give this one another card, whose
    // state must then be left alone.
    const quint64 generation = m_generation;
    if (save) {
        PM_LOG(QStringLiteral("flashcards: saving a card"));
        QCoro::Task<> saving = saveCard();
        co_await saving;
        if (!self || self->m_generation != generation)
            co_return;
    } else {
        PM_LOG(QStringLiteral("flashcards: a card's editing cancelled"));
        populate();
        if (m_coordinator) {
            m_coordinator->inEditMode = false;
            m_coordinator->markPendingHandled();
            // Dropped only if the coordinator still holds this row's draft; one that another row
            // has put there since is kept.
            if (m_coordinator->draft() == m_draft)
                m_coordinator->setDraft(nullptr);
            m_draft.reset();
            m_coordinator->flashcardCardsViewController()->cancelNewCard();
        }
        // The calls above can rebuild the table's rows, so the same check is needed here as after
        // a save.
        if (!self || self->m_generation != generation)
            co_return;
    }
    // Lets go of the row's own hold, so the next editing begins a draft of its own.
    m_draft.reset();
    // Cleared before showSide(), whose measuring would otherwise still take the editor's heights.
    m_inEditMode = false;
    showSide(true);
    updateItemsResponders();
    updateAppearance();
    // The text areas are reused with the row, so without this an undo in the next editing could
    // bring back text from this one.
    m_frontTextView->document()->clearUndoRedoStacks();
    m_backTextView->document()->clearUndoRedoStacks();
}

} // namespace pagemoor
