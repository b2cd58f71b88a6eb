// The workbook's flashcards tab on real widgets with real input, over a real
// flashcard store and a small book with figures: a deck made from the add
// button and named with the keyboard, its first card written and stored,
// turned over; a card from the reader's selected text; decks renamed and
// deleted after the question; a blank name or card refused with its error;
// a figure put on a side from the figure picker; a save the store refuses
// brings the card back in its editor; a side-loaded book has no flashcards;
// Tab goes from the header into the list shown and back; a figure side that
// has the keyboard shows its ring.
#include "FlashcardsTesting.h"

#include "app/controls/buttons/BasicButton.h"
#include "app/controls/buttons/TintedImageButton.h"
#include "app/controls/images/BasicImageView.h"
#include "app/flashcards/panel/FlashcardDraft.h"
#include "app/controls/text/TextFieldWithPlaceholder.h"
#include "app/controls/text/TextViewWithPlaceholder.h"
#include "app/figures/FigureChooserViews.h"
#include "app/flashcards/ReaderFlashcards.h"
#include "app/flashcards/models/FlashcardCardViewModel.h"
#include "app/flashcards/models/FlashcardDeckListViewModel.h"
#include "app/flashcards/models/FlashcardDeckViewModel.h"
#include "app/flashcards/panel/FlashcardPanelCoordinator.h"
#include "app/flashcards/views/FlashcardCardItemCellView.h"
#include "app/flashcards/views/FlashcardCardsViewController.h"
#include "app/flashcards/views/FlashcardDeckItemCellView.h"
#include "app/flashcards/views/FlashcardDecksViewController.h"
#include "app/flashcards/views/FlashcardFigurePickerViewController.h"
#include "app/flashcards/views/WorkbookFlashcardsViewController.h"
#include "app/shell/questions/AskQuestionViewController.h"
#include "app/shell/sheets/WindowSheets.h"
#include "app/style/FocusRingOverlay.h"
#include "app/style/PaletteColors.h"
#include "app/views/lists/QNCollectionView.h"
#include "app/views/lists/ReusingTableView.h"
#include "app/workbook/WorkbookViewController.h"

#include "support/Contrast.h"
#include "support/LiveAppearance.h"

#include <QApplication>
#include <QLabel>
#include <QLayout>
#include <QPushButton>

using namespace flashcardstest;

namespace {

class PanelTest : public ::testing::Test
{
protected:
    void open(bool sideLoaded = false)
    {
        world = std::make_unique<FlashcardWorld>(sideLoaded);
        const auto groups = await(ReaderFlashcards::loadFiguresByChapter(world->book));
        ASSERT_TRUE(groups);
        figures.send(*groups);
        FlashcardPanelLinks links;
        links.bookViewModel = world->bookModel.get();
        links.flashcards = world->flashcards;
        links.openFlashcardReview = [this](std::shared_ptr<FlashcardDeckViewModel> deck) -> QCoro::Task<> {
            reviews.append(deck->deck().title);
            co_return;
        };
        links.closeFlashcardReview = [this]() -> QCoro::Task<> {
            ++closes;
            co_return;
        };
        links.parentWindow = [this]() -> QWidget * { return window.get(); };
        links.figuresByChapter = figures.publisher();
        panel = std::make_unique<FlashcardPanelCoordinator>(std::move(links));
        window = host(panel->workbookFlashcardsVC()->view(), QSize(380, 760));
    }

    WorkbookFlashcardsViewController *tab() { return panel->workbookFlashcardsVC(); }
    ReusingTableView *cardTable() { return panel->flashcardCardsViewController()->tableView(); }
    ReusingTableView *deckTable() { return panel->flashcardDecksViewController()->tableView(); }

    template<class Cell> Cell *row(ReusingTableView *table, int index)
    {
        return qobject_cast<Cell *>(table->rowView(index));
    }

    [[nodiscard]] bool showsEmptyState()
    {
        return testsupport::waitFor([&] {
            auto *empty = window->findChild<QWidget *>(QStringLiteral("flashcardsEmptyState"));
            return empty && empty->isVisible();
        });
    }

    // The deck list shows, with `count` decks.
    [[nodiscard]] bool showsDecks(int count)
    {
        return testsupport::waitFor([&] {
            return deckTable()->isVisible() && deckTable()->numberOfRows() == count && !tab()->isShowingCards();
        });
    }

