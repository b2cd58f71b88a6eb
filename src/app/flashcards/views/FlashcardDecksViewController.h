#pragma once

#include "app/views/basic/BasicView.h"
#include "app/views/containers/ViewController.h"
#include <QLabel>
#include "app/views/lists/ReusingTableView.h"

#include <QList>
#include <QPointer>

#include <memory>

class QLabel;

namespace pagemoor {

class BasicView;
class FlashcardDeckViewModel;
class FlashcardPanelCoordinator;

// The list of the book's decks in the flashcards tab, one row per deck and,
// while a deck is being made, a row on top for its name. The rows' closures
// turn their buttons into the panel's actions and their Tab into moves out
// of the list. GUI thread only.
class FlashcardDecksViewController : public ViewController, public ReusingTableViewDataSource
{
    Q_OBJECT

public:
    FlashcardDecksViewController();
    ~FlashcardDecksViewController() override;

    void setup(FlashcardPanelCoordinator *coordinator);
    void update(const QList<std::shared_ptr<FlashcardDeckViewModel>> &decks);
    void addNewDeck();
    void cancelNewDeck();

    BasicTableCellView *cellView(ReusingTableView *tableView, int row, const QVariant &item) override;
    int estimatedRowHeight(ReusingTableView *tableView, int row, const QVariant &item) override;

    ReusingTableView *tableView() const { return m_tableView; }
    bool addingNewDeck() const { return m_addingNewDeck; }
    const QList<std::shared_ptr<FlashcardDeckViewModel>> &decks() const { return m_decks; }

protected:
    QWidget *loadView() override;

private:
    void setRows();
    void backTabOut();

    QPointer<BasicView> m_theView;
    QPointer<ReusingTableView> m_tableView;
    QPointer<QLabel> m_labelAfterScrollview;
    QPointer<FlashcardPanelCoordinator> m_coordinator;
    QList<std::shared_ptr<FlashcardDeckViewModel>> m_decks;
    bool m_addingNewDeck = false;
    bool m_weCausedTheUpdate = false;
};

} // namespace pagemoor
