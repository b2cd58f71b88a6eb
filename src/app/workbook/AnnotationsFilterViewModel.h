#pragma once

#include "base/Reactive.h"

#include <QObject>

#include <memory>
#include <optional>

namespace tessellor {
class QNHighlighter;
}

namespace pagemoor {

// The one filter of a reader window's Highlights & Notes list: the
// highlights of one highlighter, or those that carry a note.
struct AnnotationsFilter
{
    enum class Kind { highlighter, highlightsWithNotes };
    Kind kind = Kind::highlightsWithNotes;
    std::shared_ptr<tessellor::QNHighlighter> highlighter;

    static AnnotationsFilter byHighlighter(std::shared_ptr<tessellor::QNHighlighter> h)
    {
        return { Kind::highlighter, std::move(h) };
    }
    static AnnotationsFilter withNotes() { return { Kind::highlightsWithNotes, nullptr }; }

    // Highlighter filters are equal when their highlighter objects are.
    friend bool operator==(const AnnotationsFilter &a, const AnnotationsFilter &b)
    {
        return a.kind == b.kind && a.highlighter == b.highlighter;
    }
};

// Holds the filter; the annotations model regroups on every change. GUI thread only.
class AnnotationsFilterViewModel : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    // None shows every highlight.
    base::CurrentValueSubject<std::optional<AnnotationsFilter>> filter { std::nullopt };

    // Choosing the highlighter that filters now (same GUID) clears the
    // filter; any other choice filters by it.
    void selectHighlighter(const std::shared_ptr<tessellor::QNHighlighter> &highlighter);
    void clear() { filter.send(std::nullopt); }
    void showHighlightsWithNotes() { filter.send(AnnotationsFilter::withNotes()); }
};

} // namespace pagemoor
