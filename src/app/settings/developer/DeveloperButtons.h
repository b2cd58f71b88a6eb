#pragma once

#include "base/CancellableSet.h"

#include <QColor>
#include <QList>

#include <functional>

namespace pagemoor {

class BasicButton;
class BasicRadioButton;

// The developer screens' look of an action button: a white 18-point title on
// `background`, `hover` under the pointer, corner radius 4, 32 high.
void styleDeveloperButton(BasicButton *button, const QColor &background, const QColor &hover);
// Radio buttons that form one group: a press turns the pressed one on and
// the others off, then runs `changed`. The bindings go into `into`.
void makeRadioGroup(const QList<BasicRadioButton *> &buttons, base::CancellableSet &into,
                    std::function<void(BasicRadioButton *)> changed = {});

} // namespace pagemoor
