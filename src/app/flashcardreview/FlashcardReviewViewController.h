#pragma once

#include "app/bookmodel/BookViewModel.h"
#include "app/config/analytics/AnalyticsClient.h"
#include "app/config/dependencies/DependencyValues.h"
#include "app/flashcards/models/FlashcardDeckViewModel.h"
#include "app/flashcards/models/FlashcardTypes.h"
#include "app/views/containers/ViewController.h"
#include "base/Reactive.h"

#include <QImage>
#include <QList>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>

class QLabel;
class QScrollArea;

namespace pagemoor {

class BasicButton;
class BasicView;
class BookViewModel;
class ButtonWithImageSpace;
class FlashcardCardReviewViewModel;
class FlashcardDeckReviewViewModel;
class ImageTextStateButton;
class NotificationCenter;
class PercentCircleView;
class ProgressIndicatorViewController;

// The study of one deck, card by card: the choice of all or only the weak
// cards, the card with its face (text or the book's figure), flip, the
// previous and next cards and the two marks; after the last card a menu to
// repeat, shuffle or choose again, and a summary of the deck's marks with
// drifting stars. Each mark is stored as it is given. GUI thread only.
class FlashcardReviewViewController : public ViewController
{
    Q_OBJECT

public:
    FlashcardReviewViewController();
    ~FlashcardReviewViewController() override;

    // Closes the book's review windows (the window management's); whether
    // the person closed it from the keyboard, to give the keyboard back with
    // its ring where the review was opened.
    std::function<QCoro::Task<>(BookViewModel *, bool fromKeyboard)> closeFlashcardReview;

    void setup(std::shared_ptr<FlashcardDeckViewModel> deck, BookViewModel *bookViewModel, bool observeAppearance,
               NotificationCenter *notificationCenter = nullptr);

    std::shared_ptr<FlashcardDeckViewModel> flashcardDeckViewModel() const { return m_deck; }
    BookViewModel *bookViewModel() const { return m_bookViewModel; }
    FlashcardDeckReviewViewModel *flashcardDeckReviewViewModel() const { return m_review.get(); }
    FlashcardCardReviewViewModel *flashcardCardReviewViewModel() const { return m_card.get(); }

    void startReview(ReviewType type);
    void offerStudyChoice();
    void showFront();
    void showBack();
    void flipCard();
    void previousCard();
    void nextCard();
    void markCard(ProficiencyType mark);
    void showSummary(bool show);
    void scatterStars();

    // The state shown, for the tests: "waiting", "noCards", "studyChoice",
    // "card", "restart" or "summary".
    QString state() const;
    int cardIndex() const { return int(m_cardIndex); }
    qint64 reviewCount() const { return m_reviewCount; }
    bool frontShowing() const { return m_frontShowing; }
    float percent() const;
    // Known, don't-know and unmarked cards as the summary shows them.
    std::tuple<int, int, int> summaryCounts() const;
    QString faceText() const;
    QImage faceImage() const;

    BasicView *flashcardView() const { return m_flashcardView; }
    ButtonWithImageSpace *reviewAllButton() const { return m_reviewAllButton; }
    ButtonWithImageSpace *reviewWeakButton() const { return m_reviewWeakButton; }
    BasicButton *flipButton() const { return m_flipButton; }
    BasicButton *previousButton() const { return m_previousButton; }
    BasicButton *nextButton() const { return m_nextButton; }
    ImageTextStateButton *knowButton() const { return m_knowButton; }
    ImageTextStateButton *dontKnowButton() const { return m_dontKnowButton; }
    ButtonWithImageSpace *repeatButton() const { return m_repeatButton; }
    ButtonWithImageSpace *shuffleButton() const { return m_shuffleButton; }
    ButtonWithImageSpace *resetButton() const { return m_resetButton; }
    BasicButton *doneButton() const { return m_doneButton; }
    BasicButton *closeButton() const { return m_closeButton; }
    BasicButton *bottomShuffleButton() const { return m_bottomShuffleButton; }
    BasicButton *bottomRepeatButton() const { return m_bottomRepeatButton; }
    QLabel *xOfXLabel() const { return m_xOfXLabel; }
    QLabel *noCardsLabel() const { return m_noCardsLabel; }
    QLabel *deckTitleLabel() const { return m_deckTitleLabel; }
    const QList<QLabel *> &stars() const { return m_stars; }

protected:
    QWidget *loadView() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void bindControls();
    void observeDeckCards();
    void bindReviewModel();
    void showFirstCard();
    void showStudyChoice(qint32 knownCount, qint32 cardCount);
    void showFace(bool front);
    void showCardText(const QString &text, const QFont &font);
    void showMark(ProficiencyType kind);
    void showStudyChoiceViews(bool show);
    void showCardViews(bool show);
    void showNoCards();
    void showRestartViews(bool show);
    void updateCardCounter(bool show, bool atEnd);
    void updateNextButtonToolTip();
    void slideCard(bool toNext);
    void animateStars();
    void applyAppearance(bool changed);
    void layoutViews();
    void fillSummaryCounts();
    // The sign of a figure that cannot be shown, in the present appearance.
    void showPlaceholder();
    void later(int ms, std::function<void()> step);
    // A second later (as a view of the review shows), the keyboard goes
    // where `place` puts it.
    void placeKeyboardLater(std::function<void()> place);
    // The keyboard on one of the views about to hide waits on the review
    // itself, or the window would hand it on to whatever follows them.
    void keepKeyboardFrom(std::initializer_list<QWidget *> hiding);
    QCoro::Task<> loadFace(bool front, std::shared_ptr<FlashcardCardReviewViewModel> card);
    QString fqid() const;