    // A deck's cards show, in `rows` rows; with `editing`, the first is the new card's editor.
    [[nodiscard]] bool showsCards(int rows, bool editing)
    {
        return testsupport::waitFor([&] {
            if (!cardTable()->isVisible() || cardTable()->numberOfRows() != rows)
                return false;
            auto *first = row<FlashcardCardItemCellView>(cardTable(), 0);
            return first && first->inEditMode() == editing;
        });
    }

    tessellor::QNFlashcardDeckRecord addStoredDeck(const QString &title, const QStringList &fronts = {})
    {
        const auto deck = await(world->flashcards->addDeck(title, world->book->id()));
        EXPECT_TRUE(deck);
        for (const QString &front : fronts)
            EXPECT_TRUE(await(world->flashcards->addCard(deck->uuid, text(front), text(front + " back"))));
        return *deck;
    }

    // Presses a button as a click does.
    static void press(QAbstractButton *button)
    {
        ASSERT_TRUE(button && button->isVisible() && button->isEnabled()) << (button ? button->objectName().toStdString() : "");
        QTest::mouseClick(button, Qt::LeftButton);
    }

    std::unique_ptr<FlashcardWorld> world;
    base::CurrentValueSubject<QList<FiguresInTOCItem>> figures;
    std::unique_ptr<FlashcardPanelCoordinator> panel;
    std::unique_ptr<QWidget> window;
    QStringList reviews;
    int closes = 0;
};

} // namespace

TEST_F(PanelTest, ADeckIsMadeAndNamedItsFirstCardWrittenStoredAndTurnedOver)
{
    open();
    ASSERT_TRUE(showsEmptyState());
    screenshots(window.get(), QStringLiteral("flashcards-empty"));

    // The add button starts a deck whose name is typed and kept with Return.
    press(tab()->headerButton());
    ASSERT_TRUE(testsupport::waitFor([&] {
        auto *deck = row<FlashcardDeckItemCellView>(deckTable(), 0);
        return deck && deck->isEditing() && deck->deckNameTextField()->hasFocus();
    }));
    EXPECT_TRUE(panel->inEditMode.value());
    EXPECT_FALSE(tab()->headerButton()->isEnabled());
    auto *newDeck = row<FlashcardDeckItemCellView>(deckTable(), 0);
    EXPECT_FALSE(newDeck->saveButton()->isEnabled());
    QTest::keyClicks(newDeck->deckNameTextField(), QStringLiteral("Biology"));
    EXPECT_TRUE(newDeck->saveButton()->isEnabled());
    screenshots(window.get(), QStringLiteral("flashcards-new-deck"));
    QTest::keyClick(newDeck->deckNameTextField(), Qt::Key_Return);
    ASSERT_TRUE(testsupport::waitFor([&] { return world->storedDecks().size() == 1; }));
    EXPECT_EQ(world->storedDecks().first().title, QStringLiteral("Biology"));
    EXPECT_EQ(world->count(AnalyticsEvent::flashcards_deck_create), 1);

    // The new deck opens with its first card's editor and the study tip.
    ASSERT_TRUE(showsCards(2, true));
    EXPECT_TRUE(tab()->isShowingCards());
    EXPECT_EQ(tab()->headerLabel()->property("fullTitle").toString(), QStringLiteral("Biology"));
    auto *editor = row<FlashcardCardItemCellView>(cardTable(), 0);
    ASSERT_TRUE(editor);
    auto *tip = qobject_cast<FlashcardToolTipCellView *>(cardTable()->rowView(1));
    ASSERT_TRUE(tip);
    // The book has figures: the tip tells how to put them on cards.
    EXPECT_TRUE(tip->instructions().startsWith(QStringLiteral("Save images, figures, and diagrams")));
    QTest::mouseClick(editor->frontTextView()->viewport(), Qt::LeftButton);
    QTest::keyClicks(editor->frontTextView(), QStringLiteral("Mitochondrion"));
    // Text in a side takes its insert-figure button away.
    EXPECT_FALSE(editor->frontTextInsertFigure()->isEnabled());
    EXPECT_TRUE(editor->backTextInsertFigure()->isEnabled());
    QTest::mouseClick(editor->backTextView()->viewport(), Qt::LeftButton);
    QTest::keyClicks(editor->backTextView(), QStringLiteral("The powerhouse of the cell"));
    screenshots(window.get(), QStringLiteral("flashcards-editor"));
    // The editor's own later focus (it was made before it showed) leaves the
    // keyboard where the person put it.
    EXPECT_EQ(QApplication::focusWidget(), editor->backTextView());
    // Tab walks the editor's own controls one at a time, Shift+Tab back
    // (the back's figure button is gone with its text).
    const std::pair<bool, QWidget *> steps[] = { { false, editor->cancelButton() }, { false, editor->saveButton() },
                                                 { true, editor->cancelButton() },  { true, editor->backTextView() },
                                                 { true, editor->swapButton() },    { true, editor->frontTextView() },
                                                 { false, editor->swapButton() } };
    for (const auto &[back, expected] : steps) {
        QTest::keyClick(QApplication::focusWidget(), back ? Qt::Key_Backtab : Qt::Key_Tab,
                        back ? Qt::ShiftModifier : Qt::NoModifier);
        EXPECT_EQ(QApplication::focusWidget(), expected) << (back ? "Shift+Tab to " : "Tab to ")
                                                        << expected->accessibleName().toStdString();
    }
    press(editor->saveButton());
    ASSERT_TRUE(testsupport::waitFor([&] { return world->storedDecks().value(0).cardCount == 1; }));
    const auto stored = world->storedDeck(world->storedDecks().first().uuid);
    EXPECT_EQ(stored.cards.first().front, text(QStringLiteral("Mitochondrion")));
    EXPECT_EQ(stored.cards.first().back, text(QStringLiteral("The powerhouse of the cell")));
    EXPECT_FALSE(panel->inEditMode.value());

    // The stored card shows its front, and a click turns it over.
    ASSERT_TRUE(showsCards(1, false));
    auto *card = row<FlashcardCardItemCellView>(cardTable(), 0);
    ASSERT_TRUE(testsupport::waitFor([&] { return card->viewOnlyLabel()->faceText() == QStringLiteral("Mitochondrion"); }));
    EXPECT_TRUE(tab()->studyButton()->isVisible());
    EXPECT_EQ(tab()->headerLabelTrailing(), 114);
    screenshots(window.get(), QStringLiteral("flashcards-card"));
    QTest::mouseClick(card->viewOnlyLabel(), Qt::LeftButton);
    ASSERT_TRUE(testsupport::waitFor(
        [&] { return card->viewOnlyLabel()->faceText() == QStringLiteral("The powerhouse of the cell"); }));
    EXPECT_FALSE(card->frontShowing());

    // Study opens the review of the deck; back goes to the deck list, which counts the card.
    press(tab()->studyButton());
    ASSERT_TRUE(testsupport::waitFor([&] { return reviews == QStringList { QStringLiteral("Biology") }; }));
    press(tab()->backButton());
    ASSERT_TRUE(showsDecks(1));
    ASSERT_TRUE(testsupport::waitFor([&] {
        auto *deck = row<FlashcardDeckItemCellView>(deckTable(), 0);
        return deck && deck->addCardsButton()->accessibleName() == QStringLiteral("1 card");
    }));
    screenshots(window.get(), QStringLiteral("flashcards-decks"));
}

