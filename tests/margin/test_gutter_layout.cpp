// Where the margin's buttons stand: at their text, never over one another,
// pulled up into their page's free room before the page grows, and the
// reader told only of what its bottom pages could not hold.
#include "app/margin/GutterLayout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace pagemoor;

namespace {

constexpr double noteWidth = 200;

struct Button
{
    qint32 id;
    double y;          // where its text is in the content
    qint32 page = 0;
    double cardHeight = 60;
    PoiType type = PoiType::note;
};

GutterLayout layoutOf(const std::vector<Button> &buttons, bool expanded = false, bool rightToLeft = false)
{
    GutterLayout layout;
    layout.setGutterBounds(0, 300);
    layout.setNoteWidth(noteWidth);
    layout.setExpanded(expanded);
    layout.setRightToLeft(rightToLeft);
    for (const Button &button : buttons) {
        const ButtonMapKey key { button.id, button.type };
        GutterLayout::Entry entry;
        entry.type = button.type;
        entry.anchorY = button.y;
        entry.pageRelativeY = button.y;
        entry.page = button.page;
        entry.cardHeight = button.cardHeight;
        layout.insert(key, entry);
        layout.addToPage(button.type == PoiType::drillwise ? 0 : button.page, key);
    }
    return layout;
}

QRectF buttonOf(GutterLayout &layout, qint32 id, PoiType type = PoiType::note)
{
    const GutterLayout::Entry *entry = layout.entry({ id, type });
    return entry ? entry->buttonFrame : QRectF();
}

} // namespace

// One flow (no pages): buttons at their text, stacked where they meet.
TEST(GutterLayout, ButtonsInOneFlowNeverOverlap)
{
    struct Case
    {
        const char *name;
        std::vector<Button> buttons;
        bool expanded;
        std::vector<double> expectedTops;
    };
    const std::vector<Case> cases {
        { "apart, each at its text", { { 1, 100 }, { 2, 300 } }, false, { 100, 300 } },
        { "same line, collapsed: the second 46 lower", { { 1, 100 }, { 2, 100 } }, false, { 100, 146 } },
        { "same line, expanded: 10 below the first card", { { 1, 100, 0, 80 }, { 2, 100, 0, 80 } }, true,
          { 100, 190 } },
        { "above the margin's top: at 0", { { 1, -40 } }, false, { 0 } },
        { "a third pushed past the second, which was pushed", { { 1, 100 }, { 2, 110 }, { 3, 150 } }, false,
          { 100, 146, 192 } },
        { "half points round away from zero", { { 1, 10.5 } }, false, { 11 } },
    };
    for (const Case &c : cases) {
        GutterLayout layout = layoutOf(c.buttons, c.expanded);
        layout.setNativeContentHeight(1000);
        layout.layoutButtons(std::nullopt);
        for (size_t i = 0; i < c.buttons.size(); ++i)
            EXPECT_EQ(buttonOf(layout, c.buttons[i].id).top(), c.expectedTops[i]) << c.name << ", button " << i;
        EXPECT_EQ(layout.gutterHeight(), 1000) << c.name;
    }
}

// Past the content's end the margin and the reader's scroll grow by the overflow.
TEST(GutterLayout, OneFlowGrowsByWhatPassesTheContent)
{
    GutterLayout layout = layoutOf({ { 1, 480 }, { 2, 480 } });
    layout.setNativeContentHeight(500);
    layout.layoutButtons(std::nullopt);
    // The second button's room ends at 480 + 46 + 41.
    EXPECT_EQ(layout.adjustedContentHeight(), 567);
    EXPECT_EQ(layout.gutterHeight(), 567);
}

// The card stands beside its button, on the side away from the edge.
TEST(GutterLayout, ButtonsAndCardsFollowTheDirection)
{
    for (const bool rightToLeft : { false, true }) {
        GutterLayout layout = layoutOf({ { 1, 50 } }, true, rightToLeft);
        layout.setNativeContentHeight(400);
        layout.layoutButtons(std::nullopt);
        const GutterLayout::Entry *entry = layout.entry({ 1, PoiType::note });
        ASSERT_NE(entry, nullptr);
        if (rightToLeft) {
            EXPECT_EQ(entry->buttonFrame.left(), 300 - 22 - 36);
            EXPECT_EQ(entry->cardFrame.right(), entry->buttonFrame.left() - 15);
        } else {
            EXPECT_EQ(entry->buttonFrame.left(), 22);
            EXPECT_EQ(entry->cardFrame.left(), entry->buttonFrame.right() + 15);
        }
        EXPECT_EQ(entry->cardFrame.top(), entry->buttonFrame.top());
        EXPECT_EQ(entry->cardFrame.width(), noteWidth);
    }
}

