#pragma once

// The publisher operators with timing: throttle, debounce, receiveOnMain.
// Apart from Publisher.h so that the many files that only subscribe do not
// depend on them.
#include "base/Publisher.h"
#include "base/detail/TimingOperators.h"
