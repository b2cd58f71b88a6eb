#pragma once

#include "app/highlights/HighlighterListViewModel.h"
#include "app/views/containers/ViewController.h"
#include "base/Reactive.h"

#include <QList>
#include <QPointer>

#include <memory>

class QFrame;
class QLabel;
class QScrollArea;
class QVBoxLayout;
class QWidget;

namespace pagemoor {

class BasicButton;
class BasicScrollView;
class HighlightersCoordinator;
class ManageHighlighterItemViewController;
class PresenterProtocol;

// The "My Highlighters" panel, the Highlighters tab of the reader
// preferences: the Fast Highlight switch with a line under it, the user's
// own named highlighters in a scroll list (one row each, by name), and
// "Add New Highlighter". One per reader window, kept by the highlighters
// coordinator and bound again at each showing of the preferences.
class ManageHighlightersViewController : public ViewController
{
    Q_OBJECT
public:
    explicit ManageHighlightersViewController(QObject *parent = nullptr);
    ~ManageHighlightersViewController() override;

    BasicButton *fastHighlightingButton() const { return m_fastHighlightingButton; }
    QFrame *topLine() const { return m_topLine; }
    QLabel *myHighlightsLabel() const { return m_myHighlightsLabel; }
    int myHighlightsLabelTop() const { return m_myHighlightsLabelTop; }
    BasicScrollView *scrollView() const { return m_scrollView; }
    QWidget *itemsView() const { return m_itemsView; }
    BasicButton *addNewButton() const { return m_addNewButton; }
    QList<ManageHighlighterItemViewController *> rows() const;
    // The tooltip window shown while the switch has the keyboard focus.
    QWidget *focusTooltipWindow() const { return m_focusTooltipWindow; }

    QPointer<HighlightersCoordinator> highlightersCoordinator;
    QPointer<HighlighterListViewModel> highlighterListViewModel;
    const HighlighterList &highlighters() const { return _highlighters; }
    bool showFastHighlighters = false;

    PresenterProtocol *presenterDelegate() const;
    void setPresenterDelegate(PresenterProtocol *presenter);

    void viewWillDisappear();
    void bindControls();
    void showFocusTooltip(const QString &text, QWidget *anchor);
    void hideFocusTooltip();
    void addRow(QWidget *row);
    void reloadRows();
    void bindHighlighters();
    void configure(bool showFastHighlighters, HighlightersCoordinator *highlightersCoordinator,
                   HighlighterListViewModel *highlighterListViewModel);

protected:
    QWidget *loadView() override;
    void viewDidLoad() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void applySwitchState();
    void openAddSheet();
    void scrollToRow(int row);

    QWidget *m_theView = nullptr;
    BasicButton *m_fastHighlightingButton = nullptr;
    QFrame *m_topLine = nullptr;
    QWidget *m_switchArea = nullptr;
    QLabel *m_myHighlightsLabel = nullptr;
    BasicScrollView *m_scrollView = nullptr;
    QWidget *m_itemsView = nullptr;
    QVBoxLayout *m_itemsStackView = nullptr;
    BasicButton *m_addNewButton = nullptr;
    QVBoxLayout *m_layout = nullptr;
    int m_myHighlightsLabelTop = 8;
    HighlighterList _highlighters;
    base::CancellableSet subscriptions;
    PresenterProtocol *m_presenterDelegate = nullptr;
    QPointer<QObject> m_presenterOwner;
    QWidget *m_focusTooltipWindow = nullptr;
    QLabel *m_focusTooltipText = nullptr;
};

} // namespace pagemoor
