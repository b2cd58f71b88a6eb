/*
 * Checks three containers that need neither window nor event loop: a capped list of recent texts,
 * an object made on first read and a stack with a root. Where order counts, the whole contents are
 * compared, not just the number of entries.
 */
#include "app/config/settings/LimitedArray.h"
#include "app/views/support/LazyObject.h"
#include "app/views/support/SimpleStack.h"

#include <gtest/gtest.h>

#include <memory>

using namespace pagemoor;

TEST(LimitedArray, AddMovesRepeatsToTheFrontAndDropsTheOldest)
{
    LimitedArray recent;
    for (const char *text : {"a", "b", "c", "d", "e"})
        recent.add(QString::fromUtf8(text));
    EXPECT_EQ(recent.items(), (QStringList{"e", "d", "c", "b", "a"}));

    recent.add("c");
    EXPECT_EQ(recent.items(), (QStringList{"c", "e", "d", "b", "a"}));

    // The sixth text exceeds the limit of 5, so the last entry, a, falls off the end.
    recent.add("f");
    EXPECT_EQ(recent.items(), (QStringList{"f", "c", "e", "d", "b"}));
    EXPECT_EQ(recent.maxCount(), 5);
}

TEST(LimitedArray, CanonicallyEquivalentTextsAreOneEntry)
{
    LimitedArray recent;
    recent.add(QString::fromUtf8("caf\u00e9"));
    recent.add("other");
    // Counts as a repeat of the first entry although the code units differ; the newer spelling
    // replaces the older and goes to the front.
    recent.add(QString::fromUtf8("cafe\u0301")); // e + combining acute
    ASSERT_EQ(recent.items().size(), 2);
    EXPECT_EQ(recent.items().first(), QString::fromUtf8("cafe\u0301"));
}

TEST(LimitedArray, LoadsStoredText)
{
    struct Case {
        const char *stored;
        QStringList expected;
    };
    const Case cases[] = {
        {"", {}},
        {"one\ntwo", {"one", "two"}},
        {"1\n2\n3\n4\n5\n6\n7", {"1", "2", "3", "4", "5"}},
        {"word\n", {"word", ""}},
        {"a\n\nb", {"a", "", "b"}},
    };
    for (const Case &c : cases) {
        LimitedArray recent;
        // Loading has to replace this entry, even when the stored text is empty. Of seven lines
        // the first five stay, and a trailing line break yields an empty last entry.
        recent.add("stale");
        recent.load(QString::fromUtf8(c.stored));
        EXPECT_EQ(recent.items(), c.expected) << c.stored;
    }
}

TEST(LimitedArray, StoredFormReadsBackUnchangedEvenForEntriesWithLineBreaks)
{
    LimitedArray recent;
    recent.add("first");
    // A line break separates stored entries, so one inside a text becomes a space when added, and
    // a Windows pair becomes a single space; kept as it was, the text would read back as two
    // entries.
    recent.add("two\nlines");
    recent.add("windows\r\nline");
    EXPECT_EQ(recent.items(), (QStringList{"windows line", "two lines", "first"}));

    LimitedArray readBack;
    readBack.load(recent.stored());
    EXPECT_EQ(readBack, recent);
    EXPECT_EQ(recent.stored(), "windows line\ntwo lines\nfirst");

    // A copy changes on its own.
    LimitedArray copy = recent;
    copy.add("new");
    EXPECT_EQ(recent.items().size(), 3);
}

TEST(LazyObject, MakesItsObjectOnceOnFirstRead)
{
    int calls = 0;
    LazyObject<std::shared_ptr<int>> lazy([&] {
        ++calls;
        return std::make_shared<int>(42);
    });
    EXPECT_FALSE(lazy.cachedValue().has_value());
    EXPECT_EQ(calls, 0);
    const auto first = lazy.value();
    const auto second = lazy.value();
    EXPECT_EQ(calls, 1);
    // Compares the pointers, so two separate objects that both hold 42 would fail.
    EXPECT_EQ(first, second);
    ASSERT_TRUE(lazy.cachedValue().has_value());
    EXPECT_EQ(**lazy.cachedValue(), 42);
}

TEST(SimpleStack, PushPopAndPopToRoot)
{
    SimpleStack<int> stack;
    stack.pop(); // empty: nothing happens
    stack.popToRoot();
    EXPECT_EQ(stack.count(), 0);
    EXPECT_FALSE(stack.top().has_value());

    stack.push(1);
    stack.popToRoot();
    EXPECT_EQ(stack.count(), 1);

    stack.push(2);
    stack.push(3);
    EXPECT_EQ(stack.top(), 3);
    stack.popToRoot();
    EXPECT_EQ(stack.items(), (QList<int>{1}));
    // pop() may take the root, which popToRoot() leaves in place.
    stack.pop();
    EXPECT_EQ(stack.count(), 0);
}
