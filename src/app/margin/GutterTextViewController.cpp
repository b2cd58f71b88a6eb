/*
 * Shows one note as a card that turns into an editor and back. configure fills the card for a
 * highlight and update refreshes it; clicks and keys reach setEditMode through the event filter,
 * and the editor's hooks lead to save or cancelEdit. updateLayout sets the geometry for both modes
 * and reports a changed height through the callbacks. m_inEditMode guards the whole exchange: it
 * is changed before widgets are hidden or callbacks run, so that the focus events these cause do
 * not store a note twice.
 */
#include "app/margin/GutterTextViewController.h"

#include "app/config/logging/LogFunction.h"
#include "app/controls/text/PlainToolTip.h"
#include "app/highlights/HighlightItem.h"
#include "app/style/ColorHex.h"
#include "app/style/PaletteColors.h"
#include "app/style/TextMeasuring.h"

#include "tessellor/annotations/QNHighlightCollection.h"
#include "tessellor/annotations/QNHighlighter.h"

#include <QApplication>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QTextDocument>
#include <QToolButton>

#include <cmath>

namespace pagemoor {

namespace {

QFont systemFont(double points, QFont::Weight weight = QFont::Normal)
{
    QFont font = QGuiApplication::font();
    font.setPointSizeF(points);
    font.setWeight(weight);
    return font;
}

double lineHeight(const QFont &font)
{
    return QFontMetricsF(font).height();
}

// Rounded up so that a fraction does not cut the last line. The width is held at 1 or more, as a
// narrow card less its margins can go below zero.
double textHeight(const QString &text, const QFont &font, double width, int rows)
{
    return std::ceil(TextMeasuring::heightForWidth(text, font, std::max(1.0, width), rows));
}

// A tooltip shows the note as it was typed, tags and line breaks included.
QString noteTooltip(const QString &note)
{
    // Qt guesses whether a tooltip is rich text; converting first keeps a note that looks like
    // markup from being drawn as such.
    return Qt::convertFromPlainText(GutterTextViewController::tr("Highlight Note: “%1” click to edit").arg(note));
}

// The card's body: a white rounded card with a soft border, darker while the
// pointer is over an own note.
class NoteCardView : public QWidget
{
public:
    using QWidget::QWidget;
    bool hovered = false;
    // Set by configure for an own note only, so a shared note does not look clickable under the
    // pointer.
    bool hoverShadow = false;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The inset leaves a strip for the shadow, which is the same shape drawn first and a
        // little lower, so that it shows mainly under the bottom edge.
        const QRectF body = QRectF(rect()).adjusted(2, 2, -2, -2);
        QColor shadow = PaletteColors::dropShadow();
        shadow.setAlphaF(hovered && hoverShadow ? 0.35 : 0.15);
        painter.setPen(Qt::NoPen);
        painter.setBrush(shadow);
        painter.drawRoundedRect(body.translated(0, hovered && hoverShadow ? 3 : 1.5), 10, 10);
        painter.setBrush(PaletteColors::allOnes());
        painter.setPen(QPen(PaletteColors::assetColor(QStringLiteral("PaletteLightText")).lighter(170), 1));
        painter.drawRoundedRect(body, 10, 10);
        // QWidget repaints itself when the focus comes or goes, so the ring needs no event handler
        // here.
        if (hasFocus()) {
            painter.setPen(QPen(PaletteColors::brandPrimary(), 2));
            painter.setBrush(Qt::NoBrush);
            painter.drawRoundedRect(body.adjusted(1, 1, -1, -1), 9, 9);
        }
    }
    void enterEvent(QEnterEvent *event) override
    {
        hovered = true;
        update();
        QWidget::enterEvent(event);
    }
    void leaveEvent(QEvent *event) override
    {
        hovered = false;
        update();
        QWidget::leaveEvent(event);
    }
};

// The glyph says nothing to a screen reader, so the label serves as both the spoken name and the
// tooltip.
QToolButton *roundButton(QWidget *parent, const QString &label, const QString &glyph)
{
    auto *button = new QToolButton(parent);
    button->setText(glyph);
    button->setAccessibleName(label);
    button->setToolTip(label);
    button->setAutoRaise(false);
    button->setFocusPolicy(Qt::StrongFocus);
    button->setStyleSheet(QStringLiteral("QToolButton { background: %1; color: white; border: none; border-radius: 6px;"
                                         " font-weight: bold; } QToolButton:focus { border: 2px solid %2; }")
                              .arg(PaletteColors::brandPrimary().name(), PaletteColors::theme6A().name()));
    return button;
}

} // namespace

