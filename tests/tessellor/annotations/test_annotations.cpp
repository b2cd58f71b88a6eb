// The user's highlighters, highlights and bookmarks: what is stored survives
// a restart, every change is told, and a change that cannot be made throws a
// typed error and leaves everything as it was.
#include "tessellor/annotations/BookAnnotations.h"
#include "tessellor/annotations/QNBookmarkCollection.h"
#include "tessellor/annotations/QNBookmarkEventsDelegate.h"
#include "tessellor/annotations/QNDrillwiseEnrichmentCollection.h"
#include "tessellor/annotations/QNHighlightCollection.h"
#include "tessellor/annotations/QNHighlightCollectionSorter.h"
#include "tessellor/annotations/QNHighlightEventsDelegate.h"
#include "tessellor/annotations/QNHighlightSnapshot.h"
#include "tessellor/annotations/QNHighlighter.h"
#include "tessellor/annotations/QNObserverConnection.h"
#include "tessellor/annotations/UserAnnotations.h"
#include "tessellor/books/Book.h"
#include "tessellor/books/QNTableOfContentsCollection.h"
#include "tessellor/core/StorageDatabase.h"
#include "tessellor/core/StorageEntity.h"
#include "tessellor/core/TessellorError.h"

#include "../core/AwaitTask.h"
#include "support/Contrast.h"
#include "support/RepeatedSpineBook.h"
#include "support/Waits.h"

#include <QTemporaryDir>
#include <QColor>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

using namespace tessellor;
using Color = QNHighlighterColorEnum;

namespace {

// A text that does not parse marks the test as failed but lets it run on: the empty Cfi stands in,
// so callers get a value and need not unwrap an optional themselves.
QNBookLocation at(const QString &cfi)
{
    const auto location = QNBookLocation::fromText(cfi);
    EXPECT_TRUE(location) << cfi.toStdString();
    return location.value_or(QNBookLocation(Cfi()));
}

// Both ends may be the same place. The "empty range" case further down builds p1 to p1 here
// without a failure, so that it is createHighlight that refuses it.
QNBookTextRange range(const QString &from, const QString &to, const QString &text)
{
    const auto r = QNBookTextRange::between(at(from), at(to), text);
    EXPECT_TRUE(r) << from.toStdString() << " " << to.toStdString();
    return *r;
}

// The error a call throws, or none.
std::optional<TessellorError> errorOf(const std::function<void()> &call)
{
    // Only a TessellorError is turned into a value. Any other exception passes through and fails
    // the test, so a change that throws the wrong type is not taken for a typed refusal.
    try {
        call();
    } catch (const TessellorError &error) {
        return error;
    }
    return std::nullopt;
}

// Keeps the order of the list, so comparing two results checks the order of the highlighters as
// well as their names.
QStringList labels(const UserAnnotations::HighlighterList &list)
{
    QStringList out;
    for (const auto &h : list)
        out << h->getLabel();
    return out;
}

// Each test gets a fixture, and so a directory and a store, of its own. Members are destroyed in
// reverse order: first the annotations, then the database, and the directory that holds its file
// last. Keep them declared in this order.
class AnnotationsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        reopen();
    }

    // Closes the store and opens it again: what the next start of the application sees.
    void reopen()
    {
        // The annotations are let go before the database they were made from is closed. This drops
        // only the fixture's own reference: a highlighter or collection that a test still holds
        // lives on, but belongs to the earlier opening.
        m_user.reset();
        // Null on the first call, the one from SetUp, when there is nothing to close yet.
        if (m_db)
            m_db->close();
        // The path is the same at each call, so a second call within a test finds what the first
        // one stored.
        m_db = StorageDatabase::open(m_dir.filePath("store.sqlite"),
                                     StorageDatabase::UpgradePolicy::perform);
        // Names and colours pair up by position, so highlighters()[1] is "Mellow Yellow" in
        // yellow. The tests rely on these positions. The seeds are handed over at every opening
        // but count only for a new account: a renamed or deleted one does not come back.
        m_user = UserAnnotations::forEntity(
            m_db->root()->getOrCreateChild("account-1"),
            { "Groovy Green", "Mellow Yellow", "Outrageous Orange", "Peachy Pink" },
            { Color::green, Color::yellow, Color::orange, Color::pink });
        ASSERT_TRUE(m_user);
    }

    // Asks the present m_user each time, so after reopen() it answers from the new opening. Call
    // it again after a reopen rather than keeping the book from before.
    std::shared_ptr<BookAnnotations> book(const QString &id = "book-1") { return m_user->book(id); }

    QTemporaryDir m_dir;
    std::shared_ptr<StorageDatabase> m_db;
    std::shared_ptr<UserAnnotations> m_user;
};

// Notes the collection's count at each call. The length of the list then tells how often the
// delegate was called, and the values tell what it saw each time.
class RecordingHighlightDelegate : public QNHighlightEventsDelegate
{
public:
    void notifyChanged(const std::shared_ptr<QNHighlightCollection> &collection) override
    {
        counts << collection->count();
    }
    QList<int> counts;
};

class RecordingBookmarkDelegate : public QNBookmarkEventsDelegate
{
public:
    void notifyChanged(const std::shared_ptr<QNBookmarkCollection> &collection) override
    {
        counts << collection->count();
    }
    QList<int> counts;
};

// The places are named in reading order: p1, p1mid and p1end at characters 0, 12 and 40 of one
// paragraph, p2 and p2end at 3 and 30 of the next, then ch2 and ch2end at 5 and 25 in another file
// of the book. Many expected results below depend on this order.
const QString p1 = "epubcfi(/6/4[ch1]!/4/2[p1]/1:0)";
const QString p1mid = "epubcfi(/6/4[ch1]!/4/2[p1]/1:12)";
const QString p1end = "epubcfi(/6/4[ch1]!/4/2[p1]/1:40)";
const QString p2 = "epubcfi(/6/4[ch1]!/4/4[p2]/1:3)";
const QString p2end = "epubcfi(/6/4[ch1]!/4/4[p2]/1:30)";
const QString ch2 = "epubcfi(/6/6[ch2]!/4/2/1:5)";
const QString ch2end = "epubcfi(/6/6[ch2]!/4/2/1:25)";

} // namespace