    Dependency<AnalyticsClient> m_analytics;
    QPointer<NotificationCenter> m_notificationCenter;
    std::shared_ptr<FlashcardDeckViewModel> m_deck;
    QPointer<BookViewModel> m_bookViewModel;
    std::unique_ptr<FlashcardDeckReviewViewModel> m_review;
    std::shared_ptr<FlashcardCardReviewViewModel> m_card;
    qint64 m_cardIndex = 0;
    qint64 m_reviewCount = 0;
    bool m_frontShowing = true;
    bool m_waitingForCards = true;
    ReviewType m_reviewType = ReviewType::all;
    std::optional<bool> m_slidingToNext;
    QImage m_cachedFrontImage;
    QImage m_cachedBackImage;
    QTimer m_timer;
    QMetaObject::Connection m_summaryRefill;
    base::CancellableSet m_deckSubscriptions;
    base::CancellableSet m_reviewSubscriptions;
    base::CancellableSet m_subscriptions;

    BasicView *m_theView = nullptr;
    BasicView *m_flashcardView = nullptr;
    QWidget *m_reviewWeakOrAllView = nullptr;
    ButtonWithImageSpace *m_reviewAllButton = nullptr;
    ButtonWithImageSpace *m_reviewWeakButton = nullptr;
    QScrollArea *m_scrollView = nullptr;
    QWidget *m_innerView = nullptr;
    QLabel *m_textField = nullptr;
    BasicButton *m_imageButton = nullptr;
    QWidget *m_progressView = nullptr;
    ProgressIndicatorViewController *m_progressIndicatorVC = nullptr;
    BasicView *m_bottomBarView = nullptr;
    QLabel *m_deckTitleLabel = nullptr;
    QWidget *m_restartView = nullptr;
    ButtonWithImageSpace *m_repeatButton = nullptr;
    ButtonWithImageSpace *m_shuffleButton = nullptr;
    ButtonWithImageSpace *m_resetButton = nullptr;
    BasicButton *m_flipButton = nullptr;
    BasicButton *m_doneButton = nullptr;
    BasicButton *m_previousButton = nullptr;
    BasicButton *m_nextButton = nullptr;
    ImageTextStateButton *m_dontKnowButton = nullptr;
    ImageTextStateButton *m_knowButton = nullptr;
    BasicButton *m_bottomShuffleButton = nullptr;
    BasicButton *m_bottomRepeatButton = nullptr;
    QLabel *m_xOfXLabel = nullptr;
    PercentCircleView *m_percentCircle = nullptr;
    QLabel *m_percentCircleImage = nullptr;
    BasicView *m_summaryView = nullptr;
    QLabel *m_summaryTitle = nullptr;
    QLabel *m_summaryDescription = nullptr;
    QLabel *m_knowImage = nullptr;
    QLabel *m_dontKnowImage = nullptr;
    QLabel *m_unmarkedImage = nullptr;
    QLabel *m_knowCount = nullptr;
    QLabel *m_dontKnowCount = nullptr;
    QLabel *m_unmarkedCount = nullptr;
    BasicButton *m_closeButton = nullptr;
    QLabel *m_noCardsLabel = nullptr;
    QList<QLabel *> m_stars;
    qreal m_cardShadowRadius = 2;
    bool m_showsPlaceholder = false;
};

} // namespace pagemoor
