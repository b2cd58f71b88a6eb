#pragma once

#include <QWidget>

namespace pagemoor {

// A scroll area's viewport whose willingness to take the keyboard focus is a
// property (off by default).
class BasicClipView : public QWidget
{
    Q_OBJECT
public:
    explicit BasicClipView(QWidget *parent = nullptr);
    bool acceptsFirst() const { return m_acceptsFirst; }
    void setAcceptsFirst(bool accepts);

private:
    bool m_acceptsFirst = false;
};

} // namespace pagemoor