TEST(BookTextRange, IsBuiltAndComparedAsOneCfi)
{
    // Ends given in either order make the same range, under their longest common parent.
    const auto forward = QNBookTextRange::between(at(p1mid), at(p2end), "text");
    const auto backward = QNBookTextRange::between(at(p2end), at(p1mid), "text");
    ASSERT_TRUE(forward && backward);
    // The two places share /6/4[ch1]!/4, which is written once. What is left of each follows after
    // a comma: /2[p1]/1:12 for the start and /4[p2]/1:30 for the end.
    EXPECT_EQ(forward->getCFI(), "epubcfi(/6/4[ch1]!/4,/2[p1]/1:12,/4[p2]/1:30)");
    EXPECT_EQ(backward->getCFI(), forward->getCFI());
    // The start is a whole place again, with the common parent put back, and not the shortened
    // part from the range's text.
    EXPECT_EQ(forward->startLocation.getCFI(), p1mid);
    const auto inOneText = QNBookTextRange::between(at(p1), at(p1mid));
    ASSERT_TRUE(inOneText);
    // Both ends lie in the same text node, so the common parent reaches down to /1 and only the
    // character offsets 0 and 12 differ.
    EXPECT_EQ(inOneText->getCFI(), "epubcfi(/6/4[ch1]!/4/2[p1]/1,:0,:12)");

    // The text form reads back to the same range.
    const auto again = QNBookTextRange::fromCFI(forward->getCFI(), "text");
    ASSERT_TRUE(again);
    EXPECT_EQ(*again, *forward);
    EXPECT_EQ(again->startLocation.compare(at(p1mid)), QNBookLocation::same);

    // Places of two kinds and unreadable text make no range.
    EXPECT_FALSE(QNBookTextRange::between(QNBookLocation(3), at(p1)));
    EXPECT_FALSE(QNBookTextRange::fromCFI("epubcfi(/6/4!/4/2/1:0"));
    EXPECT_FALSE(QNBookTextRange::fromCFI("<script>"));

    struct Case
    {
        QString location;
        bool inside;
    };
    // The range runs from character 12 of p1 to character 30 of p2, and both ends belong to it: 12
    // and 30 are inside, while 0 in p1 and 31 in p2 are outside.
    for (const Case &c :
         { Case { p1, false }, Case { p1mid, true }, Case { p1end, true }, Case { p2end, true },
           Case { "epubcfi(/6/4[ch1]!/4/4[p2]/1:31)", false }, Case { ch2, false } })
        EXPECT_EQ(forward->contains(at(c.location)), c.inside) << c.location.toStdString();
    EXPECT_TRUE(forward->intersects(range(p1, p1mid, "a"))); // touching at one end
    EXPECT_TRUE(forward->intersects(range(p2, ch2, "b"))); // overlapping
    EXPECT_FALSE(forward->intersects(range(ch2, ch2end, "c"))); // after it
    // Ends at character 11, one before the range starts at 12. Together with the touching case
    // above, this pins the border to the exact character.
    EXPECT_FALSE(forward->intersects(range(p1, "epubcfi(/6/4[ch1]!/4/2[p1]/1:11)", "d")));
}

TEST(BookTextRange, RunsBetweenTwoPdfPlacesAndReadsBackFromItsText)
{
    // Places on a page: by page, then the share of the page above, then the character.
    struct Order
    {
        QString a, b;
        int sign;
    };
    // A later page wins over any share, so page 3 at 0.1 comes after page 2 at 0.9. A page without
    // a share sorts before the same page at 0.5. Shares compare as numbers, so 0.5 and 0.50 are
    // the same place.
    for (const Order &o : { Order { "pdf:page=2", "pdf:page=2;y=0.5", -1 },
                            Order { "pdf:page=3;y=0.1", "pdf:page=2;y=0.9", 1 },
                            Order { "pdf:page=2;y=0.5;c=10", "pdf:page=2;y=0.5;c=12", -1 },
                            Order { "pdf:page=2;y=0.5", "pdf:page=2;y=0.50", 0 } }) {
        const auto a = QNBookLocation::fromText(o.a);
        const auto b = QNBookLocation::fromText(o.b);
        ASSERT_TRUE(a && b) << o.a.toStdString();
        // Only the sign of order() has a meaning here, so it is reduced to -1, 0 or 1 before it is
        // compared.
        EXPECT_EQ(a->order(*b) < 0 ? -1 : a->order(*b) > 0 ? 1 : 0, o.sign) << o.a.toStdString();
    }
    // In turn: a share above 1, a negative character, a field given twice, no page, and an unknown
    // field. Each makes the whole text unreadable; no part of it is kept.
    for (const QString bad : { "pdf:page=2;y=1.5", "pdf:page=2;c=-1", "pdf:page=2;y=0.1;y=0.2", "pdf:y=0.3",
                               "pdf:page=2;z=1" })
        EXPECT_FALSE(QNBookLocation::fromText(bad)) << bad.toStdString();

    // Given in either order, the range runs in the text's order; on one page
    // the characters decide even where a line sits higher than the one before.
    const QNBookLocation start(4, 0.31, 10);
    const QNBookLocation end(4, 0.30, 24);
    const auto range = QNBookTextRange::between(end, start, "some words");
    ASSERT_TRUE(range);
    EXPECT_TRUE(range->isPdf());
    EXPECT_EQ(range->startLocation.pdfCharacter(), 10);
    // The share is written in its shortest form, so 0.30 becomes 0.3. Reading the text back must
    // still give an equal range.
    EXPECT_EQ(range->getCFI(), "pdf:page=4;y=0.31;c=10,pdf:page=4;y=0.3;c=24");
    const auto again = QNBookTextRange::fromCFI(range->getCFI(), "some words");
    ASSERT_TRUE(again);
    EXPECT_EQ(*again, *range);

    // A range of pages filters what lies on them.
    const auto pages = QNBookTextRange::between(QNBookLocation(2), QNBookLocation(3, 1.0));
    ASSERT_TRUE(pages);
    EXPECT_TRUE(pages->contains(QNBookLocation(2, 0.7)));
    EXPECT_TRUE(pages->contains(QNBookLocation(3, 0.2, 5)));
    EXPECT_FALSE(pages->contains(QNBookLocation(4)));
    EXPECT_TRUE(pages->intersects(*range) == false);
    // In turn: a single place, two places of different kinds, and three places. A range needs
    // exactly two of one kind.
    for (const QString bad : { "pdf:page=2", "pdf:page=2,epubcfi(/6/4!/4)", "pdf:page=2,pdf:page=3,pdf:page=4" })
        EXPECT_FALSE(QNBookTextRange::fromCFI(bad)) << bad.toStdString();
}

