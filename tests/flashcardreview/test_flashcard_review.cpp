// The review window on real widgets with mouse clicks, over a real store:
// the choice of all or weak cards and when it is skipped, flipping, the
// counter and circle, the marks stored as they are given (also when the
// person moves on before the store answers), the end of the deck with its
// restart menu, shuffling, the summary's counts, figure faces and the
// placeholder of a figure the book has not got, in light and dark.
#include "../flashcards/FlashcardsTesting.h"

#include "app/controls/buttons/BasicButton.h"
#include "app/controls/buttons/ButtonWithImageSpace.h"
#include "app/controls/buttons/ImageTextStateButton.h"
#include "app/flashcardreview/FlashcardCardReviewViewModel.h"
#include "app/flashcardreview/FlashcardDeckReviewViewModel.h"
#include "app/flashcardreview/FlashcardReviewViewController.h"
#include "app/flashcards/models/FlashcardDeckViewModel.h"
#include "app/style/FocusRingOverlay.h"
#include "app/views/basic/BasicView.h"

#include "support/Contrast.h"

#include <QAbstractAnimation>
#include <QParallelAnimationGroup>
#include <QApplication>
#include <QGraphicsEffect>
#include <QLabel>

using namespace flashcardstest;
using namespace pagemoor;

namespace {

constexpr int imageKind = int(tessellor::QNFlashcardContentKindEnum::image);

class ReviewTest : public ::testing::Test
{
protected:
    void SetUp() override { world = std::make_unique<FlashcardWorld>(); }
    void TearDown() override
    {
        window.reset();
        review.reset();
        world.reset();
    }

    // A stored deck of cards "<front>" / "<front> back", each given the
    // marks listed for it (oldest first).
    tessellor::QNFlashcardDeckRecord stored(const QList<std::pair<QString, QList<qint32>>> &cards)
    {
        const auto deck = await(world->flashcards->addDeck(QStringLiteral("Tides"), world->book->id()));
        EXPECT_TRUE(deck);
        for (const auto &[front, marks] : cards) {
            const auto card = await(world->flashcards->addCard(deck->uuid, text(front), text(front + QStringLiteral(" back"))));
            EXPECT_TRUE(card);
            for (const qint32 level : marks)
                world->flashcards->mark(card->uuid, level);
        }
        return world->storedDeck(deck->uuid);
    }

    // The review window of the deck, shown, as the panel opens it: over a
    // deck model that loads its cards.
    void open(const tessellor::QNFlashcardDeckRecord &record)
    {
        deck = std::make_shared<FlashcardDeckViewModel>(world->flashcards, record, world->book);
        deck->active = true;
        review = std::make_unique<FlashcardReviewViewController>();
        review->setup(deck, world->bookModel.get(), true, &world->notifications);
        window = host(review->view(), QSize(720, 600));
    }

    ::testing::AssertionResult shows(const QString &state)
    {
        if (testsupport::waitFor([&] { return review->state() == state; }))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "shows " << review->state().toStdString() << ", not "
                                             << state.toStdString();
    }

    // A click as the person gives it; the button acts once the double-click time has gone.
    static void click(QWidget *button)
    {
        ASSERT_TRUE(button && button->isVisible() && button->isEnabled())
            << (button ? button->objectName().toStdString() : "no button");
        QTest::mouseClick(button, Qt::LeftButton);
    }

    // Clicks Next and waits for the card after, its front showing `front`.
    ::testing::AssertionResult next(const QString &front)
    {
        const int at = review->cardIndex();
        click(review->nextButton());
        if (testsupport::waitFor([&] {
                return review->cardIndex() == at + 1 && review->frontShowing() && review->faceText() == front;
            }))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "on card " << review->cardIndex() << " showing "
                                             << review->faceText().toStdString();
    }

    QList<qint32> storedMarks(const QString &front)
    {
        for (const auto &card : world->storedDeck(deck->deck().uuid).cards) {
            if (card.front.value == front) {
                QList<qint32> levels;
                for (const auto &mark : card.proficiencies)
                    levels.append(mark.level);
                return levels;
            }
        }
        return {};
    }

    std::unique_ptr<FlashcardWorld> world;
    std::shared_ptr<FlashcardDeckViewModel> deck;
    std::unique_ptr<FlashcardReviewViewController> review;
    std::unique_ptr<QWidget> window;
};

} // namespace

