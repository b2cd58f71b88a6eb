#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

class BasicView;
class QVBoxLayout;
class QWidget;

// The body of a popup menu: its rows stacked top to bottom, each as wide as
// the menu, in the order they were added.
class NoScrollStackViewController : public QObject
{
    Q_OBJECT
public:
    explicit NoScrollStackViewController(QObject *parent = nullptr);
    ~NoScrollStackViewController() override;

    BasicView *view() const { return m_view; }
    QVBoxLayout *stackView() const { return m_stack; }
    const QList<QPointer<QWidget>> &itemVCs() const { return m_items; }

    void removeAllItems();
    // Appends a row (taken over by the container) and returns it.
    QWidget *addItem(QWidget *item);

private:
    QPointer<BasicView> m_view;
    QVBoxLayout *m_stack;
    QList<QPointer<QWidget>> m_items;
};