// On a dark page the mark is screened onto the page's ground, and so are the
// page's light words over it: every colour leaves them 4.5:1 from the mark.
TEST(HighlighterColours, TheWordsOverEveryMarkOfADarkPageStandOut)
{
    // The screen blend, channel by channel in whole numbers. A mark channel of 0 leaves the ground
    // as it is: 255 - (255 - 47) * 255 / 255 = 47. A channel of 255 gives 255, so the mark can
    // lighten the page but never darken it.
    const auto screened = [](const QColor &a, const QColor &b) {
        const auto one = [](int x, int y) { return 255 - (255 - x) * (255 - y) / 255; };
        return QColor(one(a.red(), b.red()), one(a.green(), b.green()), one(a.blue(), b.blue()));
    };
    const QColor ground("#2f2f38");
    const QColor words("#e6e6ea");
    // The colours are numbered 0 to 9. A new colour needs this bound raised, and so does the
    // "colour 10" case in the highlighter error test, which counts on 10 being out of range.
    for (int value = 0; value < 10; ++value) {
        const auto colour = QNHighlighterColorEnum(value);
        SCOPED_TRACE(QNHighlighter::hexColor(colour).toStdString());
        const QColor mark(QNHighlighter::nightPageHexColor(colour));
        // The mark is screened onto the words as well as the ground, so both sides of the contrast
        // are worked out with it. Comparing the plain words with the marked ground would measure
        // something the reader never sees.
        EXPECT_GE(testsupport::contrastRatio(screened(words, mark), screened(ground, mark)), testsupport::textMinimum)
            << mark.name().toStdString();
        // Still a mark on the page, and of its own hue.
        EXPECT_GT(testsupport::contrastRatio(screened(ground, mark), ground), 2.0) << mark.name().toStdString();
        // Hues are in degrees. The night colour may be lighter or darker than the highlighter's
        // dark colour, but must stay within 6 degrees of its hue to be known as the same
        // highlighter.
        EXPECT_LE(std::abs(mark.hslHue() - QColor(QNHighlighter::darkHexColor(colour)).hslHue()), 6);
    }
}

TEST_F(AnnotationsTest, ANewUserGetsTheSeedHighlightersOnceAndTheyPersist)
{
    EXPECT_EQ(labels(m_user->highlighters()),
              QStringList({ "Groovy Green", "Mellow Yellow", "Outrageous Orange", "Peachy Pink" }));
    ASSERT_TRUE(m_user->activeHighlighter());
    // Nobody has chosen a highlighter yet: a new user starts with the first seed active.
    EXPECT_EQ(m_user->activeHighlighter()->getLabel(), "Groovy Green");
    EXPECT_EQ(m_user->highlighters()[1]->getHexColor(), "#f4ed75");
    EXPECT_EQ(m_user->highlighters()[1]->getDarkHexColor(), "#837900");

    const auto teal = m_user->createHighlighter("Teal notes", Color::teal, true);
    teal->makeActive();
    m_user->highlighters()[0]->setLabel("Renamed");
    // The new highlighter went to the end of the list, so index 3 is still "Peachy Pink". Four
    // highlighters remain, with "Teal notes" in last place.
    m_user->highlighters()[3]->deleteHighlighter();
    // The GUID outlasts a restart and the object does not, so the GUID is what the reopened store
    // is asked about.
    const QString tealGuid = teal->getGUID();

    reopen();
    // Deleting every highlighter does not bring the seeds back either.
    EXPECT_EQ(labels(m_user->highlighters()),
              QStringList({ "Renamed", "Mellow Yellow", "Outrageous Orange", "Teal notes" }));
    const auto active = m_user->activeHighlighter();
    ASSERT_TRUE(active);
    EXPECT_EQ(active->getGUID(), tealGuid);
    EXPECT_EQ(active->getColor(), Color::teal);
    EXPECT_TRUE(active->isShared());
    EXPECT_FALSE(active->isSubscribed());
    EXPECT_EQ(active->getHexColor(), "#47e6b4");
    EXPECT_EQ(active->getDarkHexColor(), "#05835A");
    // One live object per highlighter: lists hand out the same objects.
    EXPECT_EQ(m_user->highlighter(tealGuid), active);
    for (const auto &h : m_user->highlighters())
        h->deleteHighlighter();
    reopen();
    EXPECT_TRUE(m_user->highlighters().isEmpty());
    // With no highlighter left there is no active one either, so callers must be ready for null.
    EXPECT_FALSE(m_user->activeHighlighter());
}

