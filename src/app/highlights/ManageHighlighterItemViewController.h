#pragma once

#include "app/views/containers/ViewController.h"
#include "base/Reactive.h"

#include <QList>
#include <QPointer>

#include <memory>

class QFrame;

namespace tessellor {
class QNHighlighter;
}

namespace pagemoor {

class BasicButton;
class BasicView;
class ButtonWithImageSpace;
class HighlightersCoordinator;
class PresenterProtocol;

// One row of the "My Highlighters" list: the highlighter's swatch and name
// as a button that opens the edit sheet, a "Delete" link that asks for the
// remove sheet, and a line below. A button of the row taking the keyboard
// focus sends the row's index on focusMe.
class ManageHighlighterItemViewController : public ViewController
{
    Q_OBJECT
public:
    static constexpr int rowHeight = 45;

    explicit ManageHighlighterItemViewController(QObject *parent = nullptr);
    ~ManageHighlighterItemViewController() override;

    BasicView *theView() const { return m_theView; }
    BasicView *innerView() const { return m_innerView; }
    QFrame *bottomLine() const { return m_bottomLine; }
    ButtonWithImageSpace *titleButton() const { return m_titleButton; }
    BasicButton *deleteButton() const { return m_deleteButton; }

    base::PassthroughSubject<int> focusMe;
    QPointer<HighlightersCoordinator> highlightersCoordinator;
    std::shared_ptr<tessellor::QNHighlighter> highlighter;
    int tableRow = 0;
    QList<std::shared_ptr<tessellor::QNHighlighter>> existingHighlighters;
    PresenterProtocol *presenterDelegate() const;

    virtual void configure(const std::shared_ptr<tessellor::QNHighlighter> &highlighter,
                           HighlightersCoordinator *highlightersCoordinator, PresenterProtocol *presenterDelegate,
                           const QList<std::shared_ptr<tessellor::QNHighlighter>> &existingHighlighters, int tableRow);
    virtual void bindFocus();
    void editHighlighter();
    void deleteHighlighter(const std::shared_ptr<tessellor::QNHighlighter> &highlighter);

protected:
    QWidget *loadView() override;
    void viewDidLoad() override;

private:
    // The row's colours in the current appearance.
    void applyColours();
    BasicView *m_theView = nullptr;
    BasicView *m_innerView = nullptr;
    QFrame *m_bottomLine = nullptr;
    ButtonWithImageSpace *m_titleButton = nullptr;
    BasicButton *m_deleteButton = nullptr;
    PresenterProtocol *m_presenterDelegate = nullptr;
    QPointer<QObject> m_presenterOwner;
    base::CancellableSet subscriptions;
};

// Opens the add or edit sheet of `coordinator` through `presenter`: none
// when one is on screen already. `existing` are the highlighters listed
// beside it; a new one avoids their names and colours.
void openHighlighterSheet(HighlightersCoordinator *coordinator, PresenterProtocol *presenter,
                          const std::shared_ptr<tessellor::QNHighlighter> &highlighter,
                          const QList<std::shared_ptr<tessellor::QNHighlighter>> &existing);

} // namespace pagemoor