// ---- the editor ----

GutterNoteEditor::GutterNoteEditor(QWidget *parent) : QPlainTextEdit(parent)
{
    setAccessibleName(tr("Highlight note"));
    // Tab moves on instead of typing a tab character. This counts when no tabPressed hook is set
    // and focusNextPrevChild falls back to the base class.
    setTabChangesFocus(true);
    setFrameShape(QFrame::Box);
    setLineWidth(1);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

// Shift with Enter breaks the line, Enter alone finishes the note. These keys and Escape end here
// even without a hook: the event stays accepted and does not travel on to the card, whose event
// filter would answer the same keys in its own way.
void GutterNoteEditor::keyPressEvent(QKeyEvent *event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && (event->modifiers() & Qt::ShiftModifier)) {
        insertPlainText(QStringLiteral("\n"));
        if (lineBroken)
            lineBroken();
        return;
    }
    if (enter) {
        if (returnPressed)
            returnPressed();
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        if (escapePressed)
            escapePressed();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

bool GutterNoteEditor::focusNextPrevChild(bool next)
{
    if (tabPressed) {
        // The hook is told whether the move goes back, the reverse of `next`. Returning true tells
        // Qt the move is done.
        tabPressed(!next);
        return true;
    }
    return QPlainTextEdit::focusNextPrevChild(next);
}

void GutterNoteEditor::focusInEvent(QFocusEvent *event)
{
    QPlainTextEdit::focusInEvent(event);
    // For the log of a session driven by keys alone: what is typed now goes here.
    if (!isReadOnly())
        PM_LOG(QStringLiteral("margin: a note's editor has the keyboard"));
}

void GutterNoteEditor::focusOutEvent(QFocusEvent *event)
{
    QPlainTextEdit::focusOutEvent(event);
    // A popup (the editor's own menu) or another window takes the keyboard
    // for a while only; the card's own buttons are part of the editing.
    if (event->reason() == Qt::PopupFocusReason || event->reason() == Qt::ActiveWindowFocusReason)
        return;
    // Qt has already recorded the new focus widget by now. None at all, as when the keyboard goes
    // nowhere in the application, counts as leaving the card.
    QWidget *now = QApplication::focusWidget();
    QWidget *card = parentWidget();
    if (now && card && card->isAncestorOf(now))
        return;
    if (focusLeftCard)
        focusLeftCard();
}

// ---- the card ----

GutterTextViewController::GutterTextViewController(QObject *parent) : GutterCardsViewController(parent) { }

// Builds every child once, with the editing controls hidden. The child pointers are set here, so
// methods that use them begin with view(). Positions are left to updateLayout, as there is no
// layout manager.
QWidget *GutterTextViewController::loadView()
{
    auto *card = new NoteCardView;
    card->setObjectName(QStringLiteral("gutterNoteCard"));
    card->setFocusPolicy(Qt::StrongFocus);
    card->installEventFilter(this);
    m_theView = card;

    m_colourLine = new QWidget(card);
    m_colourLine->setAutoFillBackground(true);
    m_date = new QLabel(card);
    // The labels that show a date, a name or a note are set to plain text, because QLabel
    // otherwise guesses and would draw text that looks like markup as such.
    m_date->setTextFormat(Qt::PlainText);
    m_date->setFont(systemFont(11));
    m_date->setAccessibleName(tr("created date"));
    m_sharedBy = new QLabel(card);
    m_sharedBy->setTextFormat(Qt::PlainText);
    m_sharedBy->setFont(systemFont(11, QFont::Medium));
    m_sharedBy->hide();
    m_noteLabel = new QLabel(tr("Note"), card);
    m_noteLabel->setFont(systemFont(12, QFont::Bold));
    m_noteLabel->hide();
    m_noteText = new QLabel(card);
    m_noteText->setObjectName(QStringLiteral("gutterNoteText"));
    m_noteText->setTextFormat(Qt::PlainText);
    m_noteText->setWordWrap(true);
    m_noteText->setAlignment(Qt::AlignLeading | Qt::AlignTop);
    m_noteText->setFont(systemFont(13));
    m_noteText->setAccessibleDescription(tr("Highlight Note, click to edit"));
    m_noteText->installEventFilter(this);
    m_editor = new GutterNoteEditor(card);
    m_editor->setObjectName(QStringLiteral("gutterNoteEditor"));
    m_editor->setFont(systemFont(13));
    m_editor->hide();
    m_saveButton = roundButton(card, tr("Save"), QStringLiteral("✓"));
    m_cancelButton = roundButton(card, tr("Cancel"), QStringLiteral("✕"));
    m_saveButton->hide();
    m_cancelButton->hide();
    m_more = new QToolButton(card);
    m_more->setAutoRaise(true);
    m_more->setFont(systemFont(13, QFont::Medium));
    m_more->setStyleSheet(QStringLiteral("QToolButton { color: %1; border: none; }").arg(PaletteColors::brandPrimary().name()));
    m_more->hide();

    QPalette palette = card->palette();
    palette.setColor(QPalette::WindowText, PaletteColors::assetColor(QStringLiteral("PaletteLightText")));
    m_date->setPalette(palette);
    m_sharedBy->setPalette(palette);
    m_noteLabel->setPalette(palette);
    QPalette text = card->palette();
    text.setColor(QPalette::WindowText, PaletteColors::brightText());
    m_noteText->setPalette(text);

    // The editor's hooks are plain functions that Qt does not disconnect when the controller goes,
    // so they check this pointer. The connections above and below have the controller as context
    // and end with it.
    QPointer<GutterTextViewController> self(this);
    QObject::connect(m_saveButton, &QToolButton::clicked, this, [this] {
        if (m_inEditMode)
            save(false);
    });
    QObject::connect(m_cancelButton, &QToolButton::clicked, this, [this] { cancelEdit(false); });
    QObject::connect(m_more, &QToolButton::clicked, this, [this] { toggleMore(); });
    // Filling the editor from configure or update also emits this signal; the flag keeps those
    // fills from being laid out and reported as typing.
    QObject::connect(m_editor, &QPlainTextEdit::textChanged, this, [this] {
        if (m_inEditMode)
            updateLayout(true, true);
    });
    m_editor->returnPressed = [self] {
        if (self && self->m_inEditMode)
            self->save(false);
    };
    m_editor->escapePressed = [self] {
        if (self)
            self->cancelEdit(false);
    };
    m_editor->lineBroken = [self] {
        if (self)
            self->updateLayout(true, false);
    };
    m_editor->tabPressed = [self](bool back) {
        if (!self)
            return;
        QPointer<QWidget> editor = self->m_editor.data();
        // Saved first, since that hides the editor; the move then starts from the card's place in
        // the focus chain, not from the hidden editor's.
        if (self->m_inEditMode)
            self->save(false);
        if (editor && editor->window()) {
            if (QWidget *next = back ? self->m_theView->previousInFocusChain() : self->m_theView->nextInFocusChain())
                next->setFocus(back ? Qt::BacktabFocusReason : Qt::TabFocusReason);
        }
    };
    // Leaving the card by any other way than the Cancel button or Escape keeps what was typed.
    m_editor->focusLeftCard = [self] {
        if (self && self->m_inEditMode)
            self->save(true);
    };
    return card;
}

// Keys the card answers are consumed; mouse and focus events are seen here and still go on to
// their widget.
bool GutterTextViewController::eventFilter(QObject *watched, QEvent *event)
{
    // A release the label ignores can travel on to the card and arrive here again; the second call
    // finds the edit mode on and does nothing.
    if ((watched == m_noteText || watched == m_theView) && event->type() == QEvent::MouseButtonRelease) {
        if (static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton)
            enterEditFromClick();
    } else if (watched == m_theView && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) {
            enterEditFromClick();
            return true;
        }
        // Also runs when nothing is being edited: cancelEdit then still gives a cancel callback
        // that has not been used its one call.
        if (key == Qt::Key_Escape) {
            cancelEdit(false);
            return true;
        }
    } else if ((watched == m_theView || watched == m_noteText) && (event->type() == QEvent::FocusIn)) {
        if (m_callbacks.focus)
            m_callbacks.focus();
    }
    return GutterCardsViewController::eventFilter(watched, event);
}

// Does nothing for a shared note or while editing. The callback runs before the mode changes,
// while the card still shows the note as text.
void GutterTextViewController::enterEditFromClick()
{
    if (!m_noteIsMine || m_inEditMode)
        return;
    if (m_callbacks.enterEdit)
        m_callbacks.enterEdit(this);
    setEditMode(true, false);
}

// The editor while a note is being edited, otherwise the card, so the keyboard lands where typing
// has an effect.
QWidget *GutterTextViewController::focusView()
{
    view();
    return m_inEditMode ? static_cast<QWidget *>(m_editor) : m_theView.data();
}

// The card is resized first because updateLayout takes its width from the view. Nothing is
// reported, as the caller gets the height itself: an empty note outside editing has a body of 16
// and a card of 46.
double GutterTextViewController::heightForWidth(double width)
{
    QWidget *card = view();
    card->resize(int(std::lround(width)), card->height());
    updateLayout(false, false);
    return m_bodyHeight + 30;
}

void GutterTextViewController::applyColourLine()
{
    QColor colour;
    QString label;
    if (m_highlight && m_highlight->collection) {
        colour = colorFromHex(m_highlight->collection->getHexColor(m_highlight->token));
        if (const auto highlighter = m_highlight->collection->getHighlighter(m_highlight->token))
            label = highlighter->getLabel();
    }
    QPalette palette = m_colourLine->palette();
    // A colour that is missing, unreadable or fully transparent would leave the line invisible, so
    // a fixed yellow takes its place.
    palette.setColor(QPalette::Window, colour.isValid() && colour.alpha() ? colour : QColor(0xf4, 0xed, 0x75));
    m_colourLine->setPalette(palette);
    m_colourLine->setToolTip(plainToolTip(label));
    m_colourLine->setAccessibleName(label);
}

void GutterTextViewController::showNoteText(const QString &text)
{
    m_noteText->setText(text);
    m_noteText->setToolTip(noteTooltip(text));
}

// Starts the card afresh, whatever it showed before, and brings in new callbacks, including a
// cancel callback that can be used once more. The layout here is not reported; only starting to
// edit, which comes last, can report a height.
void GutterTextViewController::configure(const QString &date, bool noteIsMine, const QString &noteText,
                                         bool startEditing, bool deleteIfNoNote,
                                         std::shared_ptr<HighlightItem> highlight, QWidget *button,
                                         Callbacks callbacks)
{
    view();
    m_callbacks = std::move(callbacks);
    m_button = button;
    m_highlight = std::move(highlight);
    m_noteIsMine = noteIsMine;
    m_deleteIfNoNote = deleteIfNoNote;
    // Lowered before the texts change and the editor is hidden. Otherwise an editor losing the
    // keyboard here could save into the highlight just assigned.
    m_inEditMode = false;
    m_theView->setAccessibleName(tr("Note for Highlight, created on: %1, note text: %2").arg(date, noteText));
    m_date->setText(date);
    m_date->show();
    m_savedNoteText = m_noteTextIn = noteText;
    m_editor->setPlainText(noteText);
    m_editor->setToolTip(noteTooltip(noteText));
    m_editor->setReadOnly(!noteIsMine);
    m_editor->hide();
    m_noteLabel->hide();
    showNoteText(noteText);
    m_noteText->show();
    applyColourLine();
    m_saveButton->hide();
    m_cancelButton->hide();
    // The cast holds because loadView creates the view as a NoteCardView.
    static_cast<NoteCardView *>(m_theView.data())->hoverShadow = noteIsMine;
    if (noteIsMine) {
        m_sharedBy->hide();
    } else {
        const QString publisher = m_highlight && m_highlight->collection
            ? m_highlight->collection->publishedBy(m_highlight->token) : QString();
        m_sharedBy->setText(tr("Shared by: %1").arg(publisher));
        m_sharedBy->show();
    }
    m_moreShowing = false;
    m_more->setText(tr("more"));
    m_more->hide();
    updateLayout(false, false);
    if (startEditing) {
        if (m_callbacks.enterEdit)
            m_callbacks.enterEdit(this);
        setEditMode(true, false);
    }
}

// Unlike configure, this keeps the callbacks, the button, the date and whose note it is. A
// highlight that no longer has a highlighter is ignored and the card stays as it was.
void GutterTextViewController::update(const QString &noteText, bool startEditing, bool deleteIfNoNote,
                                      std::shared_ptr<HighlightItem> highlight)
{
    if (!highlight || !highlight->collection || !highlight->collection->getHighlighter(highlight->token))
        return;
    view();
    m_highlight = std::move(highlight);
    m_deleteIfNoNote = deleteIfNoNote;
    m_savedNoteText = m_noteTextIn = noteText;
    // What is being typed is the person's: a refresh never replaces it.
    if (!m_inEditMode) {
        m_editor->setPlainText(noteText);
        m_editor->setToolTip(noteTooltip(noteText));
    }
    m_editor->setReadOnly(!m_noteIsMine);
    showNoteText(noteText);
    applyColourLine();
    updateLayout(false, false);
    // Not while editing: setEditMode fills the editor from the label again and would wipe out what
    // is being typed.
    if (startEditing && !m_inEditMode) {
        if (m_callbacks.enterEdit)
            m_callbacks.enterEdit(this);
        setEditMode(true, false);
    }
}

// The body height leaves out 30 of the card's height. With `notify` the resized callback runs, but
// only if the body or the shown text changed its height, so repeated calls with the same content
// stay quiet.
void GutterTextViewController::updateLayout(bool notify, bool noReveal)
{
    view();
    const double w = m_theView->width();
    const QFont noteFont = systemFont(13);
    bool textChanged = false;
    double body = 16;
    // Leaves 32 on both sides and 34 for the button column: a card 300 wide gives an editor of
    // 202, ending at 234, with the buttons from 242 to 268.
    const double editorWidth = std::max(40.0, w - 64 - 34);
    if (m_inEditMode) {
        double e = textHeight(m_editor->toPlainText(), noteFont, editorWidth - 34, 10);
        const double minimum = (std::lround(lineHeight(noteFont)) + 1) * 3;
        e = std::max(e, minimum) + 8; // the editor's own frame and margins
        body = m_noteTextIn.isEmpty() ? e + 32 : std::max(textHeight(m_noteTextIn, noteFont, w - 64, 5), e) + 32;
        m_noteLabel->setGeometry(32, 15, int(w) - 64, 20);
        m_editor->setGeometry(32, 39, int(editorWidth), int(std::lround(e)));
        m_saveButton->setGeometry(int(w) - 32 - 26, 39, 26, 26);
        m_cancelButton->setGeometry(int(w) - 32 - 26, 39 + 30, 26, 26);
    } else if (!m_noteTextIn.isEmpty()) {
        // A shared note has a second line naming who shared it, which moves the text down by 20.
        const double top = m_noteIsMine ? 16 : 36;
        const double line = lineHeight(noteFont);
        const double full = textHeight(m_noteTextIn, noteFont, w - 64, 0);
        const double rows = line > 0 ? full / line : 0;
        // Five lines are shown, and the button appears from six on. At 16 a line, a note of ten
        // lines is 160 high and shows 80 until it is unfolded. As heights are rounded up, five
        // lines can come out slightly above 5, which the limit of six absorbs.
        m_more->setVisible(std::floor(rows) >= 6);
        const double shown = rows >= 6 && m_moreShowing ? full : textHeight(m_noteTextIn, noteFont, w - 64, 5);
        body = top + 16 + shown + (m_more->isVisible() ? 22 : 0);
        if (shown != m_noteTextHeight) {
            m_noteTextHeight = shown;
            textChanged = true;
        }
        const int textTop = m_noteIsMine ? 39 : 59;
        m_noteText->setGeometry(32, textTop, int(w) - 64, int(std::lround(shown)));
        const int moreWidth = QFontMetrics(m_more->font()).horizontalAdvance(m_more->text()) + 12;
        m_more->setGeometry(int(w) - 32 - moreWidth, textTop + int(std::lround(shown)) + 2, moreWidth, 20);
    } else {
        m_more->hide();
    }
    m_date->setGeometry(32, 15, int(w) - 64, 20);
    m_sharedBy->setGeometry(32, 35, int(w) - 64, 20);
    // Stored before the callback runs, so a receiver that asks for the height again gets the new
    // one and sees no further change.
    const bool bodyChanged = body != m_bodyHeight;
    m_bodyHeight = body;
    const int cardHeight = int(std::lround(body + 30));
    m_colourLine->setGeometry(16, 15, 4, std::max(4, cardHeight - 30));
    if (m_theView->height() != cardHeight)
        m_theView->resize(m_theView->width(), cardHeight);
    if (notify && (bodyChanged || textChanged) && m_callbacks.resized)
        m_callbacks.resized(noReveal);
}

void GutterTextViewController::setEditMode(bool editing, bool noReveal)
{
    view();
    // The flag first: the editor losing the keyboard as it hides is no
    // reason to store what it holds.
    m_inEditMode = editing;
    if (editing) {
        // Starts from the text the card shows, so whatever an earlier edit left in the editor is
        // dropped.
        m_editor->setPlainText(m_noteText->text());
        m_editor->show();
        m_noteLabel->show();
        m_saveButton->show();
        m_cancelButton->show();
        m_noteText->hide();
        m_date->hide();
        m_more->hide();
        m_sharedBy->hide();
    } else {
        // Hiding a widget that has the keyboard makes Qt pass it on to another one; giving it to
        // the card first keeps it in place.
        if (m_editor->hasFocus())
            m_theView->setFocus(Qt::OtherFocusReason);
        m_editor->hide();
        m_noteLabel->hide();
        m_saveButton->hide();
        m_cancelButton->hide();
        m_noteText->setVisible(!m_noteTextIn.isEmpty() || !m_savedNoteText.isEmpty());
        m_date->show();
        m_sharedBy->setVisible(!m_noteIsMine);
        // Undo in a later edit must not bring back text from this one.
        m_editor->document()->clearUndoRedoStacks();
    }
    updateLayout(true, noReveal);
    // Only after the editor is shown and laid out, because a hidden widget cannot take the
    // keyboard. The window is activated too, since typing goes to the active window.
    if (editing) {
        m_editor->moveCursor(QTextCursor::End);
        if (QWidget *window = m_editor->window())
            window->activateWindow();
        m_editor->setFocus(Qt::OtherFocusReason);
    }
}

void GutterTextViewController::toggleMore()
{
    m_moreShowing = !m_moreShowing;
    m_more->setText(m_moreShowing ? tr("less") : tr("more"));
    updateLayout(true, false);
}

// Ends an edit with either the save or the cancel callback, not both. An empty text over an empty
// note has nothing to store and is a cancel; an empty text over a note that had one goes on and is
// stored as empty.
void GutterTextViewController::save(bool noReveal)
{
    view();
    const QString text = m_editor->toPlainText();
    if (text.isEmpty() && m_savedNoteText.isEmpty()) {
        cancelEdit(noReveal);
        return;
    }
    if (!m_highlight)
        return;
    if (m_noteIsMine) {
        // Lowered before the callbacks: if one of them moves the keyboard, focusLeftCard must not
        // save again.
        m_inEditMode = false;
        // Compared with what the collection holds now, not with the text the edit began with, so
        // an unchanged note is not stored again.
        const QString stored = m_highlight->collection ? m_highlight->collection->getNoteText(m_highlight->token) : QString();
        if (stored == text) {
            // Taken out before it is called, so it runs once even if the call leads back here.
            if (auto cancel = std::exchange(m_callbacks.cancel, nullptr))
                cancel(m_button);
        } else {
            m_callbacks.cancel = nullptr;
            // The label and the saved text change only when the callback returns true. Otherwise
            // the card goes back to the old note, and the next edit starts from that.
            if (m_callbacks.save && m_callbacks.save(m_button, text)) {
                m_savedNoteText = m_noteTextIn = text;
                showNoteText(text);
            }
        }
    }
    m_editor->setToolTip(noteTooltip(text));
    setEditMode(false, noReveal);
}

// After a save, or an earlier cancel, the cancel callback is gone and only the edit mode is left.
// Otherwise the highlight is deleted if it was to exist only with a note, or the card returns to
// its text; the cancel callback comes last in both cases.
void GutterTextViewController::cancelEdit(bool noReveal)
{
    view();
    if (!m_callbacks.cancel) {
        if (m_inEditMode)
            setEditMode(false, noReveal);
        return;
    }
    if (m_deleteIfNoNote) {
        m_inEditMode = false;
        if (m_callbacks.deleteHighlight)
            m_callbacks.deleteHighlight();
    } else {
        setEditMode(false, noReveal);
        // With no saved note, the pending text on the highlight and the note in the collection are
        // both emptied, so an abandoned first note leaves nothing behind.
        if (m_savedNoteText.isEmpty() && m_highlight) {
            m_highlight->modifiedNoteText = QString();
            if (m_highlight->collection)
                m_highlight->collection->setNoteText(m_highlight->token, QString());
        }
    }
    if (auto cancel = std::exchange(m_callbacks.cancel, nullptr))
        cancel(m_button);
}

} // namespace pagemoor
