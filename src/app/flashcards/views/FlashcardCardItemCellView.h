#pragma once

#include "app/controls/text/TextViewWithPlaceholderProtocol.h"
#include "app/views/lists/BasicTableCellView.h"
#include "base/Reactive.h"

#include "tessellor/books/QNBookLocation.h"
#include "tessellor/flashcards/QNFlashcardRecords.h"

#include <QImage>
#include <QPointer>

#include <QCoroTask>

#include <functional>
#include <memory>
#include <optional>

class QLabel;

namespace tessellor {
class Book;
}

namespace pagemoor {

namespace flashcardviews {
class CardShadow;
}

class BasicBox;
class BasicButton;
class BasicImageView;
class BasicView;
class FigureViewModel;
class FlashcardCardViewModel;
class FlashcardDraft;
class FlashcardPanelCoordinator;
class TextViewWithPlaceholder;
class TintedImageButton;
struct FlashcardCardData;

// A text drawn centred in its box, wrapped, its last line ending in "…"
// when the text goes on (the card row's face).
class CardFaceText : public QWidget
{
    Q_OBJECT

public:
    explicit CardFaceText(QWidget *parent = nullptr);
    void setFaceText(const QString &text, const QFont &font, bool expanded);
    QString faceText() const { return m_text; }

signals:
    void pressed();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    // Breaks the text into the lines that fit the present size.
    void layOut();
    // The lines shown, each in its box, and the size they were made for.
    QList<QPair<QRectF, QString>> m_lines;
    QSize m_laidOutFor;
    QString m_text;
    bool m_expanded = false;
};

// One card of a deck's card table: it shows one side at a time (text or the
// book's figure), turns over when clicked, grows a more/less button for
// long text, shows a confidence bar once the deck has been studied, and
// offers delete and edit icons on hover or focus. The same row is the card
// editor: both sides at once as text areas or figures, swap, Save and
// Cancel, the figure picker per side. A card being written is kept by the
// panel as a draft, so a row made again for it (after a reload, or after it
// scrolled away) comes back as it was left. GUI thread only.
class FlashcardCardItemCellView : public BasicTableCellView, public TextViewWithPlaceholderProtocol
{
    Q_OBJECT

public:
    static constexpr const char *reuseIdentifier = "FlashcardCardItemCellView";
    static constexpr int viewingCardHeight = 165;
    static constexpr int editingCardHeight = 125;
    static constexpr int margin = 8;

    explicit FlashcardCardItemCellView(QWidget *parent = nullptr);
    ~FlashcardCardItemCellView() override;

    void configure(std::shared_ptr<FlashcardCardViewModel> card, FlashcardPanelCoordinator *coordinator,
                   bool showConfidenceGraphics, bool hasFigures, const std::optional<QString> &pendingText,
                   const std::optional<QString> &pendingImagePath,
                   const std::optional<tessellor::QNBookLocation> &pendingImageLocation,
                   const std::optional<QString> &pendingAltText, std::shared_ptr<tessellor::Book> book,
                   std::function<void()> focusMethod, std::function<void()> tabMethod,
                   std::function<void()> backtabMethod);

    // View mode.
    void flip();
    void showSide(bool front);
    void showHover();
    void hideHover();
    void updateAppearance();
    void updateItemsResponders();

    // Edit mode.
    void beginEditing();
    QCoro::Task<> endEditing(bool save);
    QCoro::Task<> saveCard();
    bool validate();
    void swapSides();
    void removeFigure(bool front);
    void setFigure(std::shared_ptr<FigureViewModel> figure, bool front, const QImage &image);
    void showFigurePicker(bool front);
    void updateInsertFigureButtons();
    void updateEditBoxBorders(bool frontFocused, bool backFocused);
    void textViewFocusChanged(bool focused, TextViewWithPlaceholder *textView) override;
    // The two sides as they would be stored now.
    std::pair<tessellor::QNFlashcardContentRecord, tessellor::QNFlashcardContentRecord> records() const;

    const std::shared_ptr<FlashcardCardViewModel> &card() const { return m_card; }
    bool inEditMode() const { return m_inEditMode; }
    bool frontShowing() const { return m_frontShowing; }
    bool showingMore() const { return m_frontShowing ? m_frontShowingMore : m_backShowingMore; }
    bool inTrackingArea() const { return m_inTrackingArea; }
    int cardHeight() const { return m_cardHeight; }
    int labelTop() const { return m_labelTop; }
    int labelHeight() const { return m_labelHeight; }
    const FlashcardCardData &frontData() const { return *m_front; }
    const FlashcardCardData &backData() const { return *m_back; }

