#pragma once

#include "app/views/containers/ViewController.h"

#include <QPointer>

class QLabel;

namespace pagemoor {

// A full-window screen with a heading and a line of text, standing for a
// screen whose own subsystem puts its content in (sign-in, library).
class ScreenPlaceholderViewController : public ViewController
{
    Q_OBJECT

public:
    ScreenPlaceholderViewController(const QString &name, const QString &heading, const QString &text,
                                    QObject *parent = nullptr);

    QString heading() const { return m_heading; }
    QString text() const { return m_text; }

protected:
    QWidget *loadView() override;

private:
    QString m_name;
    QString m_heading;
    QString m_text;
};

} // namespace pagemoor
