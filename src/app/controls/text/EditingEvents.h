#pragma once

#include <QObject>

class QLineEdit;

namespace pagemoor {

// Turns a line edit's editing into the kit's text-change events: one when
// editing begins (the first change after the field took focus), one per
// change, and one when editing ends (focus leaves or Return ends it).
class EditingEvents : public QObject
{
    Q_OBJECT

public:
    explicit EditingEvents(QLineEdit *field);

    bool isEditing() const { return m_editing; }
    // Ends an edit in progress (sends the end event).
    void endEditing();

signals:
    void changed();

private:
    bool eventFilter(QObject *watched, QEvent *event) override;
    QLineEdit *m_field;
    bool m_editing = false;
};

} // namespace pagemoor