    BasicView *innerView() const { return m_innerView; }
    QLabel *leadingConfidenceGraphic() const { return m_leadingBar; }
    QLabel *trailingConfidenceGraphic() const { return m_trailingBar; }
    BasicButton *deleteButton() const { return m_deleteButton; }
    BasicButton *editButton() const { return m_editButton; }
    CardFaceText *viewOnlyLabel() const { return m_viewOnlyLabel; }
    BasicImageView *viewOnlyImageView() const { return m_viewOnlyImageView; }
    BasicButton *moreButton() const { return m_moreButton; }
    TextViewWithPlaceholder *frontTextView() const { return m_frontTextView; }
    TextViewWithPlaceholder *backTextView() const { return m_backTextView; }
    BasicImageView *frontTextImageView() const { return m_frontImageView; }
    BasicImageView *backTextImageView() const { return m_backImageView; }
    BasicButton *frontImageDelete() const { return m_frontImageDelete; }
    BasicButton *backImageDelete() const { return m_backImageDelete; }
    TintedImageButton *frontTextInsertFigure() const { return m_frontInsertFigure; }
    TintedImageButton *backTextInsertFigure() const { return m_backInsertFigure; }
    QLabel *frontErrorLabel() const { return m_frontErrorLabel; }
    QLabel *backErrorLabel() const { return m_backErrorLabel; }
    BasicButton *swapButton() const { return m_swapButton; }
    BasicButton *saveButton() const { return m_saveButton; }
    BasicButton *cancelButton() const { return m_cancelButton; }
    QLabel *saveErrorLabel() const { return m_saveErrorLabel; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override { return { 320, heightForWidth(320) }; }

    // The figure placeholder ("icon_tab_figures" tinted).
    static QImage placeholderImage();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    bool focusNextPrevChild(bool next) override;
    bool moveAlongRow(bool next);
    // Whether one of the editor's own controls has the keyboard.
    bool editorHasKeyboard() const;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The row's colours for the present appearance.
    void applyColors();
    struct Heights
    {
        int card = viewingCardHeight;
        int labelTop = 35;
        int label = 0;
        bool more = false;
        int front = 30;
        int back = 30;
    };
    Heights measure(int width) const;
    int labelWidth(int width) const;
    int textAreaWidth(int width) const;
    void populate();
    // The editor's text areas and figures hold the two sides.
    void fillEditors();
    void hideErrors();
    void loadCard();
    void setPendingContent(const std::optional<QString> &text, const std::optional<QString> &imagePath,
                           const std::optional<tessellor::QNBookLocation> &imageLocation,
                           const std::optional<QString> &altText);
    void setupSubscriptions();
    void setSideLayout();
    void layoutChildren();
    void setConfidenceBar();
    void announceBlankSide(bool front);
    void setIcons(bool shown, bool blue = false);
    void adoptDraft(const std::shared_ptr<FlashcardDraft> &draft);
    void keepDraft();
    QString deckUuid() const;
    QCoro::Task<> loadSideImage(bool front, quint64 generation);
    QCoro::Task<> loadPendingImage(QString path, quint64 generation);
    QCoro::Task<> loadFigureImage(std::shared_ptr<FigureViewModel> figure, bool front, quint64 generation);
    void refreshAfterFigure();

    QPointer<FlashcardPanelCoordinator> m_coordinator;
    std::shared_ptr<FlashcardCardViewModel> m_card;
    std::weak_ptr<tessellor::Book> m_book;
    std::shared_ptr<FlashcardCardData> m_front;
    std::shared_ptr<FlashcardCardData> m_back;
    std::shared_ptr<FlashcardDraft> m_draft;
    bool m_showConfidenceGraphics = false;
    bool m_hasFigures = false;
    bool m_frontShowing = true;
    bool m_frontShowingMore = false;
    bool m_backShowingMore = false;
    bool m_inTrackingArea = false;
    bool m_mouseOverByMouse = false;
    bool m_figureForFront = true;
    bool m_inEditMode = false;
    int m_cardHeight = viewingCardHeight;
    int m_labelTop = 35;
    int m_labelHeight = 0;
    // Every configuration starts a new generation: an image that arrives for
    // an older one belongs to another card and is dropped.
    quint64 m_generation = 0;
    std::function<void()> m_focusMethod;
    std::function<void()> m_tabMethod;
    std::function<void()> m_backtabMethod;

    BasicView *m_innerView = nullptr;
    QLabel *m_leadingBar = nullptr;
    QLabel *m_trailingBar = nullptr;
    BasicButton *m_deleteButton = nullptr;
    BasicButton *m_editButton = nullptr;
    BasicImageView *m_viewOnlyImageView = nullptr;
    CardFaceText *m_viewOnlyLabel = nullptr;
    QLabel *m_frontEditLabel = nullptr;
    BasicBox *m_frontEditBox = nullptr;
    TextViewWithPlaceholder *m_frontTextView = nullptr;
    BasicImageView *m_frontImageView = nullptr;
    BasicButton *m_frontImageDelete = nullptr;
    TintedImageButton *m_frontInsertFigure = nullptr;
    QLabel *m_frontErrorLabel = nullptr;
    BasicButton *m_swapButton = nullptr;
    QLabel *m_backEditLabel = nullptr;
    BasicBox *m_backEditBox = nullptr;
    TextViewWithPlaceholder *m_backTextView = nullptr;
    BasicImageView *m_backImageView = nullptr;
    BasicButton *m_backImageDelete = nullptr;
    TintedImageButton *m_backInsertFigure = nullptr;
    QLabel *m_backErrorLabel = nullptr;
    BasicButton *m_moreButton = nullptr;
    BasicButton *m_cancelButton = nullptr;
    BasicButton *m_saveButton = nullptr;
    QLabel *m_saveErrorLabel = nullptr;
    QWidget *m_dividerLine = nullptr;
    flashcardviews::CardShadow *m_shadow = nullptr;
    base::CancellableSet m_subscriptions;
    std::vector<QMetaObject::Connection> m_connections;
};

} // namespace pagemoor
