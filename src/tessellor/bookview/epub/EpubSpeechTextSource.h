#pragma once

#include "tessellor/speech/QNSpeechTextSource.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QVariantMap>

#include <optional>
#include <utility>

namespace tessellor {

class EpubBookViewController;
class SectionPage;

// The text an EPUB book is read aloud from, and where it is marked: a
// reflowable section is a section, its blocks the page's (speech.js: the
// text between two boxes of the layout, in reading order, without what does
// not show and without what the filter leaves out), a block's index its
// place among the section's blocks. The page gives the blocks from the top of
// what it shows or from a place; the next section's once the view has gone
// on to it (speech goes on into it as the page does). The sentence spoken is
// marked with boxes over the text; following it, the view goes to it when it
// is out of sight. A fixed-layout page is a section too, its text its own
// document's (fixed.js): the pages of a spread are read in the book's order,
// the next spread shown once they are spoken; a mark out of sight scrolls
// the pages to it. It is handed the page shown, whose reports it hears; a
// page that goes answers every question still open with no blocks.
class EpubSpeechTextSource : public QObject, public QNSpeechTextSource
{
    Q_OBJECT
public:
    explicit EpubSpeechTextSource(EpubBookViewController &view);
    ~EpubSpeechTextSource() override;

    void setPage(SectionPage *page);
    // Told by the view: the section shown goes (another loads in its page).
    void sectionLeaving();

    QCoro::Task<QList<QNSpeechTextBlock>>
    blocksFromPageStart(QNBookSpeechFilterOptions filter) override;
    QCoro::Task<QList<QNSpeechTextBlock>>
    blocksFromScrollLocation(QNBookSpeechFilterOptions filter) override;
    QCoro::Task<QList<QNSpeechTextBlock>>
    blocksFromLocation(QNBookLocation location, QNBookSpeechFilterOptions filter) override;
    QCoro::Task<QList<QNSpeechTextBlock>> blocksAfter(QNSpeechTextBlock last,
                                                      QNBookSpeechFilterOptions filter) override;
    void markSpokenText(const QNSpeechTextBlock &block, int start, int length, bool follow) override;
    void clearSpokenText() override;

signals:
    // A question to the page got its answer, or the page went.
    void answered();

private:
    // The blocks of `section` from `from` ("start", "shown" or a place's
    // steps), once the view shows that section; empty when it does not.
    QCoro::Task<QList<QNSpeechTextBlock>> blocksOf(int section, QVariant from, QNBookSpeechFilterOptions filter);
    // Waits until the view shows `section` ready for commands; false when it
    // went elsewhere or failed.
    QCoro::Task<bool> showing(int section);
    bool shows(int section) const;
    // The view has `section` in it now, shown or on its way.
    bool holds(int section) const;
    // The first section shown: a spread's first page in the book.
    int firstShown() const;
    void onReport(const QVariantMap &event);
    void send(const QVariantMap &command);
    void answerAll();
    static QVariantMap filterData(const QNBookSpeechFilterOptions &filter);

    QPointer<EpubBookViewController> m_view;
    QPointer<SectionPage> m_page;
    QMetaObject::Connection m_reports;
    int m_nextRequest = 1;
    QHash<int, std::optional<QList<QNSpeechTextBlock>>> m_answers;
    // How far into its block the text spoken of it begins (the sentence a
    // start from the middle of a block begins with).
    QHash<std::pair<int, int>, int> m_cuts;
    QVariantMap m_filter; // as the last blocks were asked for
    std::optional<std::pair<int, int>> m_marked; // section, index
};

} // namespace tessellor