TEST_F(AnnotationsTest, EveryHighlighterChangeIsPublishedAsTheWholeList)
{
    // Declared before the subscription, whose callback writes into it, so that it is destroyed
    // after it.
    QList<QStringList> lists;
    base::Cancellable subscription
        = m_user->observeHighlighters().sink([&](const auto &list) { lists << labels(list); });
    ASSERT_EQ(lists.size(), 1); // the present list at once
    const auto made = m_user->createHighlighter("New", Color::blue, false);
    EXPECT_EQ(lists.size(), 2);
    EXPECT_EQ(lists.last().last(), "New");
    made->makeActive();
    made->makeActive(); // already active: nothing to tell
    made->setColor(Color::red);
    made->setShared(true);
    made->deleteHighlighter();
    // One for subscribing, then one each for creating, making active, recolouring, sharing and
    // deleting: six. The second makeActive() adds none.
    EXPECT_EQ(lists.size(), 6);
    EXPECT_FALSE(lists.last().contains("New"));
    subscription.cancel();
    m_user->createHighlighter("Unseen", Color::blue, false);
    EXPECT_EQ(lists.size(), 6);
}

TEST_F(AnnotationsTest, BadHighlighterChangesThrowTypedErrorsAndChangeNothing)
{
    // The first seed is also the active highlighter, so the checks after the loop cover its name,
    // its colour and its being active.
    const auto own = m_user->highlighters().first();
    // A followed highlighter belongs to someone else: the user can have it in the list but can
    // neither rename it nor make it active.
    const auto followed
        = m_user->addSubscribedHighlighter("guid-of-friend", "Friend's", Color::purple, "Alex");
    const auto gone = m_user->createHighlighter("Gone", Color::blue, false);
    gone->deleteHighlighter();
    // Taken once the followed and the deleted highlighter are set up, so a later difference can
    // come only from the calls that are meant to fail.
    const auto before = labels(m_user->highlighters());
    const QString active = m_user->activeHighlighter()->getGUID();

    struct Case
    {
        const char *name;
        std::function<void()> call;
        TessellorError::Kind kind;
    };
    // The calls only run in the loop below, all against the same highlighters. A case that did
    // change something would therefore show in the checks after the loop.
    const QList<Case> cases = {
        { "colour 10", [&] { m_user->createHighlighter("x", Color(10), false); },
          TessellorError::Kind::invalidArgument },
        { "colour -1", [&] { own->setColor(Color(-1)); }, TessellorError::Kind::invalidArgument },
        { "long name", [&] { m_user->createHighlighter(QString(201, 'n'), Color::red, false); },
          TessellorError::Kind::invalidArgument },
        { "long rename", [&] { own->setLabel(QString(201, 'n')); },
          TessellorError::Kind::invalidArgument },
        { "followed: rename", [&] { followed->setLabel("Mine now"); },
          TessellorError::Kind::invalidArgument },
        { "followed: active", [&] { followed->makeActive(); },
          TessellorError::Kind::invalidArgument },
        { "deleted: active", [&] { gone->makeActive(); }, TessellorError::Kind::invalidArgument },
        { "deleted: rename", [&] { gone->setLabel("Back"); },
          TessellorError::Kind::invalidArgument },
        { "deleted: delete", [&] { gone->deleteHighlighter(); },
          TessellorError::Kind::invalidArgument },
        { "own guid as followed",
          [&] { m_user->addSubscribedHighlighter(own->getGUID(), "x", Color::red, "Alex"); },
          TessellorError::Kind::invalidArgument },
    };
    for (const Case &c : cases) {
        const auto error = errorOf(c.call);
        ASSERT_TRUE(error) << c.name;
        EXPECT_EQ(error->kind(), c.kind) << c.name;
    }
    EXPECT_EQ(labels(m_user->highlighters()), before);
    EXPECT_EQ(m_user->activeHighlighter()->getGUID(), active);
    EXPECT_EQ(own->getColor(), Color::green);

    // A store that refuses: the error says so, and the list is as it was.
    m_db->close();
    const auto refused = errorOf([&] { m_user->createHighlighter("Lost?", Color::red, false); });
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->kind(), TessellorError::Kind::storageUnavailable);
    EXPECT_EQ(labels(m_user->highlighters()), before);
    EXPECT_TRUE(errorOf([&] { own->setLabel("Lost?"); }));
    // The highlighter itself must keep its old name too: a name changed in memory but not stored
    // would show until the next start and then be gone.
    EXPECT_EQ(own->getLabel(), "Groovy Green");
}

