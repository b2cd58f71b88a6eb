// A small frame of the reader window beside a control, for the one-time
// explanations of practice questions: the "POWER FEATURE" badge with its
// star, a close button and a text, and whatever its owner adds below. It
// takes no keyboard from the reader; it closes on its close button, on
// Escape or on a click outside it.
#pragma once

#include "app/controls/buttons/CloseButton.h"
#include "app/views/basic/BasicView.h"

#include "base/CancellableSet.h"

#include <QLabel>
#include <QObject>
#include <QPointer>
#include <QVBoxLayout>
#include <QWidget>

namespace pagemoor {

// GUI thread only.
class DrillwiseCallout : public QObject
{
    Q_OBJECT
public:
    // Where the frame stands: over the anchor, or under it.
    enum class Side { above, below };

    DrillwiseCallout(QWidget *anchor, Side side, const QString &text, QObject *parent = nullptr);
    ~DrillwiseCallout() override;

    // Places the frame by its anchor and shows it; after the owner added its rows.
    void show();
    void close();
    bool isShown() const;

    BasicView *frame() const { return m_frame; }
    QVBoxLayout *column() const { return m_column; }
    CloseButton *closeButton() const { return m_close; }
    QLabel *textLabel() const { return m_text; }

signals:
    void closed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<QWidget> m_anchor;
    Side m_side;
    QPointer<BasicView> m_frame;
    QPointer<QVBoxLayout> m_column;
    QPointer<CloseButton> m_close;
    QPointer<QLabel> m_text;
    base::CancellableSet m_subscriptions;
};

} // namespace pagemoor
