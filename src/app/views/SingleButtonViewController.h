#pragma once

#include <QObject>
#include <QPointer>
#include <QVariant>

#include <functional>

class BasicView;
class QPushButton;

// One row of a popup menu: a button whose action runs on the next turn of
// the event loop with the row's context; Up and Down move to the
// neighbouring rows; gaining the focus calls the focus callback.
class SingleButtonViewController : public QObject
{
    Q_OBJECT
public:
    explicit SingleButtonViewController(QObject *parent = nullptr);
    ~SingleButtonViewController() override;

    BasicView *view() const { return m_view; }
    QPushButton *theButton() const { return m_button; }

    std::function<void(const QVariant &context)> actionMethod;
    std::function<void()> focusMethod;
    QVariant actionContext;

    void setupSubscriptions();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void act();

    QPointer<BasicView> m_view;
    QPushButton *m_button;
    QList<QMetaObject::Connection> m_subscriptions;
};
