#pragma once

#include <QString>

#include <memory>

namespace tessellor {

class AppConfig;
class Session;

// Entry to the framework: configure it once at start-up with the
// application's configuration, then reach the session through shared().
// Called on the GUI thread only.
class TessellorSession
{
public:
    // The framework's version text, stored into the configuration.
    static QString version();

    // Keeps the configuration, stores the framework version into it and opens
    // the store in storageDirectory(). performUpgrade allows bringing a store
    // of an older version up to date. A store that cannot be opened leaves
    // Session::appStorage() null and Session::storageError() set; the
    // application keeps running. Configuring again replaces the store.
    static void configure(std::shared_ptr<AppConfig> config, bool performUpgrade);
    // The current session; always present, configured or not.
    static Session &shared();
    // The configuration given to configure(), or null before.
    static std::shared_ptr<AppConfig> appConfig();

    // Where the store lives: the application data folder unless overridden
    // (tests, a portable installation). Takes effect at the next configure().
    static QString storageDirectory();
    static void setStorageDirectory(const QString &directory);
    // The store's file name inside storageDirectory().
    static QString storageFileName();
};

} // namespace tessellor
