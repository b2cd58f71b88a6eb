#pragma once

#include "app/config/settings/BundleInfo.h"
#include "app/config/settings/StoredAppConfiguration.h"

#include <QImage>
#include <QJsonObject>

#include <functional>
#include <memory>
#include <mutex>

namespace pagemoor {

class AppAnalytics;

// The brand configuration of the running application, read once at start-up
// from the JSON resource "<name>.json", the four server selectors of the
// settings ("QNLoginServer", "QNNotesServer", "QNOpalgateMethod",
// "QNWhichMathJax") and the package information. A brand file that is
// missing, unreadable or not a JSON object, and a required key that is
// missing or of another JSON type, end the program through
// presentFatalError() ("Fatal Error"); an optional key of another type gives
// its default and a log line. Apart from the framework version, nothing
// changes after loading. Main thread only.
class JSONAppConfiguration : public StoredAppConfiguration
{
public:
    // The appearance the brand asks for at start-up.
    enum class StartAppearance { system, light, dark };
    // Applies the start appearance to the application. The application
    // installs one over the controls kit's appearance service before it loads
    // the configuration (this library sits below the controls kit).
    using AppearanceApplier = std::function<void(StartAppearance)>;

    // Settings read at load.
    static constexpr const char *loginServerKey = "QNLoginServer";
    static constexpr const char *notesServerKey = "QNNotesServer";
    static constexpr const char *opalgateMethodKey = "QNOpalgateMethod";
    static constexpr const char *whichMathJaxKey = "QNWhichMathJax";
    static constexpr const char *appearanceKey = "Appearance";
    // A colour the person chose to accent the application with; when present
    // it takes the place of the brand's main colour.
    static constexpr const char *accentColorKey = "AccentColor";

    // Loads "<resourceName>.json" from `resourceDirectory` (the application's
    // resources unless a test gives a folder).
    explicit JSONAppConfiguration(const QString &resourceName,
                                  const QString &resourceDirectory = QStringLiteral(":/"),
                                  BundleInfo bundle = BundleInfo::main());
    ~JSONAppConfiguration() override;

    static void setAppearanceApplier(AppearanceApplier applier);
    StartAppearance startAppearance() const { return m_startAppearance; }
    bool savedPreferOfflineDeepLinks() const { return m_savedPreferOfflineDeepLinks; }

    // The development service's colour ramp (steps 1 to 10, then the default).
    static QList<QColor> developmentPalette();

    // QNAppConfig
    tessellor::QNServiceTargetEnum getServiceTarget() const override { return serviceTarget(); }
    tessellor::QNNotesTargetEnum getNotesTarget() const override { return notesTarget(); }
    tessellor::QNOpalgateMethodEnum getOpalgateMethod() const override { return opalgateMethod(); }
    QString getAppBrand() const override { return brandKey(); }
    QString getAppName() const override;
    QString getAppVersion() const override;
    QString getSideLoadedBooksFolder() const override;
    QStringList getInitialHighlighterNames() const override;
    QList<tessellor::QNHighlighterColorEnum> getInitialHighlighterColors() const override;
    QString getDefaultHighlighterName() const override;
    bool preferOfflineDeepLinks() const override { return m_savedPreferOfflineDeepLinks; }
    QStringList getBookLinkingUrlSchemes() const override { return {urlScheme()}; }
    QStringList getBookLinkingUrlHostnames() const override;
    tessellor::QNAppAnalytics *getAppAnalytics() const override;
    bool useBridgeAuthentication() const override { return false; }
    bool enableContentControls() const override { return true; }
    QString getLocalizedSelectImageLabel() const override;
    bool enableSelectImage() const override { return flashcardsEnabled(); }
    tessellor::QNEpubCustomScrollbarEnum getEpubCustomScrollbarImplementation() const override
    {
        return tessellor::QNEpubCustomScrollbarEnum::custom;
    }
    bool useExperimentalMathjaxBeta() const override { return mathJaxBeta(); }

    // The library's cover for a book without a picture of its own, decoded
    // when first asked for (a 400 x 600 picture of 16-bit channels: 2 MB).
    QImage libraryDefaultBookCover() const override;

private:
    void readServerSelectors();
    void readRoot(const QJsonObject &root);
    void readSignIn(const QJsonObject &section);
    void readHelp(const QJsonValue &section);
    void readLibrary(const QJsonObject &section);
    void readReader(const QJsonObject &section);
    void readUpdates(const QJsonValue &section);
    void readThemes(const QJsonObject &root);
    void applyAppearance(bool enabled);

    std::unique_ptr<AppAnalytics> m_appAnalytics;
    BundleInfo m_bundle;
    QString m_resourceName;
    bool m_savedPreferOfflineDeepLinks = false;
    StartAppearance m_startAppearance = StartAppearance::light;
    mutable std::once_flag m_defaultCoverDecoded;
    mutable QImage m_defaultCover;
};

} // namespace pagemoor
