#pragma once

namespace pagemoor {

// Stops the program when called off the GUI thread: values of the framework
// are only ever produced there.
void assertMainThread(const char *what);

} // namespace pagemoor