TEST_F(PanelTest, TextFromTheReaderBecomesANewCardOfTheChosenOrNewestDeck)
{
    open();
    addStoredDeck(QStringLiteral("Older"), { QStringLiteral("tide") });
    testsupport::wait(5); // a later creation time
    const auto newest = addStoredDeck(QStringLiteral("Newest"), { QStringLiteral("mole"), QStringLiteral("quay") });
    panel->flashcardDeckListViewModel()->loadDecks();
    ASSERT_TRUE(showsDecks(2));

    // Without a chosen deck the newest takes the card, its editor over its cards.
    panel->showDeckList();
    panel->createPendingFlashcard(nullptr, QStringLiteral("spring tide"));
    ASSERT_TRUE(showsCards(3, true));
    EXPECT_EQ(panel->openedDeck->deck().uuid, newest.uuid);
    auto *editor = row<FlashcardCardItemCellView>(cardTable(), 0);
    EXPECT_EQ(editor->frontTextView()->toPlainText(), QStringLiteral("spring tide"));
    EXPECT_TRUE(editor->backTextView()->toPlainText().isEmpty());
    // A card with a blank back is kept: its back is an empty text.
    press(editor->saveButton());
    ASSERT_TRUE(testsupport::waitFor([&] { return world->storedDeck(newest.uuid).cardCount == 3; }));
    const auto card = world->storedDeck(newest.uuid).cards.first();
    EXPECT_EQ(card.front, text(QStringLiteral("spring tide")));
    EXPECT_EQ(card.back, text(QString()));
    // The pending text is used once: the next rows show no editor.
    ASSERT_TRUE(showsCards(3, false));

    // With a chosen deck, that deck.
    panel->showDeckList();
    const auto older = panel->decks.last();
    panel->createPendingFlashcard(older, QStringLiteral("neap tide"));
    ASSERT_TRUE(showsCards(2, true));
    EXPECT_EQ(panel->openedDeck->deck().title, QStringLiteral("Older"));
}

