#pragma once

#include <QObject>
#include <QPointer>

class BasicView;
class QLabel;

// One message in place of a list, inset 20 px from the sides and the top.
class SingleStringViewController : public QObject
{
    Q_OBJECT
public:
    static constexpr int inset = 20;
    explicit SingleStringViewController(QObject *parent = nullptr);
    ~SingleStringViewController() override;
    BasicView *view() const { return m_view; }
    QLabel *theStringTextField() const { return m_label; }

private:
    QPointer<BasicView> m_view;
    QLabel *m_label;
};
