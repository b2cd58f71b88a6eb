#pragma once

// The publisher operators that join publishers: combineLatest, merge,
// mergeWith, withLatestFrom. Apart from Publisher.h so that the many files
// that only subscribe do not depend on them.
#include "base/Publisher.h"
#include "base/detail/CombiningOperators.h"
