#pragma once

#include "app/views/basic/BasicView.h"
#include "app/views/containers/ViewController.h"
#include <QLabel>
#include "app/views/lists/ReusingTableView.h"
#include "base/Reactive.h"

#include "tessellor/flashcards/QNFlashcardRecords.h"

#include <QList>
#include <QPointer>
#include <QTimer>

#include <memory>
#include <optional>

class QLabel;

namespace pagemoor {

class BasicButton;
class BasicView;
class BookViewModel;
class FlashcardCardViewModel;
class FlashcardDeckViewModel;
class FlashcardPanelCoordinator;
class PendingFlashcardData;

// The study tip below the new card's editor in a deck without cards.
class FlashcardToolTipCellView : public BasicTableCellView
{
    Q_OBJECT

public:
    static constexpr const char *reuseIdentifier = "FlashcardToolTipCellView";

    explicit FlashcardToolTipCellView(QWidget *parent = nullptr);
    // `figures`: the book has figures, and the tip tells how to put them on cards.
    void configure(bool figures, std::function<void()> actionMethod);
    QString instructions() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    BasicView *m_innerView = nullptr;
    QLabel *m_image = nullptr;
    QLabel *m_header = nullptr;
    QLabel *m_instructions = nullptr;
    std::function<void()> m_actionMethod;
};

// The cards of the open deck in the flashcards tab, in the deck model's
// order and confidence filter, with the editor of a new card above them
// and, in a deck without cards, the study tip. GUI thread only.
class FlashcardCardsViewController : public ViewController, public ReusingTableViewDataSource
{
    Q_OBJECT

public:
    FlashcardCardsViewController();
    ~FlashcardCardsViewController() override;

    QPointer<BookViewModel> bookViewModel;
    QPointer<FlashcardPanelCoordinator> flashcardPanelCoordinator;
    bool addingNewCard = false;
    bool needStudyTip = false;
    bool focusFirstCard = false;
    std::shared_ptr<PendingFlashcardData> pending;
    std::shared_ptr<FlashcardDeckViewModel> flashcardDeckViewModel;
    base::CancellableSet cardsSubscriptions;
    QList<std::shared_ptr<FlashcardCardViewModel>> cards;

    void setupTable();
    void bindDeck();
    void update(const QList<std::shared_ptr<FlashcardCardViewModel>> &cards, bool isLoading);
    void addNewCard();
    void cancelNewCard();
    void deleteCard(const QString &uuid);
    void tableResized(std::optional<qreal> height);

    BasicTableCellView *cellView(ReusingTableView *tableView, int row, const QVariant &item) override;
    int estimatedRowHeight(ReusingTableView *tableView, int row, const QVariant &item) override;

    ReusingTableView *tableView() const { return m_tableView; }
    // How many times the rows were set (for the tests and benchmarks).
    int rowSettings() const { return m_rowSettings; }

protected:
    QWidget *loadView() override;

private:
    BasicTableCellView *makeCardCell(ReusingTableView *tableView, int row, const QVariant &item);
    BasicTableCellView *makeStudyTipCell(ReusingTableView *tableView);
    void setRows();
    void backTabFromRow();
    void deliver();
    void saveFailed(const QString &uuid, const tessellor::QNFlashcardContentRecord &front,
                    const tessellor::QNFlashcardContentRecord &back);

    QPointer<BasicView> m_theView;
    QPointer<ReusingTableView> m_tableView;
    QPointer<QLabel> m_labelAfterScrollview;
    QTimer m_debounce;
    std::optional<std::pair<QList<std::shared_ptr<FlashcardCardViewModel>>, bool>> m_latest;
    bool m_shownLoaded = false;
    int m_rowSettings = 0;
    std::vector<QMetaObject::Connection> m_deckConnections;
};

} // namespace pagemoor