// A page whose buttons overflow it pulls the last one up into the room
// between them; only what is left over grows the page.
TEST(GutterLayout, AnOverflowingPageUsesItsOwnRoomFirst)
{
    struct Case
    {
        const char *name;
        double spaceAbove; // from the first button's bottom to the last one's top
        double movedUp;
        double pageGrowth;
    };
    const std::vector<Case> cases {
        { "a gap of 50 takes all 30", 55, 30, 0 },
        { "a gap of 20 takes 20 of 30", 25, 20, 10 },
        { "no gap beyond the spacing", 5, 0, 30 },
    };
    for (const Case &c : cases) {
        const double last = 36 + c.spaceAbove;
        // The page ends 30 points above the last button's room (41 points).
        const double pageHeight = last + 41 - 30;
        GutterLayout layout = layoutOf({ { 1, 0 }, { 2, last } });
        layout.setNativeContentHeight(2 * pageHeight);
        layout.layoutButtons(QList<GutterPageBoundary> { { 0, 0, pageHeight, true } });
        EXPECT_EQ(buttonOf(layout, 1).top(), 0) << c.name;
        EXPECT_EQ(buttonOf(layout, 2).top(), last - c.movedUp) << c.name;
        EXPECT_EQ(layout.gutterHeight(), 2 * pageHeight + c.pageGrowth) << c.name;
        EXPECT_EQ(layout.separators().at(0).gutterHeight, pageHeight + c.pageGrowth) << c.name;
    }
}

// Page by page: a button is placed within its page's band, the bands below
// an overflowing page move down with it, and the reader's scroll grows only
// by the overflow of bottom pages.
TEST(GutterLayout, PagesGrowTheMarginAndBottomPagesTheReader)
{
    for (const bool bottom : { false, true }) {
        // Three buttons at one line of a 100-point page overflow it.
        GutterLayout layout = layoutOf({ { 1, 10, 0 }, { 2, 10, 0 }, { 3, 10, 0 }, { 4, 120, 1 } });
        layout.setNativeContentHeight(200);
        layout.layoutButtons(QList<GutterPageBoundary> { { 0, 0, 100, bottom }, { 1, 100, 100, false } });
        // Stacked at 10, 56 and 102, they reach 143, 43 past the page; the
        // 5 points of room above the first and below each of the first two
        // buttons' spacing take 15 of it.
        const double overflow = 28;
        EXPECT_EQ(buttonOf(layout, 1).top(), 5);
        EXPECT_EQ(buttonOf(layout, 2).top(), 46);
        EXPECT_EQ(buttonOf(layout, 3).top(), 87);
        // The next page's button keeps its place in its page, which moved down.
        EXPECT_EQ(buttonOf(layout, 4).top(), 120 + overflow);
        EXPECT_EQ(layout.separators().at(1).gutterTop, 100 + overflow);
        EXPECT_EQ(layout.gutterHeight(), 200 + overflow);
        EXPECT_EQ(layout.adjustedContentHeight(), bottom ? 200 + overflow : 200);
    }
}

// Two bottom pages side by side are one flow over the whole content, at
// absolute places.
TEST(GutterLayout, TwoBottomPagesAreOneFlow)
{
    GutterLayout layout = layoutOf({ { 1, 50, 0 }, { 2, 60, 1 } });
    layout.setNativeContentHeight(400);
    layout.layoutButtons(QList<GutterPageBoundary> { { 0, 0, 400, true }, { 1, 0, 400, true } });
    EXPECT_TRUE(layout.hasTwoBottomPages());
    EXPECT_EQ(buttonOf(layout, 1).top(), 50);
    EXPECT_EQ(buttonOf(layout, 2).top(), 96);
}

