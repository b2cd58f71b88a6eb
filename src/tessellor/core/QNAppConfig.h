#pragma once

#include "tessellor/core/QNEpubCustomScrollbarEnum.h"
#include "tessellor/core/QNHighlighterColorEnum.h"
#include "tessellor/core/QNNotesTargetEnum.h"
#include "tessellor/core/QNOpalgateMethodEnum.h"
#include "tessellor/core/QNServiceTargetEnum.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace tessellor {

class QNAppAnalytics;

// The configuration the framework reads from the application: which services
// to use, names and version, highlighter seeds, book-link schemes and the
// reader's options. The application's brand configuration answers it. The
// requirements with a body are the framework's defaults; an application may
// override them. Read on the GUI thread only.
class QNAppConfig
{
public:
    virtual ~QNAppConfig() = default;

    virtual QNServiceTargetEnum getServiceTarget() const = 0;
    virtual QNNotesTargetEnum getNotesTarget() const = 0;
    virtual QNOpalgateMethodEnum getOpalgateMethod() const = 0;

    // The brand key the framework uses for requests and storage.
    virtual QString getAppBrand() const = 0;
    virtual QString getAppName() const = 0;
    virtual QString getAppVersion() const = 0;
    // The folder scanned for books the user copied in by hand.
    virtual QString getSideLoadedBooksFolder() const = 0;

    // Seeds of a user's highlighter list when it has none: names and colours
    // in the same order.
    virtual QStringList getInitialHighlighterNames() const = 0;
    virtual QList<QNHighlighterColorEnum> getInitialHighlighterColors() const = 0;
    virtual QString getDefaultHighlighterName() const = 0;

    virtual bool preferOfflineDeepLinks() const = 0;
    virtual QStringList getBookLinkingUrlSchemes() const = 0;
    virtual QStringList getBookLinkingUrlHostnames() const = 0;

    // The sink of the framework's analytics; owned by the configuration, or
    // null for none.
    virtual QNAppAnalytics *getAppAnalytics() const = 0;

    virtual bool useBridgeAuthentication() const = 0;
    virtual bool enableContentControls() const = 0;
    virtual QString getLocalizedSelectImageLabel() const = 0;
    virtual bool enableSelectImage() const = 0;

    virtual bool useMathjaxSvgRendering() const { return false; }
    virtual bool useMathJaxLazyLoading() const { return false; }
    virtual QNEpubCustomScrollbarEnum getEpubCustomScrollbarImplementation() const = 0;
    // Extra style sheet for the custom scroll bar; empty for the built-in look.
    virtual QString getEpubCustomScrollbarCss() const { return {}; }
    virtual bool useExperimentalMathjaxBeta() const = 0;
};

} // namespace tessellor