TEST_F(ReviewTest, TheWeakCardsAreStudiedFlippedMarkedAndSummed)
{
    open(stored({ { "ebb", {} }, { "flood", { 100 } }, { "neap", { 100, 0 } }, { "spring", {} } }));
    ASSERT_TRUE(shows(QStringLiteral("studyChoice")));
    EXPECT_EQ(review->reviewAllButton()->text(), QStringLiteral("Study all cards (4)"));
    EXPECT_EQ(review->reviewWeakButton()->text(), QStringLiteral("Study weak cards (3)"));
    screenshots(window.get(), QStringLiteral("review-choice"));

    click(review->reviewWeakButton());
    ASSERT_TRUE(shows(QStringLiteral("card")));
    ASSERT_EQ(review->reviewCount(), 3);
    const QStringList weak { "spring", "neap", "ebb" }; // newest first, the known card left out
    EXPECT_EQ(review->faceText(), weak.first());
    EXPECT_EQ(review->xOfXLabel()->text(), QStringLiteral("1/3"));
    EXPECT_NEAR(review->percent(), 0.33, 0.01);
    EXPECT_EQ(review->nextButton()->toolTip(), QStringLiteral("Show next card"));
    screenshots(window.get(), QStringLiteral("review-front"));

    // Previous on the first card does nothing; flip twice shows the front again.
    EXPECT_FALSE(review->previousButton()->isVisible() && review->previousButton()->isEnabled());
    click(review->flipButton());
    ASSERT_TRUE(testsupport::waitFor([&] { return review->faceText() == QStringLiteral("spring back"); }));
    screenshots(window.get(), QStringLiteral("review-back"));
    click(review->flipButton());
    ASSERT_TRUE(testsupport::waitFor([&] { return review->faceText() == QStringLiteral("spring"); }));
    EXPECT_EQ(world->count(AnalyticsEvent::flashcards_frontback_toggle), 2);

    // A mark is stored at once; Next straight after a mark shows the next
    // card's own (no) mark, however late the store answers.
    click(review->knowButton());
    ASSERT_TRUE(testsupport::waitFor([&] { return storedMarks(QStringLiteral("spring")) == QList<qint32> { 100 }; }));
    ASSERT_TRUE(testsupport::waitFor([&] { return review->knowButton()->isOn(); }));
    ASSERT_TRUE(next(weak.at(1)));
    click(review->dontKnowButton());
    ASSERT_TRUE(next(weak.at(2)));
    EXPECT_FALSE(review->knowButton()->isOn());
    EXPECT_FALSE(review->dontKnowButton()->isOn());
    EXPECT_EQ(review->xOfXLabel()->text(), QStringLiteral("3/3"));
    EXPECT_EQ(review->nextButton()->toolTip(), QStringLiteral("Show summary menu"));
    ASSERT_TRUE(testsupport::waitFor([&] { return storedMarks(QStringLiteral("neap")) == (QList<qint32> { 0, 0, 100 }); }));

    // After the last card the restart menu, with a full circle; flip does nothing there.
    click(review->nextButton());
    ASSERT_TRUE(shows(QStringLiteral("restart")));
    EXPECT_FLOAT_EQ(review->percent(), 1.0f);
    const int flips = world->count(AnalyticsEvent::flashcards_frontback_toggle);
    review->flipCard();
    EXPECT_EQ(world->count(AnalyticsEvent::flashcards_frontback_toggle), flips);
    screenshots(window.get(), QStringLiteral("review-restart"));

    // Done: the summary of the deck's newest marks (fetched afresh).
    click(review->doneButton());
    ASSERT_TRUE(shows(QStringLiteral("summary")));
    ASSERT_TRUE(testsupport::waitFor([&] { return review->summaryCounts() == std::tuple<int, int, int>(2, 1, 1); }))
        << std::get<0>(review->summaryCounts()) << " " << std::get<1>(review->summaryCounts()) << " "
        << std::get<2>(review->summaryCounts());
    // Its figures follow the deck as read again: every card known elsewhere meanwhile.
    auto *known = window->findChild<QLabel *>(QStringLiteral("reviewKnownCount"));
    ASSERT_TRUE(known);
    ASSERT_TRUE(testsupport::waitFor([&] { return known->text() == QStringLiteral("2"); }));
    for (const auto &card : world->storedDeck(deck->deck().uuid).cards) {
        world->flashcards->addProficiency(
            card.uuid, 100, std::make_shared<tessellor::QNTaskCallbackForFlashcardProficiency>([](const auto &) {}));
    }
    ASSERT_TRUE(testsupport::waitFor([&] {
        const auto cards = world->storedDeck(deck->deck().uuid).cards;
        return std::all_of(cards.begin(), cards.end(), [](const auto &card) {
            return !card.proficiencies.isEmpty() && card.proficiencies.last().level == 100;
        });
    }));
    deck->loadDeck();
    ASSERT_TRUE(testsupport::waitFor([&] { return known->text() == QStringLiteral("4"); })) << known->text().toStdString();
    EXPECT_FALSE(review->xOfXLabel()->isVisible());
    ASSERT_TRUE(testsupport::waitFor([&] { return review->closeButton()->hasFocus(); }));
    screenshots(window.get(), QStringLiteral("review-summary"));
}