TEST_F(PanelTest, DecksAreRenamedAndDeletedAfterTheQuestionAndABlankNameOrCardIsRefused)
{
    open();
    addStoredDeck(QStringLiteral("Tides"), { QStringLiteral("ebb") });
    panel->flashcardDeckListViewModel()->loadDecks();
    ASSERT_TRUE(showsDecks(1));
    auto *deck = row<FlashcardDeckItemCellView>(deckTable(), 0);
    ASSERT_TRUE(deck);
    // The icons show with the hover look only: a click on a resting one does nothing.
    EXPECT_TRUE(deck->editButton()->icon().isNull());
    deck->showHover();
    ASSERT_FALSE(deck->editButton()->icon().isNull());
    press(deck->editButton());
    ASSERT_TRUE(testsupport::waitFor([&] { return deck->isEditing(); }));
    // A name of spaces is refused by Return as by Save.
    deck->deckNameTextField()->selectAll();
    QTest::keyClicks(deck->deckNameTextField(), QStringLiteral("   "));
    EXPECT_FALSE(deck->saveButton()->isEnabled());
    EXPECT_TRUE(deck->inlineError()->isVisible());
    QTest::keyClick(deck->deckNameTextField(), Qt::Key_Return);
    EXPECT_TRUE(deck->isEditing());
    screenshots(window.get(), QStringLiteral("flashcards-blank-name"));
    // Escape puts the old name back.
    QTest::keyClick(deck->deckNameTextField(), Qt::Key_Escape);
    ASSERT_TRUE(showsDecks(1));
    EXPECT_EQ(world->storedDecks().first().title, QStringLiteral("Tides"));
    deck = row<FlashcardDeckItemCellView>(deckTable(), 0);
    deck->showHover();
    press(deck->editButton());
    ASSERT_TRUE(testsupport::waitFor([&] { return deck->isEditing(); }));
    deck->deckNameTextField()->selectAll();
    QTest::keyClicks(deck->deckNameTextField(), QStringLiteral(" Harbours"));
    press(deck->saveButton());
    ASSERT_TRUE(testsupport::waitFor([&] { return world->storedDecks().first().title == QStringLiteral(" Harbours"); }));

    // A card with nothing on either side is refused with the error under its front.
    ASSERT_TRUE(testsupport::waitFor([&] { return row<FlashcardDeckItemCellView>(deckTable(), 0) != nullptr; }));
    panel->openDeck(panel->decks.first(), false);
    ASSERT_TRUE(showsCards(1, false));
    press(tab()->headerButton());
    ASSERT_TRUE(showsCards(2, true));
    auto *editor = row<FlashcardCardItemCellView>(cardTable(), 0);
    press(editor->saveButton());
    ASSERT_TRUE(testsupport::waitFor([&] { return editor->frontErrorLabel()->isVisible(); }));
    EXPECT_TRUE(editor->inEditMode());
    // Still writing: the panel stays in edit mode, so Back cannot drop the card.
    EXPECT_TRUE(panel->inEditMode.value());
    EXPECT_FALSE(tab()->backButton()->isEnabled());
    screenshots(window.get(), QStringLiteral("flashcards-blank-card"));
    QTest::mouseClick(editor->frontTextView()->viewport(), Qt::LeftButton);
    QTest::keyClicks(editor->frontTextView(), QStringLiteral("x"));
    EXPECT_FALSE(editor->frontErrorLabel()->isVisible());
    press(editor->cancelButton());
    ASSERT_TRUE(showsCards(1, false));

    // Deleting asks first; Cancel keeps the deck, Delete removes it with its cards.
    press(tab()->backButton());
    ASSERT_TRUE(showsDecks(1));
    const auto answer = [&](const QString &button) -> bool {
        deck = row<FlashcardDeckItemCellView>(deckTable(), 0);
        deck->showHover();
        QTest::mouseClick(deck->deleteButton(), Qt::LeftButton);
        QWidget *sheet = nullptr;
        QAbstractButton *choice = nullptr;
        if (!testsupport::waitFor([&] {
                sheet = WindowSheets::attachedSheet(window.get());
                if (!sheet || !sheet->isVisible())
                    return false;
                for (auto *candidate : sheet->findChildren<QAbstractButton *>()) {
                    if (candidate->isVisible() && candidate->text() == button)
                        choice = candidate;
                }
                return choice != nullptr;
            }))
            return false;
        QTest::mouseClick(choice, Qt::LeftButton);
        return testsupport::waitFor([&] { return WindowSheets::attachedSheet(window.get()) == nullptr; });
    };
    ASSERT_TRUE(answer(QStringLiteral("Cancel")));
    EXPECT_EQ(world->storedDecks().size(), 1);
    ASSERT_TRUE(showsDecks(1));
    ASSERT_TRUE(answer(QStringLiteral("Delete")));
    ASSERT_TRUE(testsupport::waitFor([&] { return world->storedDecks().isEmpty(); }));
    ASSERT_TRUE(showsEmptyState());
}

