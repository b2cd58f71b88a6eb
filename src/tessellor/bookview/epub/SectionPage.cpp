#include "tessellor/bookview/epub/SectionPage.h"

#include "tessellor/bookview/BookPage.h"
#include "tessellor/bookview/BookPageBridge.h"
#include "tessellor/bookview/BookScheme.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QQuickWidget>
#include <QTimer>
#include <QWebChannel>
#include <QWebEngineLoadingInfo>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>
#include <QWebEngineView>
#include <QWindow>

Q_LOGGING_CATEGORY(lcSectionPage, "tessellor.bookview.epub.page")

namespace tessellor {

QStringList SectionPage::engineScriptParts()
{
    // The registry first, then each part after those whose helpers it takes.
    return { QStringLiteral("protocol.js"), QStringLiteral("parts.js"),      QStringLiteral("flow.js"),
             QStringLiteral("cfi.js"),      QStringLiteral("text.js"),       QStringLiteral("layout.js"),
             QStringLiteral("facing.js"),   QStringLiteral("moves.js"),      QStringLiteral("formularoom.js"),
             QStringLiteral("waits.js"),    QStringLiteral("math.js"),       QStringLiteral("place.js"),
             QStringLiteral("marks.js"),    QStringLiteral("reader.js"),     QStringLiteral("page.js"),
             QStringLiteral("highlightboxes.js"), QStringLiteral("annotations.js"), QStringLiteral("fixed.js"),
             QStringLiteral("speech.js") };
}

QString SectionPage::engineScript()
{
    QStringList paths { QStringLiteral(":/qtwebchannel/qwebchannel.js") };
    for (const QString &part : engineScriptParts())
        paths.append(QStringLiteral(":/tessellor/bookview/") + part);
    QString source;
    for (const QString &path : paths) {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            source += QString::fromUtf8(file.readAll()) + u'\n';
        else
            qCWarning(lcSectionPage) << "missing page script resource" << path;
    }
    return source;
}

SectionPage::SectionPage(BookPage *page, QWidget *container, int &commandCount, QObject *parent)
    : QObject(parent), m_page(page), m_commandCount(commandCount), m_frame(*this)
{
    page->setParent(this);
    QWebEngineSettings *settings = page->settings();
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
    settings->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
    settings->setAttribute(QWebEngineSettings::JavascriptCanAccessClipboard, false);
    settings->setAttribute(QWebEngineSettings::PluginsEnabled, false);
    settings->setAttribute(QWebEngineSettings::PdfViewerEnabled, false);
    settings->setAttribute(QWebEngineSettings::LocalStorageEnabled, false);
    settings->setAttribute(QWebEngineSettings::NavigateOnDropEnabled, false);
    settings->setAttribute(QWebEngineSettings::FocusOnNavigationEnabled, false);
    settings->setAttribute(QWebEngineSettings::ErrorPageEnabled, false);
    settings->setAttribute(QWebEngineSettings::AutoLoadIconsForPage, false);
    settings->setAttribute(QWebEngineSettings::DnsPrefetchEnabled, false);
    settings->setAttribute(QWebEngineSettings::WebRTCPublicInterfacesOnly, true);
    // Scripts stay on: the engine's own world needs them (its timers stop
    // when they are off). The policy of every document keeps the book's own
    // scripts from running, in every frame.
    settings->setAttribute(QWebEngineSettings::JavascriptEnabled, true);

    m_bridge = new BookPageBridge(this);
    m_channel = new QWebChannel(this);
    m_channel->registerObject(QStringLiteral("engine"), m_bridge);
    page->setWebChannel(m_channel, QWebEngineScript::ApplicationWorld);
    connect(m_bridge, &BookPageBridge::reported, this, &SectionPage::onReport);

    // A long section comes with a rule that leaves its body out of the
    // layout while the engine reads it (the book scheme adds it, marked as
    // ours): it goes as the document is ready, in the page's own document by
    // the engine script's first step, and in every frame (a spread's pages, a
    // book's own frames) by a script of its own, before the frame's load
    // tells anyone that its document is there.
    const QString takeReadingRule = QStringLiteral(
        "(function () {"
        "  var rule = document.querySelector('style[data-pagemoor-added][data-pagemoor-reading]');"
        "  if (rule)"
        "    rule.remove();"
        "})();\n");
    QWebEngineScript reading;
    reading.setName(QStringLiteral("pagemoor-read"));
    reading.setSourceCode(takeReadingRule);
    reading.setWorldId(QWebEngineScript::ApplicationWorld);
    reading.setInjectionPoint(QWebEngineScript::DocumentReady);
    reading.setRunsOnSubFrames(true);
    page->scripts().insert(reading);

    QWebEngineScript script;
    script.setName(QStringLiteral("pagemoor-engine"));
    script.setSourceCode(takeReadingRule + engineScript());
    script.setWorldId(QWebEngineScript::ApplicationWorld);
    script.setInjectionPoint(QWebEngineScript::DocumentReady);
    script.setRunsOnSubFrames(false);
    page->scripts().insert(script);

    // The page fills the view, but outside the layout: while a resize
    // animates it keeps its size without holding the view to that size.
    m_view = new QWebEngineView(container);
    m_view->setPage(page);
    m_view->setContextMenuPolicy(Qt::NoContextMenu);

    connect(page, &QWebEnginePage::loadingChanged, this, [this](const QWebEngineLoadingInfo &info) {
        const QString path = BookScheme::containerPath(info.url());
        if (info.status() == QWebEngineLoadingInfo::LoadFailedStatus && !path.isEmpty()
            && path == BookScheme::containerPath(m_loading))
            emit loadFailed(info.errorString());
    });
    // A section whose script tried to leave while it loaded does not get
    // the engine's script from the web engine: it is put in by hand, once
    // the document is there, unless it came after all.
    connect(page, &BookPage::navigationRefused, this, [this](bool mainFrame) {
        if (!mainFrame || m_ready || BookScheme::containerPath(m_loading).isEmpty())
            return;
        QTimer::singleShot(500, this, [this, load = m_loads] {
            if (!m_ready && load == m_loads)
                injectEngineLate();
        });
    });
}

void SectionPage::injectEngineLate()
{
    static const QString late = QStringLiteral(
        "(function () {"
        "  function inject() { if (window.__pagemoorEngineParts) return;\n%1\n}"
        "  if (document.readyState === 'loading')"
        "    document.addEventListener('DOMContentLoaded', function () { setTimeout(inject, 0); });"
        "  else inject();"
        "})();").arg(engineScript());
    m_page->runJavaScript(late, QWebEngineScript::ApplicationWorld);
}

SectionPage::~SectionPage()
{
    disconnect(m_page, nullptr, nullptr, nullptr);
    disconnect(m_bridge, nullptr, nullptr, nullptr);
    // The page must go before its profile, and before its view.
    if (m_view)
        m_view->setPage(nullptr);
    delete m_page;
}

QQuickWidget *SectionPage::surface() const
{
    return qobject_cast<QQuickWidget *>(m_view->focusProxy());
}

bool SectionPage::isOnScreen() const
{
    QWidget *top = m_view->window();
    QQuickWidget *quick = surface();
    return quick && quick->quickWindow() && m_view->isVisible() && top->windowHandle()
        && top->windowHandle()->isExposed();
}

bool SectionPage::isInExposedWindow() const
{
    const QWidget *top = m_view->window();
    return m_view->isVisible() && top->windowHandle() && top->windowHandle()->isExposed();
}

int SectionPage::send(const QVariantMap &command)
{
    QVariantMap numbered = command;
    numbered.insert("sequence", ++m_commandCount);
    emit m_bridge->command(numbered);
    return m_commandCount;
}

void SectionPage::sendMove(const QVariantMap &command)
{
    m_awaitedSequence = send(command);
}

void SectionPage::load(const QUrl &url)
{
    m_loading = url;
    ++m_loads;
    m_page->expectLoad(url);
    m_page->setUrl(url);
}

QVariantMap SectionPage::carryOpening(const QUrl &url, QVariantMap command, const QString &highlights)
{
    // The section's load carries its opening, so that the page lays itself
    // out as soon as it is parsed instead of waiting for the bridge and then
    // for the open command. It notes when the document was made, for the
    // tools that measure where a load's time goes.
    for (const QWebEngineScript &old : m_page->scripts().find(QStringLiteral("pagemoor-opening")))
        m_page->scripts().remove(old);
    command.insert("sequence", ++m_commandCount);
    QJsonObject opening { { "url", url.toString(QUrl::FullyEncoded) },
                          { "command", QJsonObject::fromVariantMap(command) } };
    // In a chapter with many highlights, those around the place opened go
    // with it: the page draws those it shows before it first shows.
    if (!highlights.isEmpty())
        opening.insert("highlights", highlights);
    QWebEngineScript script;
    script.setName(QStringLiteral("pagemoor-opening"));
    script.setSourceCode(QStringLiteral("window.__pagemoorOpening = %1; window.__pagemoorOpening.at = performance.now();")
                             .arg(QString::fromUtf8(QJsonDocument(opening).toJson(QJsonDocument::Compact))));
    script.setWorldId(QWebEngineScript::ApplicationWorld);
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    script.setRunsOnSubFrames(false);
    m_page->scripts().insert(script);
    m_opening = command;
    m_awaitedSequence = m_commandCount;
    return command;
}

void SectionPage::hold(int section, const std::optional<BookViewLocation> &target, const QVariantMap &targetData,
                       QSize size)
{
    m_section = section;
    m_target = target;
    m_targetData = targetData;
    m_size = size;
}

void SectionPage::letGo()
{
    m_section = -1;
    m_target.reset();
    m_targetData.clear();
    m_ready = false;
    m_openedItself = true;
    m_state = {};
    m_held.clear();
    m_opening.clear();
    m_frame.forget();
}

void SectionPage::releaseHeld()
{
    m_heldTypes.clear();
    const QList<QVariantMap> held = std::exchange(m_held, {});
    for (const QVariantMap &event : held)
        emit reported(event);
}

void SectionPage::onReport(const QVariantMap &event)
{
    if (!m_heldTypes.isEmpty() && m_heldTypes.contains(event.value("type").toString())) {
        if (m_ready)
            m_held.append(event);
        return;
    }
    emit reported(event);
}

QNPopupMenuLocation SectionPage::menuLocation(const QVariant &pageRect) const
{
    // The page measures in its own pixels; the menu is placed in the view's.
    const QVariantMap r = pageRect.toMap();
    const double zoom = m_view->zoomFactor();
    const QRectF rect(r.value("x").toDouble() * zoom, r.value("y").toDouble() * zoom,
                      r.value("w").toDouble() * zoom, r.value("h").toDouble() * zoom);
    return QNPopupMenuLocation(rect, m_view->parentWidget());
}

} // namespace tessellor
