// The allocator's freed memory handed back to the system once the process is
// quiet, once per burst of work that freed much, and the work's own kept.
#include "base/HeapGiveBack.h"
#include "support/Waits.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>

#include <cstdlib>
#include <cstring>
#include <vector>

using base::HeapCount;
using base::HeapGiveBack;
using base::HeapGiveBackPolicy;

namespace {

// Checks when freed heap memory is handed back and that the system really receives it. The first
// test feeds made-up counts to HeapGiveBackPolicy, look by look, so its decisions depend on
// neither the allocator nor the time. The second lets HeapGiveBack work on the real heap and
// compares the process's resident size from before with the size after its gaveBack signal.
constexpr qint64 MB = 1 << 20;

} // namespace

TEST(HeapGiveBackPolicy, GivesBackOnceAQuietLookFindsMuchNewlyFreedAndKeepsWhatTheWorkFreesBackToWhereItStood)
{
    struct Look
    {
        // The first figure is the memory in use, the second the freed memory the allocator still
        // keeps, both in bytes.
        HeapCount count;
        bool givesBack;
    };
    struct Case
    {
        const char *what;
        std::vector<Look> looks;
    };
    // A look gives back only if little moved since the look before and enough was newly freed. In
    // the case that counts from the lowest, the freed memory falls from 30 to 24 MB after a giving
    // back; at 33 MB the first look still sees movement, and the second is quiet with 33 - 24 = 9
    // MB new, which is enough. Falling to 25 and returning to 30 MB makes only 5 MB, which is not.
    const Case cases[] = {
        { "the first look only sees where the heap stands",
          { { { 50 * MB, 30 * MB }, false }, { { 50 * MB, 30 * MB }, true } } },
        { "freed memory still growing: the burst goes on",
          { { { 50 * MB, 10 * MB }, false }, { { 40 * MB, 20 * MB }, false }, { { 30 * MB, 30 * MB }, false },
            { { 30 * MB, 30 * MB }, true } } },
        { "memory in use moving alone is work too",
          { { { 50 * MB, 30 * MB }, false }, { { 60 * MB, 30 * MB }, false }, { { 60 * MB, 30 * MB }, true } } },
        { "small moves are quiet",
          { { { 50 * MB, 30 * MB }, false }, { { 50 * MB + MB / 2, 30 * MB - MB / 2 }, true } } },
        { "little freed: left to the allocator",
          { { { 50 * MB, 7 * MB }, false }, { { 50 * MB, 7 * MB }, false }, { { 50 * MB, 7 * MB }, false } } },
        { "once given back, quiet looks leave it",
          { { { 50 * MB, 30 * MB }, false }, { { 50 * MB, 30 * MB }, true }, { { 50 * MB, 30 * MB }, false },
            { { 50 * MB, 30 * MB }, false } } },
        { "more work after a giving back: the next quiet look gives back again",
          { { { 50 * MB, 30 * MB }, false }, { { 50 * MB, 30 * MB }, true }, { { 70 * MB, 20 * MB }, false },
            { { 50 * MB, 40 * MB }, false }, { { 50 * MB, 40 * MB }, true }, { { 50 * MB, 40 * MB }, false } } },
        { "what the work takes and frees back to where it stood stays",
          { { { 50 * MB, 30 * MB }, false }, { { 50 * MB, 30 * MB }, true }, { { 55 * MB, 25 * MB }, false },
            { { 50 * MB, 30 * MB }, false }, { { 50 * MB, 30 * MB }, false }, { { 50 * MB, 30 * MB }, false } } },
        { "freed memory counts from its lowest since the last giving back",
          { { { 50 * MB, 30 * MB }, false }, { { 50 * MB, 30 * MB }, true }, { { 60 * MB, 24 * MB }, false },
            { { 60 * MB, 24 * MB }, false }, { { 52 * MB, 33 * MB }, false }, { { 52 * MB, 33 * MB }, true } } },
        { "work that freed too little to give back waits till enough is freed",
          { { { 50 * MB, 5 * MB }, false }, { { 50 * MB, 5 * MB }, false }, { { 40 * MB, 15 * MB }, false },
            { { 40 * MB, 15 * MB }, true } } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The policy remembers earlier looks, so each case starts with a new one.
        HeapGiveBackPolicy policy;
        for (size_t i = 0; i < c.looks.size(); ++i)
            EXPECT_EQ(policy.take(c.looks[i].count), c.looks[i].givesBack) << "look " << i;
    }
}

TEST(HeapGiveBack, HandsWhatWasFreedInTheMiddleOfTheHeapBackToTheSystem)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer's allocator takes the C library's place";
#endif
    // Many small blocks written to, then all freed but one that lies above
    // them: the allocator keeps the freed pages below it as its own.
    constexpr size_t blocks = 160000;
    // 160000 blocks of 400 bytes make 64,000,000 bytes. Blocks this small come out of the heap
    // itself and are not mapped one by one, so freeing them does not return them to the system
    // directly.
    constexpr size_t blockSize = 400;
    std::vector<void *> taken(blocks);
    for (void *&block : taken) {
        block = std::malloc(blockSize);
        ASSERT_NE(block, nullptr);
        // Writing makes the pages resident; untouched memory would not show in residentBytes(),
        // and its going could not be measured.
        std::memset(block, 0x5a, blockSize);
    }
    void *above = std::malloc(blockSize);
    ASSERT_NE(above, nullptr);
    std::memset(above, 0x5a, blockSize);
    for (void *block : taken)
        std::free(block);
    const qint64 freed = qint64(blocks * blockSize);
    // Makes sure the freed bytes are still with the allocator, or there would be nothing to hand
    // back. The count may be higher, as other code has freed memory too.
    ASSERT_GE(HeapGiveBack::count().free, freed);
    const qint64 before = HeapGiveBack::residentBytes();
    ASSERT_GT(before, 0);

    HeapGiveBack giveBack(10);
    QSignalSpy gave(&giveBack, &HeapGiveBack::gaveBack);
    ASSERT_TRUE(testsupport::waitFor([&] { return !gave.isEmpty(); }, 10000));
    // The signal's first two values are the sizes before and after; the other two are only
    // required not to be negative.
    const qint64 reportedBefore = gave.first().at(0).toLongLong();
    const qint64 reportedAfter = gave.first().at(1).toLongLong();
    EXPECT_GE(gave.first().at(2).toDouble(), 0.0);
    EXPECT_GE(gave.first().at(3).toDouble(), 0.0);
    // Most of the freed pages are the system's again, as the process's own
    // count tells and as the signal reported.
    EXPECT_LT(HeapGiveBack::residentBytes(), before - freed / 2);
    // Half of what was freed, 32,000,000 bytes, leaves room for pages still partly in use and for
    // memory taken meanwhile.
    EXPECT_LT(reportedAfter, reportedBefore - freed / 2);
    // Kept until the sizes are compared: freed earlier, it could let the allocator trim the heap's
    // end by itself, and the drop would prove nothing.
    std::free(above);
}