TEST_F(PanelTest, TheKeyboardStaysOnItsDeckRowWhenTheDecksAreListedAgain)
{
    open();
    addStoredDeck(QStringLiteral("Tides"), { QStringLiteral("ebb"), QStringLiteral("flow") });
    const auto reefs = addStoredDeck(QStringLiteral("Reefs"), { QStringLiteral("coral") });
    panel->flashcardDeckListViewModel()->loadDecks();
    ASSERT_TRUE(showsDecks(2));
    // The keyboard on the card count of the deck of two cards.
    const int at = row<FlashcardDeckItemCellView>(deckTable(), 0)->addCardsButton()->accessibleName()
                == QStringLiteral("2 cards") ? 0 : 1;
    auto *tides = row<FlashcardDeckItemCellView>(deckTable(), at);
    ASSERT_EQ(tides->addCardsButton()->accessibleName(), QStringLiteral("2 cards"));
    // Tab walks the row's controls, the study button (shown while the
    // keyboard is in the row) among them.
    tides->editButton()->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(testsupport::waitFor([&] { return tides->editButton()->hasFocus(); }));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), tides->playButton());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_TRUE(testsupport::waitFor([&] { return tides->addCardsButton()->hasFocus(); }));
    QStringList outside;
    QObject::connect(qApp, &QApplication::focusChanged, deckTable(), [&](QWidget *, QWidget *now) {
        if (now && now != deckTable() && !deckTable()->isAncestorOf(now))
            outside.append(now->objectName());
    });

    // The other deck renamed elsewhere: the list, read again, makes its rows anew.
    ASSERT_TRUE(await(world->flashcards->updateDeck(reefs.uuid, QStringLiteral("Lagoons"))));
    const int configured = deckTable()->configuredCells();
    panel->flashcardDeckListViewModel()->loadDecks();
    ASSERT_TRUE(testsupport::waitFor([&] { return deckTable()->configuredCells() > configured; }));
    auto *again = row<FlashcardDeckItemCellView>(deckTable(), at);
    ASSERT_TRUE(again);
    ASSERT_EQ(again->addCardsButton()->accessibleName(), QStringLiteral("2 cards"));
    EXPECT_EQ(QApplication::focusWidget(), again->addCardsButton());
    EXPECT_TRUE(outside.isEmpty()) << outside.join(QStringLiteral(", ")).toStdString();
    // Space opens the deck the keyboard is on.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    ASSERT_TRUE(testsupport::waitFor([&] { return panel->openedDeck && tab()->isShowingCards(); }))
        << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "none");
    EXPECT_EQ(panel->openedDeck->deck().title, QStringLiteral("Tides"));
}

TEST_F(PanelTest, TabFromTheHeaderGoesIntoTheListItShowsAndBack)
{
    open();
    addStoredDeck(QStringLiteral("Tides"), { QStringLiteral("ebb"), QStringLiteral("flow") });
    // Beside the workbook, as the book's page stands in the reader window:
    // made before the lists are, so after the header in the window's Tab order.
    auto *page = new QPushButton(QStringLiteral("page"), window.get());
    page->setObjectName(QStringLiteral("page"));
    page->setGeometry(0, 740, 80, 20);
    page->show();
    panel->flashcardDeckListViewModel()->loadDecks();
    ASSERT_TRUE(showsDecks(1));
    const auto into = [&](ReusingTableView *list, const char *what) {
        SCOPED_TRACE(what);
        tab()->headerButton()->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(testsupport::waitFor([&] { return tab()->headerButton()->hasFocus(); }));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        ASSERT_TRUE(testsupport::waitFor([&] { return list->isAncestorOf(QApplication::focusWidget()); }))
            << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "none");
        // Shift+Tab back through the row's own stops and out, to the add button.
        for (int i = 0; i < 4 && list->isAncestorOf(QApplication::focusWidget()); ++i) {
            QWidget *was = QApplication::focusWidget();
            QTest::keyClick(was, Qt::Key_Tab, Qt::ShiftModifier);
            ASSERT_TRUE(testsupport::waitFor([&] { return QApplication::focusWidget() != was; }));
        }
        EXPECT_TRUE(tab()->headerButton()->hasFocus())
            << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "none");
    };
    into(deckTable(), "the decks");
    panel->openDeck(panel->decks.first(), false);
    ASSERT_TRUE(showsCards(2, false));
    into(cardTable(), "a deck's cards");
    screenshots(window.get(), QStringLiteral("flashcards-cards-keyboard"));
}

