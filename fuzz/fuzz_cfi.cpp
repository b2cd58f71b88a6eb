// CFI parsing, printing, comparing and normalising on arbitrary text: nothing
// may crash, and what parses must print to text that parses to the same place.
#include "tessellor/books/Cfi.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const auto cfi = tessellor::Cfi::parse(text);
    if (!cfi)
        return 0;
    const QString printed = cfi->toString();
    const auto again = tessellor::Cfi::parse(printed);
    if (!again || again->compare(*cfi) != 0 || again->toString() != printed)
        std::abort();
    const tessellor::Cfi normal = cfi->normalised();
    if (normal.compare(*cfi) != 0)
        std::abort();
    (void)cfi->rangeStart().compare(cfi->rangeEnd());
    return 0;
}
