#pragma once
// Helpers of the sheet and question tests: the log lines written meanwhile,
// a document window to attach to, the window a sheet is in, and screenshots.

#include "app/config/logging/LoggerSetup.h"
#include "app/controls/buttons/BasicButton.h"
#include "app/shell/sheets/ApplicationModal.h"
#include "app/shell/sheets/WindowSheets.h"
#include "app/shell/storyboards/ShellScenes.h"
#include "app/shell/storyboards/StoryboardScenes.h"
#include "app/views/windows/MyWindow.h"

#include "support/TestArtifacts.h"
#include "support/Waits.h"

#include <QApplication>
#include <QDir>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <spdlog/logger.h>
#include <spdlog/sinks/ringbuffer_sink.h>

#include <algorithm>
#include <functional>
#include <memory>

using namespace pagemoor;

// The application log's lines while it lives.
class LogLines
{
public:
    LogLines() : m_sink(std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(2000))
    {
        m_sink->set_pattern("%v");
        spdlog::logger &logger = LoggerSetup::appLogger();
        m_level = logger.level();
        logger.set_level(spdlog::level::debug);
        logger.sinks().push_back(m_sink);
    }
    ~LogLines()
    {
        spdlog::logger &logger = LoggerSetup::appLogger();
        auto &sinks = logger.sinks();
        sinks.erase(std::remove(sinks.begin(), sinks.end(), m_sink), sinks.end());
        logger.set_level(m_level);
    }
    QStringList lines() const
    {
        QStringList result;
        for (const auto &line : m_sink->last_formatted())
            result.append(QString::fromStdString(line).trimmed());
        return result;
    }
    bool has(const QString &line) const { return lines().contains(line); }
    int count(const QString &part) const
    {
        const QStringList all = lines();
        return int(std::count_if(all.begin(), all.end(),
                                 [&](const QString &l) { return l.contains(part); }));
    }

private:
    std::shared_ptr<spdlog::sinks::ringbuffer_sink_mt> m_sink;
    spdlog::level::level_enum m_level;
};

// A shown, active document window.
inline std::unique_ptr<MyWindow> documentWindow(const QString &title = QStringLiteral("Library"),
                                                QRect frame = QRect(100, 100, 700, 500))
{
    auto window = std::make_unique<MyWindow>();
    window->setWindowTitle(title);
    window->setGeometry(frame);
    window->show();
    window->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get())) << title.toStdString();
    return window;
}

// The sheet on `window` once there is one shown (nullptr when none came).
[[nodiscard]] inline QWidget *waitForSheet(QWidget *window, int timeout = 3000)
{
    QWidget *sheet = nullptr;
    const bool shown = testsupport::waitFor(
        [&] {
            return (sheet = WindowSheets::attachedSheet(window)) != nullptr && sheet->isVisible();
        },
        timeout);
    return shown ? sheet : nullptr;
}

inline BasicButton *button(QWidget *root, const char *name)
{
    return root ? root->findChild<BasicButton *>(QString::fromLatin1(name)) : nullptr;
}

// Runs `action` on the application-modal window once one runs.
inline void whenModalRuns(std::function<void(QWidget *)> action)
{
    auto *timer = new QTimer;
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, action] {
        if (QWidget *window = ApplicationModal::modalWindow(); window && window->isVisible()) {
            timer->stop();
            timer->deleteLater();
            action(window);
        }
    });
    timer->start();
}

// While it lives no place holds the group "Common", as if it could not be
// loaded; its scenes come back afterwards.
class CommonGroupMissing
{
public:
    CommonGroupMissing()
    {
        for (StoryboardBundle bundle : { StoryboardBundle::framework, StoryboardBundle::main,
                                         StoryboardBundle::defaultBundle })
            for (const QString &id : StoryboardScenes::identifiers(bundle, AppStoryboard::Common))
                StoryboardScenes::removeScene(AppStoryboard::Common, id, bundle);
    }
    ~CommonGroupMissing() { ShellScenes::registerScenes(); }
};

// Saves what the screen shows over `window`'s frame, sheets included (on a
// window system that composes; elsewhere the window alone).
inline QString screenShot(QWidget *window, const QString &name)
{
    const QString dir = testsupport::artifactPath(QStringLiteral("sheets"));
    QDir().mkpath(dir);
    const QString path = dir + QLatin1Char('/') + name + QStringLiteral(".png");
    const QRect frame = window->frameGeometry();
    QPixmap picture
        = window->screen()->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height());
    if (picture.isNull() || QGuiApplication::platformName() == QLatin1String("offscreen"))
        picture = window->grab();
    picture.save(path);
    return path;
}

// Saves a picture of `widget` for a person to look at.
inline QString screenshot(QWidget *widget, const QString &name)
{
    const QString dir = testsupport::artifactPath(QStringLiteral("sheets"));
    QDir().mkpath(dir);
    const QString path = dir + QLatin1Char('/') + name + QStringLiteral(".png");
    widget->grab().save(path);
    return path;
}
