#pragma once
// A speech engine that speaks nothing and lists the voices a test gives it,
// and a session over a store in the test's own folder with a signed-in user.

#include "../reader/ReaderStore.h"

#include "tessellor/books/Book.h"
#include "tessellor/speech/QNBookSpeechController.h"
#include "tessellor/speech/SpeechEngine.h"

#include <gtest/gtest.h>

namespace readaloudtest {

class SilentEngine : public tessellor::SpeechEngine
{
public:
    explicit SilentEngine(QList<tessellor::QNSpeechVoice> voices = {}) : m_voices(std::move(voices)) { }

    QList<tessellor::QNSpeechVoice> voices() const override { return m_voices; }
    tessellor::QNSpeechVoice currentVoice() const override { return m_current; }
    bool setVoice(const tessellor::QNSpeechVoice &voice) override
    {
        if (!m_voices.contains(voice))
            return false;
        m_current = voice;
        voicesSet.append(voice.identifier());
        return true;
    }
    void setRate(double value) override { rate = value; }
    void say(const QString &text) override { said.append(text); }
    void pause() override { ++pauses; }
    void resume() override { ++resumes; }
    void stop() override { ++stops; }

    void setVoices(QList<tessellor::QNSpeechVoice> voices)
    {
        m_voices = std::move(voices);
        emit voicesChanged();
    }
    void finishUtterance() { emit utteranceFinished(); }

    QStringList said;
    QStringList voicesSet;
    double rate = 0;
    int pauses = 0;
    int resumes = 0;
    int stops = 0;

private:
    QList<tessellor::QNSpeechVoice> m_voices;
    tessellor::QNSpeechVoice m_current;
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
