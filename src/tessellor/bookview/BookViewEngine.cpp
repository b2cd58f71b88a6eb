#include "tessellor/bookview/BookViewEngine.h"

#include "tessellor/bookview/BookPage.h"
#include "tessellor/core/StageTrace.h"

#include <QCoreApplication>
#include <QPointer>
#include <QWebEngineProfile>

#include <utility>

namespace tessellor {

namespace {

// Keeps the spare until a book view takes it; at the application's end the
// page goes before its profile, and both before the web engine.
class SpareHolder : public QObject
{
public:
    ~SpareHolder() override
    {
        delete page.data();
        delete profile.data();
    }
    QPointer<QWebEngineProfile> profile;
    QPointer<BookPage> page;
};

QPointer<SpareHolder> &holder()
{
    static QPointer<SpareHolder> spare;
    return spare;
}

} // namespace

QWebEngineProfile *BookViewEngine::makeProfile()
{
    auto *profile = new QWebEngineProfile;
    profile->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
    profile->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
    return profile;
}

void BookViewEngine::prepare()
{
    if (isPrepared() || !QCoreApplication::instance())
        return;
    TESSELLOR_STAGE << "web engine: a spare page starts";
    auto *spare = new SpareHolder;
    spare->profile = makeProfile();
    // Registered once the profile has started the web engine, after the
    // engine's own clean-up, so that it runs before it.
    static bool cleanUpRegistered = false;
    if (!std::exchange(cleanUpRegistered, true))
        qAddPostRoutine([] { delete holder().data(); });
    spare->page = new BookPage(spare->profile);
    TESSELLOR_STAGE << "web engine: started, the spare page's renderer starts";
    // An empty document starts the page's renderer; the book's first section
    // then loads in that same process.
    const QUrl blank(QStringLiteral("about:blank"));
    // Its end tells whether the renderer was up before the book view took
    // the page (then it comes first), or only with the first section.
    QObject::connect(
        spare->page, &QWebEnginePage::loadFinished, spare->page,
        [] { TESSELLOR_STAGE << "web engine: the spare page's first load ended"; }, Qt::SingleShotConnection);
    spare->page->expectLoad(blank);
    spare->page->setUrl(blank);
    holder() = spare;
}

bool BookViewEngine::isPrepared()
{
    return holder() && holder()->page;
}

std::optional<BookViewEngine::Spare> BookViewEngine::take()
{
    if (!isPrepared())
        return std::nullopt;
    SpareHolder *spare = holder();
    Spare taken { spare->profile, spare->page };
    spare->page = nullptr;
    spare->profile = nullptr;
    delete spare;
    return taken;
}

} // namespace tessellor
