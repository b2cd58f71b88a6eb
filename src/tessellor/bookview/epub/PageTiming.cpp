/*
 * Writes the times and steps a page reports to the debug logs. Load and formula times go to the
 * stage trace, each counted from the request of the section's file; steps of fixed-layout pages go
 * to a category of their own. Nothing here changes the page or keeps state.
 */
#include "tessellor/bookview/epub/PageTiming.h"

#include "tessellor/core/StageTrace.h"

#include <QLoggingCategory>
#include <QStringList>

// The opening of fixed-layout pages, step by step (off unless asked for:
// QT_LOGGING_RULES="tessellor.bookview.fixed.debug=true").
Q_LOGGING_CATEGORY(lcFixedPages, "tessellor.bookview.fixed", QtInfoMsg)

namespace tessellor::pagetiming {

namespace {

// When a step was done in the page, in milliseconds from the request of the
// section's file; "-" for one not done.
QString stepMs(const QVariantMap &timing, const char *key)
{
    // The page's times share one clock, and the request's time is taken off: a request at 1200 and
    // a step at 1350 give "150". The dash keeps a step not done apart from one done at 0 ms.
    return timing.contains(key)
        ? QString::number(timing.value(key).toDouble() - timing.value("request").toDouble(), 'f', 0)
        : QStringLiteral("-");
}

} // namespace

void traceLoad(int section, const QVariantMap &timing)
{
    TESSELLOR_STAGE << "page script of section " << section << " reached the bridge";
    // Spares the formatting of all the steps below when the stage trace is off.
    if (!lcStages().isDebugEnabled())
        return;
    const auto at = [&](const char *key) { return stepMs(timing, key); };
    TESSELLOR_STAGE << "  in the page, ms from the file's request: answer " << at("response") << ", read "
                    << at("responseEnd") << ", parsed " << at("parsed") << ", engine's script " << at("entered")
                    << ", laid out " << at("laidOut") << ", place found " << at("placed") << ", first state "
                    << at("firstState") << ", bridge " << at("bridged") << ", report sent " << at("now");
}

void traceFormulas(const QVariantMap &timing)
{
    // Without this time MathJax's file did not run in the page, and a line of dashes would tell
    // nothing.
    if (!timing.contains("math-run"))
        return;
    const auto at = [&](const char *key) { return stepMs(timing, key); };
    TESSELLOR_STAGE << "  in the page, ms from the file's request: MathJax's file run " << at("math-run")
                    << ", its settings file in " << at("math-configured") << ", its output ready " << at("math-output")
                    << ", its fonts loaded " << at("math-fonts-loaded") << ", the first typeset begins "
                    << at("math-typeset") << ", ends " << at("math-typeset-done") << ", the fonts in "
                    << at("math-formulas-shown") << ", now " << at("now");
}

void tracePages(const QVariantMap &event)
{
    if (!lcFixedPages().isDebugEnabled())
        return;
    QStringList fields;
    // The map is sorted by key, so the fields come in the same order each time. "what" leads the
    // line instead, and "type" is dropped: a "what" of "open" with page 3 and scale 1 reads
    // "pages: open page=3 scale=1".
    for (auto it = event.cbegin(); it != event.cend(); ++it) {
        if (it.key() != QLatin1String("type") && it.key() != QLatin1String("what"))
            fields.append(it.key() + u'=' + it.value().toString());
    }
    qCDebug(lcFixedPages).noquote() << "pages:" << event.value("what").toString() << fields.join(u' ');
}

bool tracesPages()
{
    // The same switch tracePages() checks, so the two agree on whether steps are written.
    return lcFixedPages().isDebugEnabled();
}

} // namespace tessellor::pagetiming
