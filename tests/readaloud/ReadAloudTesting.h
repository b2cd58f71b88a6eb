#pragma once
// A speech engine that speaks nothing and lists the voices a test gives it,
// a text source of blocks given by the test, and a session over a store in
// the test's own folder with a signed-in user.

#include "../reader/ReaderStore.h"

#include "tessellor/books/Book.h"
#include "tessellor/speech/QNBookSpeechController.h"
#include "tessellor/speech/QNSpeechTextSource.h"
#include "support/SilentSpeechEngine.h"

#include <gtest/gtest.h>

namespace readaloudtest {

using SilentEngine = testsupport::SilentSpeechEngine;

// Blocks of text handed to the controller at once: from the page start all
// of them, from the scroll location from the second, from a location from the
// third; after them the next "section" when one is given. Marks are kept.
// (Each answer is a named value: temporaries in a coroutine's return are not
// safe with every compiler.)
class Blocks : public tessellor::QNSpeechTextSource
{
public:
    explicit Blocks(QStringList texts, QStringList nextSection = {})
        : m_texts(std::move(texts)), m_next(std::move(nextSection))
    {
    }

    QCoro::Task<QList<tessellor::QNSpeechTextBlock>> blocksFromPageStart(tessellor::QNBookSpeechFilterOptions filter) override
    {
        lastFilter = filter;
        const QList<tessellor::QNSpeechTextBlock> all = blocks(m_texts, 0);
        co_return all;
    }
    QCoro::Task<QList<tessellor::QNSpeechTextBlock>> blocksFromScrollLocation(tessellor::QNBookSpeechFilterOptions) override
    {
        const QList<tessellor::QNSpeechTextBlock> all = blocks(m_texts, 0).mid(1);
        co_return all;
    }
    QCoro::Task<QList<tessellor::QNSpeechTextBlock>> blocksFromLocation(tessellor::QNBookLocation,
                                                                        tessellor::QNBookSpeechFilterOptions) override
    {
        const QList<tessellor::QNSpeechTextBlock> all = blocks(m_texts, 0).mid(2);
        co_return all;
    }
    QCoro::Task<QList<tessellor::QNSpeechTextBlock>> blocksAfter(tessellor::QNSpeechTextBlock last,
                                                                 tessellor::QNBookSpeechFilterOptions) override
    {
        QList<tessellor::QNSpeechTextBlock> next;
        if (last.section == 0)
            next = blocks(m_next, 1);
        co_return next;
    }
    void markSpokenText(const tessellor::QNSpeechTextBlock &block, int start, int length, bool follow) override
    {
        marks.append({ block.text.mid(start, length), follow });
    }
    void clearSpokenText() override { ++clears; }

    tessellor::QNBookSpeechFilterOptions lastFilter;
    QList<std::pair<QString, bool>> marks; // the text marked, and whether the page was to follow it
    int clears = 0;

private:
    static QList<tessellor::QNSpeechTextBlock> blocks(const QStringList &texts, int section)
    {
        QList<tessellor::QNSpeechTextBlock> out;
        for (const QString &text : texts)
            out.append({ text, nullptr, section, int(out.size()) });
        return out;
    }
    QStringList m_texts;
    QStringList m_next;
};

inline tessellor::QNSpeechVoice deviceVoice(const QString &id, const QString &name, const QString &language,
                                            int quality = 0)
{
    return { tessellor::QNSpeechVoice::deviceSynthId(), id, name, language, quality };
}

inline tessellor::QNSpeechVoice cloudVoice(const QString &id, const QString &name, const QString &language)
{
    return { QStringLiteral("CloudSpeech"), id, name, language, 3 };
}

inline std::shared_ptr<tessellor::Book> makeBook(const QString &id, const QString &language,
                                                 tessellor::QNContentKind kind = tessellor::QNContentKind::epub,
                                                 bool sideLoaded = false)
{
    auto metadata = std::make_shared<tessellor::QNBookMetadata>();
    metadata->setLanguage(language);
    tessellor::BookRecord record;
    record.id = id;
    record.contentKind = kind;
    record.isSideLoaded = sideLoaded;
    record.metadata = metadata;
    return tessellor::Book::get(record);
}

// The reader's store session, with the engine factory put back afterwards.
class SessionTest : public readertest::StoreTest
{
protected:
    void TearDown() override
    {
        tessellor::QNBookSpeechController::setEngineFactory({});
        StoreTest::TearDown();
    }
};

} // namespace readaloudtest
