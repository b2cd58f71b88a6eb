#pragma once
// A reader window of one book for read aloud, without a book view: the
// real ReaderViewModel (which makes and drops the read-aloud model), a
// window of its own, page events the test sends, and the tips it was asked
// for. The speech controllers speak through a silent engine over blocks the
// test gives.

#include "ReadAloudTesting.h"

#include "app/bookmodel/BookViewModel.h"
#include "app/readaloud/ReadAloudReader.h"
#include "app/reader/ReaderViewModel.h"

#include <QWidget>

namespace readaloudtest {

class FakeReader : public pagemoor::ReadAloudReader
{
public:
    FakeReader(std::shared_ptr<tessellor::Book> book,
               std::shared_ptr<tessellor::QNSpeechTextSource> source)
        : m_bookModel(book), m_readerViewModel(&m_bookModel, nullptr), m_source(std::move(source)),
          m_book(book)
    {
        m_window.setWindowTitle(book->id());
        m_window.resize(900, 700);
        m_window.show();
    }

    pagemoor::ReadAloudViewModel *readAloudViewModel() override
    {
        const bool made = !m_readerViewModel.hasReadAloudViewModel();
        pagemoor::ReadAloudViewModel *model = m_readerViewModel.readAloudViewModel();
        if (made && model && model->speechController())
            model->speechController()->setTextSource(m_source);
        return model;
    }
    bool hasReadAloudViewModel() const override
    {
        return m_readerViewModel.hasReadAloudViewModel();
    }
    void setTtsIsOn(bool on) override { m_readerViewModel._ttsIsOn.send(on); }
    pagemoor::ReadAloudViewModel::ReaderEvents readerEvents() override
    {
        return { zoom.publisher(), dragBegan.publisher(), dragEnded.publisher(), swiped.publisher(),
                 locations.publisher() };
    }
    QString fqid() const override { return m_book->id(); }
    bool isEPUB() const override { return m_book->contentKind() == tessellor::QNContentKind::epub; }
    QWidget *readerWindow() const override { return const_cast<QWidget *>(&m_window); }
    void showAIVoicesEnabledTip(QWidget *anchor) override { tips.append(anchor); }
    QObject *bookMenuTarget() const override { return nullptr; }

    bool ttsIsOn() const { return m_readerViewModel._ttsIsOn.value(); }
    pagemoor::ReaderViewModel &readerViewModel() { return m_readerViewModel; }

    base::PassthroughSubject<base::Unit> zoom;
    base::PassthroughSubject<QPointF> dragBegan;
    base::PassthroughSubject<std::tuple<QPointF, QSizeF>> dragEnded;
    base::PassthroughSubject<base::Unit> swiped;
    base::PassthroughSubject<tessellor::QNBookLocation> locations;
    QList<QWidget *> tips;

private:
    pagemoor::BookViewModel m_bookModel;
    pagemoor::ReaderViewModel m_readerViewModel;
    std::shared_ptr<tessellor::QNSpeechTextSource> m_source;
    std::shared_ptr<tessellor::Book> m_book;
    QWidget m_window;
};

} // namespace readaloudtest