TEST_F(PanelTest, ADeckOpenedFromTheKeyboardHasItOnItsAddButtonAtOnceAndBackOnTheDecks)
{
    open();
    addStoredDeck(QStringLiteral("Tides"), { QStringLiteral("ebb"), QStringLiteral("flow") });
    panel->flashcardDeckListViewModel()->loadDecks();
    ASSERT_TRUE(showsDecks(1));
    // What comes before the tab in the window's Tab order, as the
    // workbook's tab bar does.
    auto *before = new QPushButton(QStringLiteral("Flashcards"), window.get());
    before->move(8, window->height() - 40);
    before->show();
    auto *tides = row<FlashcardDeckItemCellView>(deckTable(), 0);
    ASSERT_TRUE(tides);
    tides->addCardsButton()->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(testsupport::waitFor([&] { return tides->addCardsButton()->hasFocus(); }));
    QStringList took;
    QObject watching;
    QObject::connect(qApp, &QApplication::focusChanged, &watching, [&](QWidget *, QWidget *now) {
        took.append(now ? now->accessibleName() : QStringLiteral("nothing"));
    });

    // Space on the deck's card count: the add button has the keyboard as the
    // deck opens, and keeps it as its cards arrive.
    QTest::keyClick(tides->addCardsButton(), Qt::Key_Space);
    EXPECT_EQ(QApplication::focusWidget(), tab()->headerButton());
    ASSERT_TRUE(showsCards(2, false));
    EXPECT_EQ(QApplication::focusWidget(), tab()->headerButton());
    screenshots(window.get(), QStringLiteral("flashcards-deck-keyboard"));
    // Shift+Tab walks the deck's header; Back to decks gives the keyboard
    // to the deck list's add button, not to each button as it hides.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    EXPECT_EQ(QApplication::focusWidget(), tab()->studyButton());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    EXPECT_EQ(QApplication::focusWidget(), tab()->backButton());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    ASSERT_TRUE(showsDecks(1));
    EXPECT_EQ(QApplication::focusWidget(), tab()->headerButton());
    EXPECT_EQ(took, (QStringList { QStringLiteral("Add New Card"), QStringLiteral("Study"),
                                   QStringLiteral("Back to decks"), QStringLiteral("Add New Deck") }));
    EXPECT_FALSE(before->hasFocus());
}

// The header of an opened deck follows the appearance as it is switched,
// both ways: its title takes the appearance's colour, within the workbook's
// card in the appearance's ground; the title, the last-synced line (4.5:1,
// as text) and the back chevron (3:1, as a glyph) stand out from the
// header's ground.
TEST_F(PanelTest, AnOpenedDecksHeaderFollowsALiveSwitchOfAppearanceAndReadsInBoth)
{
    open();
    // In the workbook's card, as the reader shows it: the frame made after
    // the tab, as the reader's flashcards are made before its workbook.
    WorkbookViewController frame;
    frame.contentView()->layout()->addWidget(tab()->view());
    window = host(frame.view(), QSize(400, 800));
    addStoredDeck(QStringLiteral("Tides"), { QStringLiteral("ebb") });
    panel->flashcardDeckListViewModel()->loadDecks();
    ASSERT_TRUE(showsDecks(1));
    panel->openDeck(panel->decks.first(), false);
    ASSERT_TRUE(showsCards(1, false));
    ASSERT_TRUE(tab()->lastSyncLabel()->text().startsWith(QStringLiteral("Last synced ")));
    const auto area = [&](QWidget *widget) { return QRect(widget->mapTo(window.get(), QPoint(0, 0)), widget->size()); };
    for (const Appearance appearance : { Appearance::dark, Appearance::light, Appearance::dark, Appearance::light }) {
        const bool dark = appearance == Appearance::dark;
        SCOPED_TRACE(dark ? "dark" : "light");
        ASSERT_TRUE(testsupport::switchAppearance(appearance));
        ASSERT_TRUE(tab()->backButton()->isVisible() && tab()->lastSyncLabel()->isVisible());
        const QImage shot = window->grab().toImage();
        const testsupport::Contrast title = testsupport::textContrast(shot, area(tab()->headerLabel()));
        EXPECT_GE(title.ratio, testsupport::textMinimum) << title;
        EXPECT_EQ(title.foreground.rgb(), PaletteColors::assetColor(QStringLiteral("PaletteBrightText"), dark).rgb()) << title;
        const testsupport::Contrast synced = testsupport::textContrast(shot, area(tab()->lastSyncLabel()));
        EXPECT_GE(synced.ratio, testsupport::textMinimum) << synced;
        // The workbook's card around the tab keeps the ground of the appearance.
        EXPECT_EQ(QColor(shot.pixel(window->width() / 2, 12)).rgb(),
                  PaletteColors::assetColor(QStringLiteral("PaletteAllOnes"), dark).rgb());
        const testsupport::Contrast chevron = testsupport::controlContrast(shot, area(tab()->backButton()));
        EXPECT_GE(chevron.ratio, testsupport::controlMinimum) << chevron;
        shot.save(testsupport::artifactPath(QStringLiteral("opened-deck-switched-%1.png").arg(dark ? "dark" : "light")));
    }
    ASSERT_TRUE(testsupport::restoreAppearance());
}

