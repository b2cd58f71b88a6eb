// The user's highlighter list (active one first, recent use, the stored
// record), the colour table, highlight items and their events, and the
// coordinator's deleting of highlights and making of highlighters.
#include "HighlightsTesting.h"

#include "app/highlights/HighlightItem.h"
#include "app/highlights/HighlighterColors.h"
#include "app/highlights/HighlighterListViewModel.h"
#include "app/highlights/HighlightersCoordinator.h"
#include "app/shell/questions/AskQuestionViewController.h"

#include "tessellor/annotations/BookAnnotations.h"
#include "tessellor/annotations/QNBookTextRange.h"
#include "tessellor/annotations/QNHighlightCollection.h"
#include "tessellor/books/QNBookLocation.h"

#include "app/controls/buttons/BasicButton.h"
#include "support/Waits.h"

#include <QJsonDocument>
#include <QLabel>
#include <QJsonObject>
#include <QSet>

using namespace highlightstest;

namespace {

// Runs the highlight models, items and coordinator against a HighlighterWorld that each test
// builds afresh, then checks both what they publish and what they leave in that world. The world
// supplies the clock, the highlighters and the book, and keeps the stored texts, the number of
// writes and the logged events. Where order of use matters, the tests move the clock by hand, so
// times differ without waiting. Most checks run over a table of cases in a loop; some tables share
// one model or book between rows, so their rows build on one another. Registering the environment
// in a namespace-scope constant puts it in place before the tests run, and GoogleTest then owns
// it.
const auto *const environment = ::testing::AddGlobalTestEnvironment(new HighlightsEnvironment);

// Keeps the order of the list, so comparing the result checks the sorting as well as the
// membership.
QStringList labels(const HighlighterList &list)
{
    QStringList out;
    for (const auto &highlighter : list)
        out << highlighter->getLabel();
    return out;
}

// A missing or unreadable record comes back as an empty object, so a lookup in it yields an
// undefined value and isDouble() is false.
QJsonObject storedRecord(const HighlighterWorld &world)
{
    return QJsonDocument::fromJson(world.texts.value(QStringLiteral("RecentHighlighters")).toUtf8()).object();
}

} // namespace

TEST(HighlighterList, FollowsTheStreamWithTheActiveHighlighterFirstAndSavesItsUse)
{
    // Labels and colours pair up by position. "Baby Blue" is given before "Alpha" so that sorting
    // by name shows in the result.
    HighlighterWorld world({ QStringLiteral("Mellow Yellow"), QStringLiteral("Baby Blue"), QStringLiteral("Alpha") },
                           { Color::yellow, Color::blue, Color::green });
    HighlighterListViewModel model;
    // The framework's first highlighter is the active one; the others follow by name.
    EXPECT_EQ(labels(model.allHighlighters.value()),
              (QStringList { "Mellow Yellow", "Alpha", "Baby Blue" }));
    // Stops the test here if there is no active highlighter, because the next line dereferences
    // it.
    ASSERT_TRUE(model.activeHighlighter.value());
    EXPECT_EQ(model.activeHighlighter.value()->getLabel(), "Mellow Yellow");
    EXPECT_EQ(model.myHighlighters.value().size(), 3);

    // A new highlighter arrives through the stream; making another active reorders.
    world.now = world.now.addSecs(60);
    world.service->createHighlighter(QStringLiteral("Zeta"), Color::red, false);
    EXPECT_EQ(labels(model.allHighlighters.value()), (QStringList { "Mellow Yellow", "Alpha", "Baby Blue", "Zeta" }));
    world.now = world.now.addSecs(60);
    // The call goes to the highlighter, not to the model, so the new order proves that the model
    // heard of the change by itself.
    world.byLabel(QStringLiteral("Baby Blue"))->makeActive();
    EXPECT_EQ(model.activeHighlighter.value()->getLabel(), "Baby Blue");
    // The one active earlier keeps its time and stays ahead of the never-used ones.
    EXPECT_EQ(labels(model.allHighlighters.value()), (QStringList { "Baby Blue", "Mellow Yellow", "Alpha", "Zeta" }));

    // Times are stored as numbers of seconds since 1970, with fraction.
    const QJsonObject record = storedRecord(world);
    // Entries are keyed by GUID, not by label.
    const auto blue = record.value(world.byLabel(QStringLiteral("Baby Blue"))->getGUID());
    ASSERT_TRUE(blue.isDouble());
    // Dividing by 1000.0 and not by 1000 keeps the milliseconds: 1500 ms becomes 1.5 s, where
    // whole-number division would give 1.
    EXPECT_DOUBLE_EQ(blue.toDouble(), double(world.now.toMSecsSinceEpoch()) / 1000.0);

    // A second model reads the record back: the order survives a restart.
    HighlighterListViewModel again;
    // The two entries are "Mellow Yellow", active at the start, and "Baby Blue", made active
    // later. "Alpha" and "Zeta" were never active and have none.
    EXPECT_EQ(again.highlighterUsage().size(), 2);
    EXPECT_EQ(labels(again.allHighlighters.value()).mid(0, 2), (QStringList { "Baby Blue", "Mellow Yellow" }));
}

