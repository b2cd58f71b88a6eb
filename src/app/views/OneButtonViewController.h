#pragma once

#include <QObject>
#include <QPointer>

#include <functional>

class BasicView;
class QPushButton;

// A menu row with one button and a hover background; the button's action
// runs at once.
class OneButtonViewController : public QObject
{
    Q_OBJECT
public:
    explicit OneButtonViewController(QObject *parent = nullptr);
    ~OneButtonViewController() override;

    BasicView *view() const { return m_view; }
    QPushButton *menuButton() const { return m_button; }
    std::function<void()> actionMethod;

    void setupSubscriptions();

private:
    QPointer<BasicView> m_view;
    QPushButton *m_button;
    QList<QMetaObject::Connection> m_subscriptions;
};
