#pragma once

#include "app/readaloud/ReadAloudMenuTag.h"

#include "tessellor/books/QNBookLocation.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <optional>

class QAction;

namespace pagemoor {

class ReadAloudReader;
class ReadAloudWindows;

// The read aloud of one reader window: it opens the application's one
// read-aloud bar for its book (moving it over from another book, whose read
// aloud it turns off first), closes it, and carries the read-aloud menu
// commands and their validation, which always act on the open bar, whichever
// window sent them. The reader window makes one once its panels exist and
// keeps it for its life; its links are weak. GUI thread only.
class ReadAloudCoordinator : public QObject
{
    Q_OBJECT

public:
    ReadAloudCoordinator(ReadAloudReader *reader, ReadAloudWindows *windowController,
                         QObject *parent = nullptr);
    ~ReadAloudCoordinator() override;

    QPointer<ReadAloudReader> reader;
    QPointer<ReadAloudWindows> windowController;
    // The book's identifier; empty when the window has no book.
    QString fqid;

    // Reading starts this long after the bar is bound (and a given place is read from).
    static constexpr int startDelayMs = 500;

    // Opens the bar for this book (or brings it forward) and, a moment later,
    // reads from `startingAt` when given.
    virtual void openReadAloud(std::optional<tessellor::QNBookLocation> startingAt);
    // Closes the bar when it serves this book.
    virtual void closeReadAloud();
    // The same, when the window goes or the bar's window closes.
    virtual void turnOffReadAloud();

    void handleReadAloudMenu(QAction *item);
    // Titles the play/pause item; true when the item is enabled now.
    bool validateReadAloudMenuItem(QAction *item);

    // The menu's speed steps: a tenth, rounded to a tenth and held within
    // the speech controller's range.
    static double steppedSpeed(double speed, double step, double minimum, double maximum);
};

} // namespace pagemoor
