#pragma once

#include <QObject>

namespace pagemoor {

// Which way Tab moves keyboard focus: forward (Tab) or backward (Shift-Tab).
namespace KeyboardTab {
Q_NAMESPACE
enum class KeyboardTabDirection {
    forward = 0,
    backward = 1,
};
Q_ENUM_NS(KeyboardTabDirection)
} // namespace KeyboardTab

using KeyboardTab::KeyboardTabDirection;

} // namespace pagemoor
