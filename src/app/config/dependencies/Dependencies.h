#pragma once

// Every key of the dependency container, by the name consumers know it:
//
//   appConfig           AppConfigKey                      the brand configuration (cast to AppConfiguration)
//   analytics           AnalyticsClient                   usage events, crash context, non-fatal errors
//   date                DateClient                        the clock
//   openURLClient       OpenURLClient                     opening web and mail addresses
//   userDefaults        UserDefaultsClient                the application's settings store
//   languageCode        LanguageCode                      the person's language ("en" under tests)
//   anonymousUserStore  AnonymousUserStorageEntityClient  the anonymous user's storage entity
//   quenlowUserStore    QuenlowUserStorageEntityClient    the signed-in user's storage entity
//   (by type only)      AppStorageRootEntityClient        the application's root storage entity
//   libraryService      LibraryServiceKey                 the framework's library service
//   session             SessionKey                        the framework's session
//   userService         UserServiceKey                    the framework's user service
//   networkMonitor      NetworkMonitorKey                 the framework's network monitor
//   locations           LocationsClient                   the platform's web addresses
//
// The services the composition root (src/app/main.cpp) makes and installs as
// the root values, each key declared beside its service (RootServiceKey):
//
//   CrashReporterKey            app/config/logging/CrashReporter.h
//   LocalAnalyticsServiceKey    app/config/analytics/LocalAnalyticsService.h
//   LocalNotificationsKey       app/shell/notifications/LocalNotifications.h
//   MyWindowNotificationsKey    app/views/windows/MyWindowNotifications.h
//   CoverImageCacheKey          app/library/views/CoverImageCache.h
//   NotificationCenterKey       app/config/clients/NotificationCenter.h
//
// Declare what a class uses and read it where it is used:
//
//   Dependency<AnalyticsClient> m_analytics;
//   m_analytics->log(AnalyticsEvent::search_perform, {{"book.fqid", id}});
//
// Tests replace values for a scope with withDependencies() or DependencyScope.

#include "app/config/analytics/AnalyticsClient.h"
#include "app/config/clients/UserStorageEntityClient.h"
#include "app/config/clients/AppStorageRootEntityClient.h"
#include "app/config/clients/DateClient.h"
#include "app/config/clients/LocationsClient.h"
#include "app/config/clients/OpenURLClient.h"
#include "app/config/clients/UserDefaultsClient.h"
#include "app/config/dependencies/DependencyValues.h"
#include "app/config/dependencies/LibraryServiceKey.h"
#include "app/config/dependencies/NetworkMonitorKey.h"
#include "app/config/dependencies/SessionKey.h"
#include "app/config/dependencies/UserServiceKey.h"
#include "app/config/settings/AppConfigKey.h"
#include "app/config/settings/LanguageCode.h"

namespace pagemoor {



} // namespace pagemoor
