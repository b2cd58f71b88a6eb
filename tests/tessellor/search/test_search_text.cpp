/*
 * Checks how book text is folded for searching and how matches in folded text are reported as
 * ranges of the source text. The parameterised cases compare one folded string each, so a failure
 * names the script or rule it concerns. The last test folds source and needle the same way, then
 * searches one in the other, expecting positions that count characters of the unfolded source.
 */
#include "support/QtPrinters.h"
#include "tessellor/search/SearchText.h"

#include <gtest/gtest.h>

using tessellor::SearchText;

namespace {

struct FoldCase
{
    // Becomes the last part of the test's name, so it must be unique and hold only letters, digits
    // and underscores, as GoogleTest demands.
    const char *name;
    QString text;
    QString folded;
};

class FoldTest : public ::testing::TestWithParam<FoldCase>
{
};

TEST_P(FoldTest, FoldsForSearching)
{
    EXPECT_EQ(SearchText::foldedText(GetParam().text), GetParam().folded);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FoldTest,
    ::testing::Values(
        FoldCase { "case", QStringLiteral("The Whale"), QStringLiteral("the whale") },
        FoldCase { "latin_accents", QStringLiteral("Café Ærø naïve ÉCOLE"), QStringLiteral("cafe ærø naive ecole") },
        FoldCase { "decomposed_accents", QString::fromUtf8("Cafe\xcc\x81"), QStringLiteral("cafe") },
        FoldCase { "german_sharp_s", QStringLiteral("Straße"), QStringLiteral("strasse") },
        FoldCase { "greek_tonos_and_final_sigma", QStringLiteral("Ὀδυσσεύς"), QStringLiteral("οδυσσευσ") },
        // Arabic: vowel marks (fatha, kasra, damma, shadda, sukun, tanwin), the
        // superscript alef and the tatweel go; hamza forms fold to their letter.
        FoldCase { "arabic_vowel_marks", QStringLiteral("كِتَابٌ"), QStringLiteral("كتاب") },
        FoldCase { "arabic_shadda_sukun", QStringLiteral("مُحَمَّدٌ قُلْ"), QStringLiteral("محمد قل") },
        FoldCase { "arabic_superscript_alef", QStringLiteral("هٰذا"), QStringLiteral("هذا") },
        FoldCase { "arabic_tatweel", QStringLiteral("كتـــاب"), QStringLiteral("كتاب") },
        FoldCase { "arabic_hamza_above", QStringLiteral("أحمد إلى آمن"), QStringLiteral("احمد الى امن") },
        FoldCase { "hebrew_points", QStringLiteral("שָׁלוֹם"), QStringLiteral("שלום") },
        FoldCase { "japanese_kana_voicing_kept", QStringLiteral("ガイド"), QString::fromUtf8("\xe3\x82\xab\xe3\x82\x99\xe3\x82\xa4\xe3\x83\x88\xe3\x82\x99") },
        FoldCase { "devanagari_vowel_signs_kept", QStringLiteral("किताब"), QStringLiteral("किताब") },
        FoldCase { "fullwidth_latin", QStringLiteral("ＡＢＣ１２３"), QStringLiteral("abc123") },
        FoldCase { "ligature", QStringLiteral("ﬁnal"), QStringLiteral("final") },
        FoldCase { "format_characters", QString::fromUtf8("co\xc2\xadop\xe2\x80\x8f\xe2\x80\x8d"), QStringLiteral("coop") },
        FoldCase { "white_space_runs", QStringLiteral("  a \n\t b\u00a0\u2003c  "), QStringLiteral("a b c") },
        FoldCase { "astral_plane", QString::fromUtf8("\xf0\x9d\x90\x80x"), QStringLiteral("ax") },
        FoldCase { "empty_and_marks_only", QString::fromUtf8("\xcc\x81\xd9\x8e"), QString() }),
    [](const ::testing::TestParamInfo<FoldCase> &info) { return std::string(info.param.name); });

// Folding can lengthen or shorten text, so a match's place in the folded string is not its place
// in the source. With "Straße" the needle "ss" matches two folded letters, yet the range is { 4, 1
// }: the single ß at index 4.
TEST(SearchText, OccurrencesAreSourceRangesWithTheirMarks)
{
    struct Case
    {
        QString text;
        QString needle;
        // Start and length in UTF-16 units of the unfolded text, in reading order and without
        // overlaps: "aaaa" holds "aa" at 0 and 2, not at 1.
        QList<std::pair<qsizetype, qsizetype>> ranges;
    };
    const QList<Case> cases = {
        { QStringLiteral("a Whale, the whale"), QStringLiteral("whale"), { { 2, 5 }, { 13, 5 } } },
        // Marks after the last letter belong to the occurrence.
        { QStringLiteral("هو كِتَابٌ جديد"), QStringLiteral("كتاب"), { { 3, 7 } } },
        // White space inside folds to one space but the range spans it all.
        { QStringLiteral("white \n  whale"), QStringLiteral("white whale"), { { 0, 14 } } },
        { QStringLiteral("aaaa"), QStringLiteral("aa"), { { 0, 2 }, { 2, 2 } } },
        { QStringLiteral("Straße"), QStringLiteral("ss"), { { 4, 1 } } },
        { QStringLiteral("日本語の本"), QStringLiteral("本"), { { 1, 1 }, { 4, 1 } } },
        { QStringLiteral("nothing here"), QStringLiteral("whale"), {} },
    };
    for (const Case &c : cases) {
        // The search below is not given the source text again, so the folded result has to carry
        // the source positions itself.
        const auto folded = SearchText::fold(c.text);
        EXPECT_EQ(SearchText::findAll(folded, SearchText::foldedText(c.needle)), c.ranges) << c.text.toStdString();
    }
}

} // namespace
