#pragma once

#include <QVariantMap>

namespace tessellor::pagetiming {

// Where a section's load took its time in the page, as the page timed its
// steps, told to the stage trace (the tools that measure the engine).
void traceLoad(int section, const QVariantMap &timing);
// Where MathJax took its time, once the section shows.
void traceFormulas(const QVariantMap &timing);
// A step of the opening of fixed-layout pages, on the fixed pages' debug category.
void tracePages(const QVariantMap &event);
// Whether the fixed pages' steps are traced.
bool tracesPages();

} // namespace tessellor::pagetiming
