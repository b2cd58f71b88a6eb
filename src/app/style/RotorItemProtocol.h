#pragma once

#include <QString>

class QObject;

namespace pagemoor {

// How a view offers itself to the screen-reader navigation lists
// (RotorHandler): the text a filter is matched against and the accessible
// element focus moves to when the item is chosen.
class RotorItemProtocol
{
public:
    virtual ~RotorItemProtocol() = default;

    // What a filter text is matched against; empty when the view has no label.
    virtual QString rotorLabel() const = 0;
    // The element focus moves to; controls answer themselves (their "cell"),
    // plain views answer nullptr.
    virtual QObject *rotorTargetElement() const = 0;
};

} // namespace pagemoor
