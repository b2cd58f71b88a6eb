/*
 * Checks the Cfi value type, which turns EPUB content fragment identifiers into steps and offsets
 * and back into text. Parsing returns an optional, so malformed input shows as an empty result,
 * while accepted input is compared through its canonical text. Ordering, range normalisation and
 * building from DOM positions are then tested on parsed values. Much of this is table driven: a
 * row holds the input and what should come out, and the text of the row is printed when it fails.
 */
#include "support/QtPrinters.h"
#include "tessellor/books/Cfi.h"

#include <QRegularExpression>
#include <QUrl>

#include <gtest/gtest.h>

using tessellor::Cfi;

namespace {

// Malformed text is recorded as a failure and replaced by a default Cfi, so the remaining rows of
// a table still run. Use it where parsing is expected to succeed; refusals are tested on
// Cfi::parse directly.
Cfi parsed(const char *text)
{
    auto cfi = Cfi::parse(QString::fromUtf8(text));
    EXPECT_TRUE(cfi.has_value()) << text;
    return cfi.value_or(Cfi());
}

} // namespace

// The rows cover ids and text assertions in brackets, ^ escapes, side bias (;s=), ranges with two
// commas, and time (~) and spatial (@) offsets. A text in another accepted form would not pass
// here, since it is printed in canonical form.
TEST(Cfi, WellFormedTextRoundTrips)
{
    // Canonical texts come back unchanged.
    const char *cases[] = {
        "epubcfi(/6/4[chap01ref]!/4[body01]/10[para05]/3:10)",
        "epubcfi(/6/4!/4)",
        "epubcfi(/6/14[chap05ref]!/4[body01]/10/2/1:3[2^[1^]])",
        "epubcfi(/6/4[chap01ref]!/4[body01]/10[para05]/2/1:3[yyy])",
        "epubcfi(/6/4[chap01ref]!/4[body01]/10[para05]/3:10[;s=b])",
        "epubcfi(/6/4[chap01ref]!/4[body01]/10[para05]/3:10[xx,y;s=a])",
        "epubcfi(/6/4[chap01ref]!/4[body01]/10[para05],/2/1:1,/3:4)",
        "epubcfi(/6/4!/4/2,:3,:10)",
        "epubcfi(/6/4!/4/6~23.5)",
        "epubcfi(/6/4!/4/6@50:25.5)",
        "epubcfi(/6/4!/4/6~1.5@0:100)",
        "epubcfi(/6/4[a^,b^;c^=d^(e^)]!/4)",
        "epubcfi(/0)",
    };
    for (const char *text : cases) {
        const Cfi cfi = parsed(text);
        EXPECT_EQ(cfi.toString(), QString::fromUtf8(text));
    }
}

TEST(Cfi, ParsesPartsAndAcceptsWrappedForms)
{
    const Cfi cfi = parsed("epubcfi(/6/4[chap01ref]!/4[body01]/10[para05]/3:10[before,after;s=b])");
    const Cfi::Path &path = cfi.parent();
    // The five steps are /6, /4, /4, /10 and /3. The exclamation mark is no step of its own: it
    // sets the indirect flag on the step after it, here steps[2].
    ASSERT_EQ(path.steps.size(), 5);
    EXPECT_EQ(path.steps[1].id, QStringLiteral("chap01ref"));
    EXPECT_FALSE(path.steps[1].indirect);
    EXPECT_TRUE(path.steps[2].indirect);
    EXPECT_EQ(path.steps[4].index, 3);
    EXPECT_EQ(path.offset.character, 10);
    EXPECT_EQ(path.offset.textBefore, QStringLiteral("before"));
    EXPECT_EQ(path.offset.textAfter, QStringLiteral("after"));
    EXPECT_EQ(path.offset.side, Cfi::SideBias::before);

    // Escaped assertion text is unescaped; the fragment and percent forms are accepted.
    EXPECT_EQ(parsed("epubcfi(/6/4!/4/1:3[2^[1^]])").parent().offset.textBefore, QStringLiteral("2[1]"));
    EXPECT_EQ(parsed("book.epub#epubcfi(/6/4!/4)").toString(), QStringLiteral("epubcfi(/6/4!/4)"));
    EXPECT_EQ(parsed("#epubcfi(/6/4%5Bx%5D!/4)").toString(), QStringLiteral("epubcfi(/6/4[x]!/4)"));
    EXPECT_EQ(parsed("/6/4!/4/2").toString(), QStringLiteral("epubcfi(/6/4!/4/2)"));
    // A "%" inside assertion text stays itself and survives a round trip.
    for (const char *text : {"epubcfi(/1[^;%])", "epubcfi(/6/4[%41]!/4)"}) {
        // Percent signs are decoded in an address whose brackets are themselves encoded, as %5B
        // above, but not inside a literal assertion: %41 must not become A, or the id would change
        // with each pass.
        const Cfi once = parsed(text);
        EXPECT_EQ(once.toString(), QString::fromUtf8(text));
        EXPECT_EQ(parsed(once.toString().toUtf8().constData()).parent().steps[0].id, once.parent().steps[0].id);
    }

    // A range is a shared parent and two tails. Start and end are the parent with one tail
    // appended, so /4/10 with /2/1:1 gives /4/10/2/1:1.
    const Cfi range = parsed("epubcfi(/6/4!/4/10,/2/1:1,/3:4)");
    ASSERT_TRUE(range.isRange());
    EXPECT_EQ(range.rangeStart().toString(), QStringLiteral("epubcfi(/6/4!/4/10/2/1:1)"));
    EXPECT_EQ(range.rangeEnd().toString(), QStringLiteral("epubcfi(/6/4!/4/10/3:4)"));
}

