/*
 * Works out the next filter from the current one when a highlighter is chosen, and publishes it.
 */
#include "app/workbook/AnnotationsFilterViewModel.h"

#include "tessellor/annotations/QNHighlighter.h"

namespace pagemoor {

void AnnotationsFilterViewModel::selectHighlighter(const std::shared_ptr<tessellor::QNHighlighter> &highlighter)
{
    if (!highlighter)
        return;
    const auto current = filter.value();
    // Compares GUIDs, as operator== would count two objects for the same highlighter as different.
    if (current && current->kind == AnnotationsFilter::Kind::highlighter && current->highlighter
        && current->highlighter->getGUID() == highlighter->getGUID()) {
        filter.send(std::nullopt);
        return;
    }
    filter.send(AnnotationsFilter::byHighlighter(highlighter));
}

} // namespace pagemoor
