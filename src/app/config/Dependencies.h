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
// Declare what a class uses and read it where it is used:
//
//   Dependency<AnalyticsClient> m_analytics;
//   m_analytics->log(AnalyticsEvent::search_perform, {{"book.fqid", id}});
//
// Tests replace values for a scope with withDependencies() or DependencyScope.

#include "app/config/AnalyticsClient.h"
#include "app/config/AnonymousUserStorageEntityClient.h"
#include "app/config/AppConfigKey.h"
#include "app/config/AppStorageRootEntityClient.h"
#include "app/config/DateClient.h"
#include "app/config/DependencyValues.h"
#include "app/config/LanguageCode.h"
#include "app/config/LibraryServiceKey.h"
#include "app/config/LocationsClient.h"
#include "app/config/NetworkMonitorKey.h"
#include "app/config/OpenURLClient.h"
#include "app/config/QuenlowUserStorageEntityClient.h"
#include "app/config/SessionKey.h"
#include "app/config/UserDefaultsClient.h"
#include "app/config/UserServiceKey.h"
