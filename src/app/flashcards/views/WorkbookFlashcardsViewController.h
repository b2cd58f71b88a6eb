#pragma once

#include "app/controls/buttons/BasicButton.h"
#include "app/controls/buttons/TintedImageButton.h"
#include "app/views/basic/BasicView.h"
#include "app/views/containers/ViewController.h"
#include "app/views/progress/ProgressIndicatorViewController.h"
#include "app/flashcards/views/FlashcardsNullViewController.h"
#include <QLabel>
#include "base/Reactive.h"

#include <QPointer>

class QLabel;

namespace pagemoor {

class BasicButton;
class BasicView;
class FlashcardPanelCoordinator;
class FlashcardsNullViewController;
class ProgressIndicatorViewController;
class TintedImageButton;

// The flashcards tab of the reader's workbook: a header (back to the decks,
// the title, the study pill, the add button, the last-synced line), the
// content the panel coordinator puts in (the deck table, a deck's cards or
// the empty state), a loading indicator, and the message of a book that has
// no flashcards. It decides nothing itself. GUI thread only.
class WorkbookFlashcardsViewController : public ViewController
{
    Q_OBJECT

public:
    WorkbookFlashcardsViewController();
    ~WorkbookFlashcardsViewController() override;

    void setup(FlashcardPanelCoordinator *coordinator);
    void setDecksMode();
    void setCardsMode();
    void setHeader(const QString &title, bool showBack, bool showStudy);
    void setLastSynced(const QString &text);
    void setContent(QWidget *content);
    void showEmptyState();
    void showUnavailable();
    // The add button takes the keyboard now, when the tab shows in a window
    // and the button can take it (not while a card or deck is being edited).
    void takeFocus();
    ProgressIndicatorViewController *progressIndicatorVC();
    FlashcardsNullViewController *flashcardsNullVC();

    bool isShowingCards() const { return m_isShowingCards; }
    // The room the title leaves at its end: 114 beside the study pill, else 12.
    int headerLabelTrailing() const { return m_headerLabelTrailing; }

    BasicView *headerView() const { return m_headerView; }
    BasicView *contentView() const { return m_contentView; }
    BasicView *nullView() const { return m_nullView; }
    TintedImageButton *backButton() const { return m_backButton; }
    QLabel *headerLabel() const { return m_headerLabel; }
    BasicButton *studyButton() const { return m_studyButton; }
    BasicButton *headerButton() const { return m_headerButton; }
    QLabel *lastSyncLabel() const { return m_lastSyncLabel; }

protected:
    QWidget *loadView() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The tab's colours for the present appearance.
    void applyColors();
    void bindUI();
    void styleStudyButton(const QString &tooltip);
    void setAddNoun(const QString &noun);
    void onEditModeChanged(bool editing);
    void setTitle(const QString &title);

    QPointer<FlashcardPanelCoordinator> m_coordinator;
    QPointer<BasicView> m_theView;
    QPointer<BasicView> m_headerView;
    QPointer<BasicView> m_nullView;
    QPointer<BasicView> m_contentView;
    QPointer<QWidget> m_progressView;
    QPointer<TintedImageButton> m_backButton;
    QPointer<QLabel> m_headerLabel;
    QPointer<QWidget> m_headerTrailing;
    QPointer<BasicButton> m_studyButton;
    QPointer<BasicButton> m_headerButton;
    QPointer<QLabel> m_lastSyncLabel;
    QPointer<ProgressIndicatorViewController> m_progressIndicatorVC;
    QPointer<FlashcardsNullViewController> m_flashcardsNullVC;
    QPointer<QLabel> m_unavailableLabel;
    bool m_isShowingCards = false;
    int m_headerLabelTrailing = 12;
    base::CancellableSet m_subscriptions;
};

} // namespace pagemoor
