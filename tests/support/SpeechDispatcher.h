// A speech-dispatcher of the test's own, in a folder of the test's, whose two
// voices ("en-us" for en-US, "en-gb" for en-GB) speak into files: each
// utterance writes a line "voice|rate|text" to spoken.txt, then eSpeak NG's
// sound of it (a WAV file, 22050 Hz, 16 bits) to audio.wav, then takes
// `secondsPerUtterance` as a person's voice would. A process that has
// SPEECHD_ADDRESS set to address() speaks through it: the test process
// itself (set it before the first speech is asked for), or an application
// it starts (put it in the application's environment).
//
//   testsupport::SpeechDispatcher speech(QDir(home.path()).filePath("speech"));
//   ASSERT_TRUE(speech.start());
#pragma once

#include "support/RuntimeFolder.h"
#include "support/Waits.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <cstdint>

namespace testsupport {

class SpeechDispatcher
{
public:
    explicit SpeechDispatcher(QString folder, double secondsPerUtterance = 0.0)
        : m_folder(std::move(folder)), m_seconds(secondsPerUtterance)
    {
    }
    ~SpeechDispatcher() { stop(); }

    // The programs the voices need: speech-dispatcher and eSpeak NG.
    static bool available()
    {
        return !QStandardPaths::findExecutable(QStringLiteral("speech-dispatcher")).isEmpty()
            && !QStandardPaths::findExecutable(QStringLiteral("espeak-ng")).isEmpty()
            && QFile::exists(QStringLiteral("/usr/lib/speech-dispatcher-modules/sd_generic"));
    }

    // Starts the service; true once it listens.
    [[nodiscard]] bool start()
    {
        const QDir dir(m_folder);
        for (const char *sub : { "conf/modules", "out", "log", "home" })
            dir.mkpath(QString::fromLatin1(sub));
        const QString out = dir.filePath(QStringLiteral("out"));
        write(dir.filePath(QStringLiteral("conf/speechd.conf")),
              QStringLiteral("LogLevel 2\nLogDir \"%1\"\nAudioOutputMethod \"libao\"\n"
                             "AddModule \"filevoice\" \"sd_generic\" \"filevoice.conf\"\n"
                             "DefaultModule filevoice\n")
                  .arg(dir.filePath(QStringLiteral("log"))));
        // The text goes to the commands in single quotes, as the generic
        // module escapes it for them.
        write(dir.filePath(QStringLiteral("conf/modules/filevoice.conf")),
              QStringLiteral("GenericExecuteSynth \"printf '%s|%s|%s\\\\n' \\'$VOICE\\' "
                             "\\'$RATE\\' \\'$DATA\\' >> %1/spoken.txt;"
                             " printf %s \\'$DATA\\' | espeak-ng -v $VOICE -s $RATE --stdin "
                             "--stdout >> %1/audio.wav;"
                             " sleep %2\"\n"
                             "GenericRateAdd 175\nGenericRateMultiply 1.5\n"
                             "GenericLanguage \"en\" \"en-us\" \"utf-8\"\n"
                             "GenericLanguage \"en-gb\" \"en-gb\" \"utf-8\"\n"
                             "AddVoice \"en-US\" \"MALE1\" \"en-us\"\n"
                             "AddVoice \"en-GB\" \"FEMALE1\" \"en-gb\"\n")
                  .arg(out, QString::number(m_seconds, 'f', 2)));
        // No sound device: the server's sound output is libao's null driver.
        write(dir.filePath(QStringLiteral("home/.libao")), QStringLiteral("default_driver=null\n"));
        // A socket's address is short: in a runtime folder of its own.
        m_socket = QDir(m_runtime.path()).filePath(QStringLiteral("speechd.sock"));
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), dir.filePath(QStringLiteral("home")));
        m_process.setProcessEnvironment(environment);
        m_process.setProcessChannelMode(QProcess::MergedChannels);
        m_process.setStandardOutputFile(dir.filePath(QStringLiteral("log/out.txt")));
        m_process.start(QStringLiteral("speech-dispatcher"),
                        { QStringLiteral("-s"), QStringLiteral("-t"), QStringLiteral("0"),
                          QStringLiteral("-C"), dir.filePath(QStringLiteral("conf")),
                          QStringLiteral("-c"), QStringLiteral("unix_socket"), QStringLiteral("-S"),
                          m_socket, QStringLiteral("-L"), dir.filePath(QStringLiteral("log")) });
        return m_process.waitForStarted(10000)
            && waitFor(
                   [&] {
                       return QFile::exists(m_socket) || m_process.state() == QProcess::NotRunning;
                   },
                   30000)
            && m_process.state() == QProcess::Running;
    }

    void stop()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.terminate();
        if (!m_process.waitForFinished(5000)) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }

    QString address() const { return QStringLiteral("unix_socket:") + m_socket; }

    // The utterances spoken so far: "voice|rate|text", one a line.
    QStringList spoken() const
    {
        QFile file(QDir(m_folder).filePath(QStringLiteral("out/spoken.txt")));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    // The samples of audio.wav that are not silence (each WAV's header left out).
    qsizetype soundingSamples() const
    {
        QFile file(QDir(m_folder).filePath(QStringLiteral("out/audio.wav")));
        if (!file.open(QIODevice::ReadOnly))
            return 0;
        const QByteArray bytes = file.readAll();
        qsizetype sounding = 0;
        qsizetype at = 0;
        while ((at = bytes.indexOf("RIFF", at)) >= 0) {
            const qsizetype data = bytes.indexOf("data", at);
            if (data < 0)
                break;
            qsizetype end = bytes.indexOf("RIFF", data);
            if (end < 0)
                end = bytes.size();
            for (qsizetype i = data + 8; i + 1 < end; i += 2) {
                const auto sample
                    = std::int16_t(quint8(bytes.at(i)) | (quint8(bytes.at(i + 1)) << 8));
                if (sample > 64 || sample < -64)
                    ++sounding;
            }
            at = end;
        }
        return sounding;
    }

private:
    static void write(const QString &path, const QString &text)
    {
        QFile file(path);
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            file.write(text.toUtf8());
    }

    QString m_folder;
    double m_seconds;
    QTemporaryDir m_runtime { runtimeFolderTemplate(QStringLiteral("speech")) };
    QString m_socket;
    QProcess m_process;
};

} // namespace testsupport