TEST(HighlighterList, DeliveriesOfEveryKind)
{
    // "Alpha" is the framework's active highlighter at first.
    HighlighterWorld world({ QStringLiteral("Alpha"), QStringLiteral("Item 10"), QStringLiteral("item 2"),
                             QStringLiteral("Item 1") },
                           { Color::yellow, Color::blue, Color::green, Color::red });
    // A highlighter followed from someone else is listed in allHighlighters, but it does not count
    // among the user's own and is passed over when one has to be made active.
    const auto followed = world.user->addSubscribedHighlighter(QStringLiteral("guid-followed"), QStringLiteral("Aaa"),
                                                               Color::pink, QStringLiteral("Grace"));
    HighlighterListViewModel model(nullptr, world.store());
    const auto alpha = world.byLabel("Alpha");
    const auto item10 = world.byLabel("Item 10");
    const auto item2 = world.byLabel("item 2");
    const auto item1 = world.byLabel("Item 1");

    // The rows run in order against one model. The active highlighter and the recent-use entries
    // carry over from row to row, so moving or inserting a row changes what the later ones must
    // expect.
    struct Case
    {
        const char *name;
        HighlighterList delivered;
        QStringList order; // of allHighlighters
        QString active;    // activeHighlighter afterwards ("" for none yet)
        QStringList mine;  // myHighlighters
        int usage;         // entries of the recent-use record
    };
    // How the entries add up: the third row records "Alpha", which the framework has active (1).
    // The fourth leaves "Alpha" out, passes over the followed "Aaa" and makes "Item 10" active
    // (2). In the fifth, "Item 10" has the latest time and "Alpha" an earlier one, so both precede
    // the never-used three. Among those, "Item 1" comes before "item 2", and in the third row
    // "Item 10" follows both, since 10 is greater than 2.
    const QList<Case> cases = {
        { "empty", {}, {}, QString(), {}, 0 },
        { "followed only, none active", { followed }, { "Aaa" }, QString(), {}, 0 },
        { "never-used ones by name, numbers by value, case ignored", { alpha, item10, item2, item1 },
          { "Alpha", "Item 1", "item 2", "Item 10" }, "Alpha", { "Alpha", "Item 1", "item 2", "Item 10" }, 1 },
        { "none active: the first own one is made active", { followed, item10, item1 },
          { "Item 10", "Aaa", "Item 1" }, "Item 10", { "Item 10", "Item 1" }, 2 },
        { "one used earlier stays ahead of never-used ones", { followed, alpha, item2, item1, item10 },
          { "Item 10", "Alpha", "Aaa", "Item 1", "item 2" }, "Item 10", { "Item 10", "Alpha", "Item 1", "item 2" },
          2 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Taken before the delivery, so the check below finds exactly one write for this row, even
        // when the delivered list is empty.
        const int writesBefore = world.writes;
        world.now = world.now.addSecs(10);
        model.updateHighlighters(c.delivered);
        EXPECT_EQ(labels(model.allHighlighters.value()), c.order);
        if (c.active.isEmpty())
            EXPECT_FALSE(model.activeHighlighter.value());
        else
            EXPECT_EQ(model.activeHighlighter.value()->getLabel(), c.active);
        EXPECT_EQ(labels(model.myHighlighters.value().list()), c.mine);
        EXPECT_EQ(model.highlighterUsage().size(), c.usage);
        EXPECT_EQ(world.writes, writesBefore + 1) << "the record is written at every delivery";
    }
    // Making the first own one active reached the framework.
    EXPECT_TRUE(item10->isActive());
    // Making one highlighter active takes that state from the one that had it.
    EXPECT_FALSE(alpha->isActive());
    // An empty list leaves the active one as it was.
    model.updateHighlighters({});
    // Compares the pointers, so it must be the same highlighter object and not just one with an
    // equal label.
    EXPECT_EQ(model.activeHighlighter.value(), item10);
}

TEST(HighlighterList, TheStoredRecordIsReadWithCare)
{
    HighlighterWorld world({ QStringLiteral("A"), QStringLiteral("B") }, { Color::yellow, Color::blue });
    const QString a = world.byLabel("A")->getGUID();
    const QString b = world.byLabel("B")->getGUID();
    struct Case
    {
        const char *name;
        QString stored;
        int entries;
    };
    // The GUIDs put in with arg() belong to real highlighters. The text date is therefore dropped
    // for being no number, not for an unknown key, while "gone", which matches no highlighter, is
    // kept because its value is a number.
    const QList<Case> cases = {
        { "nothing", QString(), 0 },
        { "not JSON", QStringLiteral("yesterday"), 0 },
        { "a list", QStringLiteral("[1, 2]"), 0 },
        { "dates as text", QStringLiteral("{\"%1\": \"2026-01-01\"}").arg(a), 0 },
        { "a deleted highlighter kept", QStringLiteral("{\"gone\": 1700000000.5, \"%1\": 1800000000.25}").arg(b), 2 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The text has to be in place before the model is made, because the entries are counted
        // straight after construction, ahead of any delivery.
        world.texts.insert(QStringLiteral("RecentHighlighters"), c.stored);
        HighlighterListViewModel model(nullptr, world.store());
        EXPECT_EQ(model.highlighterUsage().size(), c.entries);
        // The delivery makes the model write its record, so what is read next is the model's own
        // output and not the text inserted above. In the row with a text date, A's entry has
        // become a number by then.
        model.updateHighlighters(world.user->highlighters());
        const QJsonObject record = storedRecord(world);
        EXPECT_TRUE(record.value(a).isDouble()) << "the active one is recorded";
        if (c.entries == 2) {
            // B was used later than now's A? No: A is used now, B's time lies in the future.
            EXPECT_EQ(record.value(QStringLiteral("gone")).toDouble(), 1700000000.5);
            // Being active does not by itself put A in front: the order goes by time, and B's
            // 1800000000.25 is later than the time A has just been given.
            EXPECT_EQ(labels(model.allHighlighters.value()), (QStringList { "B", "A" }));
        }
    }
}

TEST(HighlighterList, OneGuidIsListedOnceAmongTheUsersOwn)
{
    HighlighterWorld world({ QStringLiteral("A"), QStringLiteral("B") }, { Color::yellow, Color::blue });
    HighlighterListViewModel model(nullptr, world.store());
    const auto a = world.byLabel("A");
    const auto b = world.byLabel("B");
    // B is delivered twice; the list of the user's own must hold it once and still find it by its
    // GUID.
    model.updateHighlighters({ a, b, b });
    EXPECT_EQ(labels(model.myHighlighters.value().list()), (QStringList { "A", "B" }));
    EXPECT_TRUE(model.myHighlighters.value().contains(b->getGUID()));
    EXPECT_EQ(model.myHighlighters.value().value(b->getGUID()), b);
}

TEST(HighlighterColors, TheTableAndItsEdges)
{
    struct Row
    {
        int value;
        const char *word;
        const char *name;
        const char *fill;
        const char *outline;
    };
    // Values 0 to 9 have entries of their own. Outside that range, below or above, the word, fill
    // and outline are those of pink, but the default name is "Need Clarification", so 0 and 10
    // differ in the name alone.
    const QList<Row> rows = {
        { 0, "Pink", "Peachy Pink", "#ffa0ea", "#ce3eae" },
        { 1, "Yellow", "Mellow Yellow", "#f4ed75", "#837900" },
        { 5, "Red", "Rad Red", "#ff7979", "#bc2626" },
        { 8, "Dark Blue", "Brave Blue", "#8ac6ff", "#2372bc" },
        { 9, "Brown", "Handsome Hazel", "#e5be8b", "#9a713c" },
        { 10, "Pink", "Need Clarification", "#ffa0ea", "#ce3eae" },
        { 12, "Pink", "Need Clarification", "#ffa0ea", "#ce3eae" },
        { -1, "Pink", "Need Clarification", "#ffa0ea", "#ce3eae" },
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.value);
        const auto color = Color(row.value);
        EXPECT_EQ(HighlighterColors::colorName(color), row.word);
        EXPECT_EQ(HighlighterColors::defaultHighlighterName(color), row.name);
        EXPECT_EQ(HighlighterColors::highlighterColor(color), QColor(QString::fromLatin1(row.fill)));
        EXPECT_EQ(HighlighterColors::highlighterDarkColor(color), QColor(QString::fromLatin1(row.outline)));
    }
    struct Hex
    {
        const char *hex;
        const char *word;
    };
    // The lookup by text compares the fill colours exactly as written, in lower case: "#8AC6FF" is
    // the same colour as "#8ac6ff" but is not found. Nor is "#ce3eae", which is an outline.
    // Whatever is not found counts as yellow here, whereas an unknown number counts as pink.
    const QList<Hex> hexes = {
        { "#8ac6ff", "Dark Blue" }, { "#8AC6FF", "Yellow" }, { "#a1ec80", "Green" },
        { "#ce3eae", "Yellow" },    { "", "Yellow" },        { "#ffa0ea", "Pink" },
    };
    for (const Hex &hex : hexes) {
        SCOPED_TRACE(hex.hex);
        EXPECT_EQ(HighlighterColors::colorName(QString::fromLatin1(hex.hex)), hex.word);
    }
}

namespace {

// A book with highlights, one per paragraph, made with the active highlighter.
struct HighlightedBook
{
    // The id is the same text the coordinator tests set as isbn, which they then expect as "fqid"
    // in the logged events.
    explicit HighlightedBook(HighlighterWorld &world) : annotations(world.user->book(QStringLiteral("book-1"))) { }

    // Needs an active highlighter in the world, and a paragraph number not used before in the same
    // book if the highlights are to stay apart.
    std::shared_ptr<HighlightItem> highlight(int paragraph, const QString &text, const QString &note = QString())
    {
        // Elements have even numbers in an EPUB CFI, hence the doubling: paragraph 3 becomes step
        // 6, and /1 is its first text.
        const auto from = tessellor::QNBookLocation::fromText(
            QStringLiteral("epubcfi(/6/4[ch1]!/4/%1/1:0)").arg(paragraph * 2));
        // The end offset is the length in UTF-16 units: "The orchard" runs from 0 to 11, while an
        // e with a combining accent takes two units.
        const auto to = tessellor::QNBookLocation::fromText(
            QStringLiteral("epubcfi(/6/4[ch1]!/4/%1/1:%2)").arg(paragraph * 2).arg(text.size()));
        const auto range = tessellor::QNBookTextRange::between(*from, *to, text);
        const auto token = annotations->createHighlight(*range, annotations->user()->activeHighlighter());
        auto collection = annotations->highlights();
        // Without a note the collection is not asked to store one, so such a highlight differs
        // from one whose note was set to blank text.
        if (!note.isEmpty())
            collection->setNoteText(token, note);
        return std::make_shared<HighlightItem>(token, nullptr, collection);
    }

    std::shared_ptr<tessellor::BookAnnotations> annotations;
};

} // namespace

TEST(HighlightItems, IdentityNotesAndEvents)
{
    HighlighterWorld world({ QStringLiteral("Mellow Yellow") }, { Color::yellow });
    HighlightedBook book(world);
    const auto item = book.highlight(1, QStringLiteral("The orchard"), QStringLiteral("\n"));
    // Made separately from the same token, so equality has to come from the highlight's identity
    // and not from the address of the item.
    const HighlightItem twin(item->token, nullptr, book.annotations->highlights());
    EXPECT_TRUE(*item == twin);
    QSet<qint32> ids { item->id, twin.id };
    EXPECT_EQ(ids.size(), 1);
    // Equal items must hash alike, or a QSet or QHash could hold the same highlight twice.
    EXPECT_EQ(qHash(*item), qHash(twin));

    struct Note
    {
        const char *name;
        // No value means the note was not edited and the stored text counts. An empty string is an
        // edit that removed the text, and it wins over what is stored.
        std::optional<QString> modified;
        QString stored;
        bool hasNote;
    };
    // Spaces and tabs alone make no note, but line breaks alone do, so the blank test is narrower
    // than QString::trimmed().
    const QList<Note> notes = {
        { "spaces and tabs", std::nullopt, QStringLiteral(" \t "), false },
        { "line breaks only", std::nullopt, QStringLiteral("\n\n"), true },
        { "a word", std::nullopt, QStringLiteral("  ripe "), true },
        { "edited to nothing", QString(), QStringLiteral("ripe"), false },
        { "edited to a word", QStringLiteral("pear"), QString(), true },
    };
    for (const Note &note : notes) {
        SCOPED_TRACE(note.name);
        // Both texts are set for each row because the item is shared: an edit left from an earlier
        // row would hide the stored text of the next.
        item->collection->setNoteText(item->token, note.stored);
        item->modifiedNoteText = note.modified;
        EXPECT_EQ(item->hasNote(), note.hasNote);
    }

    HighlightEventsObserver observer(nullptr);
    QList<int> counts;
    // The subscription is held in a variable declared after the list it fills, so it is destroyed
    // first and cannot write to a list that is gone.
    auto subscription = observer.highlights().sink(
        [&](const std::shared_ptr<tessellor::QNHighlightCollection> &collection) { counts << collection->count(); });
    EXPECT_TRUE(counts.isEmpty()) << "nothing before the first notification";
    observer.notifyChanged(book.annotations->highlights());
    EXPECT_EQ(counts, QList<int> { 1 });
    QList<int> late;
    auto lateSubscription = observer.highlights().sink(
        [&](const std::shared_ptr<tessellor::QNHighlightCollection> &collection) { late << collection->count(); });
    EXPECT_EQ(late, QList<int> { 1 }) << "a later subscriber gets the last collection";
}

TEST(HighlightersCoordinator, DeletingAHighlightAsksOnlyForANoteWhenAsked)
{
    HighlighterWorld world({ QStringLiteral("Mellow Yellow") }, { Color::yellow });
    HighlightedBook book(world);
    MyWindow window;
    window.setGeometry(100, 100, 640, 420);
    window.show();
    // The question appears as a sheet attached to this window, so the window must be on screen
    // before anything is deleted.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    HighlightersCoordinator coordinator(nullptr, true);
    coordinator.isbn = QStringLiteral("book-1");
    coordinator.parentWindow = &window;

    struct Case
    {
        const char *name;
        QString text;
        QString note;
        bool askIfNote;
        bool asks;
        const char *length;
    };
    // "Cafe" with a combining accent is still four characters, the é one of them.
    const QList<Case> cases = {
        { "no note, asking", QStringLiteral("Pears"), QString(), true, false, "5" },
        { "a note, not asking", QStringLiteral("Plums"), QStringLiteral("sweet"), false, false, "5" },
        { "a note of spaces, asking", QStringLiteral("Cafe\u0301s"), QStringLiteral("   "), true, true, "5" },
    };
    int paragraph = 1;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto item = book.highlight(paragraph++, c.text, c.note);
        // Counted after the new highlight was added, so a successful deletion leaves one fewer
        // than this.
        const int before = book.annotations->highlights()->count();
        // Events from making the highlight are dropped, so what is found below comes from the
        // deletion.
        world.events.clear();
        coordinator.deleteHighlight(item, c.askIfNote);
        if (c.asks) {
            QWidget *sheet = nullptr;
            // The condition also stores the sheet it finds, so the pointer is set once the wait
            // succeeds.
            ASSERT_TRUE(testsupport::waitFor([&] { return (sheet = WindowSheets::attachedSheet(&window)) && sheet->isVisible(); }, 5000));
            auto *question = sheet->findChild<AskQuestionViewController *>();
            ASSERT_NE(question, nullptr);
            EXPECT_EQ(question->headerLabel()->text(), "Delete note & highlight?");
            testsupport::wait(100); // the question is up: nothing is deleted before the answer
            EXPECT_EQ(book.annotations->highlights()->count(), before);
            QTest::mouseClick(question->okButton(), Qt::LeftButton);
        }
        // Waits in the rows without a question too, so the deletion need not be finished when
        // deleteHighlight() returns.
        ASSERT_TRUE(testsupport::waitFor([&] { return book.annotations->highlights()->count() == before - 1; }, 5000));
        const auto logged = world.eventsOf(AnalyticsEvent::highlight_delete);
        ASSERT_EQ(logged.size(), 1);
        EXPECT_EQ(logged.first().parameters.value("fqid").toString(), "book-1");
        // The item is still held here after its highlight has left the collection, so its id can
        // be read.
        EXPECT_EQ(logged.first().parameters.value("sync_id").toString(), QString::number(item->id));
        // The length counts characters as a reader sees them: "Cafés", written with a combining
        // accent, has 6 UTF-16 units and is logged as 5.
        EXPECT_EQ(logged.first().parameters.value("length").toString(), c.length);
    }

    // Cancelling the question deletes nothing and logs nothing.
    const auto kept = book.highlight(9, QStringLiteral("Quince"), QStringLiteral("tart"));
    world.events.clear();
    coordinator.deleteHighlight(kept, true);
    QWidget *sheet = nullptr;
    ASSERT_TRUE(testsupport::waitFor([&] { return (sheet = WindowSheets::attachedSheet(&window)) && sheet->isVisible(); }, 5000));
    QTest::mouseClick(sheet->findChild<AskQuestionViewController *>()->cancelButton(), Qt::LeftButton);
    // The checks that nothing happened come after the sheet has gone; made earlier, they would
    // pass before the answer had taken effect.
    ASSERT_TRUE(testsupport::waitFor([&] { return !WindowSheets::attachedSheet(&window); }, 5000));
    EXPECT_TRUE(book.annotations->highlights()->contains(kept->token));
    EXPECT_TRUE(world.events.isEmpty());
}

