#pragma once

#include "app/readaloud/ReadAloudViewModel.h"

#include <QObject>
#include <QString>

class QAction;
class QWidget;

namespace pagemoor {

// What read aloud asks of the reader window of one book: its read-aloud
// model (made on first use and kept until read aloud is turned off), the
// events of its page, its window, its help and its own menu answers. The
// reader window makes one and keeps it as long as it is open; read aloud
// holds it weakly, so a closed book leaves the bar with nothing to act on.
class ReadAloudReader : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    // Null when the window has no book.
    virtual ReadAloudViewModel *readAloudViewModel() = 0;
    virtual bool hasReadAloudViewModel() const = 0;
    // Tells the reader that read aloud is on for its book.
    virtual void setTtsIsOn(bool on) = 0;
    virtual ReadAloudViewModel::ReaderEvents readerEvents() = 0;
    // The book's identifier, empty without a book.
    virtual QString fqid() const = 0;
    // The book is reflowable (an EPUB book).
    virtual bool isEPUB() const = 0;
    virtual QWidget *readerWindow() const = 0;
    // The tip telling that AI-enhanced voices are on, beside `anchor`, once
    // per book; nothing where the window has no help.
    virtual void showAIVoicesEnabledTip(QWidget *anchor) = 0;
    // The reader's own menu target (its BookMenuViewController), which
    // answers the reader's other menu items while a read-aloud window is in front.
    virtual QObject *bookMenuTarget() const = 0;
};

} // namespace pagemoor
