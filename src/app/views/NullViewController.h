#pragma once

#include <QObject>
#include <QPointer>

class BasicView;
class QLabel;

// The plain empty-state screen: one centred message on a clear background.
class NullViewController : public QObject
{
    Q_OBJECT
public:
    explicit NullViewController(QObject *parent = nullptr);
    ~NullViewController() override;
    BasicView *view() const { return m_view; }
    QLabel *nullLabel() const { return m_label; }

private:
    QPointer<BasicView> m_view;
    QLabel *m_label;
};