TEST(HighlightersCoordinator, EachHighlightMadeIsCountedByTheRoadItCameBy)
{
    HighlighterWorld world({ QStringLiteral("Mellow Yellow") }, { Color::yellow });
    HighlightedBook book(world);
    HighlightersCoordinator coordinator(nullptr, true);
    coordinator.isbn = QStringLiteral("book-1");
    const auto item = book.highlight(1, QStringLiteral("Cafe\u0301 tides"));
    // The book holds one highlight, so an id 100 higher belongs to none in it.
    const tessellor::QNHighlightToken gone { item->id + 100 };
    struct Case
    {
        const char *name;
        tessellor::QNHighlightToken token;
        QString context;
        std::optional<AnalyticsEvent> event;
        AnalyticsParameters parameters;
    };
    const QString id = QString::number(item->id);
    // The context text picks the event: empty or "Note2Edit" gives highlight_make, differing in
    // has_note, and "fastHighlight" gives highlight_fast with a length. That length comes from the
    // highlight's text, so for a token the collection does not hold, no event is logged.
    const QList<Case> cases = {
        { "a highlighter chosen", item->token, QString(), AnalyticsEvent::highlight_make,
          { { "fqid", "book-1" }, { "sync_id", id }, { "has_note", "false" } } },
        { "made to take a note", item->token, QStringLiteral("Note2Edit"), AnalyticsEvent::highlight_make,
          { { "fqid", "book-1" }, { "sync_id", id }, { "has_note", "true" } } },
        // Ten characters, the accented e one of them.
        { "fast highlighting", item->token, QStringLiteral("fastHighlight"), AnalyticsEvent::highlight_fast,
          { { "fqid", "book-1" }, { "sync_id", id }, { "length", "10" } } },
        { "fast highlighting, not among the book's highlights", gone, QStringLiteral("fastHighlight"), std::nullopt, {} },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        world.events.clear();
        coordinator.highlightMade(c.token, c.context, book.annotations->highlights());
        if (!c.event) {
            EXPECT_TRUE(world.events.isEmpty());
            continue;
        }
        // Counts events of all kinds, so a fast highlight must not be logged as highlight_make as
        // well.
        ASSERT_EQ(world.events.size(), 1);
        EXPECT_EQ(world.events.first().event, *c.event);
        // Compares the whole set of parameters, so an extra one fails the test just as a missing
        // one does.
        EXPECT_EQ(world.events.first().parameters, c.parameters);
    }
}

