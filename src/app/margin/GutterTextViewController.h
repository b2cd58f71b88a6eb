// A card beside a margin button: the note card, which shows a highlight's
// note and edits it in place.
#pragma once

#include "app/views/containers/ViewController.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QToolButton>

#include <functional>
#include <memory>

namespace pagemoor {

class HighlightItem;

// The base of every card of the margin: the margin treats all cards alike
// through these.
class GutterCardsViewController : public ViewController
{
    Q_OBJECT
public:
    using ViewController::ViewController;

    virtual std::shared_ptr<HighlightItem> highlightItem() const { return nullptr; }
    virtual double heightForWidth(double width)
    {
        Q_UNUSED(width);
        return 0;
    }
    virtual QWidget *focusView() { return view(); }
};

// The editor of a note card: Return saves, Shift+Return breaks the line,
// Escape cancels, Tab and Shift+Tab leave it (saving), and the keyboard
// leaving the card saves what was typed.
class GutterNoteEditor : public QPlainTextEdit
{
    Q_OBJECT
public:
    explicit GutterNoteEditor(QWidget *parent = nullptr);

    std::function<void()> returnPressed;
    std::function<void()> escapePressed;
    std::function<void()> lineBroken;
    std::function<void(bool back)> tabPressed;
    std::function<void()> focusLeftCard;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    bool focusNextPrevChild(bool next) override;
};

// The note card. It never stores a note itself: saving and cancelling go to
// the margin through the callbacks of its wiring; only the clearing of a new
// note that was cancelled is done here. GUI thread only.
class GutterTextViewController : public GutterCardsViewController
{
    Q_OBJECT
public:
    struct Callbacks
    {
        std::function<void(bool noReveal)> resized;
        std::function<void()> focus;
        // Asks the margin to store the text; true when it was stored.
        std::function<bool(QWidget *button, const QString &text)> save;
        std::function<void(QWidget *button)> cancel;
        std::function<void(GutterTextViewController *card)> enterEdit;
        std::function<void()> deleteHighlight;
    };

    explicit GutterTextViewController(QObject *parent = nullptr);

    std::shared_ptr<HighlightItem> highlightItem() const override { return m_highlight; }
    double heightForWidth(double width) override;
    QWidget *focusView() override;

    // Full set-up, each time the margin takes the card for a button.
    void configure(const QString &date, bool noteIsMine, const QString &noteText, bool startEditing,
                   bool deleteIfNoNote, std::shared_ptr<HighlightItem> highlight, QWidget *button,
                   Callbacks callbacks);
    // Refills the card for a changed note; what is being typed stays.
    void update(const QString &noteText, bool startEditing, bool deleteIfNoNote,
                std::shared_ptr<HighlightItem> highlight);

    void updateLayout(bool notify, bool noReveal);
    void setEditMode(bool editing, bool noReveal);
    void toggleMore();
    void save(bool noReveal);
    void cancelEdit(bool noReveal);

    bool inEditMode() const { return m_inEditMode; }
    bool noteIsMine() const { return m_noteIsMine; }
    bool moreShowing() const { return m_moreShowing; }
    QString savedNoteText() const { return m_savedNoteText; }
    // Pool flag, set and cleared by the margin.
    bool inUse = false;

    // Parts, for tests.
    GutterNoteEditor *editor() const { return m_editor; }
    QLabel *noteTextLabel() const { return m_noteText; }
    QWidget *colourLine() const { return m_colourLine; }
    QToolButton *moreToggle() const { return m_more; }
    QToolButton *saveButton() const { return m_saveButton; }
    QToolButton *cancelButton() const { return m_cancelButton; }

protected:
    QWidget *loadView() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showNoteText(const QString &text);
    void enterEditFromClick();
    void applyColourLine();
    double bodyHeight() const { return m_bodyHeight; }

    QPointer<QWidget> m_theView;
    QPointer<QWidget> m_colourLine;
    QPointer<QLabel> m_date;
    QPointer<QLabel> m_sharedBy;
    QPointer<QLabel> m_noteLabel;
    QPointer<QLabel> m_noteText;
    QPointer<GutterNoteEditor> m_editor;
    QPointer<QToolButton> m_saveButton;
    QPointer<QToolButton> m_cancelButton;
    QPointer<QToolButton> m_more;
    Callbacks m_callbacks;
    QPointer<QWidget> m_button;
    QString m_savedNoteText;
    QString m_noteTextIn;
    std::shared_ptr<HighlightItem> m_highlight;
    bool m_inEditMode = false;
    bool m_noteIsMine = true;
    bool m_moreShowing = false;
    bool m_deleteIfNoNote = false;
    double m_bodyHeight = 16;
    double m_noteTextHeight = 0;
};

} // namespace pagemoor