TEST_F(AnnotationsTest, HighlightsAnswerForTheirTokensAndSurviveARestart)
{
    const auto green = m_user->highlighters()[0];
    const auto yellow = m_user->highlighters()[1];
    // The highlight that lies further on in the book is made first, so the order of making and the
    // reading order differ and the check on tokens() can tell them apart.
    const auto later = book()->createHighlight(range(p2, p2end, "second paragraph"), yellow);
    const auto first = book()->createHighlight(range(p1mid, p1end, "first paragraph"), green);
    book()->highlights()->setNoteText(first, "A note\nover two lines");
    EXPECT_NE(first.id, later.id);

    reopen();
    const auto collection = book()->highlights();
    // Reading order, not the order they were made in.
    ASSERT_EQ(collection->tokens(), QList<QNHighlightToken>({ first, later }));
    EXPECT_EQ(collection->getSelectionText(first), "first paragraph");
    EXPECT_EQ(collection->getNoteText(first), "A note\nover two lines");
    EXPECT_EQ(collection->getNoteText(later), "");
    ASSERT_TRUE(collection->getHighlighter(first));
    // Compared by GUID, because green was handed out before the restart and the collection now
    // answers with a newly loaded object.
    EXPECT_EQ(collection->getHighlighter(first)->getGUID(), green->getGUID());
    EXPECT_EQ(collection->getHexColor(first), "#a1ec80");
    EXPECT_EQ(collection->getDarkHexColor(later), "#837900");
    ASSERT_TRUE(collection->getBookLocation(first));
    // The place of a highlight is the start of its range.
    EXPECT_EQ(collection->getBookLocation(first)->getCFI(), p1mid);
    EXPECT_EQ(collection->getTextRange(later)->getCFI(), "epubcfi(/6/4[ch1]!/4/4[p2]/1,:3,:30)");
    EXPECT_FALSE(collection->isSubscribed(first));
    EXPECT_TRUE(collection->getModifiedDate(first) >= collection->getCreatedDate(first));

    // Moving it to another highlighter recolours it; the change persists too.
    const auto orange = m_user->highlighters()[2];
    collection->setHighlighter(first, orange);
    reopen();
    EXPECT_EQ(book()->highlights()->getHexColor(first), "#ffc766");
    book()->highlights()->deleteHighlight(first);
    reopen();
    EXPECT_EQ(book()->highlights()->tokens(), QList<QNHighlightToken>({ later }));
    // A new highlight never takes a deleted one's id.
    EXPECT_GT(book()->createHighlight(range(p1, p1mid, "again"), m_user->highlighters()[0]).id,
              first.id);

    // Another book of the same user is another collection.
    EXPECT_EQ(book("book-2")->highlights()->count(), 0);
    // Unknown tokens read empty.
    const QNHighlightToken unknown { 9999 };
    // Reading with an unknown token gives an empty value and does not throw. Changing with one
    // does throw, as the next test shows.
    EXPECT_EQ(collection->getSelectionText(unknown), "");
    EXPECT_FALSE(collection->getBookLocation(unknown));
    EXPECT_FALSE(collection->getHighlighter(unknown));
}

TEST_F(AnnotationsTest, BadHighlightChangesThrowTypedErrorsAndChangeNothing)
{
    const auto own = m_user->highlighters()[0];
    const auto followed
        = m_user->addSubscribedHighlighter("friend", "Friend's", Color::purple, "Alex");
    const auto token = book()->createHighlight(range(p1, p1mid, "mine"), own);
    // Making a highlight under a followed highlighter is allowed. Once there it is read-only: the
    // cases below refuse a note on it and its deletion.
    const auto shared = book()->createHighlight(range(p2, p2end, "theirs"), followed);
    const auto collection = book()->highlights();
    EXPECT_TRUE(collection->isSubscribed(shared));
    EXPECT_EQ(collection->publishedBy(shared), "Alex");
    const auto gone = m_user->createHighlighter("Gone", Color::blue, false);
    gone->deleteHighlighter();

    struct Case
    {
        const char *name;
        std::function<void()> call;
    };
    // All of these are bad arguments, so the cases carry no kind of their own. "empty range" has
    // both ends at p1, and "huge note" is one character over the limit, the shortest note that
    // must be refused.
    const QList<Case> cases = {
        { "empty range", [&] { book()->createHighlight(range(p1, p1, "x"), own); } },
        { "no text", [&] { book()->createHighlight(range(p1, p1mid, ""), own); } },
        { "no highlighter", [&] { book()->createHighlight(range(p1, p1mid, "x"), nullptr); } },
        { "deleted highlighter", [&] { book()->createHighlight(range(p1, p1mid, "x"), gone); } },
        { "unknown token: delete",
          [&] { collection->deleteHighlight(QNHighlightToken { 4242 }); } },
        { "unknown token: note", [&] { collection->setNoteText(QNHighlightToken { 4242 }, "n"); } },
        { "followed: note", [&] { collection->setNoteText(shared, "n"); } },
        { "followed: delete", [&] { collection->deleteHighlight(shared); } },
        { "followed highlighter", [&] { collection->setHighlighter(token, followed); } },
        { "deleted highlighter", [&] { collection->setHighlighter(token, gone); } },
        { "huge note",
          [&] {
              collection->setNoteText(token,
                                      QString(QNHighlightCollection::maxNoteLength + 1, 'n'));
          } },
    };
    for (const Case &c : cases) {
        const auto error = errorOf(c.call);
        ASSERT_TRUE(error) << c.name;
        EXPECT_EQ(error->kind(), TessellorError::Kind::invalidArgument) << c.name;
    }
    EXPECT_EQ(collection->count(), 2);
    EXPECT_EQ(collection->getNoteText(token), "");
    // Still the same live object, after one attempt to move the highlight to a followed
    // highlighter and one to a deleted one.
    EXPECT_EQ(collection->getHighlighter(token), own);

    m_db->close();
    const auto refused = errorOf([&] { collection->setNoteText(token, "lost?"); });
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->kind(), TessellorError::Kind::storageUnavailable);
    // The note must read as it is stored. Were the new text kept after the failed write, the user
    // would see a note that is lost at the next start.
    EXPECT_EQ(collection->getNoteText(token), "");
    EXPECT_TRUE(errorOf([&] { book()->createHighlight(range(p1, p1mid, "x"), own); }));
    EXPECT_EQ(collection->count(), 2);
}