TEST_F(ReviewTest, TheButtonsOnTheBlueShowWhereTheKeyboardIs)
{
    // Each control a moment after its view shows takes the keyboard.
    const auto settled = [&](const char *name) {
        return testsupport::waitFor([&] {
            return QApplication::focusWidget() && QApplication::focusWidget()->objectName() == QLatin1String(name);
        });
    };
    // The ring a button shows as the keyboard comes by Tab, against the picture without it.
    const auto ringed = [&](BasicButton *button, QWidget *away, const QString &picture) {
        SCOPED_TRACE(button->objectName().toStdString());
        if (away)
            away->setFocus(Qt::TabFocusReason);
        else
            button->clearFocus();
        ASSERT_TRUE(testsupport::waitFor([&] { return !button->hasFocus(); }));
        const QImage without = window->grab().toImage();
        button->setFocus(Qt::TabFocusReason);
        // The ring grows in.
        ASSERT_TRUE(testsupport::waitFor([&] {
            const auto rings = window->findChildren<FocusRingOverlay *>();
            return button->hasFocus() && std::any_of(rings.begin(), rings.end(), [](FocusRingOverlay *ring) {
                return ring->isVisible() && ring->animation()->state() == QAbstractAnimation::Stopped;
            });
        }));
        const QImage with = window->grab().toImage();
        const QRect at(button->mapTo(window.get(), QPoint(0, 0)), button->size());
        const auto change = testsupport::focusChange(without, with, at, 8);
        EXPECT_GE(change.ratio, 3.0) << change.foreground.name().toStdString() << " over "
                                     << change.background.name().toStdString();
        with.save(testsupport::artifactPath(picture));
    };
    for (const bool dark : { false, true }) {
        SCOPED_TRACE(dark ? "dark" : "light");
        const QString look = dark ? QStringLiteral("-dark.png") : QStringLiteral("-light.png");
        AppearanceService::instance().setChosenAppearance(dark ? Appearance::dark : Appearance::light);
        open(stored({ { "ebb", {} } }));
        ASSERT_TRUE(shows(QStringLiteral("card")));
        ASSERT_TRUE(settled("reviewCard"));
        // The bar's shuffle and repeat, on its blue.
        ringed(review->bottomShuffleButton(), review->flipButton(), QStringLiteral("review-bar-shuffle-focus") + look);
        ringed(review->bottomRepeatButton(), review->flipButton(), QStringLiteral("review-bar-repeat-focus") + look);
        // The summary's Close, on its blue.
        click(review->nextButton());
        ASSERT_TRUE(shows(QStringLiteral("restart")));
        click(review->doneButton());
        ASSERT_TRUE(shows(QStringLiteral("summary")));
        ASSERT_TRUE(settled("reviewClose"));
        ringed(review->closeButton(), nullptr, QStringLiteral("review-summary-close-focus") + look);
    }
    AppearanceService::instance().setChosenAppearance(Appearance::light);
}

TEST_F(ReviewTest, AChoiceIsOfferedOnlyWhenSomeButNotAllCardsAreKnown)
{
    struct Case
    {
        const char *name;
        QList<QList<qint32>> marks;
        QString state;
    };
    const QList<Case> cases {
        { "none known", { {}, { 0 } }, QStringLiteral("card") },
        { "all known", { { 100 }, { 0, 100 } }, QStringLiteral("card") },
        { "some known", { { 100 }, {} }, QStringLiteral("studyChoice") },
    };
    for (const Case &c : cases) {
        QList<std::pair<QString, QList<qint32>>> cards;
        for (int i = 0; i < c.marks.size(); ++i)
            cards.append({ QStringLiteral("card%1").arg(i), c.marks.at(i) });
        open(stored(cards));
        EXPECT_TRUE(shows(c.state)) << c.name;
        if (c.state == QStringLiteral("card"))
            EXPECT_EQ(review->reviewCount(), c.marks.size()) << c.name;
    }
}