TEST(HighlightersCoordinator, MakingAHighlighterLogsItsDefaultName)
{
    HighlighterWorld world({ QStringLiteral("Mellow Yellow") }, { Color::yellow });
    HighlightersCoordinator coordinator(nullptr, true);
    coordinator.isbn = QStringLiteral("book-1");
    // Set by hand and different from the single highlighter in this world, which shows that the
    // logged number is taken from this field.
    coordinator.highlighterCount = 3;
    struct Case
    {
        int color;
        const char *logged;
        bool made;
    };
    // The event is logged in both rows, also for colour 12, where no highlighter results. Its
    // "color" is the default name of the colour, not the label "New one" passed in.
    for (const Case &c : QList<Case> { { 0, "Peachy Pink", true }, { 12, "Need Clarification", false } }) {
        SCOPED_TRACE(c.color);
        world.events.clear();
        const int before = int(world.user->highlighters().size());
        coordinator.createHighlighter(Color(c.color), QStringLiteral("New one"), false);
        const auto logged = world.eventsOf(AnalyticsEvent::highlighter_add);
        ASSERT_EQ(logged.size(), 1);
        EXPECT_EQ(logged.first().parameters.value("color").toString(), c.logged);
        EXPECT_EQ(logged.first().parameters.value("number_of_highlighters").toString(), "3");
        // The framework refuses a colour outside the ten; nothing is made then.
        EXPECT_EQ(int(world.user->highlighters().size()), before + (c.made ? 1 : 0));
    }
}
