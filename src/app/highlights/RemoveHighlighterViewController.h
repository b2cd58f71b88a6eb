#pragma once

#include "app/views/containers/ViewController.h"
#include "base/CancellableSet.h"

#include <QPointer>

#include <memory>

class QLabel;

namespace tessellor {
class QNHighlighter;
}

namespace pagemoor {

class BasicButton;
class BasicImageView;
class BasicView;
class HighlightersCoordinator;

// The sheet that asks before one of the user's highlighters is deleted with
// all its highlights and notes: the highlighter's swatch and name, the
// question, and Delete and Cancel. Both close through the coordinator.
class RemoveHighlighterViewController : public ViewController
{
    Q_OBJECT
public:
    explicit RemoveHighlighterViewController(QObject *parent = nullptr);
    ~RemoveHighlighterViewController() override;

    BasicView *theView() const { return m_theView; }
    BasicButton *deleteButton() const { return m_deleteButton; }
    BasicImageView *imageView() const { return m_imageView; }
    QLabel *highlighterTitle() const { return m_highlighterTitle; }
    QLabel *confirmationText() const { return m_confirmationText; }
    BasicButton *cancelButton() const { return m_cancelButton; }

    QPointer<HighlightersCoordinator> highlightersCoordinator;
    std::shared_ptr<tessellor::QNHighlighter> highlighter() const { return m_highlighter; }

    virtual void bindControls();
    // Fills the sheet for the highlighter, or clears it for none.
    virtual void configure(const std::shared_ptr<tessellor::QNHighlighter> &highlighter);

protected:
    QWidget *loadView() override;
    void viewDidLoad() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void deleteHighlighter();

    BasicView *m_theView = nullptr;
    BasicButton *m_deleteButton = nullptr;
    BasicImageView *m_imageView = nullptr;
    QLabel *m_highlighterTitle = nullptr;
    QLabel *m_confirmationText = nullptr;
    BasicButton *m_cancelButton = nullptr;
    std::shared_ptr<tessellor::QNHighlighter> m_highlighter;
    base::CancellableSet subscriptions;
};

} // namespace pagemoor