TEST_F(ReviewTest, AnEmptyDeckWaitsForItsFirstCardAndALoneCardShufflesToItself)
{
    open(stored({}));
    ASSERT_TRUE(shows(QStringLiteral("noCards")));
    EXPECT_EQ(review->noCardsLabel()->text(), QStringLiteral("No cards to study"));
    screenshots(window.get(), QStringLiteral("review-no-cards"));

    // The first card written meanwhile in the panel starts the review; later
    // ones wait for the next review.
    const auto add = [&](const QString &front) {
        QCoro::Task<> adding = deck->addCard(text(front), text(front + QStringLiteral(" back")));
        return testsupport::waitFor([&] { return adding.isReady(); });
    };
    ASSERT_TRUE(add(QStringLiteral("ebb")));
    ASSERT_TRUE(shows(QStringLiteral("card")));
    ASSERT_TRUE(add(QStringLiteral("flood")));
    EXPECT_EQ(review->reviewCount(), 1);
    EXPECT_EQ(review->faceText(), QStringLiteral("ebb"));
    EXPECT_EQ(review->nextButton()->toolTip(), QStringLiteral("Show summary menu"));

    // To the end, then Shuffle: the one card again, from the first position.
    click(review->nextButton());
    ASSERT_TRUE(shows(QStringLiteral("restart")));
    click(review->shuffleButton());
    ASSERT_TRUE(shows(QStringLiteral("card")));
    EXPECT_EQ(review->cardIndex(), 0);
    EXPECT_EQ(review->faceText(), QStringLiteral("ebb"));
    EXPECT_EQ(review->xOfXLabel()->text(), QStringLiteral("1/1"));
}

TEST_F(ReviewTest, AFigureFaceShowsTheBooksImageOrAClearPlaceholder)
{
    const auto deckRecord = await(world->flashcards->addDeck(QStringLiteral("Charts"), world->book->id()));
    ASSERT_TRUE(deckRecord);
    const tessellor::QNFlashcardContentRecord missing(imageKind, QStringLiteral("OEBPS/images/gone.png"),
                                                     { { tessellor::QNFlashcardContentRecord::altTextKey, QString() } });
    const tessellor::QNFlashcardContentRecord figure(imageKind, QStringLiteral("OEBPS/images/f1.png"),
                                                    { { tessellor::QNFlashcardContentRecord::altTextKey, QStringLiteral("A curve") } });
    ASSERT_TRUE(await(world->flashcards->addCard(deckRecord->uuid, text("gone"), missing)));
    ASSERT_TRUE(await(world->flashcards->addCard(deckRecord->uuid, figure, text("Spring tides"))));
    open(world->storedDeck(deckRecord->uuid));
    ASSERT_TRUE(shows(QStringLiteral("card")));

    // The figure, decoded off the GUI thread, on the front of the newest card.
    ASSERT_TRUE(testsupport::waitFor([&] { return !review->faceImage().isNull(); }));
    EXPECT_TRUE(review->faceText().isEmpty());
    const QSize figureSize = review->faceImage().size();
    screenshots(window.get(), QStringLiteral("review-figure"));

    // A figure the book has not got: the placeholder, not an empty card.
    ASSERT_TRUE(next(QStringLiteral("gone")));
    click(review->flipButton());
    ASSERT_TRUE(testsupport::waitFor([&] { return !review->frontShowing() && !review->faceImage().isNull(); }));
    // The turn is over once the card has shed the turn's effect.
    ASSERT_TRUE(testsupport::waitFor([&] { return review->flashcardView()->graphicsEffect() == nullptr; }));
    // The placeholder is the square figures icon, not the figure's own shape.
    const QSize placeholderSize = review->faceImage().size();
    EXPECT_NE(placeholderSize, figureSize);
    EXPECT_EQ(placeholderSize.width(), placeholderSize.height());
    screenshots(window.get(), QStringLiteral("review-missing-figure"));
}