TEST_F(AnnotationsTest, DeletingAHighlighterDeletesItsHighlightsInEveryBook)
{
    const auto doomed = m_user->createHighlighter("Doomed", Color::red, false);
    const auto kept = m_user->highlighters()[0];
    book("book-1")->createHighlight(range(p1, p1mid, "a"), doomed);
    const auto stays = book("book-1")->createHighlight(range(p2, p2end, "b"), kept);
    book("book/2")->createHighlight(range(ch2, ch2end, "c"),
                                    doomed); // an id with the path separator

    // Counts the calls for "book-1" alone: one at once on subscribing, one for the new colour and
    // one for the deletion, so 1, 2 and 3.
    int told = 0;
    base::Cancellable subscription
        = book("book-1")->highlightsPublisher().sink([&](const auto &) { ++told; });
    // Recolouring tells the books that hold its highlights.
    doomed->setColor(Color::brown);
    EXPECT_EQ(told, 2);
    EXPECT_EQ(
        book("book-1")->highlights()->getHexColor(book("book-1")->highlights()->tokens().first()),
        "#e5be8b");

    doomed->deleteHighlighter();
    // One more call for the whole deletion, and by then the highlight is gone from the collection.
    EXPECT_EQ(told, 3);
    EXPECT_EQ(book("book-1")->highlights()->tokens(), QList<QNHighlightToken>({ stays }));
    // The deletion reaches the other book as well, though nobody observes it. The slash in its id
    // must not make it look like a different book.
    EXPECT_EQ(book("book/2")->highlights()->count(), 0);
    subscription.cancel();
    reopen();
    EXPECT_EQ(book("book-1")->highlights()->tokens(), QList<QNHighlightToken>({ stays }));
    EXPECT_EQ(book("book/2")->highlights()->count(), 0);
}

TEST_F(AnnotationsTest, HighlightObserversHearEachChangeUntilTheyStop)
{
    const auto green = m_user->highlighters()[0];
    // The text of a range used as a filter plays no part, so it is left empty. Only the places
    // count, here characters 0 to 40 of the first paragraph.
    const auto inFirst = QList<QNBookTextRange> { range(p1, p1end, "") };

    QList<int> all;
    QList<int> firstParagraph;
    // A sink hears the present state at once, during the call, while a delegate hears it only from
    // the event loop. That is why the delegate needs a wait below and the sinks do not.
    base::Cancellable a
        = book()->highlightsPublisher().sink([&](const auto &c) { all << c->count(); });
    base::Cancellable b = book()->highlightsPublisher(inFirst).sink(
        [&](const auto &c) { firstParagraph << c->count(); });
    RecordingHighlightDelegate delegate;
    auto connection = book()->observeHighlights({}, &delegate);
    EXPECT_TRUE(delegate.counts.isEmpty()); // told on the next turn of the event loop
    // The first call must have arrived before anything changes. Otherwise the list of counts would
    // not start with the 0 that is expected further down.
    ASSERT_TRUE(testsupport::waitFor([&] { return delegate.counts == QList<int>({ 0 }); }, 5000));

    const auto token = book()->createHighlight(range(p1mid, p1end, "x"), green);
    book()->createHighlight(range(p2, p2end, "y"), green);
    book()->highlights()->setNoteText(token, "note");
    // The note changes no count but is still a change, hence the second 2.
    EXPECT_EQ(all, QList<int>({ 0, 1, 2, 2 }));
    EXPECT_EQ(firstParagraph,
              QList<int>({ 0, 1, 1, 1 })); // each change is told; the count is the range's
    EXPECT_EQ(book()->highlights(inFirst)->count(), 1);
    EXPECT_EQ(delegate.counts, QList<int>({ 0, 1, 2, 2 }));

    connection->closeConnection();
    book()->highlights()->deleteHighlight(token);
    EXPECT_EQ(delegate.counts.size(), 4);
    {
        auto gone = std::make_unique<RecordingHighlightDelegate>();
        auto stillOpen = book()->observeHighlights({}, gone.get());
        gone.reset(); // a delegate that went away is never called
        book()->createHighlight(range(p1, p1mid, "z"), green);
        // The delegate that went is not called: a fixed time, as it proves something does not
        // happen.
        testsupport::wait(10);
    }
    // The sink is still subscribed: deleting one highlight and making another took the count from
    // 2 to 1 and back to 2.
    EXPECT_EQ(all.last(), 2);
}

TEST_F(AnnotationsTest, BookmarksAreKeptListedAndDeleted)
{
    RecordingBookmarkDelegate delegate;
    auto connection = book()->observeUserBookmarks({}, &delegate);
    ASSERT_TRUE(testsupport::waitFor([&] { return delegate.counts == QList<int>({ 0 }); }, 5000));

    const auto later = book()->makeUserBookmark(at(p2));
    const auto first = book()->makeUserBookmark(at(p1mid));
    // Goes to another book, so the delegate, which observes "book-1", does not hear of it: its
    // counts stop at 2.
    const auto pdf = book("pdf-book")->makeUserBookmark(QNBookLocation(12, 0.25));
    EXPECT_EQ(delegate.counts, QList<int>({ 0, 1, 2 }));
    // The same place twice is refused, and so is something that is not a place.
    const auto twice = errorOf([&] { book()->makeUserBookmark(at(p2)); });
    ASSERT_TRUE(twice);
    EXPECT_EQ(twice->kind(), TessellorError::Kind::invalidArgument);
    // A PDF page is one place by its index, however far down it is marked.
    EXPECT_TRUE(errorOf([&] { book("pdf-book")->makeUserBookmark(QNBookLocation(12, 0.75)); }));
    EXPECT_TRUE(errorOf([&] { book()->makeUserBookmark(QNBookLocation(Cfi())); }));
    EXPECT_TRUE(errorOf([&] { book()->bookmarks()->deleteBookmark(QNBookmarkToken { 777 }); }));
    // The refused calls told the observer nothing: still the first state and the two bookmarks.
    EXPECT_EQ(delegate.counts.size(), 3);

    reopen();
    auto collection = book()->bookmarks();
    // Made order, and reading order for listing.
    EXPECT_EQ(collection->tokens(), QList<QNBookmarkToken>({ later, first }));
    EXPECT_EQ(collection->sort(0, collection->tokens()), QList<QNBookmarkToken>({ first, later }));
    EXPECT_EQ(collection->getBookLocation(first)->getCFI(), p1mid);
    EXPECT_TRUE(collection->getMarkedDate(first).isValid());
    // The bookmark named later was made first. The dates may be equal, since both can be made
    // within the clock's smallest step.
    EXPECT_LE(collection->getMarkedDate(later), collection->getMarkedDate(first));
    EXPECT_EQ(book()->bookmarks({ range(p1, p1end, "") })->tokens(),
              QList<QNBookmarkToken>({ first }));
    // The share is kept and given back, although only the page decides whether two bookmarks are
    // the same place.
    EXPECT_EQ(book("pdf-book")->bookmarks()->getBookLocation(pdf)->getCFI(), "pdf:page=12;y=0.25");

    collection->deleteBookmark(later);
    reopen();
    EXPECT_EQ(book()->bookmarks()->tokens(), QList<QNBookmarkToken>({ first }));
    // Deleting the bookmark frees its place: p2, refused as a double above, is accepted again. It
    // gets a new id and not its old one.
    EXPECT_GT(book()->makeUserBookmark(at(p2)).id, first.id);
}