TEST(Cfi, MalformedTextIsRefused)
{
    // Among the refused forms are steps with a leading zero, a step too big for a 32-bit integer,
    // a spatial offset above 100, a range with one tail or three, an offset on the parent of a
    // range, and a third text in an assertion.
    const char *cases[] = {
        "", "epubcfi()", "epubcfi(", "epubcfi(/6/4", "6/4", "epubcfi(/6/04)", "epubcfi(/6/-4)",
        "epubcfi(/6/4[unclosed)", "epubcfi(/6/4[a[b])", "epubcfi(/6/4[a]b)", "epubcfi(/6/4!)",
        "epubcfi(/6/4!!/4)", "epubcfi(/6/4:)", "epubcfi(/6/4:1.5)", "epubcfi(/6/4@50)", "epubcfi(/6/4@101:0)",
        "epubcfi(/6/4~)", "epubcfi(/6/4,/2)", "epubcfi(/6/4,/2,/4,/6)", "epubcfi(/6/4:3,/2,/4)",
        "epubcfi(/6/4,,)", "epubcfi(/6/99999999999)", "epubcfi(/6/4[x;s])", "epubcfi(/6/4/1:3[a;s=q])",
        "epubcfi(/6/4^)", "epubcfi(/6/4)trailing", "epubcfi(/6/4[a,b,c]!/4)",
    };
    for (const char *text : cases)
        EXPECT_FALSE(Cfi::parse(QString::fromUtf8(text)).has_value()) << text;

    // Deep paths past the limit are refused rather than slow.
    QString deep = QStringLiteral("epubcfi(");
    // The condition is <=, so the path gets maxSteps + 1 steps, one more than the limit.
    for (int i = 0; i <= Cfi::maxSteps; ++i)
        deep += QStringLiteral("/2");
    EXPECT_FALSE(Cfi::parse(deep + u')').has_value());
}

TEST(Cfi, ComparesInDocumentOrder)
{
    struct Case { const char *a; const char *b; int expected; };
    const Case cases[] = {
        {"epubcfi(/6/4!/4/2)", "epubcfi(/6/4!/4/2)", 0},
        {"epubcfi(/6/4!/4/2)", "epubcfi(/6/6!/4/2)", -1},               // earlier spine item
        {"epubcfi(/6/10!/4/2)", "epubcfi(/6/8!/4/200)", 1},             // numeric, not text order
        {"epubcfi(/6/4!/4)", "epubcfi(/6/4!/4/2/1:0)", -1},             // a node starts before its inside
        {"epubcfi(/6/4!/4/2/1:5)", "epubcfi(/6/4!/4/2/1:12)", -1},
        {"epubcfi(/6/4!/4/2/1)", "epubcfi(/6/4!/4/2/1:0)", 0},          // no offset = offset 0
        {"epubcfi(/6/4[a]!/4[b]/2)", "epubcfi(/6/4!/4/2)", 0},          // ids do not matter
        {"epubcfi(/6/4!/4/2/1:3[;s=b])", "epubcfi(/6/4!/4/2/1:3[;s=a])", 0},
        {"epubcfi(/6/4!/4/2/1:3)", "epubcfi(/6/4!/4/2/3:0)", -1},
        {"epubcfi(/6/4!/4/6~10)", "epubcfi(/6/4!/4/6~9.5)", 1},
        {"epubcfi(/6/4!/4/6@10:20)", "epubcfi(/6/4!/4/6@90:10)", 1},    // y before x
        {"epubcfi(/6/4!/4/2,/1:1,/1:4)", "epubcfi(/6/4!/4/2/1:1)", 1},  // same start; the point is shorter
        {"epubcfi(/6/4!/4/2,/1:1,/1:4)", "epubcfi(/6/4!/4/2/1:2)", -1},
    };
    for (const Case &c : cases) {
        const Cfi a = parsed(c.a);
        const Cfi b = parsed(c.b);
        const int result = a.compare(b);
        // Just the sign of compare counts, so both sides are reduced to -1, 0 or 1. Comparing the
        // pair the other way round must give the opposite sign, which sorting depends on.
        EXPECT_EQ((result > 0) - (result < 0), c.expected) << c.a << " vs " << c.b;
        const int reverse = b.compare(a);
        EXPECT_EQ((reverse > 0) - (reverse < 0), -c.expected) << c.b << " vs " << c.a;
    }
}

