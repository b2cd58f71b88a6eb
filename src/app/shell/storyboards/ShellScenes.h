#pragma once

namespace pagemoor {

// The scenes of the shell and of the views kit, registered with
// StoryboardScenes under the groups their owners ask them from.
namespace ShellScenes {
void registerScenes();
}

} // namespace pagemoor
