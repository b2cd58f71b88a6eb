#include "app/config/logging/Log.h"

#include "app/config/logging/LoggerSetup.h"

#include <QGuiApplication>

#include <spdlog/logger.h>

namespace pagemoor {

namespace {

std::shared_ptr<spdlog::logger> makeHandle(const char *category)
{
    auto handle = std::make_shared<spdlog::logger>(category, LoggerSetup::systemLogSink());
    handle->set_level(spdlog::level::trace);
    return handle;
}

} // namespace

QString Log::subsystem()
{
    static const QString identifier = [] {
        const QString desktop = QGuiApplication::desktopFileName();
        return desktop.isEmpty() ? QString::fromLatin1(fallbackSubsystem) : desktop;
    }();
    return identifier;
}

#define PAGEMOOR_LOG_HANDLE(member, category)                                      \
    spdlog::logger &Log::member()                                                  \
    {                                                                              \
        static const std::shared_ptr<spdlog::logger> handle = makeHandle(category); \
        return *handle;                                                            \
    }

PAGEMOOR_LOG_HANDLE(general, "general")
PAGEMOOR_LOG_HANDLE(preservation, "preservation")
PAGEMOOR_LOG_HANDLE(restoration, "restoration")
PAGEMOOR_LOG_HANDLE(warning, "warning")
PAGEMOOR_LOG_HANDLE(error, "error")
PAGEMOOR_LOG_HANDLE(pointsOfInterest, "PointsOfInterest")
PAGEMOOR_LOG_HANDLE(dynamicTracing, "DynamicTracing")
PAGEMOOR_LOG_HANDLE(contentControls, "ContentControls")
PAGEMOOR_LOG_HANDLE(explore, "Explore")
PAGEMOOR_LOG_HANDLE(auth, "auth")
PAGEMOOR_LOG_HANDLE(reader, "reader")
PAGEMOOR_LOG_HANDLE(studentHomeSearch, "StudentHomeSearch")
PAGEMOOR_LOG_HANDLE(userNotifications, "UserNotifications")
PAGEMOOR_LOG_HANDLE(engagementDrivenPromptTracking, "EngagementDrivenPromptTracking")

#undef PAGEMOOR_LOG_HANDLE

spdlog::logger &Log::authLogger()
{
    return auth();
}

} // namespace pagemoor
