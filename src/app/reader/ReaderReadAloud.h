#pragma once

#include "app/readaloud/ReadAloudReader.h"

#include <QPointer>

namespace pagemoor {

class ReaderCoordinator;

// What read aloud reaches of one reader window, over its reader coordinator:
// the reader view model's read-aloud model, the page's events from the
// reader's delegate and the book container, the window, the help and the
// window's menu target. The reader coordinator makes it with its read-aloud
// coordinator and lets both go when the window is torn down.
class ReaderReadAloud : public ReadAloudReader
{
    Q_OBJECT

public:
    explicit ReaderReadAloud(ReaderCoordinator *reader, QObject *parent = nullptr);

    ReadAloudViewModel *readAloudViewModel() override;
    bool hasReadAloudViewModel() const override;
    void setTtsIsOn(bool on) override;
    ReadAloudViewModel::ReaderEvents readerEvents() override;
    QString fqid() const override;
    bool isEPUB() const override;
    QWidget *readerWindow() const override;
    void showAIVoicesEnabledTip(QWidget *anchor) override;
    QObject *bookMenuTarget() const override;

private:
    QPointer<ReaderCoordinator> m_reader;
};

} // namespace pagemoor