// A highlight made where the reading order names a file again (the reader's
// place under a later reference of the file, as a book view reading the
// file there reports it) belongs under the contents entry of its text.
TEST_F(AnnotationsTest, AHighlightUnderARepeatedReferenceOfItsFileIsGroupedWithItsText)
{
    const QString path = m_dir.filePath("manual.epub");
    ASSERT_TRUE(testsupport::repeatedFileManual().write(path));
    BookRecord record;
    record.id = QStringLiteral("manual");
    record.contentKind = QNContentKind::epub;
    record.contentPath = path;
    record.isDownloaded = true;
    const auto manual = Book::get(record);
    const auto toc = awaitTask(manual->loadTableOfContents());
    ASSERT_TRUE(toc);
    // Takes in the entries of the upper levels too, and not just those at level 3: the next test
    // gets its chapters and their section from the same call.
    const QList<QNTableOfContentsToken> entries = toc->tokensForLevel(3);

    const auto green = m_user->highlighters()[0];
    // The spine index of the later reference to the file. It follows from the number of section
    // titles, so it moves along when the sample book gets more sections.
    const int last = 1 + int(testsupport::repeatedFileSectionTitles().size());
    // A spine item at index i is step 2 * (i + 1) in a CFI, as elements have even numbers: index 1
    // gives /6/4. The path inside the file is the same for every index, so the two highlights
    // below differ in their spine step and their offsets.
    const auto inSources = [](int spineIndex, int offset) {
        return QStringLiteral("epubcfi(/6/%1!/4/2[basics-body]/4[sources]/1:%2)").arg(2 * (spineIndex + 1)).arg(offset);
    };
    const auto first = book("manual")->createHighlight(range(inSources(1, 4), inSources(1, 11), "lantern"), green);
    const auto again = book("manual")->createHighlight(range(inSources(last, 40), inSources(last, 47), "lantern"), green);
    const auto webboot = book("manual")->createHighlight(
        range("epubcfi(/6/4!/4/2[basics-body]/10[part3]/4/1:0)", "epubcfi(/6/4!/4/2[basics-body]/10[part3]/4/1:4)", "Part"),
        green);
    const auto groups = awaitTask(book("manual")->highlights()->getSorter()->groupAll(toc, entries));
    // Three highlights, two groups. Going by the spine step alone, the highlight under the later
    // reference would come after every entry of the first one; it must join the section whose text
    // it marks.
    ASSERT_EQ(groups.size(), 2);
    EXPECT_EQ(toc->getTitle(groups[0].tocToken), "4.1 Sources");
    EXPECT_EQ(groups[0].highlightTokens, QList<QNHighlightToken>({ first, again }));
    EXPECT_EQ(toc->getTitle(groups[1].tocToken), "4.9.2 Booting webboot images");
    EXPECT_EQ(groups[1].highlightTokens, QList<QNHighlightToken>({ webboot }));
}

