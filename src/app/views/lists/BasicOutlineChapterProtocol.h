#pragma once

namespace pagemoor {

// Row views of expandable (chapter) rows: a row whose disclosure button is
// shown sets the button's state and angle (180 degrees when expanded, 0 when
// collapsed) and refreshes its look; a row whose button is hidden ignores it.
class BasicOutlineChapterProtocol
{
public:
    virtual ~BasicOutlineChapterProtocol() = default;
    virtual void setExpanded(bool expanded) = 0;
};

} // namespace pagemoor
