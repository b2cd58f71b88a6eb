#pragma once

#include "app/views/containers/ViewController.h"

#include <QPointer>

#include <QLabel>

namespace pagemoor {

// The keys of the figure viewer, shown in its help popover: a header and
// one line for each key.
class KeyboardHelpViewController : public ViewController
{
    Q_OBJECT

public:
    explicit KeyboardHelpViewController(QObject *parent = nullptr);

    QLabel *header() const { return m_header; }
    QLabel *descriptionLabel() const { return m_description; }

protected:
    QWidget *loadView() override;

private:
    QPointer<QLabel> m_header;
    QPointer<QLabel> m_description;
};

} // namespace pagemoor