TEST_F(PanelTest, AnEmptyDeckOpenedFromTheKeyboardHandsItToItsNewCardWithinTheTab)
{
    open();
    addStoredDeck(QStringLiteral("Shoals"));
    panel->flashcardDeckListViewModel()->loadDecks();
    ASSERT_TRUE(showsDecks(1));
    auto *before = new QPushButton(QStringLiteral("Flashcards"), window.get());
    before->move(8, window->height() - 40);
    before->show();
    auto *shoals = row<FlashcardDeckItemCellView>(deckTable(), 0);
    ASSERT_TRUE(shoals);
    ASSERT_EQ(shoals->addCardsButton()->accessibleName(), QStringLiteral("Add cards"));
    shoals->addCardsButton()->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(testsupport::waitFor([&] { return shoals->addCardsButton()->hasFocus(); }));
    QStringList outside;
    QObject watching;
    QObject::connect(qApp, &QApplication::focusChanged, &watching, [&](QWidget *, QWidget *now) {
        if (!now || !tab()->view()->isAncestorOf(now))
            outside.append(now ? now->objectName() : QStringLiteral("nothing"));
    });

    // Its new card's editor takes the keyboard from the add button, which
    // turns off as the card is written, never the window's other controls.
    QTest::keyClick(shoals->addCardsButton(), Qt::Key_Space);
    ASSERT_TRUE(showsCards(2, true));
    auto *editor = row<FlashcardCardItemCellView>(cardTable(), 0);
    ASSERT_TRUE(testsupport::waitFor([&] { return editor->frontTextView()->hasFocus(); }));
    EXPECT_FALSE(tab()->headerButton()->isEnabled());
    EXPECT_TRUE(outside.isEmpty()) << outside.join(QStringLiteral(", ")).toStdString();
}