TEST(Cfi, NormalisesRangesAndBuildsFromDomPaths)
{
    // Normalising moves the steps both tails share into the parent: /10/2/1:1 and /10/3:4 share
    // /10. Tails that differ in their offset alone keep just the offsets, and two equal tails
    // collapse into a point.
    struct Case { const char *input; const char *expected; };
    const Case cases[] = {
        {"epubcfi(/6/4!/4,/10/2/1:1,/10/3:4)", "epubcfi(/6/4!/4/10,/2/1:1,/3:4)"},
        {"epubcfi(/6/4!/4,/10/1:1,/10/1:1)", "epubcfi(/6/4!/4/10/1:1)"},
        {"epubcfi(/6/4!/4,/10/1:1,/10/1:9)", "epubcfi(/6/4!/4/10/1,:1,:9)"},
        {"epubcfi(/6/4!/4/2)", "epubcfi(/6/4!/4/2)"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(parsed(c.input).normalised().toString(), QString::fromUtf8(c.expected)) << c.input;

    const Cfi item = Cfi::forSpineItem(1, QStringLiteral("chap01ref"));
    EXPECT_EQ(item.toString(), QStringLiteral("epubcfi(/6/4[chap01ref])"));
    // Element positions count from 0 and become even steps, 2 * (n + 1): 1 gives /4 and 4 gives
    // /10. The 3 after the path is written as it is, as the step of a text node, and 10 is the
    // character offset in it.
    const Cfi point = Cfi::fromDomPath(item, {{1, QStringLiteral("body01")}, {4, QStringLiteral("para05")}}, 3, 10);
    EXPECT_EQ(point.toString(), QStringLiteral("epubcfi(/6/4[chap01ref]!/4[body01]/10[para05]/3:10)"));
    // Long decimals and tiny values print so that they read back to the same place.
    for (const char *text : {"epubcfi(/26/6~22.0444444444444444444444444444)", "epubcfi(/6/4@0.000001:99.99999999999)"}) {
        const Cfi once = parsed(text);
        const Cfi twice = parsed(once.toString().toUtf8().constData());
        EXPECT_EQ(twice.compare(once), 0) << text;
        EXPECT_EQ(twice.toString(), once.toString());
        // The inner text is searched because the epubcfi( wrapper has an e of its own. In these
        // two rows an e could come just from exponent notation such as 1e-06, which the parser
        // could not read back.
        EXPECT_FALSE(once.toInnerString().contains(u'e')) << once.toInnerString().toStdString();
    }
    EXPECT_EQ(Cfi::escape(u"a[b]c,d;e=f^g(h)"), QStringLiteral("a^[b^]c^,d^;e^=f^^g^(h^)"));
    // What is generated parses back to the same place.
    EXPECT_EQ(parsed(point.toString().toUtf8().constData()).compare(point), 0);
}

TEST(Cfi, IdsWithAnyAllowedCharacterRoundTrip)
{
    // Ids are any XML name characters; those the grammar reserves, and "#",
    // which would end an address's fragment, are escaped and read back.
    const char *ids[] = {"note#1", "#", "a^b", "x[1]", "f(x)", "a,b;c=d", "^[](),;=#", "epubcfi(", "plain"};
    const Cfi item = Cfi::forSpineItem(2, QStringLiteral("ch#3"));
    for (const char *raw : ids) {
        const QString id = QString::fromUtf8(raw);
        const Cfi point = Cfi::fromDomPath(item, {{1, QStringLiteral("body")}, {0, id}});
        const QString text = point.toString();
        // The first 8 characters are the epubcfi( wrapper. The pattern looks for a # without a ^
        // before it, which would cut the fragment short inside an address.
        EXPECT_FALSE(text.mid(8).contains(QRegularExpression(QStringLiteral("(?<!\\^)#")))) << text.toStdString();
        for (const QString &form : {text, QStringLiteral("book.epub#") + text, QStringLiteral("#") + text,
                                    QString::fromUtf8(QUrl::toPercentEncoding(text))}) {
            const auto back = Cfi::parse(form);
            ASSERT_TRUE(back.has_value()) << form.toStdString();
            EXPECT_EQ(back->toString(), text);
            // The steps are /6, /6[ch#3], /4[body] and /2[id], so the tested id sits on the last
            // step and the id of the spine item on steps[1].
            EXPECT_EQ(back->parent().steps.last().id, id);
            EXPECT_EQ(back->parent().steps[1].id, QStringLiteral("ch#3"));
        }
    }
}
