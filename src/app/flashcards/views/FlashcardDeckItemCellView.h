#pragma once

#include "app/views/lists/BasicTableCellView.h"
#include "base/Reactive.h"

#include <QPointer>

#include <functional>
#include <optional>

class QLabel;

namespace pagemoor {

namespace flashcardviews {
class CardShadow;
}

class BasicButton;
class BasicImageView;
class BasicView;
class FlashcardPanelCoordinator;
class TextFieldWithPlaceholder;

// One row of the deck table: a card with the deck's name and a card-count
// button ("Add cards" for an empty deck), and delete, rename and study
// icons that show while the pointer is over the row or one of its controls
// has the keyboard. The same row edits the deck's name in place (Save,
// Cancel, and an inline error for a blank name), a new deck's row starts
// so. It knows nothing of decks: the table gives it texts and closures.
class FlashcardDeckItemCellView : public BasicTableCellView
{
    Q_OBJECT

public:
    static constexpr const char *reuseIdentifier = "FlashcardDeckItemCellView";

    explicit FlashcardDeckItemCellView(QWidget *parent = nullptr);
    ~FlashcardDeckItemCellView() override;

    void configure(const std::optional<QString> &name, std::optional<int> numberOfCards,
                   FlashcardPanelCoordinator *coordinator, std::function<void()> deleteDeckMethod,
                   std::function<void(const QString &)> saveDeckMethod, std::function<void()> playDeckMethod,
                   std::function<void(bool)> openDeckMethod, std::function<void()> tabMethod,
                   std::function<void()> backtabMethod);

    void beginEditing();
    void endEditing(bool save);
    bool isEditing() const;
    // Whether a name counts as blank: empty, or spaces and tabs only.
    static bool isBlank(const QString &name);

    void showHover();
    void hideHover();
    void showFocusImages(bool show);
    void updateItemsResponders();
    // The name's height and top space for the row's width (at most three lines).
    void updateDeckNameHeight();

    BasicView *innerView() const { return m_innerView; }
    BasicButton *deleteButton() const { return m_deleteButton; }
    BasicButton *editButton() const { return m_editButton; }
    BasicButton *playButton() const { return m_playButton; }
    BasicButton *addCardsButton() const { return m_addCardsButton; }
    BasicButton *saveButton() const { return m_saveButton; }
    BasicButton *cancelButton() const { return m_cancelButton; }
    TextFieldWithPlaceholder *deckNameTextField() const { return m_deckNameTextField; }
    QLabel *deckNameLabel() const { return m_deckNameLabel; }
    QLabel *nameView() const { return m_nameView; }
    QLabel *inlineError() const { return m_inlineError; }
    BasicImageView *errorImage() const { return m_errorImage; }
    bool haveCards() const { return m_haveCards; }
    qreal shadowRadius() const;
    int deckNameHeight() const { return m_nameHeight; }
    int deckNameTop() const { return m_nameTop; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override { return { 300, heightForWidth(300) }; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The row's colours for the present appearance.
    void applyColors();
    void setupSubscriptions();
    void applyEditingLook();
    void textChanged();
    void returnPressed();
    void setIcons(bool shown);

    QPointer<FlashcardPanelCoordinator> m_coordinator;
    BasicView *m_innerView = nullptr;
    BasicButton *m_deleteButton = nullptr;
    BasicButton *m_editButton = nullptr;
    BasicButton *m_playButton = nullptr;
    QLabel *m_deckNameLabel = nullptr;
    QLabel *m_nameView = nullptr;
    TextFieldWithPlaceholder *m_deckNameTextField = nullptr;
    BasicButton *m_addCardsButton = nullptr;
    QLabel *m_inlineError = nullptr;
    BasicImageView *m_errorImage = nullptr;
    BasicButton *m_cancelButton = nullptr;
    BasicButton *m_saveButton = nullptr;
    flashcardviews::CardShadow *m_shadow = nullptr;
    bool m_haveCards = false;
    std::optional<QString> m_savedTitle;
    std::function<void()> m_deleteDeckMethod;
    std::function<void(const QString &)> m_saveDeckMethod;
    std::function<void()> m_playDeckMethod;
    std::function<void(bool)> m_openDeckMethod;
    std::function<void()> m_tabMethod;
    std::function<void()> m_backtabMethod;
    int m_nameHeight = 21;
    int m_nameTop = 35;
    base::CancellableSet m_subscriptions;
    std::vector<QMetaObject::Connection> m_connections;
};

} // namespace pagemoor
