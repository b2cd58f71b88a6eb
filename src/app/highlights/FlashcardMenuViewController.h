#pragma once

#include "app/views/basic/BasicView.h"
#include "app/views/containers/StackViewController.h"
#include "app/views/containers/ViewController.h"
#include "base/Reactive.h"

#include <QPointer>
#include <QStringList>

#include <optional>

class QLabel;

namespace pagemoor {

class BasicView;
class StackViewController;

// The small popup list from which a deck is picked for a new flashcard: a
// title strip and one row per given title. It knows nothing of decks: it
// shows strings and tells the index of the row chosen. GUI thread only.
class FlashcardMenuViewController : public ViewController
{
    Q_OBJECT

public:
    explicit FlashcardMenuViewController(QObject *parent = nullptr);
    ~FlashcardMenuViewController() override;

    // Builds the row area and the title strip; the next update() builds rows.
    void setup(const std::optional<QString> &title, const std::optional<QString> &alternativeTitle,
               const QString &accessibilityLabel, const QString &accessibilityHelp);
    // Rebuilds the rows unless they show these titles already.
    void update(const QStringList &items);
    // The first row takes the keyboard on the next turn of the event loop.
    void focusFirstRow();

    // The 0-based index of each row chosen.
    base::PassthroughSubject<int> rowSelected;

    BasicView *theView() const { return m_theView; }
    QWidget *contentView() const { return m_contentView; }
    StackViewController *contentViewController() const { return m_contentViewController; }
    const QStringList &lastTableItems() const { return m_lastTableItems; }
    // How many times the rows were built (for the tests).
    int builds() const { return m_builds; }

protected:
    QWidget *loadView() override;

private:
    QPointer<BasicView> m_theView;
    QPointer<BasicView> m_titleView;
    QPointer<QLabel> m_titleLabel;
    QPointer<QWidget> m_contentView;
    QPointer<StackViewController> m_contentViewController;
    QStringList m_lastTableItems;
    int m_builds = 0;
};

} // namespace pagemoor