TEST_F(PanelTest, AFigureOfTheBookIsPutOnASideFromThePicker)
{
    open();
    const auto deck = addStoredDeck(QStringLiteral("Charts"));
    panel->flashcardDeckListViewModel()->loadDecks();
    ASSERT_TRUE(showsDecks(1));
    ASSERT_TRUE(testsupport::waitFor([&] { return panel->figures.size() == 2; }));
    panel->openDeck(panel->decks.first(), true);
    ASSERT_TRUE(showsCards(2, true));
    auto *editor = row<FlashcardCardItemCellView>(cardTable(), 0);
    ASSERT_TRUE(editor->frontTextInsertFigure()->isVisible());
    press(editor->frontTextInsertFigure());
    FlashcardFigurePickerViewController *picker = nullptr;
    ASSERT_TRUE(testsupport::waitFor([&] { return (picker = panel->pickerVC()) && picker->isShown(); }));
    // Add to Card with nothing ticked asks for a figure.
    press(picker->addButton());
    ASSERT_TRUE(testsupport::waitFor([&] { return picker->errorLabel()->isVisible(); }));
    FigureChooserCollectionViewItem *thumbnail = nullptr;
    ASSERT_TRUE(testsupport::waitFor([&] {
        thumbnail = qobject_cast<FigureChooserCollectionViewItem *>(picker->collectionView()->item({ 1, 0 }));
        return thumbnail && !thumbnail->thumbnail().isNull();
    }));
    picker->select(IndexPath { 1, 0 });
    ASSERT_TRUE(picker->selectedIndexPath().has_value());
    picker->view()->window()->grab().save(testsupport::artifactPath(QStringLiteral("flashcards-figure-picker.png")));
    press(picker->addButton());
    ASSERT_TRUE(testsupport::waitFor([&] { return !picker || !picker->isShown(); }));
    EXPECT_EQ(world->count(AnalyticsEvent::flashcards_image_reader), 1);
    ASSERT_TRUE(testsupport::waitFor([&] { return !editor->frontData().isText && !editor->frontData().image.isNull(); }));
    QTest::mouseClick(editor->backTextView()->viewport(), Qt::LeftButton);
    QTest::keyClicks(editor->backTextView(), QStringLiteral("The outer mole"));
    screenshots(window.get(), QStringLiteral("flashcards-figure-side"));
    press(editor->saveButton());
    ASSERT_TRUE(testsupport::waitFor([&] { return world->storedDeck(deck.uuid).cardCount == 1; }));
    const auto front = world->storedDeck(deck.uuid).cards.first().front;
    EXPECT_EQ(front.kind, int(tessellor::QNFlashcardContentKindEnum::image));
    EXPECT_TRUE(front.value.endsWith(QStringLiteral("f2.png"))) << front.value.toStdString();
    EXPECT_EQ(front.metadata.value(tessellor::QNFlashcardContentRecord::altTextKey), QStringLiteral("A chart"));
    EXPECT_EQ(front.metadata.value(tessellor::QNFlashcardContentRecord::captionTitleKey), QStringLiteral("Figure 2.1"));
    // The stored figure side shows the book's picture, not the placeholder.
    ASSERT_TRUE(showsCards(1, false));
    auto *card = row<FlashcardCardItemCellView>(cardTable(), 0);
    ASSERT_TRUE(testsupport::waitFor([&] {
        return card->viewOnlyImageView()->isVisible() && !card->viewOnlyImageView()->image().isNull()
            && card->viewOnlyImageView()->image() != FlashcardCardItemCellView::placeholderImage();
    }));
    screenshots(window.get(), QStringLiteral("flashcards-figure-card"));

    // Edited again, the editor gives the keyboard to the figure on the front, which rings.
    card->editButton()->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(testsupport::waitFor([&] { return card->editButton()->hasFocus() && !card->editButton()->icon().isNull(); }));
    QTest::keyClick(card->editButton(), Qt::Key_Space);
    ASSERT_TRUE(testsupport::waitFor([&] { return QApplication::focusWidget() == card->frontTextImageView(); }));
    FocusRingOverlay *ring = FocusRingOverlay::find(card->frontTextImageView());
    ASSERT_TRUE(ring && ring->isVisible()) << "the figure that has the keyboard shows no ring";
    screenshots(window.get(), QStringLiteral("flashcards-figure-side-focused"));
}

TEST_F(PanelTest, ASaveTheStoreRefusesBringsTheCardBackInItsEditor)
{
    open();
    addStoredDeck(QStringLiteral("Tides"), { QStringLiteral("ebb") });
    panel->flashcardDeckListViewModel()->loadDecks();
    ASSERT_TRUE(showsDecks(1));
    panel->openDeck(panel->decks.first(), false);
    ASSERT_TRUE(showsCards(1, false));
    press(tab()->headerButton());
    ASSERT_TRUE(showsCards(2, true));
    auto *editor = row<FlashcardCardItemCellView>(cardTable(), 0);
    QTest::mouseClick(editor->frontTextView()->viewport(), Qt::LeftButton);
    QTest::keyClicks(editor->frontTextView(), QStringLiteral("flood"));
    world->db->close();
    press(editor->saveButton());
    ASSERT_TRUE(testsupport::waitFor([&] {
        auto *again = row<FlashcardCardItemCellView>(cardTable(), 0);
        return again && again->inEditMode() && again->saveErrorLabel()->isVisible()
            && again->frontTextView()->toPlainText() == QStringLiteral("flood");
    }));
    screenshots(window.get(), QStringLiteral("flashcards-save-refused"));
}

TEST_F(PanelTest, ASideLoadedBookHasNoFlashcards)
{
    open(true);
    ASSERT_TRUE(testsupport::waitFor([&] {
        auto *message = window->findChild<QLabel *>(QStringLiteral("flashcardsUnavailable"));
        return message && message->isVisible();
    }));
    EXPECT_FALSE(tab()->headerView()->isVisible());
    EXPECT_FALSE(panel->flashcardDeckListViewModel()->decks.value().has_value());
    screenshots(window.get(), QStringLiteral("flashcards-unavailable"));
}
