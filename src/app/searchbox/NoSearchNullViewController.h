#pragma once

#include <QLabel>

#include "app/views/containers/ViewController.h"

#include <QPointer>


namespace pagemoor {

// What the Search page shows before a search: an illustration and three
// texts on what the box can find. Nothing in it takes the keyboard focus.
class NoSearchNullViewController : public ViewController
{
    Q_OBJECT

public:
    static constexpr int height = 459;

    using ViewController::ViewController;

    QLabel *headerTextField() const { return m_header; }

protected:
    QWidget *loadView() override;

private:
    QPointer<QLabel> m_header;
};

} // namespace pagemoor
