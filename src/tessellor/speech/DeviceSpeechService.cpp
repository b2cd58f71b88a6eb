#include "tessellor/speech/DeviceSpeechService.h"

#include "tessellor/speech/DeviceSpeechWorker.h"

#include <QCoreApplication>
#include <QTextToSpeech>
#include <QThread>

#include <algorithm>

namespace tessellor {

namespace {

DeviceSpeechService *&serviceInstance()
{
    static DeviceSpeechService *service = nullptr;
    return service;
}

// The engines tried, in order: the desktop's speech service first.
QStringList enginesInOrder()
{
    QStringList engines = QTextToSpeech::availableEngines();
    QStringList ordered;
    for (const char *preferred : { "speechd", "flite" }) {
        if (engines.removeAll(QLatin1String(preferred)) > 0)
            ordered << QLatin1String(preferred);
    }
    return ordered + engines;
}

// speech-dispatcher's eSpeak NG lists each voice again with every one of its
// variants ("English (America)+Alex"): tens of the same voice in a language.
// The voices themselves are kept.
bool isVariant(const QVoice &voice)
{
    return voice.name().contains(QLatin1Char('+'));
}

} // namespace

// ---------------------------------------------------------------------------
// The worker, on the service's thread

DeviceSpeechWorker::DeviceSpeechWorker() = default;

DeviceSpeechWorker::~DeviceSpeechWorker() = default;

void DeviceSpeechWorker::start()
{
    m_watchdog = new QTimer(this);
    m_watchdog->setSingleShot(true);
    connect(m_watchdog, &QTimer::timeout, this, [this] {
        end(false, QStringLiteral("the speech service did not finish the utterance"));
    });
    QString engineName;
    for (const QString &engine : enginesInOrder()) {
        auto *speech = new QTextToSpeech(engine, this);
        // The speech-dispatcher engine may report an error while it has voices
        // (a language without a voice of its own): its voices decide.
        if (!speech->availableLocales().isEmpty()) {
            m_speech = speech;
            engineName = engine;
            break;
        }
        delete speech;
    }
    QList<QNSpeechVoice> voices;
    if (m_speech) {
        connect(m_speech, &QTextToSpeech::stateChanged, this,
                [this](QTextToSpeech::State state) { stateChanged(int(state)); });
        for (const QLocale &locale : m_speech->availableLocales()) {
            m_speech->setLocale(locale);
            const QString tag = DeviceSpeechService::languageTag(locale);
            for (const QVoice &voice : m_speech->availableVoices()) {
                if (isVariant(voice))
                    continue;
                const QString voiceId = tag + QLatin1Char(':') + voice.name();
                if (m_qtVoices.contains(voiceId))
                    continue;
                m_qtVoices.insert(voiceId, { locale, voice });
                voices.append({ QNSpeechVoice::deviceSynthId(), voiceId, voice.name(), tag, 0 });
            }
        }
    }
    emit voicesFound(voices, engineName);
}

void DeviceSpeechWorker::useVoice(const QString &voiceId)
{
    if (voiceId.isEmpty() || voiceId == m_voiceInUse)
        return;
    const auto it = m_qtVoices.constFind(voiceId);
    if (it == m_qtVoices.constEnd())
        return;
    m_speech->setLocale(it->first);
    m_speech->setVoice(it->second);
    m_voiceInUse = voiceId;
}

void DeviceSpeechWorker::speak(quint64 utterance, const QString &text, const QString &voiceId,
                               double qtRate)
{
    if (m_current)
        end(false); // quietly: it was replaced
    if (!m_speech) {
        emit failed(utterance, QStringLiteral("no speech engine is installed"));
        return;
    }
    m_speech->stop();
    useVoice(voiceId);
    if (qtRate != m_rateInUse) {
        m_speech->setRate(qtRate);
        m_rateInUse = qtRate;
    }
    m_current = utterance;
    m_begun = false;
    // Ten seconds, and more than a character takes at the slowest rate.
    m_watchdog->start(10000 + int(text.size()) * 400);
    m_speech->say(text);
}

void DeviceSpeechWorker::stop(quint64 utterance)
{
    if (!m_current || utterance != m_current)
        return;
    m_current = 0;
    m_watchdog->stop();
    if (m_speech)
        m_speech->stop();
}

void DeviceSpeechWorker::end(bool spoken, const QString &reason)
{
    const quint64 utterance = std::exchange(m_current, 0);
    m_watchdog->stop();
    if (!utterance)
        return;
    if (spoken)
        emit finished(utterance);
    else if (!reason.isEmpty())
        emit failed(utterance, reason);
}

void DeviceSpeechWorker::stateChanged(int state)
{
    if (!m_current)
        return;
    switch (static_cast<QTextToSpeech::State>(state)) {
    case QTextToSpeech::Speaking:
        if (!m_begun) {
            m_begun = true;
            emit started(m_current);
        }
        return;
    case QTextToSpeech::Ready:
        // The end of the utterance stopped before this one was begun is not its end.
        if (m_begun)
            end(true);
        return;
    case QTextToSpeech::Error:
        end(false,
            m_speech->errorString().isEmpty() ? QStringLiteral("the speech engine failed")
                                              : m_speech->errorString());
        return;
    default:
        return;
    }
}

void DeviceSpeechWorker::shutDown()
{
    m_watchdog->stop();
    m_current = 0;
    delete m_speech;
    m_speech = nullptr;
}

// ---------------------------------------------------------------------------
// The service, on the GUI thread

DeviceSpeechService *DeviceSpeechService::instance()
{
    if (!serviceInstance()) {
        serviceInstance() = new DeviceSpeechService;
        // The thread ends while the application object still exists; the
        // service itself lives on (nothing is asked of it any more).
        qAddPostRoutine([] {
            if (DeviceSpeechService *service = serviceInstance())
                service->shutDown();
        });
    }
    return serviceInstance();
}

DeviceSpeechService::DeviceSpeechService()
{
    qRegisterMetaType<QList<tessellor::QNSpeechVoice>>();
    m_thread = new QThread;
    m_thread->setObjectName(QStringLiteral("speech"));
    m_worker = new DeviceSpeechWorker;
    m_worker->moveToThread(m_thread);
    connect(m_thread, &QThread::finished, m_worker, &QObject::deleteLater);
    connect(m_worker, &DeviceSpeechWorker::voicesFound, this, &DeviceSpeechService::voicesFound);
    connect(m_worker, &DeviceSpeechWorker::started, this, &DeviceSpeechService::utteranceStarted);
    connect(m_worker, &DeviceSpeechWorker::finished, this, &DeviceSpeechService::utteranceFinished);
    connect(m_worker, &DeviceSpeechWorker::failed, this, &DeviceSpeechService::utteranceFailed);
    m_thread->start();
    QMetaObject::invokeMethod(m_worker, &DeviceSpeechWorker::start, Qt::QueuedConnection);
}

void DeviceSpeechService::voicesFound(const QList<QNSpeechVoice> &voices, const QString &engine)
{
    m_voices = voices;
    m_engineName = engine;
    m_voicesLoaded = true;
    emit voicesChanged();
}

quint64 DeviceSpeechService::say(const QString &text, const QNSpeechVoice &voice, double rate)
{
    const quint64 utterance = m_nextUtterance++;
    const double qt = qtRate(rate);
    const QString voiceId = voice.isDeviceVoice() ? voice.voiceId : QString();
    QMetaObject::invokeMethod(
        m_worker,
        [worker = m_worker, utterance, text, voiceId, qt] {
            worker->speak(utterance, text, voiceId, qt);
        },
        Qt::QueuedConnection);
    return utterance;
}

void DeviceSpeechService::stop(quint64 utterance)
{
    QMetaObject::invokeMethod(
        m_worker, [worker = m_worker, utterance] { worker->stop(utterance); },
        Qt::QueuedConnection);
}

void DeviceSpeechService::shutDown()
{
    if (!m_thread || !m_thread->isRunning())
        return;
    QMetaObject::invokeMethod(m_worker, &DeviceSpeechWorker::shutDown, Qt::QueuedConnection);
    m_thread->quit();
    // A worker still connecting to the speech service is left to the
    // process's end rather than hold the application's.
    m_thread->wait(3000);
}

QString DeviceSpeechService::languageTag(const QLocale &locale)
{
    QString tag = locale.name();
    tag.replace(QLatin1Char('_'), QLatin1Char('-'));
    return tag;
}

double DeviceSpeechService::qtRate(double multiplier)
{
    // Half the speed is Qt's slowest; four times (the controller's fastest)
    // its fastest; normal is 0.
    if (!(multiplier > 0))
        return 0;
    if (multiplier <= 1.0)
        return std::clamp((multiplier - 1.0) / 0.5, -1.0, 0.0);
    return std::clamp((multiplier - 1.0) / 3.0, 0.0, 1.0);
}

} // namespace tessellor