// A practice question and a note share the column: within page 0 the note,
// first in the group, keeps its place.
TEST(GutterLayout, NotesComeBeforePracticeQuestionsOnTheirPage)
{
    GutterLayout layout;
    layout.setGutterBounds(0, 300);
    layout.setNoteWidth(noteWidth);
    GutterLayout::Entry note;
    note.anchorY = note.pageRelativeY = 40;
    GutterLayout::Entry question;
    question.type = PoiType::drillwise;
    question.anchorY = question.pageRelativeY = 40;
    layout.insert({ 7, PoiType::note }, note);
    layout.insert({ 7, PoiType::drillwise }, question);
    layout.addToPage(0, { 7, PoiType::note });
    layout.addToPage(0, { 7, PoiType::drillwise });
    layout.setNativeContentHeight(400);
    layout.layoutButtons(std::nullopt);
    EXPECT_EQ(buttonOf(layout, 7, PoiType::note).top(), 40);
    EXPECT_EQ(buttonOf(layout, 7, PoiType::drillwise).top(), 86);
}

// What the reader could not measure is left out: a key without a button, a
// page without a finite height, a content height that is not a number.
TEST(GutterLayout, UnmeasuredValuesAreSkipped)
{
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    constexpr double inf = std::numeric_limits<double>::infinity();
    GutterLayout layout = layoutOf({ { 1, 20 }, { 2, nan }, { 3, 20, 0, inf } }, true);
    layout.addToPage(0, { 99, PoiType::note });
    layout.setNativeContentHeight(300);
    layout.setNativeContentHeight(nan);
    layout.layoutButtons(QList<GutterPageBoundary> { { 0, 0, nan, true }, { 1, inf, 100, false } });
    EXPECT_TRUE(layout.separators().empty());
    EXPECT_EQ(buttonOf(layout, 1).top(), 20);
    // The card of no height takes only its button's room.
    EXPECT_EQ(buttonOf(layout, 3).top(), 20 + 60 + 10);
    EXPECT_EQ(layout.gutterHeight(), 300);
}

// A reader scroll position maps to the margin through the page bands and
// back: a page the margin stretched maps proportionally, a bottom page, a
// spread and a place past the last page as they are; a page without height
// or a position that is not a number never yields one that is not.
TEST(GutterLayout, ScrollPositionsMapThroughThePages)
{
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    // Page 0 (0…100) holds three buttons at its top that need 23 more
    // points in the margin than the page has.
    GutterLayout stretched = layoutOf({ { 1, 0, 0, 0 }, { 2, 0, 0, 0 }, { 3, 0, 0, 0 } });
    stretched.setNativeContentHeight(300);
    stretched.layoutButtons(QList<GutterPageBoundary> { { 0, 0, 100, false }, { 1, 100, 200, true } });
    ASSERT_EQ(stretched.separators().at(0).gutterHeight, 123);
    GutterLayout spread = layoutOf({});
    spread.setNativeContentHeight(300);
    spread.layoutButtons(QList<GutterPageBoundary> { { 0, 0, 300, true }, { 1, 0, 300, true } });
    GutterLayout flat = layoutOf({});
    flat.setNativeContentHeight(300);
    flat.layoutButtons(QList<GutterPageBoundary> { { 0, 0, 0, false }, { 1, 0, 300, false } });
    struct Case
    {
        const char *name;
        const GutterLayout *layout;
        double content;
        double margin;
    };
    for (const Case &c : { Case { "half way down a stretched page", &stretched, 50, 61.5 },
                           Case { "on a bottom page", &stretched, 150, 150 },
                           Case { "past the last page", &stretched, 500, 500 },
                           Case { "on a spread", &spread, 120, 120 },
                           Case { "beside a page without height", &flat, 150, 150 } }) {
        SCOPED_TRACE(c.name);
        EXPECT_DOUBLE_EQ(c.layout->gutterY(c.content), c.margin);
        EXPECT_DOUBLE_EQ(c.layout->contentScroll(c.margin), c.content);
    }
    EXPECT_TRUE(std::isnan(stretched.gutterY(nan)));
    EXPECT_TRUE(std::isnan(stretched.contentScroll(nan)));
}
