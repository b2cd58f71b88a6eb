#pragma once

namespace tessellor {

// Domain of a framework error; together with the code it tells the
// application what went wrong (for example domain 0, code 1000: device
// storage full; code 1001: no network connection).
enum class QNTaskErrorDomainEnum : int {
    tessellor = 0,
    network = 1,
    authentication = 2,
    storage = 3,
    content = 4,
};

} // namespace tessellor
