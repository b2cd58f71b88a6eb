#pragma once

namespace pagemoor {

// Where the scenes of a group of screens are looked for, in this order: the
// scenes the application's libraries register, those the application
// program registers itself, and a last default place.
enum class StoryboardBundle { framework = 0, main = 1, defaultBundle = 2 };

} // namespace pagemoor