TEST_F(AnnotationsTest, TheSorterFiltersAndGroupsUnderTheContents)
{
    const auto green = m_user->highlighters()[0];
    const auto yellow = m_user->highlighters()[1];
    // Made out of reading order, the second paragraph before the first, so the lists below show
    // that the sorter puts its results in reading order by itself.
    const auto intro = book()->createHighlight(
        range("epubcfi(/6/2[front]!/4/2/1:0)", "epubcfi(/6/2[front]!/4/2/1:5)", "intro"), green);
    const auto inP2 = book()->createHighlight(range(p2, p2end, "p2"), yellow);
    const auto inP1 = book()->createHighlight(range(p1mid, p1end, "p1"), green);
    const auto inCh2 = book()->createHighlight(range(ch2, ch2end, "c2"), yellow);
    book()->highlights()->setNoteText(inP1, "a note");
    book()->highlights()->setNoteText(inCh2, " \t "); // blank: not a note
    book()->highlights()->setNoteText(inP2, "\n"); // a line break is one

    // Chapter 1 with a section starting at p2, then chapter 2; nothing covers the front matter.
    TableOfContentsItem section { "Section 1.1", "", 2, TableOfContentsItem::Kind::chapter,
                                  at(p2),        "", {} };
    // The chapter starts at the paragraph element itself, which lies before any character in it,
    // so a highlight at character 12 falls under the chapter.
    TableOfContentsItem chapter1 { "Chapter 1",
                                   "",
                                   1,
                                   TableOfContentsItem::Kind::chapter,
                                   at("epubcfi(/6/4[ch1]!/4/2[p1])"),
                                   "",
                                   { section } };
    TableOfContentsItem chapter2 {
        "Chapter 2", "", 1, TableOfContentsItem::Kind::chapter, at("epubcfi(/6/6[ch2]!/4)"), "", {}
    };
    TableOfContentsItem noPlace { "Index",      "", 1, TableOfContentsItem::Kind::backMatter,
                                  std::nullopt, "", {} };
    const auto toc = std::make_shared<QNTableOfContentsCollection>(
        QList<TableOfContentsItem> { chapter1, chapter2, noPlace });
    const QList<QNTableOfContentsToken> entries = toc->tokensForLevel(3);
    // Chapter 1, the section nested in it, chapter 2 and the index. The entry without a place is
    // handed to the sorter as well, which must pass over it.
    ASSERT_EQ(entries.size(), 4);

    const auto sorter = book()->highlights()->getSorter();
    // Nothing to filter out: the caller groups everything.
    EXPECT_FALSE(awaitTask(sorter->filterAll(QNHighlightKindEnum::all, {})));
    EXPECT_EQ(*awaitTask(sorter->filterAll(QNHighlightKindEnum::withNotes, {})),
              QList<QNHighlightToken>({ inP1, inP2 }));
    EXPECT_EQ(*awaitTask(sorter->filterAll(QNHighlightKindEnum::all, { yellow })),
              QList<QNHighlightToken>({ inP2, inCh2 }));
    // Both conditions must hold. Yellow has the highlights in p2 and in chapter 2, but the note of
    // the latter is blank, so one remains.
    EXPECT_EQ(*awaitTask(sorter->filterAll(QNHighlightKindEnum::withNotes, { yellow })),
              QList<QNHighlightToken>({ inP2 }));

    const auto groups = awaitTask(sorter->groupAll(toc, entries));
    ASSERT_EQ(groups.size(), 3);
    // Before every entry: with the first one. Entries without highlights or a place: no group.
    EXPECT_EQ(toc->getTitle(groups[0].tocToken), "Chapter 1");
    EXPECT_EQ(groups[0].highlightTokens, QList<QNHighlightToken>({ intro, inP1 }));
    EXPECT_EQ(toc->getTitle(groups[1].tocToken), "Section 1.1");
    EXPECT_EQ(groups[1].highlightTokens, QList<QNHighlightToken>({ inP2 }));
    EXPECT_EQ(toc->getTitle(groups[2].tocToken), "Chapter 2");
    EXPECT_EQ(groups[2].highlightTokens, QList<QNHighlightToken>({ inCh2 }));

    // The tokens come in against the reading order and the groups come out in the order of the
    // contents. The section gets no group, as its highlight is not among the tokens given.
    const auto some = awaitTask(sorter->group({ inCh2, inP1 }, false, toc, entries));
    ASSERT_EQ(some.size(), 2);
    EXPECT_EQ(some[0].highlightTokens, QList<QNHighlightToken>({ inP1 }));
    EXPECT_EQ(some[1].highlightTokens, QList<QNHighlightToken>({ inCh2 }));
    // Without contents there is nothing to group under: the answer is an empty list, not an error.
    EXPECT_TRUE(awaitTask(sorter->groupAll(nullptr, entries)).isEmpty());

    // A snapshot keeps what it read; one taken after a change reads the
    // change: a note, a deleted highlight, a highlighter's new colour.
    const QNHighlightSnapshot before = book()->snapshot();
    ASSERT_TRUE(before.record(inP1));
    EXPECT_EQ(before.records().size(), 4);
    book()->highlights()->setNoteText(inP1, "another note");
    book()->highlights()->deleteHighlight(intro);
    // A record carries its highlighter's colour, so recolouring must show in the next snapshot
    // although the highlight itself was not touched.
    yellow->setColor(QNHighlighterColorEnum::blue);
    const QNHighlightSnapshot after = book()->snapshot();
    EXPECT_EQ(before.record(inP1)->note(), "a note");
    // The highlight is deleted by now, but the earlier snapshot still has its record, so work
    // going on with that snapshot does not lose entries halfway.
    EXPECT_TRUE(before.record(intro));
    EXPECT_EQ(before.record(inCh2)->hexColor, QNHighlighter::hexColor(QNHighlighterColorEnum::yellow));
    EXPECT_EQ(after.record(inP1)->note(), "another note");
    EXPECT_FALSE(after.record(intro));
    EXPECT_EQ(after.record(inCh2)->hexColor, QNHighlighter::hexColor(QNHighlighterColorEnum::blue));
    EXPECT_EQ(after.records().size(), 3);
    // Asks for a new sorter after the changes. The deleted highlight had no note and the changed
    // one still has one, so the answer is the same two as before.
    EXPECT_EQ(*awaitTask(book()->highlights()->getSorter()->filterAll(QNHighlightKindEnum::withNotes, {})),
              QList<QNHighlightToken>({ inP1, inP2 }));
}

TEST(DrillwiseEnrichments, TokensNumberTheSetsInOrder)
{
    const QNDrillwiseEnrichmentCollection collection(
        { { "set-a", "quiz", "single", 3, at(p1) }, { "set-b", "quiz", "multi", 5, at(ch2) } });
    EXPECT_EQ(collection.count(), 2);
    // Tokens count from 1, so token 2 is the second set. 0 and 3 lie just outside and read as
    // empty below.
    ASSERT_EQ(collection.tokens(), QList<QNDrillwiseEnrichmentToken>({ { 1 }, { 2 } }));
    EXPECT_EQ(collection.getId({ 2 }), "set-b");
    EXPECT_EQ(collection.getContentsCount({ 1 }), 3);
    EXPECT_EQ(collection.getBookLocation({ 2 })->getCFI(), ch2);
    EXPECT_EQ(collection.getId({ 0 }), "");
    EXPECT_FALSE(collection.getBookLocation({ 3 }));
}
