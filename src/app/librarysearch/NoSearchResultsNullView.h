#pragma once

#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;

namespace pagemoor {

// Shown when a library search finds nothing at all: nothing matched the
// term, check the spelling, and (with the store prompt on) an invitation to
// the store with a button. It reports the height of its content to its
// owner, which sizes the Search page's content area with it: the first
// positive height always, afterwards changes of more than half a point.
class NoSearchResultsNullView : public QWidget
{
    Q_OBJECT

public:
    NoSearchResultsNullView(const QString &query, bool shopNowEnabled, bool quenlowStore, std::function<void()> action,
                            std::function<void(qreal)> onHeightChange, QWidget *parent = nullptr);

    QLabel *headerLabel() const { return m_header; }
    QLabel *storePrompt() const { return m_prompt; }
    QPushButton *storeButton() const { return m_button; }
    QWidget *contentBlock() const { return m_content; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void reportHeightIfChanged();

    QWidget *m_content = nullptr;
    QLabel *m_header = nullptr;
    QLabel *m_prompt = nullptr;
    QPushButton *m_button = nullptr;
    std::function<void(qreal)> m_onHeightChange;
    qreal m_lastReportedHeight = -1;
};

} // namespace pagemoor
